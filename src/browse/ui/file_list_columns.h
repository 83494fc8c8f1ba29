#pragma once

#include "browse/list_columns.h"
#include "order/list_collator.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class FileListRows;
class QAction;
class QMenu;
class QTimer;
class QTreeView;
class TagCellReader;

// What FileListColumns works with in the main window.
struct FileListColumnsView {
    QTreeView* ListInput;
    // The list's pop-up menu: the column menu is added to it after `after`.
    QMenu* SFPOPUP;
    QAction* after;
    FileListRows& rows;
    // The sort of a column that has a sort code, as the sort menu makes it.
    std::function<void(const QString& code, SortDirection direction)> sortByCode;
    // Checks the sort menu's entry of a code.
    std::function<void(const QString& code)> checkSortMenu;
};

// The list's columns: which the user shows (the header's pop-up menu and the list's),
// in which order and how wide, kept in the settings; the reading of the tags they show;
// and the sort by a click on a header.
class FileListColumns : public QObject {
    Q_OBJECT
public:
    explicit FileListColumns(FileListColumnsView view);
    ~FileListColumns() override;

    // The columns shown, left to right.
    QList<ListColumn> shown() const;
    void setShown(ListColumn column, bool shown);
    // The menu of columns (also under the list's pop-up menu).
    QMenu* menu() const { return menu_; }
    // Whether tags are still being read for the tag columns.
    bool reading() const;
    // Writes the layout to the settings now, if it changed.
    void save();
    // A click on the header of `column`.
    void sortBy(ListColumn column);

Q_SIGNALS:
    // The columns shown changed (the filter looks at other texts then).
    void shownChanged();

private:
    void applyLayout(const ListColumnLayout& layout);
    ListColumnLayout currentLayout() const;
    void layoutChanged();
    void readAll();
    void readAgain(int id);
    bool needsTags() const;
    bool needsDuration() const;

    FileListColumnsView w;
    QMenu* menu_;
    TagCellReader* reader_;
    QTimer* saveTimer_;
    QList<int> again_;   // rows shown again, read together a moment later
    QTimer* againTimer_;
    bool measured_ = false;
    quint64 readListing_ = 0; // the listing whose files were all asked for
    bool applying_ = false;
    QString saved_;
    ListColumn sorted_ = ListColumn::Spare;
    SortDirection direction_ = SortDirection::Ascending;
};
