#include "order/ui/list_ordering.h"

#include "app/program_state.h"
#include "app/ui/main_window.h"
#include "browse/date_text.h"
#include "browse/format_size.h"
#include "browse/path_split.h"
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
#include <QFileInfo>
#include <QTimeZone>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <sys/stat.h>


ListOrdering::ListOrdering(frmMain& window) : w(window)
{
    for (const auto& [action, code] : w.sortMenuEntries()) {
        const QString c = code;
        QObject::connect(action, &QAction::triggered, &w, [this, c] { sortMenuChosen(c); });
    }
    QObject::connect(w.cmdSort, &QPushButton::clicked, &w, [this] { cmdSort_Click(); });
    QObject::connect(w.ScrPos, &QScrollBar::valueChanged, &w, [this] { ScrPos_Change(); });
    QObject::connect(w.cmdMoveTop, &QPushButton::clicked, &w, [this] { moveButton(w.ScrPos->minimum()); });
    QObject::connect(w.cmdMoveBottom, &QPushButton::clicked, &w, [this] { moveButton(w.ScrPos->maximum()); });
    QObject::connect(w.cmdMoveUp, &QPushButton::clicked, &w, [this] {
        const int v = w.ScrPos->value();
        moveButton(v < 2 ? 1 : v - 1);
    });
    QObject::connect(w.cmdMoveDown, &QPushButton::clicked, &w, [this] {
        const int v = w.ScrPos->value();
        if (v < w.ScrPos->maximum())
            moveButton(v + 1);
    });
}

QStringList ListOrdering::rowNames() const
{
    QStringList names;
    const int n = w.ListInput->topLevelItemCount();
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names.append(w.ListInput->topLevelItem(i)->text(0));
    return names;
}

void ListOrdering::moveButton(int target)
{
    // Setting the value it already has moves nothing.
    if (target != w.ScrPos->value())
        w.ScrPos->setValue(target);
}

void ListOrdering::Ordina_Lista(const QString& code, int fromRow, int toRow, const QString& movedName)
{
    ProgramState& st = programState();
    st.EventsEnabled = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    w.checkSortMenu(QString());

    QList<ListRow> rows;
    const int n = w.ListInput->topLevelItemCount();
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QTreeWidgetItem* item = w.ListInput->topLevelItem(i);
        rows.append({item->text(0), item->checkState(0) == Qt::Checked});
    }
    QCoreApplication::processEvents();

    const bool tagSort = isTagCode(code);
    if (tagSort) {
        w.ProgressBar1->setMaximum(std::max(1, n));
        w.ProgressBar1->setValue(0);
        w.ProgressBar1->show();
        w.ShaPallino->show();
    }
    const OrderResult result = orderRows(code, rows, st.CurrentFolder, fromRow, toRow, movedName,
                                         [this, tagSort](int done, int) {
                                             if (tagSort)
                                                 w.ProgressBar1->setValue(done);
                                             QCoreApplication::processEvents();
                                             return !programState().StopRequested;
                                         });
    if (tagSort) {
        w.ProgressBar1->setValue(0);
        w.ProgressBar1->hide();
        w.ShaPallino->hide();
        QCoreApplication::processEvents();
    }

    QStringList names;
    QList<bool> checked;
    for (const ListRow& r : result.rows) {
        names.append(r.name);
        checked.append(r.checked);
    }
    if (result.completed)
        w.checkSortMenu(code);
    finalPass(names, checked);

    if (toRow > 0) {
        if (QTreeWidgetItem* item = w.ListInput->topLevelItem(result.movedToRow - 1)) {
            w.ListInput->scrollToItem(item);
            w.ListInput->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    w.ListInput->viewport()->update();
    if (!st.NumberingRunning)
        w.ListInput->show();
    st.EventsEnabled = true;
    QApplication::restoreOverrideCursor();
}

void ListOrdering::finalPass(const QStringList& names, const QList<bool>& checked)
{
    const QString folder = programState().CurrentFolder;
    const DateTimeTexts dates;
    const QString bytes = bytesWord();
    w.ListInput->setUpdatesEnabled(false);
    w.ListInput->clearSelection();
    for (int i = 0; i < names.size(); ++i) {
        QTreeWidgetItem* item = w.ListInput->topLevelItem(i);
        if (!item)
            break;
        // One stat per row; QFileInfo would convert the time to local time twice over.
        const QByteArray path = nativePath(joinPath(folder, names[i]));
        struct stat st {};
        const bool exists = ::stat(path.constData(), &st) == 0;
        item->setText(0, names[i]);
        item->setText(1, exists ? sizeText(qint64(st.st_size), bytes) : QString());
        item->setText(2, exists ? dates.text(QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000
                                                                                 + st.st_mtim.tv_nsec / 1000000,
                                                                             Qt::UTC))
                                : QString());
        item->setCheckState(0, checked.value(i) ? Qt::Checked : Qt::Unchecked);
        if (i % 256 == 255)
            QCoreApplication::processEvents();
    }
    w.ListInput->setUpdatesEnabled(true);
}

void ListOrdering::Carica_Ordine(const QString& file)
{
    struct stat orderFile {};
    if (file.isEmpty() || ::stat(nativePath(file).constData(), &orderFile) != 0)
        return;
    const int rowCount = programState().FileCount;
    if (rowCount <= 0)
        return;
    const QStringList stored = applyOrderFile(file, rowNames(), rowCount);
    QList<bool> checked;
    for (int i = 0; i < stored.size(); ++i)
        checked.append(false);
    // The rows were just loaded: no check marks to keep.
    finalPass(stored, checked);
    QCoreApplication::processEvents();
}

void ListOrdering::saveOrderOf(const QString& folder)
{
    const QStringList names = rowNames();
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
    frmSort dialog(st.SortCode, &w);
    if (w.runModal(dialog) != QDialog::Accepted)
        return;
    const QString chosen = dialog.chosenCode();
    if (!chosen.isEmpty())
        st.SortCode = chosen;
    Ordina_Lista(st.SortCode, 0, 0, QString());
}

void ListOrdering::sortMenuChosen(const QString& code)
{
    programState().SortCode = code;
    Ordina_Lista(code, 0, 0, QString());
}

void ListOrdering::ScrPos_Change()
{
    ProgramState& st = programState();
    if (!st.EventsEnabled || st.CurrentRow <= 0)
        return;
    st.SortCode = QStringLiteral("F");
    const int t = w.ScrPos->value();
    st.EventsEnabled = false;
    const int f = st.CurrentRow;
    const QTreeWidgetItem* item = w.ListInput->topLevelItem(f - 1);
    const QString name = item ? item->text(0) : QString();
    Ordina_Lista(QStringLiteral("F"), f, t, name);
    st.EventsEnabled = true;
    w.selection->MoveInProgress = true;
    QTreeWidgetItem* current = w.ListInput->currentItem();
    st.CurrentRow = current ? w.ListInput->indexOfTopLevelItem(current) + 1 : t;
    w.selection->ListInput_Click();
    QCoreApplication::processEvents();
    w.selection->MoveInProgress = false;
    w.checkSortMenu(QStringLiteral("F"));
    w.ListInput->setFocus();
}
