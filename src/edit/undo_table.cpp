/*
 * Keeps the program state's list of undo entries in step with UndoLast, the index of the current
 * entry, which is -1 when there is none.
 */
#include "edit/undo_table.h"

#include "app/program_state.h"
#include "tags/tag_info.h"

void emptyUndoTable()
{
    ProgramState& st = programState();
    st.UndoLast = -1;
    st.UndoTable.clear();
}

UndoEntry& addUndoEntry(const QString& path, const TagInfo* tag, bool fresh)
{
    ProgramState& st = programState();
    if (fresh)
        emptyUndoTable();
    // Drops entries past UndoLast: with 5 entries and UndoLast 2, three stay and the new one gets
    // index 3.
    st.UndoTable.resize(st.UndoLast + 1);
    UndoEntry entry;
    entry.oldPath = path;
    entry.newPath = path;
    if (tag) {
        entry.title = tag->title;
        entry.artist = tag->artist;
        entry.album = tag->album;
        entry.comment = tag->comment;
        entry.year = tag->year;
        entry.genre = tag->genre;
        entry.track = tag->track;
        entry.tagsRecorded = true;
    }
    st.UndoTable.append(entry);
    st.UndoLast = int(st.UndoTable.size()) - 1;
    // The reference points into the table, so use it before the table changes again.
    return st.UndoTable.last();
}

UndoEntry* currentUndoEntry()
{
    ProgramState& st = programState();
    if (st.UndoLast < 0 || st.UndoLast >= st.UndoTable.size())
        return nullptr;
    return &st.UndoTable[st.UndoLast];
}
