#pragma once

#include <QString>

class UndoJournal;

// What Undo would take back, in words for its question: how many files the last run
// changed, the first of their names, and how many got new tags and new names.
QString undoSummaryText(const UndoJournal& journal);
