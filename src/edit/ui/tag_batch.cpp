/*
 * Tags, numbers and renames either one file or the ticked rows of a list, one after another. The
 * commands disable the controls, reset the stop and apply-to-all flags and call Converti_File,
 * which chooses the mode, counts the ticks and hands the first file to Tratta_File. That loop
 * takes each file through numbering or the tag dialog, then the rename, and finds the next ticked
 * row itself. The steps talk through the shared program state: NewName carries the wanted name,
 * StopRequested ends the loop at its next check, and PassedOver gathers failures that are told
 * together at the end.
 */
#include "edit/ui/tag_batch.h"

#include "app/message_catalogue.h"
#include "app/program_state.h"
#include "app/settings_store.h"
#include "app/ui/main_window.h"
#include "browse/drives.h"
#include "browse/path_split.h"
#include "browse/ui/drive_list_box.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/folder_list_box.h"
#include "browse/ui/navigation.h"
#include "browse/ui/selection_panel.h"
#include "edit/edit_messages.h"
#include "edit/file_rename.h"
#include "edit/numbered_name.h"
#include "edit/track_number.h"
#include "edit/undo_table.h"
#include "edit/ui/tag_rename_dialog.h"
#include "fileops/ui/preview_player.h"
#include "platform/native_path.h"
#include "tags/read_tag.h"
#include "tags/tag_component.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

namespace {
// Handlers, Halt's among them, run inside this call, so flags and pointers taken before it may be
// out of date after it.
void letEventsRun() { QCoreApplication::processEvents(); }
const QString Blanks7 = QStringLiteral("       ");

// The For All Files boxes start unticked in the next run; written at once, as one
// write of the settings file.
void untickForAllBoxes()
{
    QList<QPair<QString, QString>> values;
    for (const char* key : {"chkAllTit", "chkAllArt", "chkAllCop", "chkAllAlb", "chkAllDes", "chkAllGen", "chkAllYea"})
        values.append({QString::fromLatin1(key), QStringLiteral("0")});
    Save_Settings(QStringLiteral("UserDef"), values);
}

// The main window's file list: names in the listed folder.
class MainListRows : public BatchRows {
public:
    explicit MainListRows(frmMain& window) : w(window) {}
    QList<bool> checkMarks() const override { return w.rows->checkMarks(); }
    // Rows count from 1, so row 1 is names()[0]; a row out of range gives an empty string.
    QString rowText(int row) const override { return w.rows->names().value(row - 1); }
    // The folder is read at each call, so it must stay the same during a run;
    // Enable_Controls(false) disables the folder and drive boxes meanwhile.
    QString pathOf(int row) const override { return joinPath(programState().CurrentFolder, rowText(row)); }
    void makeCurrent(int row) override { w.rows->setCurrentRow(row); }
    bool isMainList() const override { return true; }

private:
    frmMain& w;
};
} // namespace

QString PathListRows::rowText(int row) const { return Split_Name(pathOf(row)); }

// Defined here, where TagComponent is a complete type, as the unique_ptr needs to delete it.
TagBatch::~TagBatch() = default;

// Track numbers are written through a component of their own, apart from the window's EzyID3Pro1
// that the dialogs use.
TagBatch::TagBatch(frmMain& window) : w(window), numberingTags_(std::make_unique<TagComponent>())
{
    QObject::connect(w.mnuTag, &QAction::triggered, &w, [this] { mnuTag_Click(); });
    QObject::connect(w.cmdTagSmall, &QPushButton::clicked, &w, [this] { mnuTag_Click(); });
    QObject::connect(w.cmdHalt, &QPushButton::clicked, &w, [this] { cmdHalt_Click(); });
}

void TagBatch::cmdTag_Click()
{
    ProgramState& st = programState();
    emptyUndoTable();
    Enable_Controls(false);
    st.Edit.ApplyToAll = false;
    st.StopRequested = false;
    Converti_File(QString(), false, false);
    // A single file whose dialog was cancelled needs no refresh. A batch does even if its last
    // dialog was cancelled, because earlier files may have new names: rename two of five, cancel
    // the third, and the list is still read again.
    if ((!st.Edit.DialogCancelled || st.SelectedCount > 1) && st.Edit.FilesRenamed)
        w.navigation->cmdRefr_Click();
    untickForAllBoxes();
    Enable_Controls(true);
    if (filesHandled_ < 2)
        w.ListInput->setFocus();
}

