#pragma once

#include "edit/undo_journal.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// What a run of the history was.
enum class RunKind { TagRun, Numbering, Rename, Move, Copy, Delete, Pictures };

// One run the history keeps: when, what, over how many files, and its steps.
struct HistoryRun {
    qint64 id = 0;                // grows with each run added
    QDateTime when;
    RunKind kind = RunKind::TagRun;
    bool commandLine = false;     // a run of vardel-cli
    int fileCount = 0;
    bool namesOnly = false;       // its old tags passed the limit: only names can go back
    QList<UndoJournal::Step> steps;
};

// The last runs of the program and of vardel-cli, newest first, kept in a folder of the
// user's cache (~/.cache/Vardel/history) so that they outlive the process. The list is one
// file, replaced whole (written beside, synced, renamed); each run's old tags lie in a file
// of their own. Every change reads the list again under a lock of the folder, so two
// processes adding runs at once lose neither.
class RunHistory {
public:
    static constexpr int kMaxRuns = 20;

    explicit RunHistory(QString folder = defaultFolder());
    static QString defaultFolder();
    const QString& folder() const { return folder_; }

    struct Loaded {
        QList<HistoryRun> runs;   // newest first
        QString error;            // the list could not be read: why (it is then left alone)
    };
    Loaded load() const;

    // Keeps `journal` as a new run; the oldest beyond kMaxRuns are dropped. Nothing is
    // kept for an empty journal. Returns the reason when the run could not be kept.
    QString add(RunKind kind, bool commandLine, const UndoJournal& journal);

    // The run's journal, its old tags read from the history's files.
    std::unique_ptr<UndoJournal> journalOf(const HistoryRun& run) const;

    // After an Undo of run `id`: it leaves the history, or keeps its first `stepsLeft`
    // steps when the Undo was halted. The files Undo changed (`restored`) are now as the
    // next older run that touched them left them: that run's steps take their new state,
    // so it can be taken back in turn.
    QString finishUndo(qint64 id, qsizetype stepsLeft, const QList<FileRef>& restored);

private:
    QString listPath() const;
    QString bytesPath(qint64 id) const;
    QString save(const QList<HistoryRun>& runs) const;

    QString folder_;
};

// The files a journal changed: each file once, however many steps it took.
int journalFileCount(const UndoJournal& journal);

// How many of the run's files are still as it left them (a file sent to the trash: its
// name still free), of all the files it changed. With `newer`, the runs after it, a file a
// newer run found as this one left it counts too: taking back the newer runs first (as
// the History window does) brings it back.
struct RunChances {
    int possible = 0;
    int files = 0;
};
RunChances runChances(const HistoryRun& run, const QList<HistoryRun>& newer = {});

// The runs taken back, newest first, when `id` is taken back: it and every newer one.
QList<HistoryRun> runsFromNewestTo(const QList<HistoryRun>& runs, qint64 id);

// The newest run that can still be taken back, in part at least.
std::optional<HistoryRun> newestPossibleRun(const QList<HistoryRun>& runs);
