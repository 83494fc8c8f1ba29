#pragma once

#include "browse/list_filter.h"

#include <QObject>

#include <functional>

class FileListRows;
class QLabel;
class QLineEdit;
class QTimer;
class QTreeView;

struct FileListFilterView {
    QLineEdit* txtFilter;
    QLabel* LabFilter; // "12 of 340 files" while a filter is typed
    QTreeView* ListInput;
    FileListRows& rows;
    // The columns shown, left to right.
    std::function<QList<ListColumn>()> shownColumns;
};

// The filter box above the file list: the rows it does not let through are hidden, and
// the commands that take the checked rows see only those shown (FileListRows).
class FileListFilter : public QObject {
    Q_OBJECT
public:
    explicit FileListFilter(FileListFilterView view);

    bool active() const { return !filter_.isEmpty(); }
    // Ctrl+F: the box gets the focus, its text selected.
    void focus();
    // Esc: the box is emptied and every row is shown again.
    void clear();
    // Looks at every row again (the columns shown changed).
    void applyAgain();

Q_SIGNALS:
    // Rows were hidden or shown: what counts the shown rows counts again.
    void rowsShownChanged();

private:
    void typed();
    void apply(int first, int last);
    void showCount();

    FileListFilterView w;
    ListFilter filter_;
    QList<ListColumn> columns_;
    QTimer* typing_;
    int hidden_ = 0;
};
