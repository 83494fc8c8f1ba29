#include "edit/ui/single_file_rename.h"

#include "edit/history_undo.h"

#include "common/busy_gate.h"
#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "browse/path_split.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/navigation.h"
#include "browse/ui/selection_panel.h"
#include "edit/edit_messages.h"
#include "edit/file_name_check.h"
#include "edit/file_rename.h"
#include "edit/replace_question.h"
#include "edit/undo_journal.h"
#include "fileops/ui/delete_for_good.h"
#include "fileops/ui/file_holders.h"
#include "platform/native_path.h"
#include "platform/path_entry.h"
#include "tags/tag_component.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

SingleFileRename::SingleFileRename(RenameView view) : w(std::move(view)) {}

void SingleFileRename::SFRename_Click()
{
    ProgramState& st = programState();
    // 1.
    if (w.rows->count() == 0 || !st.EventsEnabled || st.CurrentFileName.isEmpty() || st.RunActive)
        return;
    // The file the box was opened for: the answer goes to it, whatever the window shows
    // by the time the box closes.
    RenameTarget target;
    target.folder = st.CurrentFolder;
    target.name = st.CurrentFileName;
    target.path = st.CurrentFilePath;
    target.row = st.CurrentRow;
    // Hand-overs and drops wait until the rename is done.
    BusyGate::Hold busy(*w.gate);
    // 2. and 3. The box covers the row it was opened on.
    const QRect row = w.rows->rowRect(target.row);
    const int top = row.isValid() ? row.top() : w.selection->LastMouseY;
    DialogService::RenameBox box;
    box.text = target.name;
    box.topLeft = w.ListInput->viewport()->mapToGlobal(QPoint(22, top));
    box.okText = QStringLiteral("&OK");
    box.cancelText = Get_Message(104, QStringLiteral("&Cancel"));
    const std::optional<QString> answer = w.platform.dialogs->renameText(box);
    // 4. Cancel, an empty box or the name unchanged: nothing to do.
    const QString typed = answer ? answer->trimmed() : QString();
    if (!typed.isEmpty() && typed != target.name) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        renameTo(target, typed);
        QApplication::restoreOverrideCursor();
    }
    // 7.
    w.ListInput->setFocus();
}

void SingleFileRename::renameTo(const RenameTarget& file, const QString& typedGiven)
{
    ProgramState& st = programState();
    QString typed = typedGiven;
    // 5.1
    if (typed.right(4).toUpper() != QLatin1String(".MP3"))
        typed += QStringLiteral(".mp3");
    // 5.2 A name may hold a "/" only as a path the user asks for, from the root or the
    // home folder ("/media/stick/Song.mp3", "~/Music/Song.mp3"); "AC/DC - Thunder" is a
    // name, which cannot hold "/".
    QString target;
    QString name = typed;
    const bool fromHome = typed.startsWith(QLatin1String("~/"));
    if (typed.startsWith(u'/') || fromHome) {
        target = QDir::cleanPath(fromHome ? QDir::homePath() + typed.mid(1) : typed);
        name = Split_Name(target);
    } else if (typed.contains(u'/')) {
        w.platform.dialogs->inform(QStringLiteral("Vardel"), nameRefusedText(typed, FileNameProblem::Slash),
                                   DialogService::Icon::Warning);
        return;
    } else {
        target = joinPath(file.folder, typed);
    }
    const QString targetFolder = Split_Folder(target).value_or(QString());
    const QString source = file.path;
    // 5.3
    if (target == source)
        return;
    const FileNameProblem problem = fileNameProblem(name);
    if (problem != FileNameProblem::None) {
        w.platform.dialogs->inform(QStringLiteral("Vardel"), nameRefusedText(name, problem), DialogService::Icon::Warning);
        return;
    }
    // A name that begins with a dot hides the file from this list and from file managers.
    if (name.startsWith(u'.')
        && w.platform.dialogs->ask(DialogService::Message{
               QStringLiteral("Vardel"),
               shownPath(name) + QStringLiteral("\n\n")
                   + Get_Message(20508, QStringLiteral("A name that begins with a dot hides the file: this list "
                                                       "and file managers do not show it. Use this name?")),
               {DialogService::Button::Yes, DialogService::Button::No}, DialogService::Button::No,
               DialogService::Icon::Warning})
               != DialogService::Button::Yes)
        return;
    // 5.4
    w.holders->letGo(source);
    QCoreApplication::processEvents();
    const std::optional<FileRef> found = fileRefOf(source);
    // 5.6
    const ReplaceQuestion ask = [this](const QString& existing) { return askToReplace(*w.platform.dialogs, existing); };
    const DeleteForGoodQuestion forGood = [this](const QString& existing, const QString& reason) {
        return askDeleteForGood(*w.platform.dialogs, existing, reason);
    };
    // A file replaced in this folder has a row of its own, which goes with it.
    const bool replacesListedFile = targetFolder == file.folder && entryExists(target) && !sameFile(source, target);
    const RenameStep step = targetFolder == file.folder
                                ? Rename_File(source, target, *w.platform.files, ask, forGood)
                                : renameOrMoveFile(source, target, *w.platform.files, ask, forGood);
    QCoreApplication::processEvents();
    if (!step.done()) {
        if (!step.message.isEmpty())
            w.platform.dialogs->inform(QStringLiteral("Vardel"), step.message, DialogService::Icon::Warning);
        return;
    }
    // 5.5 Only a rename that happened replaces the previous run's Undo.
    auto journal = std::make_unique<UndoJournal>();
    journal->recordRename(source, target, step.trashed, found.value_or(FileRef{}));
    keepRunForUndo(RunKind::Rename, std::move(journal));
    w.holders->fileRenamed(source, target);
    w.cmdUndo->setEnabled(true);
    // 5.7 A file moved to another folder leaves the list; so does one whose row the list
    // no longer shows as it was.
    const bool rowAsItWas = st.CurrentFolder == file.folder && file.row > 0 && file.row <= w.rows->count()
        && w.rows->nameAt(file.row) == file.name;
    if (targetFolder != file.folder || !rowAsItWas) {
        if (st.CurrentFilePath == source)
            w.selection->forgetCurrentFile();
        if (st.CurrentFolder == file.folder || st.CurrentFolder == targetFolder)
            w.navigation->cmdRefr_Click();
        return;
    }
    // 5.8
    w.selection->currentFileRenamed(file.row, name, target);
    if (replacesListedFile)
        w.navigation->cmdRefr_Click();
}
