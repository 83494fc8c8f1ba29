/*
 * Drives one CSV export from the button click to the offer to open the result. The click handler
 * shows the options dialog, and once that is accepted runExport asks for the path, disables the
 * main window and makes a blocking call to runCsvExport. That call reports back through hooks,
 * which paint the progress, process events and read the stop flag kept in the shared program
 * state. Whichever way runExport returns, the click handler then calls leave(), which enables the
 * window again.
 */
#include "export/ui/csv_export_controller.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "export/csv_export_run.h"
#include "export/csv_output_file.h"
#include "edit/ui/stop_window.h"
#include "export/ui/export_window.h"
#include "platform/native_path.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

namespace {
using Button = DialogService::Button;
using Icon = DialogService::Icon;

// At most this many unreadable paths are named in the report; the rest are counted.
constexpr int UnreadableShown = 20;

// The colour goes into the style sheet unchanged, so it must be one Qt can parse. Here green means
// running and red means failed or halted.
void setLamp(QWidget* lamp, const char* colour)
{
    lamp->setStyleSheet(QStringLiteral("QWidget { background: %1; border-radius: 7px; }").arg(QLatin1String(colour)));
}

// Qt keeps override cursors on a stack, so each one set needs exactly one restore. The flag lets
// restore() be called early, before a message box, without the destructor popping a second cursor.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore()
    {
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool on_ = true;
};
} // namespace

// The view holds raw pointers and references (the platform, runModal), so what they refer to must
// outlive this controller.
CsvExportController::CsvExportController(ExportView view) : w(std::move(view)) {}

void CsvExportController::cmdExp_Click()
{
    w.parkFocus();
    frmExp dialog(w.window);
    if (w.runModal(dialog) != QDialog::Accepted)
        return;
    // Only hidden: runExport still reads the check boxes, so the dialog has to live until it
    // returns.
    dialog.hide();
    runExport(dialog);
    leave();
}

