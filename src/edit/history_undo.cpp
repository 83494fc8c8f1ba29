/*
 * Takes stored runs back one after another and files new ones for a later Undo. For each id the
 * history is loaded afresh, the run's journal is undone, and the history is told which steps are
 * left before the next id is looked at. The ids are worked in the order given; nothing here sorts
 * them.
 */
#include "edit/history_undo.h"

#include "common/program_state.h"

#include <algorithm>

HistoryUndoOutcome undoHistoryRuns(RunHistory& history, const QList<qint64>& ids, RunServices& services)
{
    HistoryUndoOutcome out;
    for (const qint64 id : ids) {
        // Read again for each run: the Undo of a newer one brought its files up to date.
        const RunHistory::Loaded loaded = history.load();
        if (!loaded.error.isEmpty()) {
            out.historyError = loaded.error;
            return out;
        }
        const auto run = std::find_if(loaded.runs.cbegin(), loaded.runs.cend(),
                                      [id](const HistoryRun& r) { return r.id == id; });
        if (run == loaded.runs.cend())
            continue;  // taken back meanwhile by another process
        const std::unique_ptr<UndoJournal> journal = history.journalOf(*run);
        const UndoOutcome done = undoJournal(*journal, services);
        out.undo.failures += done.failures;
        out.undo.anyRenamed = out.undo.anyRenamed || done.anyRenamed;
        out.undo.restored += done.restored;
        // Written back after a halt too, so that the steps not reached stay with the run. An error
        // here does not end the loop.
        const QString error = history.finishUndo(id, done.stepsLeft, done.restored);
        if (!error.isEmpty())
            out.historyError = error;
        if (done.stopped) {
            out.undo.stopped = true;
            return out;
        }
        ++out.runsTakenBack;
    }
    return out;
}

QString keepRunForUndo(RunKind kind, std::unique_ptr<UndoJournal> journal)
{
    if (!journal || journal->isEmpty())
        return {};
    ProgramState& st = programState();
    RunHistory history;
    const QString error = history.add(kind, false, *journal);
    // Undo looks at this table before the history, so an older one left here would hide the run
    // just added.
    if (error.isEmpty())
        st.UndoTable.reset();
    else
        st.UndoTable = std::move(journal);
    return error;
}
