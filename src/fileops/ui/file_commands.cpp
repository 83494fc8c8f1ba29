/*
 * Moves, copies and deletes the window's current file, and opens folders from the folder list. The
 * move, copy and delete handlers check the program state first and hold the busy gate while they
 * work. Move and delete make the window's file holders let go before the file is touched. A file
 * that is replaced goes to the trash, or for good after a second question. Successful moves,
 * copies and trashings are handed to Undo through a journal, and the list is refreshed when the
 * shown folder is affected.
 */
#include "fileops/ui/file_commands.h"

#include "common/busy_gate.h"
#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "browse/path_split.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/folder_list_box.h"
#include "browse/ui/navigation.h"
#include "browse/ui/selection_panel.h"
#include "edit/edit_messages.h"
#include "edit/file_rename.h"
#include "edit/history_undo.h"
#include "edit/replace_question.h"
#include "fileops/ui/copy_progress.h"
#include "fileops/ui/delete_for_good.h"
#include "fileops/ui/file_holders.h"
#include "fileops/ui/preview_player.h"
#include "platform/native_path.h"
#include "platform/path_entry.h"
#include "shell/open_document.h"
#include "tags/tag_component.h"

#include <QApplication>
#include <QTreeView>


namespace {
const QString Title = QStringLiteral("Vardel");

// Puts the path under the message and the reason after a blank line. With an empty reason the text
// ends in line breaks, which callers cut off with trimmed().
QString withReason(int number, const char* english, const QString& path, const QString& reason)
{
    return Get_Message(number, QString::fromUtf8(english)) + QStringLiteral("\n") + shownPath(path)
           + QStringLiteral("\n\n") + reason;
}
} // namespace

// The view holds references to the window's unique_ptrs, so a command uses whatever they point to
// when it runs; the window's members have to outlive this object.
FileCommands::FileCommands(FileCommandsView view) : w(std::move(view)) {}

bool FileCommands::askReplace(const QString& target)
{
    // The question should not appear under a wait cursor. Without an override cursor this call
    // does nothing.
    QApplication::restoreOverrideCursor();
    // Only a file is ever replaced: a folder or anything else at the name is refused.
    if (const QString why = notReplaceableText(entryKindAt(target)); !why.isEmpty()) {
        tell(shownPath(target) + QStringLiteral("\n\n") + why);
        return false;
    }
    // Reached only when the entry at the target is one that may be replaced; false from here or
    // above means the caller leaves the target alone.
    return askToReplace(*w.platform.dialogs, target);
}

void FileCommands::tell(const QString& text) { w.platform.dialogs->inform(Title, text, DialogService::Icon::Warning); }

void FileCommands::letGo(const QString& path, bool stopPreview)
{
    w.holders->letGo(path, stopPreview);
    // Events already waiting are handled before the caller goes on to touch the file.
    QCoreApplication::processEvents();
}

void FileCommands::mnuMove_Click()
{
    ProgramState& st = programState();
    if (!st.EventsEnabled || st.CurrentFilePath.isEmpty() || w.rows->count() == 0)
        return;
    // A copy, not a reference: Move_File lets events run, and the current path may change
    // meanwhile.
    const QString before = st.CurrentFilePath;
    BusyGate::Hold busy(*w.gate);
    // Move_File gives back the path it was given when nothing was moved, so a different path is
    // the sign of success.
    if (Move_File(before) != before) {
        w.selection->forgetCurrentFile();
        w.navigation->cmdRefr_Click();
    }
}

