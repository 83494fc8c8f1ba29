/*
 * Turns sort requests and manual moves into a new order of the displayed rows, and orders freshly
 * scanned files before they become rows. The dialog, menu and header paths store the code in the
 * program state and then run Ordina_Lista, which copies the rows, has orderRows work out a
 * permutation and applies it. A manual move takes the same path: a button changes the scroll bar,
 * whose signal starts the move. Events are processed during the work, so the shared EventsEnabled
 * flag keeps a scroll bar change from starting another move, and StopRequested ends the ordering
 * early.
 */
#include "order/ui/list_ordering.h"

#include "common/program_state.h"
#include "browse/date_text.h"
#include "browse/format_size.h"
#include "browse/path_split.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/selection_panel.h"
#include "order/order_file.h"
#include "order/order_paths.h"
#include "order/order_rows.h"
#include "order/sort_codes.h"
#include "order/ui/sort_dialog.h"
#include "platform/native_path.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTimeZone>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>

#include <sys/stat.h>

#include <vector>


namespace {
RowFileFacts factsOf(const ListedFile& f)
{
    // Whole seconds, rounded down also before 1970, as the file system keeps them.
    const qint64 ms = f.modified.toMSecsSinceEpoch();
    // Plain division would round towards zero: -1500 ms has to give -2, and -((1500 + 999) / 1000)
    // does, while -1000 ms still gives -1.
    return {f.length, ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000)};
}
} // namespace

// The view must be complete when it is passed in, because its menu entries and controls are used
// at once. The lambdas hold this object while the window is the connection context, so this object
// must exist as long as those signals can arrive.
ListOrdering::ListOrdering(OrderingView view) : w(std::move(view))
{
    for (const auto& [action, code] : w.sortMenuEntries()) {
        // The lambda needs its own copy, since the binding refers to a list that is gone after the
        // loop.
        const QString c = code;
        QObject::connect(action, &QAction::triggered, w.window, [this, c] { sortMenuChosen(c); });
    }
    QObject::connect(w.cmdSort, &QPushButton::clicked, w.window, [this] { cmdSort_Click(); });
    QObject::connect(w.ScrPos, &QScrollBar::valueChanged, w.window, [this] { ScrPos_Change(); });
    QObject::connect(w.cmdMoveTop, &QPushButton::clicked, w.window, [this] { moveButton(w.ScrPos->minimum()); });
    QObject::connect(w.cmdMoveBottom, &QPushButton::clicked, w.window, [this] { moveButton(w.ScrPos->maximum()); });
    QObject::connect(w.cmdMoveUp, &QPushButton::clicked, w.window, [this] {
        const int v = w.ScrPos->value();
        // At row 1 the target equals the present value, so moveButton does nothing.
        moveButton(v < 2 ? 1 : v - 1);
    });
    QObject::connect(w.cmdMoveDown, &QPushButton::clicked, w.window, [this] {
        const int v = w.ScrPos->value();
        if (v < w.ScrPos->maximum())
            moveButton(v + 1);
    });
}

// Does not touch the rows itself: the changed value emits valueChanged, and ScrPos_Change carries
// out the move.
void ListOrdering::moveButton(int target)
{
    // Setting the value it already has moves nothing.
    if (target != w.ScrPos->value())
        w.ScrPos->setValue(target);
}