void TagBatch::mnuTag_Click()
{
    ProgramState& st = programState();
    // The small button's enabled state also guards the menu command, since both lead here.
    if (st.CurrentFileName.isEmpty() || !w.cmdTagSmall->isEnabled())
        return;
    Enable_Controls(false);
    st.StopRequested = false;
    st.Edit.ApplyToAll = false;
    // Giving the path forces single-file mode, so ticked rows are ignored.
    Converti_File(joinPath(st.CurrentFolder, st.CurrentFileName), false, false);
    if (st.Edit.DialogCancelled || !st.Edit.FilesRenamed)
        w.selection->ListInput_Click();
    else
        w.navigation->cmdRefr_Click();
    w.ListInput->setFocus();
}

void TagBatch::cmdHalt_Click()
{
    const DialogService::Button answer = w.platform.dialogs->ask(DialogService::Message{
        QStringLiteral("Vardel"), Get_Message(1017, QStringLiteral("Quit Processing file(s) ?")),
        {DialogService::Button::Yes, DialogService::Button::No}, DialogService::Button::No,
        DialogService::Icon::Question});
    if (answer != DialogService::Button::Yes)
        return;
    // Tratta_File looks at the flag at the head of its loop and again just before a dialog; work
    // already under way on a file is not broken off.
    programState().StopRequested = true;
    showLamp(Lamp::Red);
    Enable_Controls(true);
}

void TagBatch::Enable_Controls(bool enabled)
{
    static bool waiting = false;
    for (QWidget* c : std::initializer_list<QWidget*>{w.CboURL, w.Dir1, w.Drive1, w.cmdRefr, w.cmdUp, w.cmdDir, w.cmdClear,
                                                      w.cmdAbout, w.cmdHelp, w.chkAll, w.FraPlayer, w.cmdTag, w.cmdSort})
        c->setEnabled(enabled);
    // With fewer than two files selected the numbering button keeps its state, whichever way the
    // other controls go.
    if (programState().SelectedCount > 1)
        w.cmdNumera->setEnabled(enabled);
    if (enabled) {
        w.ListInput->setVisible(true);
        w.ListInput->setEnabled(true);
    }
    // The static flag pairs each override cursor with one restore. Several paths enable the
    // controls twice, such as stop() and then cmdTag_Click, and the second call must not pop a
    // cursor again.
    if (!enabled && !waiting) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waiting = true;
    } else if (enabled && waiting) {
        QApplication::restoreOverrideCursor();
        waiting = false;
    }
    letEventsRun();
}

void TagBatch::showLamp(Lamp colour)
{
    const char* names[] = {"yellow", "green", "red"};
    const char* css[] = {"#ffff00", "#00c000", "#ff0000"};
    // The index comes from the enum's order, which both arrays must follow.
    const int i = int(colour);
    w.ShaPallino->setProperty("lamp", QString::fromLatin1(names[i]));
    w.ShaPallino->setStyleSheet(QStringLiteral("QWidget { background: %1; border-radius: 7px; }").arg(QLatin1String(css[i])));
    w.ShaPallino->show();
}

void TagBatch::tagFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    ProgramState& st = programState();
    emptyUndoTable();
    Enable_Controls(false);
    st.Edit.ApplyToAll = false;
    st.StopRequested = false;
    // The list is a local that the loop uses by reference; this works because Converti_File
    // returns after the whole run is over.
    PathListRows list(paths);
    Converti_File(list, QString(), false, false);
    untickForAllBoxes();
    // The files may be in the listed folder: their new names, sizes and tags show there.
    w.navigation->cmdRefr_Click();
    Enable_Controls(true);
}

void TagBatch::Converti_File(const QString& file, bool numberNames, bool numberTracks)
{
    MainListRows list(w);
    Converti_File(list, file, numberNames, numberTracks);
}

