#pragma once

#include "browse/date_text.h"
#include "browse/listed_file_data.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

// The file list's rows as a model of their own: one record per file of the listed folder,
// the name, size and date columns shown from what the folder scan saw, and the check mark
// of each row. The view asks only for the rows it draws, so the texts of the size and date
// columns are made then, not for every row of a large folder.
//
// Column 0 shows the name (the row text, exactly as the file system gave it) with the
// check box, 1 the size text, 2 the date, 3 stays empty.
class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FileListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces every row (the view forgets its current row).
    void setFiles(QList<ListedFile> files);
    const QList<ListedFile>& files() const { return files_; }
    // 0-based.
    const ListedFile& file(int row) const { return files_.at(row); }

    // Puts the rows in the order of `files`, which holds the same names; the view's
    // current row and selection stay on their files.
    void reorder(QList<ListedFile> files);

    void setChecked(int row, bool checked);
    void setAllChecked(bool checked);

    // 0-based row of the file `name` (exact), -1 when no row shows it.
    int rowOf(const QString& name) const;

private:
    QList<ListedFile> files_;
    // Filled at the first look-up after a change: the rows are looked up by name after
    // every order, and a walk over fifty thousand rows for each is what made that slow.
    mutable QHash<QString, int> rowByName_;
    mutable bool rowByNameValid_ = false;
    DateTimeTexts dates_;
    QString bytes_;
};
