/*
 * Ties the file list to the shared program state: a click, a key or a direct call makes a row
 * current, and the information panel, counts and buttons follow. ListInput_Click() is the centre:
 * it stores the row, name and path in programState(), has Fill_Info_Panel() read and show the
 * file, then lets updateCounts() set the buttons. EventsEnabled in that state is the guard: while
 * it is off, row changes and check marks start no further work. Several steps call
 * processEvents(), so other handlers can run in the middle of a method; flags and buttons are set
 * with that in mind.
 */
#include "browse/ui/selection_panel.h"

#include "tags/picture.h"

#include <QPixmap>

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "browse/date_text.h"
#include "browse/format_size.h"
#include "browse/info_panel_texts.h"
#include "browse/path_split.h"
#include "browse/ui/file_list_model.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/folder_list_box.h"
#include "order/ui/list_ordering.h"
#include "platform/native_path.h"
#include "tags/read_tag.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>

#include <sys/stat.h>

namespace {
// Mouse presses on the list: right and middle open the menu, every press other than
// the left one and every release remember the height for the rename box.
class ListMouseWatcher : public QObject {
public:
    ListMouseWatcher(SelectionPanel& panel, QObject* parent) : QObject(parent), panel_(panel) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool press = event->type() == QEvent::MouseButtonPress;
            // position() is relative to the widget that got the event, so for the viewport the
            // height counts from its top edge, not from the window's.
            if (!press || mouse->button() != Qt::LeftButton)
                panel_.LastMouseY = int(mouse->position().y());
            if (press && (mouse->button() == Qt::RightButton || mouse->button() == Qt::MiddleButton)) {
                // The row under the pointer becomes current first: the menu's commands act
                // on the row that was clicked.
                if (auto* list = qobject_cast<QTreeView*>(parent()); list && watched == list->viewport())
                    makeCurrent(list->indexAt(mouse->position().toPoint()));
                panel_.showListMenu(mouse->globalPosition().toPoint());
                // The press ends here, so the view does not handle it and the change of row rests
                // on makeCurrent() alone.
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress) {
            // The menu key and Shift+F10 open the pop-up at the current row.
            auto* key = static_cast<QKeyEvent*>(event);
            // Both the list and its viewport send events here. The cast gives null for the
            // viewport, so keys are handled for the list itself.
            auto* list = qobject_cast<QTreeView*>(watched);
            if (list
                && (key->key() == Qt::Key_Menu
                    || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier))) {
                // Without a current index the rectangle is not valid, and the menu opens near the
                // top left corner instead. Both points are in viewport coordinates until
                // mapToGlobal().
                const QRect row = list->visualRect(list->currentIndex());
                const QPoint at = row.isValid() ? row.bottomLeft() + QPoint(24, 0) : QPoint(8, 8);
                panel_.showListMenu(list->viewport()->mapToGlobal(at));
                return true;
            }
        }
        if (event->type() == QEvent::KeyRelease) {
            // Moving through the rows with the keyboard makes the row current as a
            // click does.
            auto* list = qobject_cast<QTreeView*>(watched);
            // The view moves its current index on the press, so at the release it is already the
            // new row. CurrentRow is 1-based, hence the + 1: index row 4 is compared as 5. A key
            // that leaves the row unchanged does not read the file again.
            const ProgramState& st = programState();
            if (list && list->currentIndex().isValid() && st.EventsEnabled
                && list->currentIndex().row() + 1 != st.CurrentRow)
                panel_.ListInput_Click();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Does for a right or middle press what a left click does, but skips a row that is already
    // current, so opening the menu there does not read its file again.
    void makeCurrent(const QModelIndex& index)
    {
        const ProgramState& st = programState();
        if (!index.isValid() || !st.EventsEnabled || index.row() + 1 == st.CurrentRow)
            return;
        auto* list = qobject_cast<QTreeView*>(parent());
        if (!list)
            return;
        // The press may have hit any column; the current index is always set in the first one.
        list->setCurrentIndex(index.sibling(index.row(), 0));
        panel_.ListInput_Click();
    }

    SelectionPanel& panel_;
};
} // namespace

