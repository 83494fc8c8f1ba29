#pragma once

#include "edit/run_history.h"

#include <QString>

// The history's words, from the message catalogue.
QString runKindText(RunKind kind);
// "Tag run" or "Tag run (command line)".
QString runWhatText(const HistoryRun& run);
// Whether the run can still be taken back: all of it, in part (how many files), or not;
// a run that kept only its names says so.
QString runChancesText(const HistoryRun& run, const RunChances& chances);
// One line per run for a question: time, what ran, how many files.
QString runLineText(const HistoryRun& run);
// The question before runs are taken back, naming each of them (newest first).
QString takeBackQuestion(const QList<HistoryRun>& runs);
