#include "edit/ui/numbering_run.h"

#include "app/message_catalogue.h"
#include "app/program_state.h"
#include "app/ui/main_window.h"
#include "browse/path_split.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/navigation.h"
#include "browse/ui/selection_panel.h"
#include "edit/undo_table.h"
#include "edit/ui/numbering_dialog.h"
#include "edit/ui/tag_batch.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

NumberingRun::NumberingRun(frmMain& window) : w(window) {}

void NumberingRun::cmdNumera_Click()
{
    ProgramState& st = programState();
    EditState& ed = st.Edit;
    if (!w.cmdNumera->isEnabled() || st.BatchRunning)
        return;
    w.parkFocus();
    // 1. and 2.
    st.StopRequested = false;
    ed.NumberTracks = false;
    ed.NumberNames = false;
    ed.NumberOnly = false;
    ed.Numbering = NumberingChoice{};
    bool cancelled = false;
    {
        frmName dialog(&w);
        w.runModal(dialog);
        cancelled = st.StopRequested;
    }
    const NumberingChoice& n = ed.Numbering;
    const bool nothingToDo = n.prefixToRemove.isEmpty() && n.numberPrefix.isEmpty() && !ed.NumberOnly
                             && !n.removeNumbers && !ed.NumberTracks;
    if (!cancelled && !nothingToDo) {
        // 3. to 5.
        w.cmdHalt->show();
        emptyUndoTable();
        w.batch->Enable_Controls(false);
        ed.ApplyToAll = false;
        st.StopRequested = false;
        ed.RenamedPath.clear();
        w.cmdUndo->setEnabled(true);
        st.NumberingRunning = true;
        // 6.
        w.LabWait->setText(Get_Message(998, QStringLiteral("Renaming Files ...")));
        w.ListInput->hide();
        w.rows->setCurrentRow(1);
        w.selection->ListInput_Click();
        // 7.
        w.batch->Converti_File(QString(), ed.NumberNames, ed.NumberTracks);
        w.ProgressBar1->setValue(0);
        w.ProgressBar1->hide();
        w.ListInput->show();
        st.NumberingRunning = false;
        // 8.
        if (ed.RenamedPath.isEmpty())
            ed.RenamedPath = Split_Name(st.CurrentFilePath);
        if ((!ed.DialogCancelled || st.SelectedCount > 1) && ed.FilesRenamed) {
            st.SortCode = QStringLiteral("A");
            w.checkSortMenu(st.SortCode);
            w.navigation->cmdRefr_Click();
            QCoreApplication::processEvents();
            selectRenamedRow();
            QCoreApplication::processEvents();
        }
    }
    // 9. In every case.
    w.cmdHalt->hide();
    w.batch->Enable_Controls(true);
    w.ShaPallino->hide();
    // Undo undoes this run, or after a Cancel the one before it.
    w.cmdUndo->setEnabled(true);
    ed.NumberNames = false;
    ed.NumberTracks = false;
    w.ListInput->setFocus();
}

void NumberingRun::selectRenamedRow()
{
    ProgramState& st = programState();
    w.ListInput->setEnabled(false);
    const QString renamed = Split_Name(programState().Edit.RenamedPath);
    const QStringList names = w.rows->names();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].trimmed().endsWith(renamed)) {
            w.rows->setCurrentRow(i + 1);
            st.CurrentFileName = names[i];
            w.selection->ListInput_Click();
            break;
        }
    }
    w.ListInput->setEnabled(true);
    w.ListInput->show();
}