// The view's `rows` is used at once, so it must be filled before the panel is made. The
// connections have the window as context and capture `this`, so the panel has to live as long as
// these signals can arrive.
SelectionPanel::SelectionPanel(SelectionView view) : w(std::move(view))
{
    w.rows->onCurrentRowChanged([](int row) { programState().CurrentRow = row; });
    QObject::connect(w.ListInput, &QTreeView::clicked, w.window, [this] { ListInput_Click(); });
    QObject::connect(&w.rows->model(), &FileListModel::dataChanged, w.window,
                     [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                         // A check mark set with the space bar updates the counts.
                         if (roles.contains(Qt::CheckStateRole) && programState().EventsEnabled
                             && !programState().BatchRunning)
                             updateCounts();
                     });
    QObject::connect(&w.rows->model(), &FileListModel::modelReset, w.window, [this] {
        if (w.rows->count() == 0)
            listEmptied();
    });
    QObject::connect(w.chkAll, &QCheckBox::clicked, w.window, [this] { chkAll_Click(); });
    QObject::connect(w.cmdDir, &QPushButton::clicked, w.window, [this] { cmdDir_Click(); });
    QObject::connect(w.Dir1, &FolderListBox::contextMenuRequested, w.window, [this](QPoint p) { showFolderMenu(p); });
    // The list as parent deletes the watcher, and the watcher finds the view through parent().
    // Mouse presses arrive at the viewport and keys at the list, so both need the filter.
    auto* watcher = new ListMouseWatcher(*this, w.ListInput);
    w.ListInput->viewport()->installEventFilter(watcher);
    w.ListInput->installEventFilter(watcher);
}

// Makes the focused row current and reads its file. The row, name and path are stored first, with
// EventsEnabled off; the reading and counting come after it is on again. An empty list or a
// switched-off EventsEnabled makes the call do nothing.
void SelectionPanel::ListInput_Click()
{
    ProgramState& st = programState();
    const int rowCount = w.rows->count();
    if (rowCount == 0 || !st.EventsEnabled)
        return;
    // While this is off, a nested call of this method or a key release in the watcher does
    // nothing, so the row cannot change halfway through being stored.
    st.EventsEnabled = false;
    w.ScrPos->setMaximum(rowCount);

    if (!st.RestartMode) {
        const int focused = w.rows->focusedRow();
        st.CurrentRow = focused > 0 ? focused : 1;
        const QString r = w.rows->nameAt(st.CurrentRow);
        st.CurrentRowChecked = w.rows->isChecked(st.CurrentRow);
        // In a restarted copy the first click on the file that failed does not read it.
        if (r == st.FileToSelect && r == st.CurrentFilePath && !st.CurrentRowChecked) {
            // The match can occur because selectRestartedFile() puts the same text in
            // CurrentFilePath and FileToSelect. Past this point CurrentFilePath becomes folder
            // plus name. Leaving here keeps the panel and the counts as they are.
            st.RestartMode = true;
            st.EventsEnabled = true;
            return;
        }
        // The name and the path must change together, since the panel is filled from both: folder
        // "/music" and row "a.mp3" give "/music/a.mp3".
        st.CurrentFileName = r;
        st.CurrentFilePath = QDir(st.CurrentFolder).filePath(r);
        w.rows->setCurrentRow(st.CurrentRow);
    }
    st.EventsEnabled = true;

    // During a numbering run, a move or RestartMode the file of the row is not read, but the
    // counts below can still be brought up to date.
    if (!st.NumberingRunning && !MoveInProgress && !st.RestartMode) {
        // A request that is already waiting is kept; the current file only fills an empty one.
        if (st.PlayRequest.isEmpty())
            st.PlayRequest = st.CurrentFilePath;
        Clear_Info();
        st.CurrentFileExt = fileExtensionField(st.CurrentFileName);
        // A missing or empty file never gets to the tag reader, where a failed read would restart
        // the program on it. The panel stays cleared, and the counts and buttons keep their last
        // state.
        struct stat info {};
        if (::stat(nativePath(st.CurrentFilePath).constData(), &info) != 0 || info.st_size == 0) {
            QCoreApplication::processEvents();
            st.EventsEnabled = true;
            st.RestartMode = false;
            return;
        }
        st.LastReadOK = true;
        Fill_Info_Panel(st.CurrentFilePath);
    }
    // In a batch updateCounts() must not run: it would change SelectedCount and switch the buttons
    // on while the batch is at work.
    if (st.BatchRunning)
        return;
    updateCounts();
    QCoreApplication::processEvents();
    st.EventsEnabled = true;
    st.RestartMode = false;
}