// Goes from picker to checks, replace question, release of the file, move and undo record. Each
// early return hands back the old path, which tells the caller that the list needs no refresh.
QString FileCommands::Move_File(const QString& path)
{
    ProgramState& st = programState();
    // 1. and 2. A long name is cut for the title only.
    const QString name = Split_Name(path);
    // A name of 50 characters is shown as its first 42 and " ..", 45 in all; one of exactly 45
    // stays whole. The target below is built from the full name.
    const QString shown = name.size() > 45 ? name.left(42) + QStringLiteral(" ..") : name;
    const QString title = Get_Message(388, QStringLiteral("Choose the folder where MOVE the file")) + u' ' + shownPath(shown);
    // 3. and 4.
    const QString folder = w.platform.dialogs->pickFolder(title, st.SaveFolder);
    if (folder.isEmpty())
        return path;
    // Remembered as soon as it is picked, so the next picker starts there even if this move is
    // declined or fails.
    st.SaveFolder = folder;
    // 5.
    const QString target = joinPath(folder, name);
    // Without this test, picking the file's own folder would lead to a question about replacing
    // the file with itself.
    if (target == path || sameFile(target, path))
        return path;
    if (!File_Exists(path)) {
        tell(withReason(20503, "This file no longer exists:", path, QString()).trimmed());
        return path;
    }
    // 6. The file that is replaced goes to the trash only once the move is sure to work.
    const bool replace = entryExists(target);
    if (replace && !askReplace(target))
        return path;
    // 7. and 8.
    letGo(path, true);
    // Taken before the move, because afterwards nothing is left at the old path to refer to. The
    // journal needs it below.
    const std::optional<FileRef> found = fileRefOf(path);
    // The wait cursor covers only the move itself and is off again before a further question or
    // message can appear.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FileOperations::Outcome moved = replace ? w.platform.files->moveReplacing(path, target)
                                            : w.platform.files->move(path, target);
    QApplication::restoreOverrideCursor();
    // A volume without a trash: the file replaced goes for good, after a yes of its own.
    bool forGood = false;
    // Only a refusal by the trash leads to the second question; other failures fall through to the
    // message below. A no returns the old path.
    if (!moved.ok && moved.trashRefused) {
        if (!askDeleteForGood(*w.platform.dialogs, target, moved.error))
            return path;
        // The second result takes the place of the first, so a failure here is reported by the
        // same check below.
        moved = w.platform.files->moveReplacing(path, target, FileOperations::OldFile::DeleteForGood);
        forGood = true;
    }
    QCoreApplication::processEvents();
    if (!moved.ok) {
        tell(withReason(20500, "The file could not be moved:", path, moved.error));
        return path;
    }
    auto journal = std::make_unique<UndoJournal>();
    // The replaced file is named only when it went to the trash. For a plain move, or one where it
    // was deleted for good, the third argument is empty.
    journal->recordRename(path, target, replace && !forGood ? target : QString(), found.value_or(FileRef{}));
    keepRunForUndo(RunKind::Move, std::move(journal));
    w.undoAvailable();
    return target;
}

void FileCommands::mnuSave_Click()
{
    ProgramState& st = programState();
    if (!st.EventsEnabled || st.CurrentFileName.isEmpty() || w.rows->count() == 0)
        return;
    {
        // The inner block ends the hold before the waiting events run and the focus is parked.
        BusyGate::Hold busy(*w.gate);
        Copy_File_As();
    }
    QCoreApplication::processEvents();
    w.parkFocus();
}

// Picks a target, copies on a worker thread and records the copy for Undo. A free target is
// written directly; a taken one is reached through a temporary file, so the old file stays
// untouched until the copy is whole.
void FileCommands::Copy_File_As()
{
    ProgramState& st = programState();
    // The file the command was started on: the copy is made of it, whatever the window
    // shows once the picker closes.
    const QString folder = st.CurrentFolder;
    const QString fileName = st.CurrentFileName;
    const QString source = joinPath(folder, fileName);
    // 1. to 3.
    const QString ext = st.CurrentFileExt.toLower();
    const QString pattern = QStringLiteral("*.") + ext;
    // Qt's form of the filter list; "*" rather than "*.*", which on Linux would leave
    // out names without a dot.
    const QString filters = pattern + QStringLiteral(" (") + pattern + QStringLiteral(");;")
                            + Get_Message(382, QStringLiteral("All Files")) + QStringLiteral(" (*)");
    // Only the last dot counts: "a.b.mp3" gives "a.b", and a name without a dot is kept as it is.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString base = dot >= 0 ? fileName.left(dot) : fileName;
    // 4.
    const QString start = st.SaveFolder.isEmpty() ? folder : st.SaveFolder;
    // In the file's own folder its name is already taken, so "Copy of song" is proposed there and
    // plain "song" elsewhere.
    const QString proposed = start == folder ? Get_Message(10121, QStringLiteral("Copy of")) + u' ' + base : base;
    const DialogService::PickedFile picked = w.platform.dialogs->pickNewFile(
        u' ' + Get_Message(383, QStringLiteral("Make a Copy of current file")), joinPath(start, proposed), filters);
    // 5. and 6.
    QString target = picked.path;
    if (target.isEmpty())
        return;
    // 7.
    if (!target.right(4).contains(u'.') && picked.filterIndex != 2)
        target += u'.' + ext;
    // 8.
    if (target == source || sameFile(target, source))
        return;
    const bool replace = entryExists(target);
    // A yes removes nothing yet; the old file is dealt with only after the copy has succeeded.
    if (replace && !askReplace(target))
        return;
    // A file replaced goes as a rename's does (to the trash, or for good after a yes of
    // its own): the copy is made whole under a name of the program's own beside it first,
    // and then takes the target's name by that one rule.
    const QString copyPath = replace ? temporaryPathIn(Split_Folder(target).value_or(QString())) : target;
    // On a thread of its own, with progress and Halt: a large file or a slow volume
    // leaves the window alive.
    const CopyResult copied = copyWithProgress(w.Dir1->window(), *w.platform.files, source, copyPath, false);
    // The user asked for the halt, so no message follows, and nothing is recorded for Undo.
    if (copied.halted)
        return;
    if (!copied.outcome.ok) {
        tell(withReason(20501, "The file could not be copied:", source, copied.outcome.error));
        return;
    }
    // The first callback says yes at once because askReplace has already put that question. The
    // second is for a trash that refuses the old file.
    if (replace) {
        const RenameStep placed = Rename_File(
            copyPath, target, *w.platform.files, [](const QString&) { return true; },
            [this](const QString& old, const QString& reason) { return askDeleteForGood(*w.platform.dialogs, old, reason); });
        if (!placed.done()) {
            // The finished copy could not take the target's name, so the temporary file is
            // removed. A declined question needs no message; other failures do.
            w.platform.files->removeFile(copyPath);
            if (placed.result != RenameStep::Result::Declined)
                tell(withReason(20501, "The file could not be copied:", source, placed.reason));
            return;
        }
    }
    auto journal = std::make_unique<UndoJournal>();
    journal->recordCopy(target);
    keepRunForUndo(RunKind::Copy, std::move(journal));
    w.undoAvailable();
    // 9.
    st.SaveFolder = Split_Folder(target).value_or(st.SaveFolder);
    // Only a copy that landed in the folder on show changes the list.
    if (st.SaveFolder == st.CurrentFolder)
        w.navigation->cmdRefr_Click();
}