// Prepares a run and clears up after it. A given file, or no tick at all, means single-file mode;
// otherwise the ticked rows are the batch. In single-file mode SelectedCount stays 0, so
// Tratta_File's end test, 1 >= 0, holds after the first file.
void TagBatch::Converti_File(BatchRows& list, const QString& file, bool numberNames, bool numberTracks)
{
    ProgramState& st = programState();
    EditState& ed = st.Edit;
    // 1.
    ed.FilesRenamed = false;
    ed.ForAll = ForAllValues{};
    ed.PassedOver.clear();
    st.EventsEnabled = true;
    st.SelectedCount = 0;
    ed.ProcessedCount = 0;
    filesHandled_ = 0;
    // 2. and 3.
    if (!file.isEmpty())
        w.selection->Fill_Info_Panel(file);
    // A restart asked for earlier is dropped; one that comes up from the next line on stops the
    // run.
    st.RestartMode = false;
    letEventsRun();
    const QList<bool> checks = list.checkMarks();
    const bool anyChecked = checks.contains(true);
    if (!file.isEmpty() || !anyChecked) {
        // 4. One file, in single-file mode.
        emptyUndoTable();
        Tratta_File(list, file.isEmpty() ? st.CurrentFilePath : file, numberNames, numberTracks);
    } else {
        // 5.
        w.selection->Clear_Info();
        // Holds a row number from 1, with 0 for none. Marks of off, on, off, on give first = 2 and
        // SelectedCount = 2.
        int first = 0;
        for (int i = 0; i < checks.size(); ++i) {
            if (checks[i]) {
                ++st.SelectedCount;
                if (first == 0)
                    first = i + 1;
            }
        }
        if (st.SelectedCount > 1) {
            for (QWidget* b : std::initializer_list<QWidget*>{w.cmdTag, w.cmdNumera, w.cmdSort, w.cmdExp})
                b->setEnabled(false);
            w.ProgressBar1->setMaximum(st.SelectedCount);
            w.ProgressBar1->show();
        }
        if (first > 0) {
            // Tratta_File searches for the following row from batchRow_, so it must be set before
            // the loop starts.
            batchRow_ = first;
            st.CurrentFileName = list.rowText(first);
            Tratta_File(list, list.pathOf(first), numberNames, numberTracks);
        }
    }
    // 6.
    letEventsRun();
    // Each way out of Tratta_File comes back here, so the bar and Halt are hidden after a stop as
    // well. cmdExp is enabled by hand because Enable_Controls does not cover it.
    w.ProgressBar1->setValue(0);
    w.ProgressBar1->hide();
    w.cmdHalt->hide();
    w.cmdExp->setEnabled(true);
}