// The selected count and the number shown can differ. With no box checked, a focused row counts as
// one selected file, so SelectedCount is 1 and cmdTag works while the label shows 0. With two MP3
// rows checked both are 2, and cmdNumera is enabled as well.
void SelectionPanel::updateCounts()
{
    ProgramState& st = programState();
    // Switched off before processEvents(), so a waiting click on one of them cannot start work
    // with a half-made count.
    w.cmdTag->setEnabled(false);
    w.cmdNumera->setEnabled(false);
    w.cmdSort->setEnabled(false);
    st.SelectedCount = 0;
    st.RestartMode = false;
    QCoreApplication::processEvents();
    // Taken after processEvents(), which may have let the list change; the loop also stops at the
    // shorter of the two lengths.
    const int rowCount = w.rows->count();
    const QList<bool> checks = w.rows->checkMarks();
    for (int row = 0; row < rowCount && row < checks.size(); ++row) {
        if (st.SelectedCount >= rowCount)
            break;
        // Case and surrounding blanks do not matter: "Song.mp3 " counts, a checked "cover.jpg"
        // does not.
        if (checks.at(row) && w.rows->files().at(row).name.trimmed().toUpper().endsWith(QLatin1String(".MP3")))
            ++st.SelectedCount;
    }
    const int displayed = st.SelectedCount;
    if (st.SelectedCount == 0 && !w.rows->nameAt(w.rows->focusedRow()).isEmpty())
        st.SelectedCount = 1;
    if (st.SelectedCount > 0)
        w.cmdTag->setEnabled(true);
    if (st.SelectedCount > 1)
        w.cmdNumera->setEnabled(true);
    // These do not depend on the count; listEmptied() switches them off.
    w.mnuTag->setEnabled(true);
    w.cmdTagSmall->setEnabled(true);
    w.CmdPlay->setEnabled(true);
    w.cmdSort->setEnabled(true);
    w.LabCount->setText(countText(st.FileCount, displayed, Get_Message(190, QStringLiteral("Selected")),
                                    Get_Message(20601, QStringLiteral("Files"))));
}

// InfoBusy turns away a call that comes in through processEvents() during a read; that call is
// dropped, not queued. A set RestartMode is used up by one call, which shows nothing.
void SelectionPanel::Fill_Info_Panel(const QString& path)
{
    ProgramState& st = programState();
    if (InfoBusy)
        return;
    InfoBusy = true;
    if (st.RestartMode) {
        st.RestartMode = false;
        InfoBusy = false;
        return;
    }
    st.LastReadOK = Read_Tag(path, w.platform);
    QCoreApplication::processEvents();
    if (!st.LastReadOK) {
        // The file's tag cannot be read: a fresh copy of the program takes over on it.
        st.RestartMode = true;
        // The flags are complete before restartOn() is called. It gets CurrentFilePath and not
        // `path`, so a caller must have stored the same file there first.
        st.StopRequested = true;
        st.SelectedCount = 0;
        InfoBusy = false;
        w.restartOn(st.CurrentFilePath);
        return;
    }
    fillPanelTexts(path);
    InfoBusy = false;
    QCoreApplication::processEvents();
}

