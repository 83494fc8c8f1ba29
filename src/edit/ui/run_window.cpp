/*
 * Shows a run's progress in the main window and carries the user's wish to stop back to the run.
 * The run calls runStarted, then showStatus and showProgress for its files, then runEnded; the
 * file count kept between these calls decides whether the bar is used. Halt works through a flag
 * in the shared program state: the click sets it, stopRequested reads it and runEnded clears it.
 * Controls, lamp and messages are separate calls that the run's owner makes around this.
 */
#include "edit/ui/run_window.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "platform/native_path.h"
#include "browse/ui/drive_list_box.h"
#include "browse/ui/folder_list_box.h"
#include "edit/edit_messages.h"
#include "edit/replace_question.h"
#include "fileops/ui/file_holders.h"
#include "tags/tag_component.h"

#include <QApplication>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

namespace {
// Repainting the progress more often than the eye can follow costs a run its speed.
constexpr int RepaintIntervalMs = 33;
} // namespace

// The window is the connection's context, so Qt drops the connection with the window. The lambda
// holds `this`, so this object must live as long as clicks can arrive.
MainRunWindow::MainRunWindow(RunWindowView view) : w(std::move(view))
{
    QObject::connect(w.cmdHalt, &QPushButton::clicked, w.window, [this] { cmdHalt_Click(); });
}

void MainRunWindow::runStarted(int fileCount, bool canHalt)
{
    fileCount_ = fileCount;
    showLamp(Lamp::Yellow);
    // A run of one file leaves the bar and Halt as they were; showProgress makes the same test.
    if (fileCount > 1) {
        w.ProgressBar1->setMaximum(fileCount);
        w.ProgressBar1->setValue(0);
        w.ProgressBar1->show();
        w.cmdHalt->setVisible(canHalt);
    }
    sinceRepaint_.start();
    letEventsRun();
}

void MainRunWindow::showStatus(const QString& text)
{
    w.LabStatus->setText(text);
}

void MainRunWindow::showProgress(int done)
{
    if (fileCount_ > 1) {
        w.ProgressBar1->setValue(done);
        // With files of 1 ms each, about one in 33 is painted. The last file is painted whatever
        // the timer says, so the bar ends full.
        if (done >= fileCount_ || !sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= RepaintIntervalMs) {
            w.ProgressBar1->repaint();
            w.LabStatus->repaint();
            sinceRepaint_.restart();
        }
    }
}

void MainRunWindow::letEventsRun() { QCoreApplication::processEvents(); }

bool MainRunWindow::stopRequested()
{
    // Events run before the flags are read, so a Halt click still in the queue, with its question,
    // counts for this very check.
    letEventsRun();
    ProgramState& st = programState();
    return st.StopRequested || st.RestartMode;
}

void MainRunWindow::runEnded(bool stopped)
{
    w.ProgressBar1->setValue(0);
    w.ProgressBar1->hide();
    w.cmdHalt->hide();
    showLamp(stopped ? Lamp::Red : Lamp::Green);
    // Left set, the flag would stop the next run at its first check. RestartMode is not touched
    // here.
    programState().StopRequested = false;
    fileCount_ = 0;
}

void MainRunWindow::releaseFile(const QString& path)
{
    w.holders->letGo(path);
}

void MainRunWindow::fileRenamed(const QString& from, const QString& to)
{
    w.holders->fileRenamed(from, to);
}

void MainRunWindow::Enable_Controls(bool enabled)
{
    // Qt stacks override cursors, so this flag lets repeated calls with the same value push or pop
    // just one.
    static bool waiting = false;
    for (QWidget* c : std::initializer_list<QWidget*>{w.CboURL, w.Dir1, w.Drive1, w.cmdRefr, w.cmdUp, w.cmdDir, w.cmdClear,
                                                      w.cmdAbout, w.cmdHelp, w.chkAll, w.FraPlayer, w.cmdTag, w.cmdSort})
        c->setEnabled(enabled);
    // Disabling applies whatever the selection; enabling needs at least two selected files,
    // otherwise the button keeps its state.
    if (programState().SelectedCount > 1 || !enabled)
        w.cmdNumera->setEnabled(enabled);
    if (enabled) {
        w.ListInput->setVisible(true);
        w.ListInput->setEnabled(true);
    }
    if (!enabled && !waiting) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waiting = true;
    } else if (enabled && waiting) {
        QApplication::restoreOverrideCursor();
        waiting = false;
    }
    letEventsRun();
}

void MainRunWindow::showLamp(Lamp colour)
{
    const char* names[] = {"yellow", "green", "red"};
    const char* css[] = {"#ffff00", "#00c000", "#ff0000"};
    // The enum's order is the index into both arrays: Green is 1, so "green" and "#00c000". A new
    // lamp needs an entry in each, at the same place.
    const int i = int(colour);
    w.ShaPallino->setProperty("lamp", QString::fromLatin1(names[i]));
    w.ShaPallino->setStyleSheet(QStringLiteral("QWidget { background: %1; border-radius: 7px; }").arg(QLatin1String(css[i])));
    w.ShaPallino->show();
}

void MainRunWindow::hideLamp() { w.ShaPallino->hide(); }

void MainRunWindow::showHalt() { w.cmdHalt->show(); }

void MainRunWindow::showWaiting(const QString& text)
{
    w.LabWait->setText(text);
    w.ListInput->hide();
}

void MainRunWindow::showList() { w.ListInput->show(); }

void MainRunWindow::cmdHalt_Click()
{
    const DialogService::Button answer = w.platform.dialogs->ask(DialogService::Message{
        QStringLiteral("Vardel"), Get_Message(1017, QStringLiteral("Quit Processing file(s) ?")),
        {DialogService::Button::Yes, DialogService::Button::No}, DialogService::Button::No,
        DialogService::Icon::Question});
    if (answer != DialogService::Button::Yes)
        return;
    // This just leaves the request; the run goes on until it next calls stopRequested.
    programState().StopRequested = true;
    showLamp(Lamp::Red);
}

void MainRunWindow::enableUndo(bool enabled) { w.cmdUndo->setEnabled(enabled); }

bool MainRunWindow::askReplace(const QString& target)
{
    return askToReplace(*w.platform.dialogs, target);
}

void MainRunWindow::tellAccessDenied(const QString& folder)
{
    // The system's own reason where it gives one; the test file could not be made.
    QString reason = QString::fromLocal8Bit(std::strerror(EACCES));
    // errno is read because access() failed, and may name another cause, such as a read-only file
    // system. If access() succeeds, the EACCES text stays.
    if (::access(nativePath(folder).constData(), W_OK) != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    w.platform.dialogs->inform(QStringLiteral("Vardel"),
                               Get_Message(20811, QStringLiteral("Vardel cannot write in this folder, so the run stops:"))
                                   + QStringLiteral("\n\n") + shownPath(folder) + QStringLiteral("\n\n") + reason,
                               DialogService::Icon::Critical);
}

void MainRunWindow::tellPassedOver(const QStringList& lines)
{
    if (!lines.isEmpty())
        w.platform.dialogs->inform(QStringLiteral("Vardel"), passedOverText(lines), DialogService::Icon::Warning);
}

// The earlier value is kept so that locks can nest: an inner lock puts back true, and the
// outermost puts back what stood before it.
RunLock::RunLock() : was_(programState().RunActive) { programState().RunActive = true; }
RunLock::~RunLock() { programState().RunActive = was_; }
