/*
 * Manages the file list's columns: which are shown, their order and widths, sorting by a click,
 * and the reading of tag cells. The header itself holds the current layout; currentLayout() reads
 * it, applyLayout() writes it, and save() stores it as text. A model reset stops the running read
 * and starts a new one from the event loop, if a shown column needs it. Cells come back with the
 * number of the listing they were read for, so late answers for an older listing are dropped.
 */
#include "browse/ui/file_list_columns.h"

#include "browse/path_split.h"
#include "browse/ui/file_list_model.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/tag_cell_reader.h"
#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "common/settings_store.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QTreeView>

namespace {
const QString Section = QStringLiteral("ListView");
const QString Key = QStringLiteral("Columns");
// A tag column nobody has sized yet.
constexpr int TagColumnWidth = 120;
// The least width the name gets beside tag columns when the layout gives it none.
constexpr int NameWidthBesideTags = 240;

QString captionOf(const ListColumnInfo& info) { return Get_Message(info.message, QString(info.caption)); }
} // namespace

FileListColumns::FileListColumns(FileListColumnsView view)
    : w(std::move(view)), menu_(new QMenu(w.ListInput)), reader_(new TagCellReader(this)),
      saveTimer_(new QTimer(this)), againTimer_(new QTimer(this))
{
    menu_->setObjectName(QStringLiteral("mnuColumns"));
    menu_->menuAction()->setObjectName(QStringLiteral("mnuCols"));
    menu_->setTitle(Get_Message(21415, QStringLiteral("Columns")));
    for (const ListColumnInfo& info : listColumns()) {
        QAction* a = menu_->addAction(captionOf(info));
        a->setObjectName(QStringLiteral("mnuCol_") + info.key);
        a->setCheckable(true);
        // The name column cannot be switched off: its entry is ticked, disabled and connected to
        // nothing.
        if (info.column == ListColumn::Name) {
            a->setChecked(true);
            a->setEnabled(false);
            continue;
        }
        const ListColumn column = info.column;
        // triggered() comes from the user's choice only. applyLayout() sets the marks with
        // setChecked(), which does not emit it, so the marks cannot call setShown() again.
        connect(a, &QAction::triggered, this, [this, column](bool on) { setShown(column, on); });
    }
    // The captions in the language chosen now.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        menu_->setTitle(Get_Message(21415, QStringLiteral("Columns")));
        const QList<QAction*> actions = menu_->actions();
        // Entries and table rows are paired by position, so the menu must hold the columns in
        // table order with nothing inserted before or between them.
        for (qsizetype i = 0; i < actions.size() && i < listColumns().size(); ++i)
            actions[i]->setText(captionOf(listColumns().at(i)));
    });
    if (w.SFPOPUP) {
        const QList<QAction*> entries = w.SFPOPUP->actions();
        // The menu goes right behind `after`. When that is the last entry, or is not in the menu,
        // the position is null and insertMenu() appends.
        const qsizetype at = entries.indexOf(w.after);
        w.SFPOPUP->insertMenu(at >= 0 ? entries.value(at + 1, nullptr) : nullptr, menu_);
    }

    QHeaderView* header = w.ListInput->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setFirstSectionMovable(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint& at) { menu_->popup(header->mapToGlobal(at)); });
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (logical >= 0 && logical < ListColumnCount && logical != int(ListColumn::Spare))
            sortBy(ListColumn(logical));
    });
    // Widths and order are written a moment after the user stops dragging.
    saveTimer_->setSingleShot(true);
    // Each further change starts the second anew, so a whole drag leads to one write.
    saveTimer_->setInterval(1000);
    connect(saveTimer_, &QTimer::timeout, this, [this] { save(); });
    // applyLayout() resizes and moves sections as well; applying_ keeps those signals from
    // counting as the user's work.
    const auto changedByHand = [this] {
        if (!applying_)
            saveTimer_->start();
    };
    connect(header, &QHeaderView::sectionResized, this, changedByHand);
    connect(header, &QHeaderView::sectionMoved, this, changedByHand);

    FileListModel& model = w.rows.model();
    // Spare stands for "sorted by no column", so the first click after a reset sorts ascending.
    // Ids still waiting in again_ belong to the old rows and are dropped with them.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        sorted_ = ListColumn::Spare;
        w.ListInput->header()->setSortIndicatorShown(false);
        reader_->stop();
        again_.clear();
        // Once the loader has put the new rows in their order and shown them.
        QTimer::singleShot(0, this, [this] { readAll(); });
    });
    againTimer_->setSingleShot(true);
    // With no delay the timer fires once control is back in the event loop, so files reported in
    // one go are read together.
    againTimer_->setInterval(0);
    connect(&model, &FileListModel::fileShownAgain, this, [this](int id) {
        again_.append(id);
        againTimer_->start();
    });
    connect(againTimer_, &QTimer::timeout, this, [this] {
        // The list is emptied before anything else, so ids do not pile up while no tag column is
        // shown.
        const QList<int> ids = std::exchange(again_, {});
        if (!needsTags())
            return;
        const FileListModel& m = w.rows.model();
        const QString folder = programState().CurrentFolder;
        QList<TagCellReader::File> files;
        // A file may have left the list since it was reported; its id then has no row and is
        // passed over.
        for (int id : ids)
            if (const int row = m.rowOfId(id); row >= 0)
                files.append({id, joinPath(folder, m.file(row).name)});
        reader_->read(w.rows.listing(), std::move(files), measured_);
    });
    connect(reader_, &TagCellReader::cellsRead, this,
            [this](quint64 listing, const QList<int>& ids, const QList<TagCells>& cells) {
                if (listing == w.rows.listing())
                    w.rows.model().setTagCells(ids, cells);
            });

    saved_ = Get_Setting(Section, Key);
    // Comes last because it needs the finished menu for its marks. The header's signals are
    // already connected, but applying_ holds them back.
    applyLayout(parseColumnLayout(saved_));
}