void ListOrdering::Ordina_Lista(const QString& code, int fromRow, int toRow, const QString& movedName,
                                SortDirection direction)
{
    ProgramState& st = programState();
    // Stays off until the order is applied, so that ScrPos_Change returns at once if the scroll
    // bar changes while events are processed below.
    st.EventsEnabled = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    w.checkSortMenu(QString());

    QList<ListRow> rows;
    QList<RowFileFacts> facts;
    // Taken before events are first processed; a different number afterwards shows that the rows
    // were listed again and that the computed positions no longer belong to them.
    const quint64 listing = w.rows->listing();
    const QList<ListedFile>& listed = w.rows->files();
    const int n = int(listed.size());
    rows.reserve(n);
    facts.reserve(n);
    bool allKnown = true;
    for (const ListedFile& f : listed) {
        rows.append({f.name, f.checked});
        facts.append(factsOf(f));
        // One file not marked as existing withholds the facts of the whole list, and orderRows
        // then examines the files itself for S and D.
        allKnown = allKnown && f.exists;
    }
    QCoreApplication::processEvents();

    const bool tagSort = isTagCode(code);
    if (tagSort) {
        // At least 1, because a QProgressBar with a range of 0 to 0 shows a busy indicator instead
        // of progress.
        w.ProgressBar1->setMaximum(std::max(1, n));
        w.ProgressBar1->setValue(0);
        w.ProgressBar1->show();
        w.ShaPallino->show();
    }
    // Sizes and dates as the load saw them: the rows show those, and asking every file
    // again is what kept a large folder's window from answering.
    const OrderResult result = orderRows(code, rows, st.CurrentFolder, fromRow, toRow, movedName,
                                         [this, tagSort](int done, int) {
                                             if (tagSort)
                                                 w.ProgressBar1->setValue(done);
                                             // Events run before the flag is read, so a stop
                                             // requested during them takes effect in this same
                                             // call.
                                             QCoreApplication::processEvents();
                                             return !programState().StopRequested;
                                         },
                                         allKnown ? &facts : nullptr, direction);
    if (tagSort) {
        w.ProgressBar1->setValue(0);
        w.ProgressBar1->hide();
        w.ShaPallino->hide();
        QCoreApplication::processEvents();
    }

    if (result.completed)
        w.checkSortMenu(code);
    // The current row follows its file to wherever the order put it. Rows listed again
    // while the order was worked out keep the order they came with.
    const bool sameRows = w.rows->listing() == listing;
    // The order is also empty when the ordering was not completed.
    w.rows->reorder(sameRows ? result.order : QList<qsizetype>());
    // Only a manual move has toRow above 0. If it was not completed, movedToRow is the old row, so
    // the current row stays with its file either way.
    if (toRow > 0 && sameRows)
        w.rows->setCurrentRow(result.movedToRow);
    w.ListInput->viewport()->update();
    if (!st.NumberingRunning)
        w.ListInput->show();
    // Set to true whatever it was on entry, so a caller that needs it off afterwards must switch
    // it off again.
    st.EventsEnabled = true;
    QApplication::restoreOverrideCursor();
}

void ListOrdering::Carica_Ordine(const QString& file)
{
    struct stat orderFile {};
    if (file.isEmpty() || ::stat(nativePath(file).constData(), &orderFile) != 0)
        return;
    const int rowCount = programState().FileCount;
    if (rowCount <= 0)
        return;
    const QStringList stored = applyOrderFile(file, w.rows->names(), rowCount);
    // The rows were just loaded: no check marks to keep.
    w.rows->rewrite(stored, QList<bool>(stored.size(), false));
    QCoreApplication::processEvents();
}

