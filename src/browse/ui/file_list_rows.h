#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QScrollBar;
class QTreeWidget;

// The file list's rows, their check marks and the current row, in one place that every
// controller asks. The current row is kept in the list's highlight, the hidden position
// bar and the program state together, so that none of them can name another file.
class FileListRows {
public:
    FileListRows(QTreeWidget& list, QScrollBar& position);

    int count() const;
    // Row texts (file names), top to bottom.
    QStringList names() const;
    QList<bool> checkMarks() const;
    // 1-based row showing `name` (exact), 0 when no row does.
    int rowOf(const QString& name) const;

    // Where the 1-based `row` is drawn, in the coordinates of the list's viewport; an
    // empty rectangle when there is no such row.
    QRect rowRect(int row) const;
    // The 1-based `row` shows `name` (its file was renamed); the check mark stays.
    void renameRow(int row, const QString& name);

    // Puts `names` into the rows with their check marks. Names and marks are written in
    // one step, without letting events run, so that whatever runs meanwhile (a closing
    // window saving the order) sees a whole order; then each row's size and date are
    // taken from its own file, letting events run now and then. The current row follows
    // its file.
    void rewrite(const QStringList& names, const QList<bool>& checked);

    // Makes the 1-based `row` current: highlighted, scrolled into view, the position bar
    // on it and CurrentRow naming it. The file of the row is not read here.
    void setCurrentRow(int row);
    // After the rows changed order: the row showing CurrentFileName becomes current.
    void followCurrentFile();
    // Empties the list; no row is current.
    void clear();
    // No row is current (CurrentRow -1, nothing highlighted).
    void forgetCurrentRow();

private:
    void refreshFileData();

    QTreeWidget& list_;
    QScrollBar& position_;
};
