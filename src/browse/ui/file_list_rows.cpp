/*
 * Keeps a tree view, its row model, a scroll bar and the row number told to a listener in step
 * with one another. Callers count rows from 1 while the model counts from 0, so the conversion
 * happens here. Methods that change the rows or the highlight run under an EventsOff, which holds
 * the program-wide EventsEnabled flag down until they return. When the rows change order,
 * followCurrentFile() looks the current file up by name and passes its new row to setCurrentRow().
 */
#include "browse/ui/file_list_rows.h"

#include "common/program_state.h"
#include "browse/ui/file_list_model.h"

#include <QScrollBar>
#include <QTreeView>

namespace {
// Changes made by the program itself: the list's and the position bar's handlers stay
// quiet meanwhile.
class EventsOff {
public:
    // The earlier value is kept because these guards nest: rewrite() holds one while
    // setCurrentRow() makes another, and the inner one must put back false, not true.
    EventsOff() : was_(programState().EventsEnabled) { programState().EventsEnabled = false; }
    ~EventsOff() { programState().EventsEnabled = was_; }
    EventsOff(const EventsOff&) = delete;
    EventsOff& operator=(const EventsOff&) = delete;

private:
    bool was_;
};
} // namespace

FileListRows::FileListRows(QTreeView& list, QScrollBar& position)
    : list_(list), position_(position), model_(new FileListModel(&list))
{
    list_.setModel(model_);
}

int FileListRows::count() const { return model_->rowCount(); }

QStringList FileListRows::names() const
{
    QStringList out;
    out.reserve(model_->files().size());
    for (const ListedFile& f : model_->files())
        out.append(f.name);
    return out;
}

QList<bool> FileListRows::checkMarks() const
{
    QList<bool> out;
    out.reserve(model_->files().size());
    const QList<ListedFile>& files = model_->files();
    for (int row = 0; row < files.size(); ++row)
        out.append(files.at(row).checked && !list_.isRowHidden(row, {}));
    return out;
}

bool FileListRows::isShown(int row) const
{
    // Row 1 is the view's row 0. The range is tested first, so the view is asked only about rows
    // that exist.
    return row >= 1 && row <= count() && !list_.isRowHidden(row - 1, {});
}

int FileListRows::shownCount() const
{
    int shown = 0;
    for (int row = 0; row < count(); ++row)
        shown += list_.isRowHidden(row, {}) ? 0 : 1;
    return shown;
}

// The model answers -1 for a name it does not hold, which the + 1 turns into the 0 promised to
// callers.
int FileListRows::rowOf(const QString& name) const { return model_->rowOf(name) + 1; }

QString FileListRows::nameAt(int row) const
{
    return row >= 1 && row <= count() ? model_->file(row - 1).name : QString();
}

bool FileListRows::isChecked(int row) const
{
    return isShown(row) && model_->file(row - 1).checked;
}

const QList<ListedFile>& FileListRows::files() const { return model_->files(); }

void FileListRows::load(QList<ListedFile> files)
{
    EventsOff quiet;
    ++listing_;
    model_->setFiles(std::move(files));
    currentRowIs(-1);
}

QRect FileListRows::rowRect(int row) const
{
    if (row < 1 || row > count())
        return {};
    return list_.visualRect(model_->index(row - 1, 0));
}

void FileListRows::renameRow(int row, const QString& name)
{
    if (row < 1 || row > count())
        return;
    EventsOff quiet;
    // The file is examined afresh under its new name, so the mark has to be carried over from the
    // old row by hand before that row is replaced.
    ListedFile file(programState().CurrentFolder, name, ReadRights());
    file.checked = model_->file(row - 1).checked;
    model_->replaceRow(row - 1, std::move(file));
}

void FileListRows::rewrite(const QStringList& names, const QList<bool>& checked)
{
    EventsOff quiet;
    QList<qsizetype> order;
    order.reserve(names.size());
    // With rows a, b and names {b, a} this gives {1, 0}: the place each new row comes from.
    for (const QString& name : names)
        order.append(model_->rowOf(name));
    list_.clearSelection();
    if (!model_->reorder(order)) {
        // Names the list did not show (a file renamed meanwhile), or not each once: such a
        // row shows its own file as it is now.
        const QString folder = programState().CurrentFolder;
        const ReadRights rights;
        QList<ListedFile> files;
        files.reserve(names.size());
        // Built completely before setFiles(), because the rows still in the model are the source
        // of what is known.
        for (qsizetype i = 0; i < names.size(); ++i) {
            const int from = model_->rowOf(names[i]);
            files.append(from >= 0 ? model_->file(from) : ListedFile(folder, names[i], rights));
        }
        ++listing_;
        model_->setFiles(std::move(files));
    }
    for (qsizetype i = 0; i < names.size(); ++i)
        model_->setChecked(int(i), checked.value(i));
    followCurrentFile();
}

void FileListRows::reorder(const QList<qsizetype>& order)
{
    EventsOff quiet;
    list_.clearSelection();
    if (!order.isEmpty())
        model_->reorder(order);
    followCurrentFile();
}

void FileListRows::setChecked(int row, bool checked)
{
    EventsOff quiet;
    model_->setChecked(row - 1, checked);
}

void FileListRows::setAllChecked(bool checked)
{
    EventsOff quiet;
    if (shownCount() == count()) {
        model_->setAllChecked(checked);
        return;
    }
    // Rows the filter hides keep their marks for when it lets them through again.
    for (int row = 0; row < count(); ++row)
        if (!list_.isRowHidden(row, {}))
            model_->setChecked(row, checked);
}

void FileListRows::setCurrentRow(int row)
{
    if (row < 1 || row > count()) {
        forgetCurrentRow();
        return;
    }
    EventsOff quiet;
    const QModelIndex index = model_->index(row - 1, 0);
    // ClearAndSelect with Rows leaves this whole row as the one highlighted.
    list_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_.scrollTo(index);
    currentRowIs(row);
    // A scroll bar clamps its value to its range, so the maximum must grow before the value is
    // set, or row 12 with a maximum of 10 would end as 10.
    if (position_.maximum() < row)
        position_.setMaximum(row);
    position_.setValue(row);
}

int FileListRows::focusedRow() const
{
    const QModelIndex index = list_.currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

void FileListRows::setFocusedRow(int row)
{
    if (row < 1 || row > count())
        return;
    EventsOff quiet;
    // NoUpdate moves the focus and leaves the selection alone; neither the position bar nor the
    // listener hears of it.
    list_.selectionModel()->setCurrentIndex(model_->index(row - 1, 0), QItemSelectionModel::NoUpdate);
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
    ++listing_;
    model_->setFiles({});
    forgetCurrentRow();
}

void FileListRows::forgetCurrentRow()
{
    EventsOff quiet;
    list_.clearSelection();
    currentRowIs(-1);
}
