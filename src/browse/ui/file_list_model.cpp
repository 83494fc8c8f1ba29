/*
 * Holds the listed files for the view and makes their texts when asked. Files, tag cells and
 * numbers lie in parallel lists by row, and a second list leads from a number back to its row, so
 * all of them have to change together. A new listing numbers the files from 0, and a new order
 * moves the numbers along with the files. Tags that arrive later and look-ups by name go through
 * the number, which is why neither is upset by sorting.
 */
#include "browse/ui/file_list_model.h"

#include "browse/format_size.h"
#include "common/message_catalogue.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int ColumnCount = ListColumnCount;
constexpr int FirstTagColumn = int(ListColumn::Title);
} // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractTableModel(parent) {}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(files_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= files_.size())
        return {};
    const ListedFile& f = files_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return f.name;
        case 1: return f.exists ? sizeText(f.shownSize, bytes_) : QString();
        case 2: return f.exists ? dates_.text(f.modified) : QString();
        case 3: return QString();
        default: return tagCellText(ListColumn(index.column()), cells_.at(index.row()));
        }
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return f.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == 1 || (index.column() >= FirstTagColumn && listColumnInfo(ListColumn(index.column())).numeric))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= files_.size())
        return false;
    // A partly checked value counts as unchecked. The notice to the view comes from setChecked(),
    // and only when the mark really changes.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        // Tag captions are fetched from the catalogue at each call, while the columns before them
        // use the texts kept in headers_, which setHeaderData() can replace. That is also why
        // setHeaderData() refuses a tag column.
        if (section >= FirstTagColumn && section < ColumnCount) {
            const ListColumnInfo& info = listColumnInfo(ListColumn(section));
            return Get_Message(info.message, QString(info.caption));
        }
        return headers_.value(section);
    }
    if (role == Qt::TextAlignmentRole && section == 1)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool FileListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0
        || section >= headers_.size())
        return false;
    headers_[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

void FileListModel::setFiles(QList<ListedFile> files)
{
    beginResetModel();
    files_ = std::move(files);
    const int n = int(files_.size());
    // One empty cell record per file, so that cells_ can be read at any row before a tag has
    // arrived.
    cells_ = QList<TagCells>(n);
    // Numbers start at 0 again with each listing, so one kept from the former folder would name a
    // different file here.
    idOfRow_.resize(n);
    rowOfId_.resize(n);
    for (int i = 0; i < n; ++i)
        idOfRow_[i] = rowOfId_[i] = i;
    idByNameValid_ = false;
    idByName_.clear();
    // The word and the local time zone as they are when the folder is listed.
    bytes_ = bytesWord();
    dates_ = DateTimeTexts();
    endResetModel();
}

void FileListModel::followLanguage()
{
    bytes_ = bytesWord();
    dates_ = DateTimeTexts();
    // With no rows there is no last index to name; the header notice below is sent all the same.
    if (!files_.isEmpty())
        Q_EMIT dataChanged(index(0, 1), index(int(files_.size()) - 1, 2), {Qt::DisplayRole});
    // The tag columns' captions come from the catalogue of the language now chosen.
    Q_EMIT headerDataChanged(Qt::Horizontal, FirstTagColumn, ColumnCount - 1);
}

bool FileListModel::reorder(const QList<qsizetype>& order)
{
    const qsizetype n = files_.size();
    if (order.size() != n)
        return false;
    // The right length, no number out of range and none twice together mean that every row is
    // named once. This is settled before anything moves, because a row named twice would be taken
    // from a record already moved out.
    std::vector<char> seen(size_t(n), 0);
    for (qsizetype from : order) {
        if (from < 0 || from >= n || seen[size_t(from)])
            return false;
        seen[size_t(from)] = 1;
    }

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<ListedFile> files;
    QList<TagCells> cells;
    QList<int> ids;
    files.reserve(n);
    cells.reserve(n);
    ids.reserve(n);
    // With rows still numbered 0, 1, 2, the order {2, 0, 1} puts file 2 in row 0 and makes ids {2,
    // 0, 1}; rowOfId_ then becomes {1, 2, 0}.
    for (qsizetype from : order) {
        files.append(std::move(files_[from]));
        cells.append(std::move(cells_[from]));
        ids.append(idOfRow_.at(from));
    }
    // Only the view's few persistent indexes (current row, selection) move with their
    // files.
    const QModelIndexList before = persistentIndexList();
    // The numbers are noted while idOfRow_ still describes the old order; after the exchange below
    // the same row would give another file.
    QList<int> movedIds;
    movedIds.reserve(before.size());
    for (const QModelIndex& i : before)
        movedIds.append(idOfRow_.at(i.row()));
    files_ = std::move(files);
    cells_ = std::move(cells);
    idOfRow_ = std::move(ids);
    for (int row = 0; row < n; ++row)
        rowOfId_[idOfRow_.at(row)] = row;
    // Entry k of this list must be the new place of entry k of `before`, in the same column, as
    // the two lists are paired by position.
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k)
        after.append(index(rowOfId_.at(movedIds.at(k)), before.at(k).column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

void FileListModel::setChecked(int row, bool checked)
{
    // An unchanged mark sends no notice.
    if (row < 0 || row >= files_.size() || files_[row].checked == checked)
        return;
    files_[row].checked = checked;
    const QModelIndex i = index(row, 0);
    Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
}

void FileListModel::setAllChecked(bool checked)
{
    if (files_.isEmpty())
        return;
    for (ListedFile& f : files_)
        f.checked = checked;
    // One notice covers the whole name column, and naming the role lets listeners that care only
    // for texts ignore it.
    Q_EMIT dataChanged(index(0, 0), index(int(files_.size()) - 1, 0), {Qt::CheckStateRole});
}

void FileListModel::replaceRow(int row, ListedFile file)
{
    if (row < 0 || row >= files_.size())
        return;
    // The name index is built again only when a name changed: rows examined again after a
    // run keep theirs, and a run may examine thousands of them one after the other.
    if (files_.at(row).name != file.name)
        idByNameValid_ = false;
    files_[row] = std::move(file);
    // The old tags may no longer be true of the file, so the cells go empty before anyone is told.
    cells_[row] = TagCells{};
    // No roles are named, so listeners take every aspect of the row as changed. The request to
    // read the file again follows by number, since the row may have moved by the time the tags
    // arrive.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    Q_EMIT fileShownAgain(idOfRow_.at(row));
}

void FileListModel::setTagCells(const QList<int>& ids, QList<TagCells> cells)
{
    // These starting values form an empty range, which stays empty when no number is found. Rows
    // 12, 3 and 200 give the range 3 to 200, including rows between them that did not change.
    int first = int(files_.size());
    int last = -1;
    for (qsizetype k = 0; k < ids.size() && k < cells.size(); ++k) {
        const int row = rowOfId(ids.at(k));
        if (row < 0)
            continue;
        cells_[row] = std::move(cells[k]);
        first = std::min(first, row);
        last = std::max(last, row);
    }
    // One notice for the whole batch: the view repaints what it shows of the range.
    if (last >= first)
        Q_EMIT dataChanged(index(first, FirstTagColumn), index(last, ColumnCount - 1), {Qt::DisplayRole});
}

int FileListModel::rowOf(const QString& name) const
{
    if (!idByNameValid_) {
        idByName_.clear();
        idByName_.reserve(files_.size());
        // Going from the last row up, a later insert replaces an equal name from further down.
        for (int row = int(files_.size()) - 1; row >= 0; --row)
            idByName_.insert(files_.at(row).name, idOfRow_.at(row)); // the first row wins
        idByNameValid_ = true;
    }
    const auto found = idByName_.constFind(name);
    // The hash gives the file's number, not its row: a file numbered 4 that was sorted to the top
    // is found through rowOfId_ at row 0, without building the hash again.
    return found == idByName_.constEnd() ? -1 : rowOfId_.at(found.value());
}
