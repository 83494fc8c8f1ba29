#include "browse/ui/folder_list_box.h"
#include "browse/folder_order.h"
#include "browse/ui/drop_as_copy.h"
#include "browse/visible_text.h"
#include "platform/native_path.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int DepthRole = Qt::UserRole + 1;

QString normalised(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    // Qt's file classes would lose bytes of a name that are not UTF-8: text only here.
    return QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : QDir::currentPath() + u'/' + folder);
}

// Listing needs read rights, entering it (and reading its files' data) execute rights.
// Empty when the folder can be opened, else the system's reason.
QString whyNotOpen(const QString& folder)
{
    const QByteArray native = nativePath(folder);
    struct stat st {};
    int error = 0;
    if (::stat(native.constData(), &st) != 0)
        error = errno;
    else if (!S_ISDIR(st.st_mode))
        error = ENOTDIR;
    else if (::access(native.constData(), R_OK | X_OK) != 0)
        error = errno;
    else if (DIR* dir = ::opendir(native.constData()))
        ::closedir(dir);
    else
        error = errno;
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QStringList sortedSubfolders(const QString& folder)
{
    QStringList names;
    // Read as bytes: a name that is not UTF-8 still leads to its folder.
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        // Hidden folders, "." and ".." alike.
        if (entry->d_name[0] == '.')
            continue;
        struct stat st {};
        const bool folderEntry = entry->d_type == DT_DIR
            || ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                && ::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode));
        if (folderEntry)
            names.append(pathFromNative(QByteArray(entry->d_name)));
    }
    ::closedir(dir);
    sortInFolderOrder(names);
    return names;
}

// Shifts each row right by its depth, so the chain of open folders reads as a tree.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(shifted.rect.left() + indent(option, index));
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    // The view asks once for all rows (uniform item sizes), which spares measuring thousands
    // of rows one by one: every row is one line beside the same icon, so this row gives the
    // height and the widest row the width.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics& metrics = option.fontMetrics;
        const int frame = size.width() - metrics.horizontalAdvance(index.data().toString());
        int widest = 0;
        const QAbstractItemModel* model = index.model();
        const int rows = model->rowCount(index.parent());
        for (int row = 0; row < rows; ++row) {
            const QModelIndex other = model->index(row, index.column(), index.parent());
            widest = std::max(widest, indent(option, other)
                                          + metrics.horizontalAdvance(other.data().toString()));
        }
        size.setWidth(frame + widest + 1); // the text layout may round up by a pixel
        return size;
    }

private:
    static int indent(const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        const int step = std::max(8, option.decorationSize.width() * 5 / 8);
        return std::max(0, index.data(DepthRole).toInt()) * step;
    }
};

bool carriesDroppable(const QMimeData* data)
{
    return data && (data->hasUrls() || data->hasText());
}

} // namespace

FolderListBox::FolderListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new IndentDelegate(this));
    setUniformItemSizes(true);
    // Drops land on the viewport; both must take them or they pass to the parent.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

QString FolderListBox::path() const
{
    return m_path;
}

bool FolderListBox::setPath(const QString& folder)
{
    const QString target = normalised(folder);
    m_lastError = target.isEmpty() ? QString::fromLocal8Bit(std::strerror(ENOENT)) : whyNotOpen(target);
    if (!m_lastError.isEmpty())
        return false;
    const bool changed = target != m_path;
    m_path = target;
    rebuild(QString());
    if (changed)
        Q_EMIT pathChanged();
    return true;
}

void FolderListBox::refresh()
{
    if (m_path.isEmpty())
        return;
    rebuild(entryPath(currentRow()));
}

int FolderListBox::highlightedIndex() const
{
    return currentRow();
}

QString FolderListBox::entryPath(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry ? entry->data(PathRole).toString() : QString();
}

int FolderListBox::entryDepth(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry ? entry->data(DepthRole).toInt() : -1;
}

QString FolderListBox::entryAboveHighlighted() const
{
    const int row = currentRow();
    return row > 0 ? entryPath(row - 1) : QString();
}

void FolderListBox::rebuild(const QString& keepHighlighted)
{
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, this);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon, nullptr, this);

    // The owner listens for the open folder, not for the rows coming and going here.
    const QSignalBlocker quiet(this);
    setUpdatesEnabled(false);
    clear();

    auto addEntry = [this](const QIcon& icon, const QString& text, const QString& entryPath,
                           int depth) {
        auto* entry = new QListWidgetItem(icon, text);
        entry->setData(PathRole, entryPath);
        entry->setData(DepthRole, depth);
        addItem(entry);
    };

    addEntry(openIcon, QStringLiteral("/"), QStringLiteral("/"), 0);
    int depth = 0;
    QString chain;
    for (const QString& part : m_path.split(u'/', Qt::SkipEmptyParts)) {
        chain += u'/' + part;
        addEntry(openIcon, visibleText(part), chain, ++depth);
    }
    m_openRow = count() - 1;

    for (const QString& name : sortedSubfolders(m_path))
        addEntry(closedIcon, visibleText(name), joined(m_path, name), depth + 1);

    int highlight = m_openRow;
    if (!keepHighlighted.isEmpty()) {
        for (int row = 0; row < count(); ++row) {
            if (entryPath(row) == keepHighlighted) {
                highlight = row;
                break;
            }
        }
    }
    setCurrentRow(highlight);
    setUpdatesEnabled(true);
    scrollToItem(item(highlight));
}

void FolderListBox::openRow(int row)
{
    const QString target = entryPath(row);
    if (target.isEmpty())
        return;
    // A folder that vanished or lost its rights since the list was read cannot be
    // opened: the owner says why, and the list shows the open folder again, highlighted,
    // without the entries that are gone.
    if (!setPath(target)) {
        const QString reason = m_lastError;
        rebuild(QString());
        Q_EMIT openFailed(target, reason);
    }
}

void FolderListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openRow(currentRow());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FolderListBox::mousePressEvent(QMouseEvent* event)
{
    // A press below the last entry would clear the highlight, and an entry is always
    // highlighted in this list.
    if (indexAt(event->position().toPoint()).isValid())
        QListWidget::mousePressEvent(event);
    else
        setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::RightButton)
        Q_EMIT contextMenuRequested(event->globalPosition().toPoint());
}

void FolderListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            openRow(index.row());
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void FolderListBox::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // A mouse press has already asked for the menu; the menu key asks here, with the
    // menu placed at the highlighted entry.
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    const QRect rect = visualItemRect(currentItem());
    const QPoint at = rect.isValid() ? viewport()->mapToGlobal(rect.center())
                                     : mapToGlobal(QPoint(width() / 2, height() / 2));
    Q_EMIT contextMenuRequested(at);
}

void FolderListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (carriesDroppable(event->mimeData()))
        acceptAsCopy(*event);
    else
        event->ignore();
}

void FolderListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (carriesDroppable(event->mimeData()))
        acceptAsCopy(*event);
    else
        event->ignore();
}

void FolderListBox::dropEvent(QDropEvent* event)
{
    if (!carriesDroppable(event->mimeData())) {
        event->ignore();
        return;
    }
    if (acceptAsCopy(*event))
        Q_EMIT dropped(event->mimeData());
}
