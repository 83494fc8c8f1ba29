#include "edit/run_apply.h"

#include "common/message_catalogue.h"
#include "browse/path_split.h"
#include "edit/edit_messages.h"
#include "edit/undo_journal.h"
#include "platform/file_operations.h"
#include "platform/native_path.h"
#include "platform/path_entry.h"
#include "tags/tag_writer.h"
#include "tags/write_policy.h"

#include <QHash>
#include <QSet>

#include <sys/stat.h>

namespace {

QString line(const QString& path, const QString& reason) { return shownPath(path) + QStringLiteral(": ") + reason; }


class JournalUndo {
public:
    JournalUndo(const UndoJournal& journal, RunServices& s) : journal_(journal), s_(s) {}
    UndoOutcome run();

private:
    using Step = UndoJournal::Step;
    bool stillAsLeft(const Step& step) const;
    void undoRename(const Step& step);
    void undoTagWrite(const Step& step);
    void undoCopy(const Step& step);
    void undoTrash(const Step& step);
    // What Undo itself did to a file changes its change time: an earlier step of the same
    // file is compared with that, not with what the run left.
    void noteOwnChange(const QString& path);
    void tellTrashed(const Step& step, const QString& reason);

    const UndoJournal& journal_;
    RunServices& s_;
    // A user who keeps files' dates has them kept by Undo too.
    const bool keepDate_ = loadWritePolicy().keepModificationTime;
    UndoOutcome out_;
    QHash<QPair<quint64, quint64>, qint64> ownCtime_;  // (device, inode) → change time after Undo's step
    QHash<QPair<quint64, quint64>, FileRef> left_;     // (device, inode) → the file as Undo left it
    QSet<QString> pending_;    // paths whose old tag waits in the group
    WriteBatch* batch_ = nullptr;
};

bool JournalUndo::stillAsLeft(const Step& step) const
{
    return stepStillAsLeft(step, ownCtime_.value({step.file.device, step.file.inode}, step.file.ctimeNs));
}

void JournalUndo::noteOwnChange(const QString& path)
{
    if (const std::optional<FileRef> now = fileRefOf(path)) {
        ownCtime_.insert({now->device, now->inode}, now->ctimeNs);
        left_.insert({now->device, now->inode}, *now);
    }
}

void JournalUndo::tellTrashed(const Step& step, const QString& reason)
{
    out_.failures.append(line(step.trashedPath, Get_Message(20962, QStringLiteral(
        "It stays in the trash (%1); restore it from there with the file manager.")).arg(reason)));
}

void JournalUndo::undoRename(const Step& step)
{
    const QString& path = step.file.path;
    if (!stillAsLeft(step)) {
        out_.failures.append(line(path, Get_Message(20807, QStringLiteral(
            "It is no longer the file the run renamed; it was left as it is."))));
        if (!step.trashedPath.isEmpty())
            tellTrashed(step, Get_Message(20963, QStringLiteral("its place was not freed")));
        return;
    }
    if (entryExists(step.fromPath)) {
        out_.failures.append(line(path, Get_Message(20809, QStringLiteral(
            "Its old name is taken by another file; it keeps its name."))));
        if (!step.trashedPath.isEmpty())
            tellTrashed(step, Get_Message(20963, QStringLiteral("its place was not freed")));
        return;
    }
    s_.holders.releaseFile(path);
    // A typed path may have taken the file into another folder.
    const RenameStep renamed = Split_Folder(path) == Split_Folder(step.fromPath)
        ? Rename_File(path, step.fromPath, s_.files)
        : renameOrMoveFile(path, step.fromPath, s_.files);
    if (!renamed.done()) {
        out_.failures.append(line(path, renamed.reason));
        if (!step.trashedPath.isEmpty())
            tellTrashed(step, Get_Message(20963, QStringLiteral("its place was not freed")));
        return;
    }
    s_.holders.fileRenamed(path, step.fromPath);
    out_.anyRenamed = true;
    noteOwnChange(step.fromPath);
    // The file the rename replaced comes back from the trash into the place it left.
    if (!step.trashedPath.isEmpty()) {
        const FileOperations::Outcome back = s_.files.restoreFromTrash(step.trashedPath);
        if (back.ok)
            out_.anyRenamed = true;
        else
            tellTrashed(step, back.error);
    }
}

void JournalUndo::undoTagWrite(const Step& step)
{
    const QString& path = step.file.path;
    if (!stillAsLeft(step)) {
        out_.failures.append(line(path, Get_Message(20808, QStringLiteral(
            "It was changed or replaced since the run; its tag was left as it is."))));
        return;
    }
    const std::optional<TagBytes> old = journal_.tagBytesOf(step);
    if (!old && journal_.namesOnly()) {
        out_.failures.append(line(path, Get_Message(20990, QStringLiteral(
            "The run kept only its names (its old tags passed 256 MB); the tag was left as it is."))));
        return;
    }
    if (!old) {
        out_.failures.append(line(path, Get_Message(20810, QStringLiteral("The old tag could not be read back."))));
        return;
    }
    s_.holders.releaseFile(path);
    pending_.insert(path);
    batch_->addRestore(path, *old, keepDate_, [this, path](const WriteBatch::Outcome& o) {
        pending_.remove(path);
        if (!o.written)
            out_.failures.append(line(path, tagErrorInWords(o.error)));
        else
            noteOwnChange(path);
    });
}

void JournalUndo::undoCopy(const Step& step)
{
    const QString& path = step.file.path;
    if (!stillAsLeft(step)) {
        out_.failures.append(line(path, Get_Message(20991, QStringLiteral(
            "The copy was changed or replaced since it was made; it was left as it is."))));
        return;
    }
    s_.holders.releaseFile(path);
    const FileOperations::Outcome gone = s_.files.moveToTrash(path);
    if (!gone.ok)
        out_.failures.append(line(path, gone.error));
    else
        out_.anyRenamed = true;
}

void JournalUndo::undoTrash(const Step& step)
{
    const QString& path = step.file.path;
    if (entryExists(path)) {
        out_.failures.append(line(path, Get_Message(20992, QStringLiteral(
            "Its name is taken by another file; it stays in the trash."))));
        return;
    }
    const FileOperations::Outcome back = s_.files.restoreFromTrash(path);
    if (!back.ok) {
        out_.failures.append(line(path, back.error));
        return;
    }
    out_.anyRenamed = true;
    noteOwnChange(path);
}

UndoOutcome JournalUndo::run()
{
    const QList<Step>& steps = journal_.steps();
    s_.view.runStarted(int(steps.size()), true);
    // The old tags go back in groups that share their syncs, as a run writes them. A
    // step that touches a path whose old tag still waits (the file itself, or a rename
    // to or from its name) lets the group be written first, so that no waiting write
    // loses its file or finds another one there.
    WriteBatch batch([this] { s_.view.letEventsRun(); });
    batch_ = &batch;
    qsizetype left = steps.size();
    for (auto step = steps.crbegin(); step != steps.crend(); ++step) {
        if (s_.view.stopRequested()) {
            out_.stopped = true;
            break;
        }
        s_.view.showStatus(QStringLiteral("       ") + shownPath(Split_Name(step->file.path)));
        const bool touchesPending = pending_.contains(step->file.path)
            || (step->kind == Step::Kind::Rename
                && (pending_.contains(step->fromPath) || pending_.contains(step->trashedPath)));
        if (touchesPending)
            batch.flush();
        switch (step->kind) {
        case Step::Kind::Rename: undoRename(*step); break;
        case Step::Kind::TagWrite: undoTagWrite(*step); break;
        case Step::Kind::Copy: undoCopy(*step); break;
        case Step::Kind::Trash: undoTrash(*step); break;
        }
        --left;
        s_.view.showProgress(int(steps.size() - left));
    }
    batch.flush();
    batch_ = nullptr;
    out_.stepsLeft = left;
    // The change times are taken once every write of the groups is done.
    for (auto it = left_.begin(); it != left_.end(); ++it)
        if (const std::optional<FileRef> now = fileRefOf(it->path); now && now->sameFileAs(*it))
            out_.restored.append(*now);
    s_.view.runEnded(out_.stopped);
    return out_;
}

} // namespace

UndoOutcome undoJournal(const UndoJournal& journal, RunServices& services)
{
    return JournalUndo(journal, services).run();
}