// Shows the tag values held in the state without reading the tag again, so it also serves a change
// of language. Size, date and cover are taken from the file each time.
void SelectionPanel::fillPanelTexts(const QString& path)
{
    ProgramState& st = programState();
    w.txtFil->setText(shownPath(Split_Name(path)));
    w.txtFil->setVisible(true);
    struct stat info {};
    // A file that cannot be examined gives a null date instead of stopping the panel.
    const QDateTime modified = ::stat(nativePath(path).constData(), &info) == 0
        ? QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec, Qt::UTC)
        : QDateTime();
    const InfoPanelTexts t = infoPanelTexts(st.Tag, Format_Size(path, 0),
                                            dateTimeText(modified),
                                            [](int n, const QString& d) { return Get_Message(n, d); });
    w.txtDim->setText(t.dim);
    w.txtDat->setText(t.date);
    w.txtTit->setText(t.title);
    w.txtYea->setText(t.year);
    w.txtTrk->setText(t.track);
    w.txtArtist->setText(t.artist);
    st.Tag.copyright = t.copyrightMark;
    w.txtAlbum->setText(t.album);
    w.txtGenre->setText(t.genre);
    w.txtComment->setText(t.comment);
    w.txtTime->setText(t.time);
    w.txtMore->setText(t.more);
    w.txtMore->setToolTip(t.more);
    // setText() leaves the cursor at the end, which would show the tail of a long text; position 0
    // shows its beginning.
    for (QLineEdit* box : {w.txtFil, w.txtDim, w.txtDat, w.txtTit, w.txtYea, w.txtTrk, w.txtArtist, w.txtAlbum,
                           w.txtGenre, w.txtComment, w.txtTime, w.txtMore})
        box->setCursorPosition(0);
    showFrontCover(path);
}

