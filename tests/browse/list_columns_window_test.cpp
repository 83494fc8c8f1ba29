#include "browse/list_columns.h"
#include "browse/ui/file_list_columns.h"
#include "browse/ui/file_list_model.h"
#include "browse/ui/file_list_rows.h"
#include "common/program_state.h"
#include "common/settings_store.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>

namespace {

struct Song {
    QString name;
    QString title;
    int track = 0;
    int bitrate = 128;
};

void writeSongs(const QString& folder, const QList<Song>& songs)
{
    QVERIFY(QDir().mkpath(folder));
    for (const Song& s : songs) {
        mp3fixture::Tags tags;
        tags.title = s.title;
        tags.track = s.track;
        mp3fixture::Audio audio;
        audio.bitrateKbps = s.bitrate;
        QVERIFY(mp3fixture::writeMp3(folder + u'/' + s.name, tags, audio));
    }
}

QAction* columnEntry(frmMain& w, const char* key)
{
    auto* menu = w.findChild<QMenu*>(QStringLiteral("mnuColumns"));
    return menu ? menu->findChild<QAction*>(QStringLiteral("mnuCol_") + QLatin1String(key)) : nullptr;
}

void clickHeader(frmMain& w, ListColumn column)
{
    QHeaderView* header = w.ListInput->header();
    const int section = int(column);
    QVERIFY(!header->isSectionHidden(section));
    w.ListInput->scrollTo(w.ListInput->model()->index(0, section));
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// Every row's cell of `column` filled from its file.
bool allRead(MainWindowHarness& h)
{
    const FileListModel& model = h.window->rows->model();
    for (int row = 0; row < model.rowCount(); ++row)
        if (!model.tagCells(row).known)
            return false;
    return true;
}

} // namespace

class ListColumnsWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chosenColumnsShowTagsAndAreKept();
    void headerSortsLikeTheSortMenu();
    void filterKeepsMatchingRowsAndCommandsActOnThem();
};

void ListColumnsWindowTest::chosenColumnsShowTagsAndAreKept()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/songs";
    writeSongs(folder, {{"a.mp3", "First", 3}, {"b.mp3", "Second", 1}});
    h.startOn(folder);
    frmMain& w = *h.window;
    QHeaderView* header = w.ListInput->header();
    const int title = int(ListColumn::Title);

    // A new user sees name, size and date; the column menu is also in the list's menu.
    QVERIFY(header->isSectionHidden(title));
    auto* menu = w.findChild<QMenu*>(QStringLiteral("mnuColumns"));
    QVERIFY(menu);
    QVERIFY(w.SFPOPUP->actions().contains(menu->menuAction()));
    QAction* name = columnEntry(w, "name");
    QVERIFY(name && !name->isEnabled());

    QAction* entry = columnEntry(w, "title");
    QVERIFY(entry);
    entry->trigger();
    QVERIFY(!header->isSectionHidden(title));
    QCOMPARE(w.ListInput->model()->headerData(title, Qt::Horizontal).toString(), QStringLiteral("Title"));
    QTRY_COMPARE(h.cellText(int(h.rows().indexOf("a.mp3")), title), QStringLiteral("First"));
    QTRY_COMPARE(h.cellText(int(h.rows().indexOf("b.mp3")), title), QStringLiteral("Second"));

    // A file changed by a run is shown again with its new tag.
    mp3fixture::Tags changed;
    changed.title = QStringLiteral("Renamed");
    QVERIFY(mp3fixture::writeMp3(folder + "/a.mp3", changed));
    w.rows->examineRowAgain(w.rows->rowOf("a.mp3"));
    QTRY_COMPARE(h.cellText(int(h.rows().indexOf("a.mp3")), title), QStringLiteral("Renamed"));

    // Width and order made by hand, then a new start shows the same.
    columnEntry(w, "artist")->trigger();
    header->resizeSection(title, 173);
    header->moveSection(header->visualIndex(title), header->count() - 1);
    const QList<ListColumn> shown = w.columns->shown();
    QCOMPARE(shown.last(), ListColumn::Title);
    h.close();
    h.window.reset();
    QCOMPARE(parseColumnLayout(Get_Setting("ListView", "Columns")).shown, shown);

    QVERIFY(h.start());
    QCOMPARE(h.window->columns->shown(), shown);
    QCOMPARE(h.window->ListInput->header()->sectionSize(title), 173);

    // Taking a column away is kept as well.
    columnEntry(*h.window, "artist")->trigger();
    QVERIFY(!Get_Setting("ListView", "Columns").contains("artist"));
}