FileListColumns::~FileListColumns()
{
    // A change made within the last second is still waiting for the timer, which ends with this
    // object, so it is written now. save() reads the header, so the list view must still exist
    // here.
    reader_->stop();
    if (saveTimer_->isActive())
        save();
}

QList<ListColumn> FileListColumns::shown() const
{
    const QHeaderView* header = w.ListInput->header();
    QList<ListColumn> out;
    // Walks the positions on screen, not the column numbers, so the result has the order the user
    // dragged the columns into.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && logical < ListColumnCount && logical != int(ListColumn::Spare)
            && !header->isSectionHidden(logical))
            out.append(ListColumn(logical));
    }
    return out;
}

ListColumnLayout FileListColumns::currentLayout() const
{
    ListColumnLayout layout;
    layout.shown = shown();
    const QHeaderView* header = w.ListInput->header();
    for (ListColumn column : layout.shown) {
        // A stretched name column has no width of its own.
        if (column == ListColumn::Name && header->sectionResizeMode(0) == QHeaderView::Stretch)
            continue;
        layout.widths.insert(int(column), header->sectionSize(int(column)));
    }
    return layout;
}

void FileListColumns::applyLayout(const ListColumnLayout& layout)
{
    applying_ = true;
    QHeaderView* header = w.ListInput->header();
    bool tags = false;
    for (ListColumn column : layout.shown)
        tags = tags || listColumnInfo(column).read;
    // The mode is set before the width, since a stretched section does not keep a width given to
    // it. A column the layout has no width for stays at the header's size, except that a tag or
    // audio column narrower than 30 gets the standard width.
    for (int logical = 0; logical < ListColumnCount; ++logical) {
        const ListColumn column = ListColumn(logical);
        const bool on = column != ListColumn::Spare && layout.shown.contains(column);
        header->setSectionHidden(logical, !on);
        if (!on || column == ListColumn::Name)
            continue;
        header->setSectionResizeMode(logical, QHeaderView::Interactive);
        if (layout.widths.contains(logical))
            header->resizeSection(logical, layout.widths.value(logical));
        else if (listColumnInfo(column).read && header->sectionSize(logical) < 30)
            header->resizeSection(logical, TagColumnWidth);
    }
    // The name takes the room left beside size and date; beside tag columns it has a
    // width of its own and the list scrolls sideways.
    header->setSectionResizeMode(0, tags ? QHeaderView::Interactive : QHeaderView::Stretch);
    // With no stored width, a name column stretched to 600 stays at 600, while one of 150 grows to
    // 240.
    if (tags)
        header->resizeSection(0, layout.widths.value(0, std::max(NameWidthBesideTags, header->sectionSize(0))));
    // Filled from the left: columns before position i are already in place, and the next one comes
    // from i or further right, so they stay put. The visual index is asked for each time because
    // every move shifts the sections between. Hidden sections end up behind the shown ones.
    for (qsizetype i = 0; i < layout.shown.size(); ++i)
        header->moveSection(header->visualIndex(int(layout.shown.at(i))), int(i));
    // The menu's marks say what the header shows.
    const QList<QAction*> actions = menu_->actions();
    for (qsizetype i = 0; i < actions.size() && i < listColumns().size(); ++i)
        actions[i]->setChecked(layout.shown.contains(listColumns().at(i).column));
    applying_ = false;
}

