#include "edit/run_apply.h"

#include "common/message_catalogue.h"
#include "browse/path_split.h"
#include "edit/edit_messages.h"
#include "edit/undo_journal.h"
#include "platform/file_operations.h"
#include "platform/name_journal.h"
#include "platform/native_path.h"
#include "platform/path_entry.h"
#include "tags/tag_writer.h"
#include "tags/write_journal.h"

#include <QHash>
#include <QSet>

#include <sys/stat.h>

namespace {

// An unused name in the folder of `path` for a file on its way to a name that is not free
// yet: the program's one short temporary name, which fits beside any name.
QString parkingPath(const QString& path) { return temporaryPathIn(Split_Folder(path).value_or(QStringLiteral("."))); }

class PlanRun {
public:
    PlanRun(const RunPlan& plan, RunServices& s, UndoJournal* journal) : plan_(plan), s_(s), journal_(journal) {}

    RunOutcome run();

private:
    void writeTag(int i);
    void rename(int i);
    void moveTo(int i, const QString& target);
    // What became of a name a file of the run held: whoever waits for it goes on.
    void nameFreed(const QString& path) { events_.append({path, true}); settle(); }
    void nameStaysTaken(const QString& path) { events_.append({path, false}); settle(); }
    void settle();
    void resolveWaiting();
    // Notes the circle file `j` opens by stepping aside to `parked`, before it does.
    void noteCircle(int j, const QString& parked);
    void problem(RunProblem::Step step, const QString& path, const QString& reason, const QString& wantedName = {})
    {
        out_.problems.append({step, path, reason, wantedName});
    }

