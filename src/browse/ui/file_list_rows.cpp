#include "browse/ui/file_list_rows.h"

#include "app/program_state.h"
#include "browse/date_text.h"
#include "browse/format_size.h"
#include "browse/listed_file_data.h"
#include "browse/path_split.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTreeWidget>

namespace {
// Changes made by the program itself: the list's and the position bar's handlers stay
// quiet meanwhile.
class EventsOff {
public:
    EventsOff() : was_(programState().EventsEnabled) { programState().EventsEnabled = false; }
    ~EventsOff() { programState().EventsEnabled = was_; }
    EventsOff(const EventsOff&) = delete;
    EventsOff& operator=(const EventsOff&) = delete;

private:
    bool was_;
};
} // namespace

FileListRows::FileListRows(QTreeWidget& list, QScrollBar& position) : list_(list), position_(position) {}

int FileListRows::count() const { return list_.topLevelItemCount(); }

QStringList FileListRows::names() const
{
    QStringList out;
    const int n = count();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(list_.topLevelItem(i)->text(0));
    return out;
}

QList<bool> FileListRows::checkMarks() const
{
    QList<bool> out;
    const int n = count();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(list_.topLevelItem(i)->checkState(0) == Qt::Checked);
    return out;
}

int FileListRows::rowOf(const QString& name) const
{
    const int n = count();
    for (int i = 0; i < n; ++i)
        if (list_.topLevelItem(i)->text(0) == name)
            return i + 1;
    return 0;
}

QRect FileListRows::rowRect(int row) const
{
    const QTreeWidgetItem* item = list_.topLevelItem(row - 1);
    return item ? list_.visualItemRect(item) : QRect();
}

void FileListRows::renameRow(int row, const QString& name)
{
    QTreeWidgetItem* item = list_.topLevelItem(row - 1);
    if (!item)
        return;
    EventsOff quiet;
    item->setText(0, name);
}

void FileListRows::rewrite(const QStringList& names, const QList<bool>& checked)
{
    {
        EventsOff quiet;
        list_.setUpdatesEnabled(false);
        list_.clearSelection();
        for (int i = 0; i < names.size(); ++i) {
            QTreeWidgetItem* item = list_.topLevelItem(i);
            if (!item)
                break;
            item->setText(0, names[i]);
            item->setCheckState(0, checked.value(i) ? Qt::Checked : Qt::Unchecked);
        }
        followCurrentFile();
    }
    refreshFileData();
    list_.setUpdatesEnabled(true);
}

void FileListRows::refreshFileData()
{
    const QString folder = programState().CurrentFolder;
    const DateTimeTexts dates;
    const QString bytes = bytesWord();
    const ReadRights rights;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = list_.topLevelItem(i);
        const ListedFileData data = listedFileData(joinPath(folder, item->text(0)), rights);
        item->setText(1, data.exists ? sizeText(data.size, bytes) : QString());
        item->setText(2, data.exists ? dates.text(data.modified) : QString());
        if (i % 256 == 255)
            QCoreApplication::processEvents();
    }
}

void FileListRows::setCurrentRow(int row)
{
    QTreeWidgetItem* item = list_.topLevelItem(row - 1);
    if (!item) {
        forgetCurrentRow();
        return;
    }
    EventsOff quiet;
    list_.setCurrentItem(item);
    item->setSelected(true);
    list_.scrollToItem(item);
    programState().CurrentRow = row;
    if (position_.maximum() < row)
        position_.setMaximum(row);
    position_.setValue(row);
}

void FileListRows::followCurrentFile()
{
    const ProgramState& st = programState();
    // A restarted copy marks its row before any file was made current by name.
    if (st.CurrentFileName.isEmpty())
        return;
    const int row = rowOf(st.CurrentFileName);
    if (row > 0)
        setCurrentRow(row);
    else
        forgetCurrentRow();
}

void FileListRows::clear()
{
    EventsOff quiet;
    list_.clear();
    forgetCurrentRow();
}

void FileListRows::forgetCurrentRow()
{
    EventsOff quiet;
    list_.clearSelection();
    programState().CurrentRow = -1;
}