// Works through the files in one loop, with CurrentFilePath as the file in hand. It leaves by
// stop() on a halt, a restart, a folder without write access or a dialog that quits the batch, by
// finishRun() when the count is reached, or directly when no ticked row is left.
void TagBatch::Tratta_File(BatchRows& list, const QString& path, bool numberNames, bool numberTracks)
{
    ProgramState& st = programState();
    EditState& ed = st.Edit;
    st.CurrentFilePath = path;
    showLamp(Lamp::Yellow);
    // The files saved without a dialog share one, built when the first of them comes up.
    std::unique_ptr<frmTagInfo> applyToAllDialog;
    for (;;) {
        // 1.
        if (st.StopRequested || st.RestartMode)
            return stop();
        // 2.
        const QString folder = Split_Folder(st.CurrentFilePath).value_or(st.CurrentFolder);
        // Tested anew for each file, because the rows of a list of paths may lie in different
        // folders.
        if (!w.platform.files->canWriteFolder(folder)) {
            // The volume stands where the drive letter was.
            w.platform.dialogs->inform(QStringLiteral("Vardel"),
                                       Get_Message(1103, QStringLiteral("ERROR : Access denied to Disk"))
                                           + QStringLiteral(" (") + driveTextOf(w.platform.volumes->volumes(), folder)
                                           + u')',
                                       DialogService::Icon::Critical);
            return stop();
        }
        // 3. From here a failing step is skipped.
        w.parkFocus();
        // Reset for each file, so after the run the callers see how the last file's dialog ended.
        ed.DialogCancelled = false;
        ed.BatchQuit = false;
        // 4.
        const QString name = Split_Name(st.CurrentFilePath);
        // Takes off the four characters of the extension: "Song.mp3" has 8, and left(4) gives
        // "Song". Leading spaces go too, so " Song.mp3" also starts as "Song".
        QString oldBase = name.left(name.size() - 4);
        while (oldBase.startsWith(u' '))
            oldBase.remove(0, 1);
        // NewName starts equal to oldBase. Step 8 renames if they differ by then, so spaces
        // dropped above do not cause a rename by themselves.
        ed.NewName = oldBase;
        // 5.
        w.LabStatus->setText(Blanks7 + shownPath(st.CurrentFileName));
        letEventsRun();
        // 6.
        const bool numbering = numberNames || numberTracks;
        // Numbering runs without the tag dialog; it changes NewName and the track, and joins the
        // other path again at step 8.
        if (numbering) {
            numberCurrentFile(numberNames, numberTracks);
            letEventsRun();
        }
        // 7.
        bool dialogShown = false;
        bool skip = false;
        if (!numbering) {
            // Events have run since the loop's head, so the flags are read again before a dialog
            // opens. The skipped file still counts as processed, and if more remain the loop's
            // head ends the run.
            if (st.StopRequested || st.RestartMode) {
                skip = true;
            } else {
                letEventsRun();
                // Taken before the dialog runs, so it tells how this file was handled even if
                // ApplyToAll changes during the run.
                dialogShown = !ed.ApplyToAll;
                frmTagInfo::Hooks hooks;
                hooks.enableUndo = [this] { w.cmdUndo->setEnabled(true); };
                hooks.showHalt = [this] { w.cmdHalt->show(); };
                hooks.runModal = w.runModal;
                if (ed.ApplyToAll) {
                    if (!applyToAllDialog)
                        applyToAllDialog = std::make_unique<frmTagInfo>(w.platform, *w.EzyID3Pro1, hooks, &w);
                    applyToAllDialog->run();
                } else {
                    frmTagInfo dialog(w.platform, *w.EzyID3Pro1, hooks, &w);
                    dialog.run();
                }
                // Cancelled dialogs count too. cmdTag_Click uses the number to decide whether the
                // focus goes back to the list.
                ++filesHandled_;
                if (ed.DialogCancelled) {
                    w.mnuTag->setEnabled(false);
                    for (QWidget* b : std::initializer_list<QWidget*>{w.cmdTag, w.cmdTagSmall, w.CmdPlay, w.cmdNumera,
                                                                      w.cmdSort})
                        b->setEnabled(false);
                    // Cancel alone passes over this file and its rename, and the batch goes on;
                    // with BatchQuit the whole batch ends.
                    if (ed.BatchQuit)
                        return stop();
                    skip = true;
                }
                letEventsRun();
            }
        }
        // 8.
        if (!skip && ed.NewName != oldBase)
            renameCurrentFile(oldBase, dialogShown);
        // 9. Next file.
        ++ed.ProcessedCount;
        // Skipped files are counted as well; otherwise the bar would not fill and the end test
        // below would not be met.
        w.ProgressBar1->setValue(ed.ProcessedCount);
        if (st.SelectedCount > 1)
            w.ProgressBar1->show();
        showLamp(Lamp::Green);
        st.BatchRunning = true;
        // 10.
        if (ed.ProcessedCount >= st.SelectedCount)
            return finishRun(list);
        // 11.
        const QList<bool> checks = list.checkMarks();
        int next = 0;
        // batchRow_ counts from 1 and i from 0, so the search starts at the row after the current
        // one. With rows 2 and 4 ticked and batchRow_ = 2, i starts at 2 (row 3) and finds i = 3,
        // so next = 4.
        for (int i = batchRow_; i < checks.size(); ++i) {
            if (checks[i]) {
                next = i + 1;
                break;
            }
        }
        // Reached when ticks were taken away during the run, so that fewer rows are left than
        // SelectedCount promised.
        if (next == 0) {
            st.BatchRunning = false;
            tellPassedOver();
            return;
        }
        list.makeCurrent(next);
        // Name and path are set after makeCurrent, so they hold whatever selecting the row does to
        // them.
        st.CurrentFileName = list.rowText(next);
        st.CurrentFilePath = list.pathOf(next);
        batchRow_ = next;
    }
}

void TagBatch::renameCurrentFile(const QString& oldBase, bool dialogShown)
{
    ProgramState& st = programState();
    EditState& ed = st.Edit;
    // A copy, because events run below and the release, the rename and the undo entry must all
    // speak of the same file.
    const QString oldPath = st.CurrentFilePath;
    // The tag component and the preview player let go of the file first.
    w.preview->releaseFile(oldPath);
    w.EzyID3Pro1->SetFile(QString());
    w.EzyID3Pro1->Release();
    w.LabStatus->setText(Blanks7 + shownPath(oldBase) + QStringLiteral("  -->  ") + shownPath(ed.NewName));
    w.LabStatus->repaint();
    letEventsRun();
    const ReplaceQuestion ask = [this](const QString& target) {
        return w.platform.dialogs->ask(DialogService::Message{
                   QStringLiteral("Vardel"), replaceQuestionText(target),
                   {DialogService::Button::Yes, DialogService::Button::No}, DialogService::Button::No,
                   DialogService::Icon::Question})
            == DialogService::Button::Yes;
    };
    QString newPath;
    // Three outcomes follow: done, failed with a message, or not done with an empty message, which
    // passes in silence.
    const RenameStep step = renameToBaseName(oldPath, ed.NewName, *w.platform.files, ask, &newPath);
    if (step.done()) {
        ed.FilesRenamed = true;
        ed.RenamedPath = newPath;
        w.preview->fileRenamed(oldPath, newPath);
        // Undo must look for the file under its latest name. The path is compared so that an entry
        // belonging to another file is not changed.
        if (UndoEntry* entry = currentUndoEntry(); entry && entry->newPath == oldPath)
            entry->newPath = newPath;
    } else if (!step.message.isEmpty()) {
        // After a dialog the user is at this file and hears of it at once. Without one the line
        // waits in PassedOver, so a long run is not held up at each failure.
        if (dialogShown)
            w.platform.dialogs->inform(QStringLiteral("Vardel"), step.message, DialogService::Icon::Warning);
        else
            ed.PassedOver.append(shownPath(Split_Name(oldPath)) + QStringLiteral(": ") + step.reason);
    }
    letEventsRun();
}