void FileListColumns::setShown(ListColumn column, bool on)
{
    if (column == ListColumn::Name || column == ListColumn::Spare)
        return;
    // Starts from the header rather than the saved text, so widths and moves not yet written are
    // kept. A new column goes to the right end.
    ListColumnLayout layout = currentLayout();
    if (on == layout.shown.contains(column))
        return;
    if (on)
        layout.shown.append(column);
    else
        layout.shown.removeAll(column);
    applyLayout(layout);
    layoutChanged();
}

void FileListColumns::layoutChanged()
{
    // One read fills all the tag fields of a file, so adding the genre beside the artist needs no
    // new read. Adding the duration does, if the last read did not measure it.
    save();
    // A column that needs what was not read yet has the files read again.
    if (needsTags() && (readListing_ != w.rows.listing() || (needsDuration() && !measured_)))
        readAll();
    Q_EMIT shownChanged();
}

void FileListColumns::save()
{
    // A pending timer would only repeat this write. Comparing with the last text spares the store
    // when nothing differs, for instance after a column was dragged away and back.
    saveTimer_->stop();
    const QString text = columnLayoutText(currentLayout());
    if (text == saved_)
        return;
    saved_ = text;
    Save_Setting(Section, Key, text);
}

bool FileListColumns::needsTags() const
{
    for (ListColumn column : shown())
        if (listColumnInfo(column).read)
            return true;
    return false;
}

bool FileListColumns::needsDuration() const { return shown().contains(ListColumn::Duration); }

bool FileListColumns::reading() const { return reader_->busy(); }

void FileListColumns::readAll()
{
    reader_->stop();
    if (!needsTags() || w.rows.count() == 0)
        return;
    // layoutChanged() compares these two with the present state. They are set only when a read
    // really starts: after an early return readListing_ still names an older listing, and showing
    // a tag column later starts the read.
    measured_ = needsDuration();
    readListing_ = w.rows.listing();
    const FileListModel& model = w.rows.model();
    const QString folder = programState().CurrentFolder;
    QList<TagCellReader::File> files;
    files.reserve(model.rowCount());
    // Top to bottom: the rows the user sees first are filled first.
    for (int row = 0; row < model.rowCount(); ++row)
        files.append({model.idOfRow(row), joinPath(folder, model.file(row).name)});
    reader_->read(w.rows.listing(), std::move(files), measured_);
}

void FileListColumns::sortBy(ListColumn column)
{
    // Clicks on one column alternate between ascending and descending; another column begins with
    // ascending.
    const SortDirection direction = column == sorted_ && direction_ == SortDirection::Ascending
        ? SortDirection::Descending
        : SortDirection::Ascending;
    const ListColumnInfo& info = listColumnInfo(column);
    if (!info.sortCode.isNull()) {
        w.sortByCode(QString(info.sortCode), direction);
    } else {
        // Columns the sort engine has no code for are ordered by what the rows show; the
        // order they get is then the folder's personal order, as after a move by hand.
        const FileListModel& model = w.rows.model();
        const QStringList names = w.rows.names();
        const ListCollator collator;
        QList<qsizetype> order;
        // Numbers put disc 2 before disc 10, where text would do the reverse. Values are collected
        // in row order, to match the names that decide between equal ones. Files not read yet
        // count as 0, or as empty text in the other branch.
        if (info.numeric) {
            QList<qint64> numbers;
            numbers.reserve(model.rowCount());
            for (int row = 0; row < model.rowCount(); ++row)
                numbers.append(tagCellNumber(column, model.tagCells(row)));
            order = *orderByNumberThenName(numbers, names, collator, {}, direction);
        } else {
            QStringList texts;
            texts.reserve(model.rowCount());
            for (int row = 0; row < model.rowCount(); ++row)
                texts.append(tagCellText(column, model.tagCells(row)));
            order = *orderByValueThenName(texts, names, collator, {}, direction);
        }
        w.rows.reorder(order);
        programState().SortCode = QStringLiteral("F");
        w.checkSortMenu(QStringLiteral("F"));
    }
    // Set after the sorting, because a model reset on the way would put sorted_ back to Spare and
    // hide the indicator.
    sorted_ = column;
    direction_ = direction;
    QHeaderView* header = w.ListInput->header();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(int(column), direction == SortDirection::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}
