#include "edit/run_apply.h"

#include "app/message_catalogue.h"
#include "browse/path_split.h"
#include "edit/edit_messages.h"
#include "edit/undo_journal.h"
#include "platform/native_path.h"
#include "platform/path_entry.h"
#include "tags/tag_writer.h"
#include "tags/write_policy.h"

#include <sys/stat.h>

namespace {

QString line(const QString& path, const QString& reason) { return shownPath(path) + QStringLiteral(": ") + reason; }

// Whether the file at the step's path is still the one the step left there, unchanged.
bool stillAsLeft(const UndoJournal::Step& step)
{
    struct stat st {};
    if (::stat(nativePath(step.file.path).constData(), &st) != 0)
        return false;
    if (quint64(st.st_dev) != step.file.device || quint64(st.st_ino) != step.file.inode)
        return false;
    return qint64(st.st_size) == step.sizeAfter
        && qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == step.mtimeAfterNs;
}

} // namespace

UndoOutcome undoJournal(const UndoJournal& journal, RunServices& s)
{
    UndoOutcome out;
    // A user who keeps files' dates has them kept by Undo too.
    const bool keepDate = loadWritePolicy().keepModificationTime;
    const QList<UndoJournal::Step>& steps = journal.steps();
    s.view.runStarted(int(steps.size()), false);
    int done = 0;
    for (auto step = steps.crbegin(); step != steps.crend(); ++step) {
        s.view.showProgress(done++);
        const QString& path = step->file.path;
        if (step->kind == UndoJournal::Step::Kind::Rename) {
            if (!stillAsLeft(*step)) {
                out.failures.append(line(path, Get_Message(20807, QStringLiteral(
                    "It is no longer the file the run renamed; it was left as it is."))));
                continue;
            }
            if (entryExists(step->fromPath)) {
                out.failures.append(line(path, Get_Message(20809, QStringLiteral(
                    "Its old name is taken by another file; it keeps its name."))));
                continue;
            }
            s.holders.releaseFile(path);
            // A typed path may have taken the file into another folder.
            const RenameStep renamed = Split_Folder(path) == Split_Folder(step->fromPath)
                ? Rename_File(path, step->fromPath, s.files)
                : renameOrMoveFile(path, step->fromPath, s.files);
            if (renamed.done()) {
                s.holders.fileRenamed(path, step->fromPath);
                out.anyRenamed = true;
            } else {
                out.failures.append(line(path, renamed.reason));
            }
        } else {
            if (!stillAsLeft(*step)) {
                out.failures.append(line(path, Get_Message(20808, QStringLiteral(
                    "It was changed or replaced since the run; its tag was left as it is."))));
                continue;
            }
            const std::optional<TagBytes> old = journal.tagBytesOf(*step);
            QString error;
            s.holders.releaseFile(path);
            if (!old)
                out.failures.append(line(path, Get_Message(20810, QStringLiteral("The old tag could not be read back."))));
            else if (!restoreTagBytes(path, *old, &error, [&s] { s.view.letEventsRun(); }, keepDate))
                out.failures.append(line(path, tagErrorInWords(error)));
        }
        s.view.letEventsRun();
    }
    s.view.showProgress(done);
    s.view.runEnded(false);
    return out;
}
