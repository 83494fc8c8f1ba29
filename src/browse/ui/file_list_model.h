#pragma once

#include "browse/date_text.h"
#include "browse/list_columns.h"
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
// check box, 1 the size text, 2 the date, 3 stays empty; the tag columns follow
// (browse/list_columns.h), filled as the files' tags are read.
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
    // The column captions follow the interface language.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // Replaces every row (the view forgets its current row).
    void setFiles(QList<ListedFile> files);
    // The size and date columns in the language now chosen.
    void followLanguage();
    const QList<ListedFile>& files() const { return files_; }
    // 0-based.
    const ListedFile& file(int row) const { return files_.at(row); }

    // Puts the rows in a new order: new row i is the present row order[i] (0-based), and
    // `order` names every row once. The view's current row and selection stay on their
    // files. False, changing nothing, when `order` is not such a list.
    bool reorder(const QList<qsizetype>& order);

    void setChecked(int row, bool checked);
    void setAllChecked(bool checked);
    // The 0-based `row` now shows `file` (its file was renamed); it stays where it is.
    void replaceRow(int row, ListedFile file);

    // 0-based row of the file `name` (exact), -1 when no row shows it.
    int rowOf(const QString& name) const;

    // Each file keeps the number it got when the folder was listed, whatever order the
    // rows are put in later: tags read in the background find their row by it.
    int idOfRow(int row) const { return idOfRow_.value(row, -1); }
    int rowOfId(int id) const { return rowOfId_.value(id, -1); }
    // What was read of the files `ids` (same length as `cells`); their rows show it.
    void setTagCells(const QList<int>& ids, QList<TagCells> cells);
    const TagCells& tagCells(int row) const { return cells_.at(row); }

Q_SIGNALS:
    // The file of the row numbered `id` was changed (a run, Undo, a rename) and shown
    // again: its tag cells are empty until it is read anew.
    void fileShownAgain(int id);

private:
    QList<ListedFile> files_;
    QList<TagCells> cells_; // by row, as files_
    // Each file keeps the number it got when the folder was listed; a new order only
    // moves these numbers, so the look-up by name made once per folder stays valid.
    QList<int> idOfRow_;
    QList<int> rowOfId_;
    mutable QHash<QString, int> idByName_; // filled at the first look-up
    mutable bool idByNameValid_ = false;
    DateTimeTexts dates_;
    QString bytes_;
    QStringList headers_{QStringLiteral("Filename"), QStringLiteral("FileSize"), QStringLiteral("Date"), QString()};
};
