/*
 * Hides the rows of the file list that do not match the text in the filter box and shows how many
 * are left. A change of text starts a timer, which builds the filter when it ends and passes over
 * the rows; a model reset or changed display data leads to the same pass directly. That pass keeps
 * hidden_ in step with the view, so the count needs no second look at the list.
 */
#include "browse/ui/file_list_filter.h"

#include "browse/ui/file_list_model.h"
#include "browse/ui/file_list_rows.h"
#include "common/message_catalogue.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

namespace {
// A large list is filtered once the typing pauses, not at every key.
constexpr int LargeList = 5000;
constexpr int PauseMs = 150;
} // namespace

FileListFilter::FileListFilter(FileListFilterView view) : w(std::move(view)), typing_(new QTimer(this))
{
    typing_->setSingleShot(true);
    connect(typing_, &QTimer::timeout, this, [this] { typed(); });
    connect(w.txtFilter, &QLineEdit::textChanged, this, [this] {
        // A pause of 0 still waits for the event loop; from 5000 rows on, each key starts the 150
        // ms anew.
        typing_->start(w.rows.count() >= LargeList ? PauseMs : 0);
    });
    w.txtFilter->setPlaceholderText(Get_Message(21417, QStringLiteral("Filter (Ctrl+F)")));
    w.txtFilter->setClearButtonEnabled(true);
    w.LabFilter->hide();

    FileListModel& model = w.rows.model();
    // The view forgets hidden rows when its rows are replaced.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        hidden_ = 0;
        if (active())
            apply(0, w.rows.count() - 1);
        showCount();
    });
    // Tags read and rows shown again may let a row through, or no longer.
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                // An empty role list means that anything may have changed; a notice for check
                // marks alone is passed over.
                if (!active() || (!roles.isEmpty() && !roles.contains(Qt::DisplayRole)))
                    return;
                apply(topLeft.row(), bottomRight.row());
                showCount();
            });
}

void FileListFilter::focus()
{
    w.txtFilter->setFocus(Qt::ShortcutFocusReason);
    w.txtFilter->selectAll();
}

void FileListFilter::clear()
{
    typing_->stop();
    w.txtFilter->clear();
    // Emptying the box may have started the timer again through textChanged; typed() stops it and
    // filters at once.
    typed();
}

void FileListFilter::applyAgain()
{
    if (!active())
        return;
    columns_ = w.shownColumns();
    apply(0, w.rows.count() - 1);
    showCount();
}

void FileListFilter::typed()
{
    typing_->stop();
    filter_ = ListFilter(w.txtFilter->text());
    columns_ = w.shownColumns();
    // Runs for an empty filter too: rows hidden by the former text are still hidden in the view.
    apply(0, w.rows.count() - 1);
    showCount();
}

void FileListFilter::apply(int first, int last)
{
    const FileListModel& model = w.rows.model();
    bool changed = false;
    for (int row = std::max(0, first); row <= last && row < model.rowCount(); ++row) {
        const bool hide = !filter_.matches(model.file(row).name, model.tagCells(row), columns_);
        // Only a real change moves hidden_: with 328 of 340 rows hidden, one let through again
        // leaves 327.
        if (hide == w.ListInput->isRowHidden(row, {}))
            continue;
        w.ListInput->setRowHidden(row, {}, hide);
        hidden_ += hide ? 1 : -1;
        changed = true;
    }
    if (changed)
        Q_EMIT rowsShownChanged();
}

void FileListFilter::showCount()
{
    if (!active()) {
        w.LabFilter->hide();
        return;
    }
    const int total = w.rows.count();
    w.LabFilter->setText(Get_Message(21416, QStringLiteral("%1 of %2 files"))
                             .arg(QString::number(total - hidden_), QString::number(total)));
    w.LabFilter->show();
}