void FileCommands::SFDelete_Click()
{
    ProgramState& st = programState();
    // 1.
    if (!st.EventsEnabled || w.rows->count() == 0 || st.CurrentFilePath.isEmpty())
        return;
    // Kept as a copy, since events run below and the current file may have changed by the time the
    // path is checked again.
    const QString path = st.CurrentFilePath;
    BusyGate::Hold busy(*w.gate);
    // 2.
    if (File_Exists(path)) {
        // Comes before the question, so a preview of this file has stopped even when the answer is
        // no.
        letGo(path, true);
        const bool confirmed = w.platform.dialogs->ask(DialogService::Message{
                                   Title,
                                   Get_Message(20504, QStringLiteral("Move this file to the trash?")) + QStringLiteral("\n")
                                       + shownPath(path),
                                   {DialogService::Button::Yes, DialogService::Button::No}, DialogService::Button::Yes,
                                   DialogService::Icon::Question})
                               == DialogService::Button::Yes;
        if (!confirmed)
            return;
        // Has to be read while the file is still at its path; without it the trashing is not
        // recorded for Undo.
        const std::optional<FileRef> before = fileRefOf(path);
        const FileOperations::Outcome trashed = w.platform.files->moveToTrash(path);
        if (trashed.ok && before) {
            auto journal = std::make_unique<UndoJournal>();
            journal->recordTrash(*before);
            keepRunForUndo(RunKind::Delete, std::move(journal));
            w.undoAvailable();
        }
        // If the call failed but the file is gone all the same, there is nothing left to ask
        // about.
        if (!trashed.ok && File_Exists(path)) {
            // A volume without a trash: deleting for good needs a yes of its own.
            if (askDeleteForGood(*w.platform.dialogs, path, trashed.error)) {
                // No journal is made on this branch: a file deleted for good cannot be brought
                // back by Undo.
                const FileOperations::Outcome removed = w.platform.files->removeFile(path);
                if (!removed.ok)
                    tell(withReason(20502, "The file could not be deleted:", path, removed.error));
            }
        }
    } else {
        tell(withReason(20503, "This file no longer exists:", path, QString()).trimmed());
    }
    // 3.
    QCoreApplication::processEvents();
    // Looks at the disk rather than at the results above, so it covers a trashed file, a deleted
    // one and one that was already missing. A file that is still there stays the current one.
    if (!entryExists(path)) {
        w.selection->forgetCurrentFile();
        w.navigation->cmdRefr_Click();
    }
}

void FileCommands::explore()
{
    // With no path for the highlighted entry, the current folder is opened instead.
    const QString folder = w.Dir1->entryPath(w.Dir1->highlightedIndex());
    Open_Document(folder.isEmpty() ? programState().CurrentFolder : folder, *w.platform.shell, *w.platform.dialogs);
}

void FileCommands::mnuDirOpen_Click()
{
    const QString folder = w.Dir1->entryPath(w.Dir1->highlightedIndex());
    // An empty path does nothing; a message appears only when the list could not switch to the
    // folder, with the list's own error as the reason.
    if (!folder.isEmpty() && !w.Dir1->setPath(folder))
        tell(Get_Message(20507, QStringLiteral("This folder cannot be opened:")) + QStringLiteral("\n") + shownPath(folder)
             + QStringLiteral("\n\n") + w.Dir1->lastError());
}