// Records the file for Undo, writes its track number if asked, then puts the number into NewName
// for the rename step. A tag that fails does not prevent the numbered name. The number's width
// comes from the row count of the window's list, not from the ticked files.
void TagBatch::numberCurrentFile(bool numberNames, bool numberTracks)
{
    ProgramState& st = programState();
    EditState& ed = st.Edit;
    // Counts files already processed, those passed over included: the third file gets 3 even if
    // the second one's tag could not be read.
    const int position = ed.ProcessedCount + 1;
    // 1.
    addUndoEntry(st.CurrentFilePath, nullptr, st.SelectedCount < 2);
    letEventsRun();
    // 2. A tag that cannot be read is left alone: Undo could not give it back. The entry
    // is looked up again after events ran.
    UndoEntry* entry = currentUndoEntry();
    if (numberTracks && entry) {
        TagInfo before;
        QString error;
        if (!readTagValues(st.CurrentFilePath, before, &error)) {
            ed.PassedOver.append(shownPath(Split_Name(st.CurrentFilePath)) + QStringLiteral(": ") + tagNotReadText()
                                 + QStringLiteral(" (") + tagErrorInWords(error) + u')');
        } else {
            // The old values must be in the entry before the track is written, as the write
            // replaces what Undo would give back.
            entry->title = before.title;
            entry->artist = before.artist;
            entry->album = before.album;
            entry->comment = before.comment;
            entry->year = before.year;
            entry->genre = before.genre;
            entry->track = before.track;
            entry->tagsRecorded = true;
            w.preview->releaseFile(st.CurrentFilePath);
            if (!writeTrackNumber(*numberingTags_, st.CurrentFilePath, position, &error)) {
                // The write failed, so the entry no longer claims tag values for Undo to restore.
                entry->tagsRecorded = false;
                ed.PassedOver.append(shownPath(Split_Name(st.CurrentFilePath)) + QStringLiteral(": ")
                                     + tagErrorInWords(error));
            }
        }
        letEventsRun();
    }
    // 3.
    if (numberNames)
        ed.NewName = numberedBaseName(ed.NewName, position, numberWidth(w.rows->count()), ed.Numbering);
}

void TagBatch::finishRun(const BatchRows& list)
{
    ProgramState& st = programState();
    w.chkAll->setChecked(false);
    // Called by hand, because setChecked does not emit clicked().
    w.selection->chkAll_Click();
    letEventsRun();
    Enable_Controls(true);
    // A run over a list of paths does not touch the main list's selection.
    if (list.isMainList())
        w.selection->ListInput_Click();
    showLamp(Lamp::Green);
    letEventsRun();
    st.BatchRunning = false;
    tellPassedOver();
}

// Ends a run early. Clearing StopRequested keeps this halt from ending the next run, and the
// refresh of the list is left to the command that started the run.
void TagBatch::stop()
{
    ProgramState& st = programState();
    Enable_Controls(true);
    st.StopRequested = false;
    st.BatchRunning = false;
    st.EventsEnabled = true;
    showLamp(Lamp::Red);
    tellPassedOver();
}

void TagBatch::tellPassedOver()
{
    EditState& ed = programState().Edit;
    if (ed.PassedOver.isEmpty())
        return;
    // Copied and cleared before the box opens, so a call made while it is open finds nothing to
    // tell twice.
    const QStringList lines = ed.PassedOver;
    ed.PassedOver.clear();
    w.platform.dialogs->inform(QStringLiteral("Vardel"), passedOverText(lines), DialogService::Icon::Warning);
}
