#include "browse/ui/file_list_model.h"

#include "browse/format_size.h"

namespace {
constexpr int ColumnCount = 4;
} // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractTableModel(parent) {}

int FileListModel::rowCount(const QModelIndex& parent) const
{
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
        default: return QString();
        }
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return f.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == 1)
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
        switch (section) {
        case 0: return QStringLiteral("Filename");
        case 1: return QStringLiteral("FileSize");
        case 2: return QStringLiteral("Date");
        default: return QString();
        }
    }
    if (role == Qt::TextAlignmentRole && section == 1)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

void FileListModel::setFiles(QList<ListedFile> files)
{
    beginResetModel();
    files_ = std::move(files);
    rowByNameValid_ = false;
    rowByName_.clear();
    // The word and the local time zone as they are when the folder is listed.
    bytes_ = bytesWord();
    dates_ = DateTimeTexts();
    endResetModel();
}

void FileListModel::reorder(QList<ListedFile> files)
{
    if (files.size() != files_.size()) {
        setFiles(std::move(files));
        return;
    }
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Only the view's few persistent indexes (current row, selection) are moved to the
    // rows now showing their files.
    const QModelIndexList before = persistentIndexList();
    QList<QString> names;
    names.reserve(before.size());
    for (const QModelIndex& i : before)
        names.append(files_.at(i.row()).name);
    files_ = std::move(files);
    rowByNameValid_ = false;
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k) {
        const int row = rowOf(names.at(k));
        after.append(row < 0 ? QModelIndex() : index(row, before.at(k).column()));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FileListModel::setChecked(int row, bool checked)
{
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
    Q_EMIT dataChanged(index(0, 0), index(int(files_.size()) - 1, 0), {Qt::CheckStateRole});
}

int FileListModel::rowOf(const QString& name) const
{
    if (!rowByNameValid_) {
        rowByName_.clear();
        rowByName_.reserve(files_.size());
        for (int i = int(files_.size()) - 1; i >= 0; --i)
            rowByName_.insert(files_.at(i).name, i); // the first row wins
        rowByNameValid_ = true;
    }
    return rowByName_.value(name, -1);
}