void ListColumnsWindowTest::headerSortsLikeTheSortMenu()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/tracks";
    writeSongs(folder, {{"a.mp3", "x", 10, 128},
                        {"d.mp3", "x", 9, 192},
                        {"c.mp3", "x", 2, 128},
                        {"b.mp3", "x", 9, 192},
                        {"e.mp3", "x", 0, 320}});
    h.startOn(folder);
    frmMain& w = *h.window;
    columnEntry(w, "track")->trigger();
    columnEntry(w, "bitrate")->trigger();

    // Track by value (2 before 9 before 10), equal tracks by name.
    clickHeader(w, ListColumn::Track);
    QCOMPARE(h.rows(), (QStringList{"e.mp3", "c.mp3", "b.mp3", "d.mp3", "a.mp3"}));
    QCOMPARE(programState().SortCode, QStringLiteral("K"));
    QVERIFY(w.mnuOrdTrk->isChecked());
    // Again: the other way round, equal tracks still by name.
    clickHeader(w, ListColumn::Track);
    QCOMPARE(h.rows(), (QStringList{"a.mp3", "b.mp3", "d.mp3", "c.mp3", "e.mp3"}));
    QCOMPARE(programState().SortCode, QStringLiteral("K"));
    QCOMPARE(w.ListInput->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // A third click rises again.
    clickHeader(w, ListColumn::Track);
    QCOMPARE(h.rows(), (QStringList{"e.mp3", "c.mp3", "b.mp3", "d.mp3", "a.mp3"}));

    // The name column is the sort menu's name order.
    clickHeader(w, ListColumn::Name);
    QCOMPARE(h.rows(), (QStringList{"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}));
    QCOMPARE(programState().SortCode, QStringLiteral("A"));
    QVERIFY(w.mnuOrdName->isChecked());

    // A column without a sort code orders by what it shows and becomes the personal order.
    QTRY_VERIFY(allRead(h));
    clickHeader(w, ListColumn::BitRate);
    QCOMPARE(h.rows(), (QStringList{"a.mp3", "c.mp3", "b.mp3", "d.mp3", "e.mp3"}));
    QCOMPARE(programState().SortCode, QStringLiteral("F"));
    QVERIFY(w.mnuOrdFree->isChecked());
    clickHeader(w, ListColumn::BitRate);
    QCOMPARE(h.rows(), (QStringList{"e.mp3", "b.mp3", "d.mp3", "a.mp3", "c.mp3"}));
}

void ListColumnsWindowTest::filterKeepsMatchingRowsAndCommandsActOnThem()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/filter";
    writeSongs(folder, {{"Alpha.mp3", "Café Society"}, {"beta.mp3", "Other"}, {"gamma.mp3", "x"}, {"delta.mp3", "y"}});
    h.startOn(folder);
    frmMain& w = *h.window;
    columnEntry(w, "title")->trigger();
    QTRY_VERIFY(allRead(h));
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtFilter"));
    auto* count = w.findChild<QLabel*>(QStringLiteral("LabFilter"));
    QVERIFY(box && count);
    QVERIFY(count->isHidden());

    // A shown tag column counts, case and accents aside.
    QTest::keyClicks(box, "CAFE");
    QTRY_COMPARE(count->text(), QStringLiteral("1 of 4 files"));
    QVERIFY(count->isVisible());
    QCOMPARE(w.rows->isShown(w.rows->rowOf("Alpha.mp3")), true);
    QCOMPARE(w.rows->isShown(w.rows->rowOf("beta.mp3")), false);

    box->clear();
    QTest::keyClicks(box, "ta.");
    QTRY_COMPARE(count->text(), QStringLiteral("2 of 4 files"));

    // All/None marks the rows shown only; the others keep their marks.
    h.checkRow(h.rows().indexOf("gamma.mp3"));
    QCOMPARE(h.checkedRows(), QStringList());
    w.chkAll->click();
    QCOMPARE(h.checkedRows(), (QStringList{"beta.mp3", "delta.mp3"}));
    QVERIFY(w.LabCount->text().endsWith(QStringLiteral("2 Selected")));

    // Esc empties the box: every row is shown again, with the marks it had.
    // (An event of its own: the window acts once on a key event it has seen, and the
    // test's key events may share one address and time.)
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    escape.setTimestamp(4242);
    QApplication::sendEvent(box, &escape);
    QCOMPARE(box->text(), QString());
    QTRY_VERIFY(count->isHidden());
    for (int row = 1; row <= w.rows->count(); ++row)
        QVERIFY(w.rows->isShown(row));
    QStringList checked = h.checkedRows();
    checked.sort();
    QCOMPARE(checked, (QStringList{"beta.mp3", "delta.mp3", "gamma.mp3"}));

    // Ctrl+F from the list goes to the box.
    w.activateWindow();
    w.ListInput->setFocus();
    QKeyEvent ctrlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
    ctrlF.setTimestamp(4343);
    QApplication::sendEvent(w.ListInput, &ctrlF);
    QTRY_VERIFY(box->hasFocus());
}

QTEST_MAIN(ListColumnsWindowTest)
#include "list_columns_window_test.moc"
