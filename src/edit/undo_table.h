#pragma once

#include "edit/edit_state.h"

struct TagInfo;

// The Undo table of the program state: the last run's changes, undone at most once.

// Nothing to undo.
void emptyUndoTable();
// A new entry for `path` after the last one (a new table when `fresh`); tag values are
// recorded when `tag` is given.
UndoEntry& addUndoEntry(const QString& path, const TagInfo* tag, bool fresh = false);
// The entry of the file being handled; null when the table is empty.
UndoEntry* currentUndoEntry();
