// The list's tag columns and filter box, wired to the window's rows and sort.
#include "app/ui/main_window.h"

#include "browse/ui/file_list_columns.h"
#include "browse/ui/file_list_filter.h"
#include "browse/ui/file_list_rows.h"
#include "order/ui/list_ordering.h"

#include <QMenu>

void frmMain::makeListViewControllers()
{
    // rows is dereferenced here, so it must already exist, while ordering is looked up only when a
    // sort is asked for.
    columns = std::make_unique<FileListColumns>(FileListColumnsView{
        .ListInput = ListInput, .SFPOPUP = SFPOPUP, .after = mnuOrder, .rows = *rows,
        .sortByCode = [this](const QString& code, SortDirection direction) { ordering->sortByHeader(code, direction); },
        .checkSortMenu = [this](const QString& code) { checkSortMenu(code); }
    });
    filter = std::make_unique<FileListFilter>(FileListFilterView{
        .txtFilter = txtFilter, .LabFilter = LabFilter, .ListInput = ListInput, .rows = *rows,
        .shownColumns = [this] { return columns->shown(); }
    });
    // The filter reads columns->shown() through its view, so a change of columns has to run it
    // afresh.
    connect(columns.get(), &FileListColumns::shownChanged, this, [this] { filter->applyAgain(); });
}

std::optional<QSet<QString>> frmMain::shownFileNames() const
{
    // nullopt means no restriction, unlike an empty set, which means an active filter that shows
    // no row. The exporter is made before the filter, hence the null test.
    if (!filter || !filter->active())
        return std::nullopt;
    QSet<QString> names;
    // Rows count from 1: of three rows with the second hidden, the names at 1 and 3 are collected.
    for (int row = 1; row <= rows->count(); ++row)
        if (rows->isShown(row))
            names.insert(rows->nameAt(row));
    return names;
}
