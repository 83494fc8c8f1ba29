#pragma once

#include "edit/run_apply.h"
#include "edit/run_history.h"

#include <memory>

// Takes back the runs `ids` of the history, newest first, each as far as its files are
// still as it left it; the failures of all of them are listed together. A run taken back
// leaves the history; one an Undo halted keeps the steps it did not reach. A halt stops
// before the next run.
struct HistoryUndoOutcome {
    UndoOutcome undo;       // the failures of all runs, whether any file was renamed
    int runsTakenBack = 0;
    QString historyError;   // the history could not be read or written
};
HistoryUndoOutcome undoHistoryRuns(RunHistory& history, const QList<qint64>& ids, RunServices& services);

// Keeps a run of the program for Undo in the history; when the history cannot take it
// (a cache folder that cannot be written, a damaged list), for this session only, in the
// program state, where Undo finds it first. Returns the history's reason then.
QString keepRunForUndo(RunKind kind, std::unique_ptr<UndoJournal> journal);
