#include "edit/ui/undo_run.h"

#include "app/message_catalogue.h"
#include "app/program_state.h"
#include "app/ui/main_window.h"
#include "browse/path_split.h"
#include "browse/ui/navigation.h"
#include "browse/ui/selection_panel.h"
#include "edit/edit_messages.h"
#include "edit/file_rename.h"
#include "edit/undo_table.h"
#include "edit/write_tag.h"
#include "fileops/ui/preview_player.h"
#include "platform/native_path.h"
#include "tags/tag_component.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

UndoRun::UndoRun(frmMain& window) : w(window) {}

void UndoRun::cmdUndo_Click()
{
    ProgramState& st = programState();
    // Not while a Save All or a numbering goes on: its files would be renamed under the run.
    if (!w.cmdUndo->isEnabled() || st.BatchRunning || st.NumberingRunning)
        return;
    // 1.
    const QString question = Get_Message(920, QStringLiteral("Restore to previous Id3Tag info and filename(s) ..."));
    if (w.platform.dialogs->ask(DialogService::Message{QStringLiteral("Vardel"), question,
                                                       {DialogService::Button::Yes, DialogService::Button::No},
                                                       DialogService::Button::Yes, DialogService::Icon::Question})
        != DialogService::Button::Yes)
        return;
    // 2. and 3.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    w.LabStatus->setText(QStringLiteral("     ") + question);
    const QList<UndoEntry> table = st.UndoTable.mid(0, st.UndoLast + 1);
    const int n = int(table.size()) - 1;
    if (n > 0) {
        w.ProgressBar1->setMaximum(n);
        w.ProgressBar1->show();
        w.ShaPallino->setStyleSheet(QStringLiteral("QWidget { background: #ffff00; border-radius: 7px; }"));
        w.ShaPallino->setProperty("lamp", QStringLiteral("yellow"));
        w.ShaPallino->show();
    }
    // 4. An entry whose file is gone is passed over; the others are still undone.
    QStringList failures;
    const ReplaceQuestion ask = [this](const QString& target) {
        return w.platform.dialogs->ask(DialogService::Message{
                   QStringLiteral("Vardel"), replaceQuestionText(target),
                   {DialogService::Button::Yes, DialogService::Button::No}, DialogService::Button::No,
                   DialogService::Icon::Question})
            == DialogService::Button::Yes;
    };
    for (int i = 0; i <= n; ++i) {
        const UndoEntry& e = table[i];
        if (n > 0)
            w.ProgressBar1->setValue(i);
        if (e.oldPath.isEmpty())
            continue;
        if (!File_Exists(e.newPath)) {
            failures.append(shownPath(e.newPath) + QStringLiteral(": ") + fileGoneText());
            continue;
        }
        st.Tag.title = e.title;
        st.Tag.artist = e.artist;
        st.Tag.album = e.album;
        st.Tag.copyright = e.copyright;
        st.Tag.comment = e.comment;
        st.Tag.year = e.year;
        st.Tag.genre = e.genre;
        st.Tag.track = e.track;
        w.preview->releaseFile(e.newPath);
        w.EzyID3Pro1->SetFile(QString());
        QCoreApplication::processEvents();
        // The tag goes back into the file under its new name, then the name goes back.
        if (e.tagsRecorded) {
            QString error;
            if (!Write_Tag(e.newPath, w.platform, *w.EzyID3Pro1, &error))
                failures.append(shownPath(e.newPath) + QStringLiteral(": ") + tagErrorInWords(error));
            QCoreApplication::processEvents();
        }
        if (e.newPath != e.oldPath) {
            w.EzyID3Pro1->SetFile(QString());
            // A single-file rename may have taken the file to another folder.
            const RenameStep step = Split_Folder(e.newPath) == Split_Folder(e.oldPath)
                                        ? Rename_File(e.newPath, e.oldPath, *w.platform.files, ask)
                                        : renameOrMoveFile(e.newPath, e.oldPath, *w.platform.files, ask);
            if (!step.done() && !step.reason.isEmpty())
                failures.append(shownPath(e.newPath) + QStringLiteral(": ") + step.reason);
            if (step.done())
                w.preview->fileRenamed(e.newPath, e.oldPath);
            st.Edit.FilesRenamed = true;
            QCoreApplication::processEvents();
        }
    }
    w.EzyID3Pro1->SetFile(QString());
    // 5. and 6.
    emptyUndoTable();
    w.cmdUndo->setEnabled(false);
    if (n > 0) {
        w.ProgressBar1->setValue(0);
        w.ProgressBar1->hide();
        w.ShaPallino->hide();
    }
    // 7.
    if (st.Edit.FilesRenamed || n > 0)
        w.navigation->cmdRefr_Click();
    else
        w.selection->ListInput_Click();
    QApplication::restoreOverrideCursor();
    if (!failures.isEmpty())
        w.platform.dialogs->inform(QStringLiteral("Vardel"), undoFailuresText(failures), DialogService::Icon::Warning);
}