    const RunPlan& plan_;
    RunServices& s_;
    UndoJournal* journal_;
    // Taken once, as the run takes its files: a change of the setting meanwhile waits
    // for the next run.
    const WritePolicy policy_ = loadWritePolicy();
    RunOutcome out_;
    QList<QString> at_;                 // where each file of the run is now
    QHash<QString, int> movesAway_;     // names held by a file of the run that has yet to leave them
    QHash<QString, int> waitingFor_;    // a name not free yet → the file of the run that is to take it
    struct NameEvent {
        QString path;
        bool freed;
    };
    QList<NameEvent> events_;           // settled one after the other: a long chain needs no deep calls
    bool settling_ = false;
    WriteBatch* batch_ = nullptr;
    // While a file of the run waits under a hidden name, the circle it opened is noted, so
    // that a kill meanwhile leaves no file under that name after the next recovery.
    NameJournal circle_;
    int parkedFile_ = -1;
};

RunOutcome PlanRun::run()
{
    for (const PlannedFile& f : plan_.files)
        at_.append(f.file.path);
    for (int i = 0; i < plan_.files.size(); ++i)
        if (plan_.files[i].renames())
            movesAway_.insert(plan_.files[i].file.path, i);

    // The folders' write test comes first: a run that cannot finish does not start.
    QSet<QString> folders;
    for (const PlannedFile& f : plan_.files)
        if (f.changesAnything())
            folders.insert(Split_Folder(f.file.path).value_or(QString()));
    for (const QString& folder : std::as_const(folders)) {
        if (!s_.files.canWriteFolder(folder)) {
            out_.deniedFolder = folder;
            return out_;
        }
    }

    s_.view.runStarted(int(plan_.files.size()), true);
    // The tag writes go in groups that share their syncs; a file's rename follows once
    // its tag is written.
    WriteBatch batch([this] { s_.view.letEventsRun(); });
    batch_ = &batch;
    for (int i = 0; i < plan_.files.size(); ++i) {
        if (s_.view.stopRequested()) {
            out_.stopped = true;
            break;
        }
        const PlannedFile& f = plan_.files[i];
        s_.view.showStatus(QStringLiteral("       ") + shownPath(Split_Name(f.file.path)));
        if (!f.problem.isEmpty())
            problem(RunProblem::Step::Plan, f.file.path, f.problem, f.wantedName);
        if (f.changesAnything()) {
            const std::optional<FileRef> now = fileRefOf(f.file.path);
            if (!now || !now->unchangedSince(f.file)) {
                problem(RunProblem::Step::Plan, f.file.path, noLongerTheRunsFileText());
                nameStaysTaken(f.file.path);
            } else if (f.writesTag()) {
                writeTag(i);
            } else if (f.renames()) {
                // Renames keep the order of the list.
                batch.flush();
                rename(i);
            }
        }
        ++out_.filesDone;
        s_.view.showProgress(out_.filesDone);
    }
    batch.flush();
    batch_ = nullptr;
    resolveWaiting();
    s_.view.runEnded(out_.stopped);
    return out_;
}

void PlanRun::writeTag(int i)
{
    const PlannedFile& f = plan_.files[i];
    s_.holders.releaseFile(f.file.path);
    TagChanges changes = tagChangesOf(f.changes);
    changes.pictures = f.pictures;
    for (const FrameChange& c : f.frames)
        changes.frames.append(c.edit);
    changes.removeTags = f.removesTags;
    changes.policy = policy_;
    batch_->add(f.file.path, changes, [this, i](const WriteBatch::Outcome& out) {
        const PlannedFile& written = plan_.files[i];
        if (!out.written) {
            // The file keeps its tag, and its name with it.
            problem(RunProblem::Step::Tag, written.file.path, out.error);
            nameStaysTaken(written.file.path);
            return;
        }
        if (journal_)
            journal_->recordTagWrite(written.file.path, out.before, written.changes, written.file);
        out_.anyChanged = true;
        if (written.renames())
            rename(i);
    });
}

void PlanRun::rename(int i)
{
    const QString& target = plan_.files[i].newPath;
    const auto holder = movesAway_.constFind(target);
    if (holder != movesAway_.constEnd() && *holder != i) {
        waitingFor_.insert(target, i);
        return;
    }
    moveTo(i, target);
}

void PlanRun::moveTo(int i, const QString& target)
{
    const PlannedFile& f = plan_.files[i];
    const QString from = at_[i];
    // A run renames within each file's own folder, whatever a plan may say.
    if (Split_Folder(target) != Split_Folder(from)) {
        problem(RunProblem::Step::Rename, from, fileNameProblemText(FileNameProblem::Slash), Split_Name(target));
        nameStaysTaken(from);
        return;
    }
    s_.holders.releaseFile(from);
    s_.view.showStatus(QStringLiteral("       ") + shownPath(Split_Name(from)) + QStringLiteral("  -->  ")
                       + shownPath(Split_Name(target)));
    const RenameStep step = f.replacesOther ? Rename_File(from, target, s_.files, s_.askReplace, s_.askForGood)
                                            : Rename_File(from, target, s_.files);
    s_.view.letEventsRun();
    if (!step.done()) {
        // A replace the user declined is no problem to report.
        if (step.result != RenameStep::Result::Declined)
            problem(RunProblem::Step::Rename, from, step.reason, Split_Name(target));
        nameStaysTaken(from);
        return;
    }
    if (journal_)
        journal_->recordRename(from, target, step.trashed, f.file);
    s_.holders.fileRenamed(from, target);
    at_[i] = target;
    out_.anyChanged = true;
    if (target == f.newPath) {
        out_.anyRenamed = true;
        out_.lastRenamedPath = target;
    }
    movesAway_.remove(from);
    if (i == parkedFile_ && from != f.file.path) {
        circle_.finish();
        parkedFile_ = -1;
    }
    nameFreed(from);
}

void PlanRun::settle()
{
    if (settling_)
        return;
    settling_ = true;
    while (!events_.isEmpty()) {
        const NameEvent e = events_.takeFirst();
        if (!e.freed)
            movesAway_.remove(e.path);
        const auto waiting = waitingFor_.constFind(e.path);
        if (waiting == waitingFor_.constEnd())
            continue;
        const int j = *waiting;
        waitingFor_.erase(waiting);
        if (e.freed) {
            moveTo(j, e.path);
        } else if (at_[j] != plan_.files[j].file.path) {
            // Back from its parking name to its own, which it left free.
            moveTo(j, plan_.files[j].file.path);
        } else {
            problem(RunProblem::Step::Rename, at_[j], Get_Message(20806, QStringLiteral("Its new name stayed taken; it keeps its name.")),
                    Split_Name(plan_.files[j].newPath));
            events_.append({at_[j], false});
        }
    }
    settling_ = false;
}

void PlanRun::resolveWaiting()
{
    // Each round settles at least the file it picks; the bound only guards against a
    // mistake turning into a hang.
    for (int round = 0; !waitingFor_.isEmpty() && round <= plan_.files.size(); ++round) {
        const auto first = waitingFor_.constBegin();
        const QString target = first.key();
        const int j = first.value();
        const int holder = movesAway_.value(target, -1);
        const bool holderWaits = holder >= 0 && std::find(waitingFor_.cbegin(), waitingFor_.cend(), holder) != waitingFor_.cend();
        if (!holderWaits) {
            // The file holding the name was not reached (the run was stopped).
            waitingFor_.remove(target);
            problem(RunProblem::Step::Rename, at_[j], Get_Message(20805, QStringLiteral(
                "The run stopped before its new name was free; it keeps its name.")), Split_Name(target));
            nameStaysTaken(at_[j]);
            continue;
        }
        // Names that go round in a circle: one file steps aside under a free name, which
        // lets the others follow each other; it takes its new name once that is free.
        const QString from = at_[j];
        const QString parked = parkingPath(from);
        noteCircle(j, parked);
        moveTo(j, parked);
        if (at_[j] == from) {
            circle_.finish();
            parkedFile_ = -1;
            if (waitingFor_.value(target, -1) == j)
                waitingFor_.remove(target);
        }
    }
}

void PlanRun::noteCircle(int j, const QString& parked)
{
    // Each file of the circle waits for the name of the next one, the last for the name
    // of `j`.
    QList<NameMove> moves;
    QSet<int> seen;
    for (int k = j; k >= 0 && !seen.contains(k);) {
        seen.insert(k);
        const PlannedFile& f = plan_.files[k];
        moves.append(NameMove{nativePath(at_[k]), nativePath(f.newPath), k == j ? nativePath(parked) : QByteArray(),
                              f.file.device, f.file.inode});
        k = movesAway_.value(f.newPath, -1);
    }
    // A run that cannot keep the note still renames, as it did before notes were kept.
    if (circle_.begin(writeJournalFolder(), NameJournal::Kind::Circle, moves))
        parkedFile_ = j;
}

} // namespace

QStringList passedOverLines(const QList<RunProblem>& problems)
{
    QStringList lines;
    for (const RunProblem& p : problems)
        lines.append(shownPath(Split_Name(p.path)) + QStringLiteral(": ")
                     + (p.step == RunProblem::Step::Tag ? tagErrorInWords(p.reason) : p.reason));
    return lines;
}

RunOutcome applyPlan(const RunPlan& plan, RunServices& services, UndoJournal* journal)
{
    return PlanRun(plan, services, journal).run();
}
