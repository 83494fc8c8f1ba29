/*
 * Gives a run the main window's files and shows the results there afterwards. Paths are built from
 * the current folder and the listed names; most of the updating is passed on to the window's own
 * helpers, so the list reacts as it does to the user. Rows count from 1 in those helpers, while
 * the name list counts from 0.
 */
#include "edit/ui/run_list.h"

#include "common/program_state.h"
#include "browse/path_split.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/navigation.h"
#include "browse/ui/selection_panel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTreeView>

QStringList MainRunList::checkedPaths() const
{
    const QStringList names = w.rows->names();
    const QList<bool> checks = w.rows->checkMarks();
    const QString& folder = programState().CurrentFolder;
    QStringList paths;
    for (qsizetype i = 0; i < names.size() && i < checks.size(); ++i)
        if (checks[i])
            paths.append(joinPath(folder, names[i]));
    return paths;
}

QString MainRunList::currentPath() const
{
    const ProgramState& st = programState();
    if (w.rows->count() == 0 || st.CurrentFileName.isEmpty())
        return {};
    return joinPath(st.CurrentFolder, st.CurrentFileName);
}

int MainRunList::listedCount() const { return w.rows->count(); }

void MainRunList::refresh() { w.navigation->cmdRefr_Click(); }

void MainRunList::uncheckAll()
{
    // Setting the box from code sends no clicked signal, so the handler is called by hand.
    w.chkAll->setChecked(false);
    w.selection->chkAll_Click();
}

void MainRunList::showCurrentFile() { w.selection->ListInput_Click(); }

void MainRunList::showFilesAgain(const QStringList& paths)
{
    const QString& folder = programState().CurrentFolder;
    for (const QString& path : paths) {
        // Files handed over by path may lie in other folders, where an equal name would hit the
        // wrong row.
        if (Split_Folder(path).value_or(QString()) != folder)
            continue;
        const QString name = Split_Name(path);
        if (const int row = w.rows->rowOf(name); row > 0)
            w.rows->examineRowAgain(row);
    }
}

void MainRunList::showByName(const QString& name)
{
    ProgramState& st = programState();
    // The order is set before the reload, which the search below depends on.
    st.SortCode = QStringLiteral("A");
    w.checkSortMenu(st.SortCode);
    w.navigation->cmdRefr_Click();
    QCoreApplication::processEvents();
    w.ListInput->setEnabled(false);
    const QStringList names = w.rows->names();
    for (int i = 0; i < names.size(); ++i) {
        // The first match wins; index 0 is row 1.
        if (names[i].trimmed().endsWith(name, Qt::CaseInsensitive)) {
            w.selection->makeRowCurrent(i + 1);
            break;
        }
    }
    w.ListInput->setEnabled(true);
    w.ListInput->show();
}