// With no picture, or data that Qt cannot decode, the label is emptied so that the cover of the
// file before does not stay. Proportions are kept: in a label of 102 by 102 a picture of 500 by
// 250 becomes 100 by 50.
void SelectionPanel::showFrontCover(const QString& path)
{
    QPixmap cover;
    if (const std::optional<Picture> front = frontCover(path))
        cover.loadFromData(front->data);
    w.imgCover->setPixmap(cover.isNull() ? QPixmap()
                                         : cover.scaled(w.imgCover->size() - QSize(2, 2), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
}

void SelectionPanel::Clear_Info()
{
    ProgramState& st = programState();
    st.Tag.title.clear();
    st.Tag.artist.clear();
    st.Tag.copyright.clear();
    st.Tag.comment.clear();
    for (QLineEdit* box : {w.txtFil, w.txtTrk, w.txtYea, w.txtTit, w.txtTime, w.txtArtist, w.txtAlbum, w.txtDim,
                           w.txtDat, w.txtComment, w.txtGenre, w.txtMore})
        box->clear();
    w.imgCover->clear();
    w.LabStatus->clear();
    // Waiting events run here, so the emptied boxes can be painted before the caller goes on to
    // read a file.
    QCoreApplication::processEvents();
}

void SelectionPanel::chkAll_Click()
{
    ProgramState& st = programState();
    // With this off, the dataChanged handler does not recount while the rows are marked; the label
    // is written once below.
    st.EventsEnabled = false;
    int displayed = 0;
    w.ListInput->setEnabled(false);
    const bool all = w.chkAll->isChecked();
    w.rows->setAllChecked(all);
    if (all)
        displayed = w.rows->shownCount();
    w.ListInput->setEnabled(true);
    w.LabCount->setText(countText(st.FileCount, displayed, Get_Message(190, QStringLiteral("Selected")),
                                    Get_Message(20601, QStringLiteral("Files"))));
    QCoreApplication::processEvents();
    // cmdTag is only switched on here and keeps its state when the marks are cleared, whereas
    // cmdNumera follows the count both ways.
    if (displayed > 0)
        w.cmdTag->setEnabled(true);
    w.cmdNumera->setEnabled(displayed > 0);
    st.EventsEnabled = true;
    w.ShaPallino->hide();
    w.LabStatus->clear();
}

// Empties the name alone; CurrentRow and CurrentFilePath keep their values.
void SelectionPanel::forgetCurrentFile() { programState().CurrentFileName.clear(); }

// The row is renamed in the list in any case, the state only when that row is current. An empty
// first box means a cleared panel, which stays cleared.
void SelectionPanel::currentFileRenamed(int row, const QString& name, const QString& path)
{
    w.rows->renameRow(row, name);
    ProgramState& st = programState();
    if (st.CurrentRow == row) {
        st.CurrentFileName = name;
        st.CurrentFilePath = path;
        // The panel's first line names the file.
        if (!w.txtFil->text().isEmpty())
            w.txtFil->setText(shownPath(name));
    }
}

// The row must be set first, because ListInput_Click() takes it from the focused row. While
// EventsEnabled is off the row changes but its file is not read.
void SelectionPanel::makeRowCurrent(int row)
{
    w.rows->setCurrentRow(row);
    programState().CurrentFileName = w.rows->nameAt(row);
    ListInput_Click();
}

void SelectionPanel::nameCurrentFile(const QString& name) { programState().CurrentFileName = name; }

// Makes the row of the file that failed in the copy that started this one current,
// without reading its tag.
void SelectionPanel::selectRestartedFile()
{
    ProgramState& st = programState();
    st.CurrentFilePath = st.FileToSelect;
    // Off while the row changes, so that no handler testing it reads the file that failed before.
    st.EventsEnabled = false;
    w.ScrPos->setMaximum(std::max(1, w.rows->count()));
    // Rows count from 1, so 0 or less means the file is not in the list, and the current row is
    // left alone.
    if (const int row = w.rows->rowOf(st.FileToSelect); row > 0) {
        w.rows->setCurrentRow(row);
        st.CurrentRowChecked = true;
    }
    st.EventsEnabled = true;
    st.RestartMode = false;
    w.ListInput->setFocus();
}

// Also the way back matters: updateCounts() enables the buttons and mnuTag again once a row is
// current, but not chkAll.
void SelectionPanel::listEmptied()
{
    ProgramState& st = programState();
    st.CurrentFileName.clear();
    st.CurrentFilePath.clear();
    st.SelectedCount = 0;
    for (QPushButton* b : {w.cmdTag, w.cmdNumera, w.cmdSort, w.cmdTagSmall, w.CmdPlay})
        b->setEnabled(false);
    w.mnuTag->setEnabled(false);
    w.chkAll->setEnabled(false);
}

// An empty label or first box means nothing is on show, and it stays empty. The marks are counted
// afresh because SelectedCount can be 1 with no box checked.
void SelectionPanel::showTextsAgain()
{
    const ProgramState& st = programState();
    if (!w.LabCount->text().isEmpty()) {
        int displayed = 0;
        for (bool checked : w.rows->checkMarks())
            displayed += checked ? 1 : 0;
        w.LabCount->setText(countText(st.FileCount, displayed, Get_Message(190, QStringLiteral("Selected")),
                                    Get_Message(20601, QStringLiteral("Files"))));
    }
    w.rows->model().followLanguage();
    // The tag values are those already read; only the captions change.
    if (!w.txtFil->text().isEmpty() && !st.CurrentFilePath.isEmpty())
        fillPanelTexts(st.CurrentFilePath);
}

void SelectionPanel::cmdDir_Click()
{
    w.platform.shell->open(programState().CurrentFolder);
    w.parkFocus();
}

void SelectionPanel::showListMenu(const QPoint& globalPos)
{
    const bool rows = w.rows->count() > 0;
    // This loop can make any entry visible, so entries that must stay hidden are hidden after it.
    // Without rows only mnuExpl remains, and no default is set.
    for (QAction* a : w.SFPOPUP->actions())
        a->setVisible(rows || a == w.mnuExpl);
    // The extension order is never offered.
    w.mnuOrdExt->setVisible(false);
    w.mnuPlay->setEnabled(true);
    w.SFPOPUP->setDefaultAction(rows ? w.mnuTag : nullptr);
    // popup() returns without waiting for a choice, so the event filter that called this can
    // finish first.
    w.SFPOPUP->popup(globalPos);
}

void SelectionPanel::showFolderMenu(const QPoint& globalPos)
{
    w.DIRPOPUP->setDefaultAction(w.mnuDirOpen);
    w.DIRPOPUP->popup(globalPos);
}
