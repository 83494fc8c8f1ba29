#pragma once

#include "browse/listed_file_data.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class FileListModel;
class QScrollBar;
class QTreeView;

// The file list's rows, their check marks and the current row, in one place that every
// controller asks. The rows live in a model of their own (FileListModel) shown by the
// list view; the current row is kept in the list's highlight, the hidden position bar and
// the program state together, so that none of them can name another file.
class FileListRows {
public:
    // Puts a model of its own behind `list`.
    FileListRows(QTreeView& list, QScrollBar& position);

    // Told the 1-based current row (-1 for none) whenever it changes here; the list's
    // owner keeps the current file.
    void onCurrentRowChanged(std::function<void(int row)> told) { currentRowChanged_ = std::move(told); }

    int count() const;
    // Row texts (file names), top to bottom.
    QStringList names() const;
    // The check marks of the rows the filter box lets through; a row it hides counts as
    // unchecked, so that every command acts on the rows shown.
    QList<bool> checkMarks() const;
    // Whether the filter box lets the 1-based `row` through.
    bool isShown(int row) const;
    // The number of rows the filter box lets through.
    int shownCount() const;
    // 1-based row showing `name` (exact), 0 when no row does.
    int rowOf(const QString& name) const;
    // The text of the 1-based `row`; "" outside the list.
    QString nameAt(int row) const;
    bool isChecked(int row) const;
    // The rows with what the folder scan saw of their files, top to bottom.
    const QList<ListedFile>& files() const;

    // Where the 1-based `row` is drawn, in the coordinates of the list's viewport; an
    // empty rectangle when there is no such row.
    QRect rowRect(int row) const;
    // The 1-based `row` shows `name` (its file was renamed); the check mark stays.
    void renameRow(int row, const QString& name);
    // The 1-based `row`'s file examined again: its size and date after a write.
    void examineRowAgain(int row) { renameRow(row, nameAt(row)); }

    // Counts the times the rows were replaced (load, clear): an order worked out for the
    // rows of one listing must not be applied to another one.
    quint64 listing() const { return listing_; }

    // Replaces every row with `files`, in their order and with their check marks; no row
    // is current, and the view is told once.
    void load(QList<ListedFile> files);

    // Puts `names` into the rows with their check marks. `names` holds the listed names
    // in a new order: each row keeps what is known of its file. The order is applied in
    // one step, without letting events run, so that whatever runs later (a closing window
    // saving the order) sees a whole order. The current row follows its file.
    void rewrite(const QStringList& names, const QList<bool>& checked);
    // The same for an order given as positions: new row i is the present 1-based row
    // order[i] + 1 (an order from the sort engine); each row keeps its check mark. An
    // empty `order` keeps the rows as they are.
    void reorder(const QList<qsizetype>& order);

    // Check marks of the 1-based `row`, or of every row shown; the program's own changes.
    void setChecked(int row, bool checked);
    void setAllChecked(bool checked);

    // Makes the 1-based `row` current: highlighted, scrolled into view, the position bar
    // on it and CurrentRow naming it. The file of the row is not read here.
    void setCurrentRow(int row);
    // The row the list's keyboard focus is on (1-based), 0 when none.
    int focusedRow() const;
    // Puts the keyboard focus on the 1-based `row` without highlighting it or making it
    // current.
    void setFocusedRow(int row);
    // After the rows changed order: the row showing CurrentFileName becomes current.
    void followCurrentFile();
    // Empties the list; no row is current.
    void clear();
    // No row is current (CurrentRow -1, nothing highlighted).
    void forgetCurrentRow();

    FileListModel& model() { return *model_; }

private:
    void currentRowIs(int row) const
    {
        if (currentRowChanged_)
            currentRowChanged_(row);
    }
    std::function<void(int)> currentRowChanged_;
    QTreeView& list_;
    QScrollBar& position_;
    FileListModel* model_;
    quint64 listing_ = 0;
};