// Works out positions first and changes `files` only at the end; each early return leaves the
// scanned order as it was.
void ListOrdering::orderForLoad(QList<ListedFile>& files)
{
    const ProgramState& st = programState();
    QStringList names;
    names.reserve(files.size());
    for (const ListedFile& f : std::as_const(files))
        names.append(f.name);

    QList<qsizetype> order;
    if (isStoredOrderCode(st.SortCode)) {
        const QString file = orderFilePath(st.CurrentFolder);
        struct stat orderFile {};
        if (file.isEmpty() || ::stat(nativePath(file).constData(), &orderFile) != 0 || st.FileCount <= 0)
            return;
        const QStringList ordered = applyOrderFile(file, names, st.FileCount);
        QHash<QString, qsizetype> at;
        at.reserve(files.size());
        // Runs backwards because insert replaces an earlier entry: a name found at 0 and 3 ends up
        // with 0, its first position.
        for (qsizetype i = files.size() - 1; i >= 0; --i)
            at.insert(files.at(i).name, i);
        order.reserve(ordered.size());
        // A stored name that matches no file gets -1, which the check below refuses.
        for (const QString& name : ordered)
            order.append(at.value(name, -1));
    } else {
        // Stored-order codes were handled above, so the valid codes left here are A, E, S and D,
        // none of which reads tags.
        w.checkSortMenu(QString());
        QList<ListRow> rows;
        QList<RowFileFacts> facts;
        rows.reserve(files.size());
        facts.reserve(files.size());
        for (const ListedFile& f : std::as_const(files)) {
            rows.append({f.name, f.checked});
            facts.append(factsOf(f));
        }
        OrderResult result = orderRows(st.SortCode, rows, st.CurrentFolder, 0, 0, QString(),
                                       [](int, int) {
                                           QCoreApplication::processEvents();
                                           return !programState().StopRequested;
                                       },
                                       &facts);
        if (!result.completed)
            return;
        w.checkSortMenu(st.SortCode);
        order = std::move(result.order);
    }

    // Applied only when it names every file once.
    std::vector<char> seen(size_t(files.size()), 0);
    if (order.size() != files.size())
        return;
    // With the sizes equal, no -1 and no repeat, every file is used once. For three files, 0, 2, 2
    // is refused at the second 2, since file 1 would be lost.
    for (qsizetype from : std::as_const(order)) {
        if (from < 0 || seen[size_t(from)])
            return;
        seen[size_t(from)] = 1;
    }
    QList<ListedFile> ordered;
    ordered.reserve(files.size());
    // Moving starts only after the whole order has passed, as a refusal halfway would leave
    // emptied entries in `files`.
    for (qsizetype from : std::as_const(order))
        ordered.append(std::move(files[from]));
    files = std::move(ordered);
}

void ListOrdering::saveOrderOf(const QString& folder)
{
    const QStringList names = w.rows->names();
    // An empty list has no order worth leaving behind in the folder.
    if (folder.isEmpty() || names.isEmpty())
        return;
    Salva_Ordine(orderFilePath(folder), names);
    QCoreApplication::processEvents();
}

void ListOrdering::saveOrderOfListedFolder() { saveOrderOf(programState().CurrentFolder); }

void ListOrdering::cmdSort_Click()
{
    ProgramState& st = programState();
    frmSort dialog(st.SortCode, w.window);
    if (w.runModal(dialog) != QDialog::Accepted)
        return;
    // Accepting with no option selected sorts again by the code already in use.
    const QString chosen = dialog.chosenCode();
    if (!chosen.isEmpty())
        st.SortCode = chosen;
    Ordina_Lista(st.SortCode, 0, 0, QString());
}

void ListOrdering::sortMenuChosen(const QString& code)
{
    // Stored before the sort runs, so the code stays current even if the ordering is stopped, and
    // orderForLoad uses it for the next load.
    programState().SortCode = code;
    Ordina_Lista(code, 0, 0, QString());
}

void ListOrdering::sortByHeader(const QString& code, SortDirection direction)
{
    programState().SortCode = code;
    Ordina_Lista(code, 0, 0, QString(), direction);
}

void ListOrdering::ScrPos_Change()
{
    ProgramState& st = programState();
    // No current row (an empty folder, or none chosen yet): nothing to move.
    if (!st.EventsEnabled || st.CurrentRow <= 0 || st.CurrentRow > w.rows->count())
        return;
    st.SortCode = QStringLiteral("F");
    // The scroll bar's value is the 1-based target row, while CurrentRow is still the row the file
    // comes from.
    const int t = w.ScrPos->value();
    st.EventsEnabled = false;
    const int f = st.CurrentRow;
    // Passed along because orderRows refuses the move unless the row at `f` has this name.
    const QString name = w.rows->nameAt(f);
    Ordina_Lista(QStringLiteral("F"), f, t, name);
    st.EventsEnabled = true;
    // Kept set through processEvents, so that events handled there still find the move marked as
    // in progress.
    w.selection->MoveInProgress = true;
    w.selection->ListInput_Click();
    QCoreApplication::processEvents();
    w.selection->MoveInProgress = false;
    // F is the current code by now even if the move was not completed, in which case Ordina_Lista
    // left the menu without a mark.
    w.checkSortMenu(QStringLiteral("F"));
    w.ListInput->setFocus();
}
