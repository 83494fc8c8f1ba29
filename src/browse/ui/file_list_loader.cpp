#include "browse/ui/file_list_loader.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "browse/drives.h"
#include "browse/folder_scan.h"
#include "browse/ui/drive_list_box.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/folder_list_box.h"
#include "browse/ui/navigation.h"
#include "browse/ui/selection_panel.h"
#include "order/order_paths.h"
#include "order/sort_codes.h"
#include "order/ui/list_ordering.h"
#include "platform/native_path.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>

#include <cmath>

namespace {
// The preview player's own copy of a file is never listed.
const QString PreviewCopyName = QStringLiteral("~Tmp_play.mp3");

int largeStep(int maximum)
{
    if (maximum <= 10)
        return 1;
    // Halves go to the even neighbour.
    return int(std::nearbyint(maximum / 10.0));
}
} // namespace

FileListLoader::FileListLoader(FileListView view) : w(std::move(view))
{
    QObject::connect(w.Dir1, &FolderListBox::pathChanged, w.window, [this] { Dir1_Change(); });
}

bool FileListLoader::waitForReadyDrive()
{
    ProgramState& st = programState();
    const QString d = w.Drive1->drive();
    if (d.isEmpty())
        return true;
    while (!Testa_CDPronto(*w.platform.volumes, d)) {
        // Cancel here loads nothing and leaves the drive list as it is.
        if (!w.navigation->askDriveRetry(d, true)) {
            st.EventsEnabled = true;
            return false;
        }
    }
    return true;
}

void FileListLoader::Dir1_Change()
{
    ProgramState& st = programState();
    if (!st.EventsEnabled)
        return;
    st.StopRequested = false;
    QCoreApplication::processEvents();

    w.cmdTag->setEnabled(false);
    w.cmdSort->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    w.LabStatus->clear();
    w.LabCount->hide();
    w.selection->Clear_Info();
    QCoreApplication::processEvents();
    w.navigation->AutoCompleting = true;
    w.CboURL->setEditText(shownPath(w.Dir1->path()));

    if (!waitForReadyDrive()) {
        w.navigation->AutoCompleting = false;
        QApplication::restoreOverrideCursor();
        return;
    }

    w.cmdTag->setEnabled(false);
    w.mnuTag->setEnabled(false);
    w.cmdTagSmall->setEnabled(false);
    w.CmdPlay->setEnabled(false);
    w.cmdSort->setEnabled(false);
    const QString folder = w.Dir1->path();
    QCoreApplication::processEvents();

    // Leaving a folder (or reloading it) keeps the order on display.
    if (isStoredOrderCode(st.SortCode) && folder != st.CurrentFolder)
        w.ordering->saveOrderOf(st.CurrentFolder.isEmpty() ? folder : st.CurrentFolder);

    st.CurrentFolder = folder;
    QCoreApplication::processEvents();
    if (st.PathBoxNavigation)
        st.PathBoxNavigation = false;
    else
        w.navigation->Inserisci_URL(folder);
    // The history is written to the settings file entry by entry, which takes a while.
    QCoreApplication::processEvents();

    // No row of the folder left behind stays current, also when the new one is empty.
    w.rows->clear();
    w.chkAll->setChecked(false);
    fillRows();
    finish();
}

void FileListLoader::fillRows()
{
    ProgramState& st = programState();
    colFiles scan;
    ScanHooks hooks;
    // A folder of many thousand files takes long enough to read that the window should
    // go on answering meanwhile.
    hooks.letEventsRun = [] { QCoreApplication::processEvents(); };
    const QString folder = st.CurrentFolder;
    const int n = scan.LoadFiles(folder, QStringLiteral("*.MP3"), false, hooks);
    QCoreApplication::processEvents();
    // Another folder was opened while this one was read, and is listed already.
    if (st.CurrentFolder != folder)
        return;
    if (n == 0) {
        st.FileCount = 0;
        st.EventsEnabled = true;
        w.ListInput->show();
        w.chkAll->setEnabled(false);
        return;
    }

    w.LabWait->setText(Get_Message(999, QStringLiteral("Loading list ...")));
    w.ListInput->hide();
    QList<ListedFile> files;
    files.reserve(n);
    int skipped = 0;
    bool stopped = false;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    for (int i = 1; i <= n; ++i) {
        const clsFile& file = scan.Item(i);
        if (file.sNameAndExtension == PreviewCopyName) {
            ++skipped;
            continue;
        }
        // Let the window breathe, and see a closing window, without paying for it on
        // every row.
        if (sinceEvents.elapsed() >= 20) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        if (st.StopRequested) {
            stopped = true;
            break;
        }
        if (st.CurrentFolder != folder)
            return;
        ListedFile row;
        row.name = file.sNameAndExtension;
        row.exists = true;
        row.length = file.scannedLength;
        row.shownSize = file.scannedSize;
        row.modified = file.scannedModified;
        files.append(std::move(row));
    }
    if (stopped) {
        // The window is closing: what was listed stays as it is.
        st.FileCount = int(files.size());
        w.rows->load(std::move(files));
        w.ListInput->show();
        return;
    }
    st.FileCount = n - skipped;
    w.LabCount->setText(QString::number(st.FileCount) + u' ' + Get_Message(20601, QStringLiteral("Files")));
    w.LabCount->show();
    st.EventsEnabled = false;

    // The rows go into the list once, already in their order.
    w.ordering->orderForLoad(files);
    w.rows->load(std::move(files));
    w.ListInput->show();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    w.chkAll->setEnabled(true);
    w.chkAll->setChecked(false);
    w.selection->chkAll_Click();
    st.EventsEnabled = false;
    const int count = w.rows->count();
    w.ScrPos->setMinimum(1);
    w.ScrPos->setMaximum(std::max(1, count));
    w.ScrPos->setPageStep(largeStep(count));
    w.ScrPos->setSingleStep(1);
    w.rows->forgetCurrentRow();
    // The row to make current: the one a drop or a restart named, else the first.
    const int named = st.FileToSelect.isEmpty() ? 0 : w.rows->rowOf(st.FileToSelect);
    w.rows->setFocusedRow(named > 0 ? named : 1);
    st.EventsEnabled = true;
    QApplication::restoreOverrideCursor();

    w.selection->ListInput_Click();
    w.ScrPos->setEnabled(true);
    w.cmdTag->setEnabled(true);
    w.cmdTagSmall->setEnabled(true);
    w.CmdPlay->setEnabled(true);
    w.cmdSort->setEnabled(true);
}

void FileListLoader::finish()
{
    ProgramState& st = programState();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    st.EventsEnabled = true;
    w.navigation->AutoCompleting = false;
    QApplication::restoreOverrideCursor();
}