void CsvExportController::runExport(frmExp& dialog)
{
    ProgramState& st = programState();
    DialogService& dialogs = *w.platform.dialogs;
    const QString folder = st.CurrentFolder;

    QString path = dialogs.pickSaveFile(QStringLiteral(" CSV File"), proposedExportFile(folder),
                                        QStringLiteral("CSV File (*.csv);;All Files (*)"));
    // The path later reaches the system as a C string, which ends at the first NUL. Cutting it
    // here makes the existence check, the messages and the open agree on one name. A NUL in first
    // place leaves an empty path, which ends the export like a cancelled choice.
    const qsizetype nul = path.indexOf(QChar(0));
    if (nul >= 0)
        path.truncate(nul);
    if (path.isEmpty())
        return;

    bool append = false;
    if (exportFileExists(path)) {
        const QString text = QStringLiteral("File ") + shownPath(path) + QStringLiteral("\r\n\r\n")
            + Get_Message(1020, QStringLiteral(" already exists ... Replace ? (Press 'No' to append or 'Cancel' to quit)"));
        // Yes leaves append false, so the open empties the file; No keeps its content and adds a
        // complete new export, head lines included, after it.
        const Button answer = dialogs.ask({QStringLiteral("Vardel"), text, {Button::Yes, Button::No, Button::Cancel},
                                           Button::No, Icon::Question});
        if (answer == Button::Cancel)
            return;
        append = answer == Button::No;
    }

    // Saved only now, so cancelling the file choice or the replace question leaves the stored
    // options as they were.
    dialog.saveSettings();
    ExportRequest request;
    request.currentFolder = folder;
    request.columns = dialog.columns();
    request.captions = dialog.captions();
    request.subfolders = dialog.chkSubDirs->isChecked();
    // Taken when the export starts: the rows the list shows then.
    if (w.shownNames)
        request.shownNames = w.shownNames();

    WaitCursor busy;
    // From here on every return relies on leave() in the caller to enable the window again.
    w.setEnabled(false);
    setLamp(w.ShaPallino, "#00ff00");
    w.ShaPallino->show();

    const QString fileAlreadyOpen = Get_Message(10215, QStringLiteral("File already open"));
    CsvOutputFile out;
    if (!out.open(path, append)) {
        // Restored before the message, since the destructor would run only after the user had
        // closed it.
        busy.restore();
        setLamp(w.ShaPallino, "#ff0000");
        dialogs.inform(QStringLiteral("Vardel"), fileAlreadyOpen + QStringLiteral("\r\n\r\n") + out.error(),
                       Icon::Critical);
        return;
    }

    // The flag outlives a run: left true by an earlier halt, it would stop this one at its first
    // check.
    st.StopRequested = false;
    // Without a parent: the main window is disabled while the rows are written, and a
    // disabled parent would disable its Quit button too. Shown for the scan already, so
    // that a large tree can be halted before its rows begin.
    auto stopWindow = std::make_unique<frmStop>();
    stopWindow->showCentredOver(w.window);
    QElapsedTimer sinceShown;
    ExportHooks hooks;
    // The run blocks this thread, so a click on the stop window is handled only when events are
    // processed here or in rowStarting.
    hooks.letEventsRun = [] { QCoreApplication::processEvents(); };
    hooks.stopRequested = [] { return programState().StopRequested; };
    hooks.rowsStarting = [&](int total) {
        w.ProgressBar1->setMaximum(total);
        w.ProgressBar1->setValue(0);
        w.ProgressBar1->show();
        sinceShown.start();
    };
    hooks.rowStarting = [&](int position, int total) {
        // Shown as often as the eye can follow: a repaint per file would cost a large
        // tree more than its tags do.
        if (position != total && position != 1 && sinceShown.elapsed() < 40)
            return;
        // Restarted only when a row is shown, so the 40 ms count from the last repaint: with a row
        // every 10 ms, rows 1, 5 and 9 appear.
        sinceShown.restart();
        w.LabStatus->setText(QStringLiteral("       CSV Export    ") + QString::number(position) + u'/'
                             + QString::number(total));
        // One less than the position, because this row is not written yet: at file 3 of 10 the bar
        // stands at 2.
        w.ProgressBar1->setValue(position - 1);
        // The new status is painted, and the Stop window answers, before the file is read.
        QCoreApplication::processEvents();
    };

    const ExportResult result = runCsvExport(out, request, hooks);
    // Closed before the outcome is judged, because closing can itself fail. The row count survives
    // in the result, while close() resets the one in the file object.
    const bool closed = out.close();
    if (stopWindow)
        stopWindow->hide();
    stopWindow.reset();
    w.ProgressBar1->setValue(result.rowsWritten);
    busy.restore();

    using Outcome = ExportResult::Outcome;
    switch (result.outcome) {
    case Outcome::HeadFailed:
        setLamp(w.ShaPallino, "#ff0000");
        dialogs.inform(QStringLiteral("Vardel"), fileAlreadyOpen + QStringLiteral("\r\n\r\n") + result.error,
                       Icon::Critical);
        return;
    // The head lines are already in the file at this point. The unreadable list follows the
    // message because a folder that could not be read may be why nothing was found.
    case Outcome::NoFiles:
        w.ShaPallino->hide();
        dialogs.inform(QStringLiteral("Vardel"), Get_Message(10216, QStringLiteral("Mp3 Files not found in Folder")),
                       Icon::Critical);
        reportUnreadable(result.unreadable);
        return;
    // No message for a halt the user asked for. The lamp stays red, as leave() does not touch it.
    case Outcome::Halted:
        setLamp(w.ShaPallino, "#ff0000");
        return;
    case Outcome::RowFailed:
    case Outcome::Done:
        break;
    }
    // A failed close after an otherwise complete run is treated like a failed row. Its reason is
    // in the file object, since the result was filled in before the close.
    if (result.outcome == Outcome::RowFailed || !closed) {
        // The rows written before the failure stay; the user must know the file is short.
        setLamp(w.ShaPallino, "#ff0000");
        dialogs.inform(QStringLiteral("Vardel"),
                       QStringLiteral("File ") + shownPath(path) + QStringLiteral("\r\n\r\n")
                           + Get_Message(20300, QStringLiteral("could not be written to the end. The rows written before the failure are kept:"))
                           + u' ' + QString::number(result.rowsWritten) + QStringLiteral("\r\n\r\n")
                           + (result.outcome == Outcome::RowFailed ? result.error : out.error()),
                       Icon::Critical);
        return;
    }
    w.ShaPallino->hide();
    reportUnreadable(result.unreadable);
    const QString question = QStringLiteral("File ") + shownPath(path) + u' '
        + Get_Message(922, QStringLiteral("created - Open file ?"));
    if (dialogs.ask({QStringLiteral("Vardel"), question, {Button::Yes, Button::No}, Button::Yes, Icon::Question})
        == Button::Yes)
        w.platform.shell->open(path);
}

void CsvExportController::reportUnreadable(const QStringList& unreadable)
{
    if (unreadable.isEmpty())
        return;
    // With 23 entries, 20 are listed and the last line reads "… (+3)"; mid() copes with a shorter
    // list.
    QStringList shown = unreadable.mid(0, UnreadableShown);
    if (unreadable.size() > UnreadableShown)
        shown.append(QStringLiteral("… (+%1)").arg(unreadable.size() - UnreadableShown));
    w.platform.dialogs->inform(
        QStringLiteral("Vardel"),
        Get_Message(20301, QStringLiteral("These folders or files could not be read; their files are missing from the export or have empty fields:"))
            + QStringLiteral("\n\n") + shown.join(u'\n'),
        Icon::Warning);
}

void CsvExportController::leave()
{
    // The run's progress text belongs to the run.
    w.LabStatus->clear();
    w.ProgressBar1->setValue(0);
    w.ProgressBar1->hide();
    // Enabled before the focus is parked, since Qt gives no focus to a disabled widget.
    w.setEnabled(true);
    w.parkFocus();
}
