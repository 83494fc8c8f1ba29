/*
 * Drives a main window through its harness and checks how the file list is ordered: by name, size,
 * date or tag, or by hand. A test makes files in a scratch folder, starts the window on it with a
 * one-letter sort code, acts through menus, buttons, the scroll bar or the folder box, and
 * compares the rows shown. The outcome is also read from programState(), which holds the sort code
 * and the current row and file for the whole process. A hand-made order has code F and is kept in
 * vardel_x.txt inside the folder, so several tests leave a folder and return. Others let timers
 * fire in the middle of a sort to close the window or change the list.
 */
#include "common/program_state.h"
#include "common/settings_store.h"
#include "browse/ui/folder_list_box.h"
#include "order/ui/list_ordering.h"
#include "order/ui/sort_dialog.h"
#include "browse/ui/file_list_rows.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTreeView>
#include <QTimer>

#include <algorithm>

namespace {
// Writing the same names a second time gives the files new titles, which
// titleOrderComesBackWithoutReadingTags relies on. A failed QVERIFY in here leaves only this
// helper; the calling test is marked as failed but runs on.
void writeTitled(const QString& folder, const QList<QPair<QString, QString>>& nameAndTitle)
{
    QDir().mkpath(folder);
    for (const auto& [name, title] : nameAndTitle) {
        mp3fixture::Tags tags;
        tags.title = title;
        QVERIFY(mp3fixture::writeMp3(QDir(folder).filePath(name), tags, {}));
    }
}

// Both positions count from 1, as CurrentRow and the scroll bar do, while clickRow counts from 0:
// a move from 2 to 5 clicks row 1. The new scroll bar value is what moves the row. The two
// positions must differ, since a scroll bar set to the value it already has sends no signal.
void moveCurrentRow(MainWindowHarness& h, int from, int to)
{
    h.clickRow(from - 1);
    QCOMPARE(programState().CurrentRow, from);
    h.window->ScrPos->setValue(to);
}
} // namespace

// There is no init() or cleanup(): every test builds its own harness and folders, so none needs an
// order left by another. A test with a _data function runs once for each row of its table.
class ListOrderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkMarksFollowTheirFiles();
    void manualMovesDownAndUp();
    void moveButtons();
    void personalOrderSurvivesLeavingTheFolder();
    void titleOrderComesBackWithoutReadingTags();
    void newFileFollowsTheStoredRows();
    void tagValueWithSeparatorTextKeepsNames();
    void sortDialogShowsAndAppliesTheOrder();
    void sortMenuSortsAndChecksItsEntry();
    void closingWindowStopsATagSort();
    void rowsListedAgainDuringASortKeepTheirOrder();
    void closingDuringAReorderSavesAWholeOrder_data();
    void closingDuringAReorderSavesAWholeOrder();
    void currentRowFollowsItsFileThroughASort();
    void moveButtonsInAnEmptyFolderMoveNothing();
    void unknownStoredCodeReadsAsName();
    void sizeAndDateOrdersGoByTheListedData();
    void loadPutsTheRowsInOnceInTheirOrder_data();
    void loadPutsTheRowsInOnceInTheirOrder();
};

void ListOrderTest::checkMarksFollowTheirFiles()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/checks";
    // One call gives all its files the same content, so files of different sizes need a call each.
    MainWindowHarness::makeFiles(folder, {"a.mp3"}, QByteArray(300, 'x'));
    MainWindowHarness::makeFiles(folder, {"b.mp3"}, QByteArray(100, 'x'));
    MainWindowHarness::makeFiles(folder, {"c.mp3"}, QByteArray(200, 'x'));
    h.startOn(folder, "A");
    h.checkRow(0); // a
    h.checkRow(2); // c

    h.window->mnuOrdSize->trigger();
    QCOMPARE(h.rows(), QStringList({"b.mp3", "c.mp3", "a.mp3"}));
    // The checked rows come in list order: a and c were checked, and by size c (200) now stands
    // before a (300).
    QCOMPARE(h.checkedRows(), QStringList({"c.mp3", "a.mp3"}));
    QCOMPARE(programState().SortCode, QString("S"));
    // Each row shows its own file's size.
    QCOMPARE(h.cellText(0, 1), QString("100 bytes"));
    QCOMPARE(h.cellText(2, 1), QString("300 bytes"));
}

void ListOrderTest::manualMovesDownAndUp()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/moves";
    MainWindowHarness::makeFiles(folder, {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3", "6.mp3"});
    h.startOn(folder, "A");
    h.checkRow(1);

    // The row is taken out and put in again at position 5, so 3, 4 and 5 each go up by one.
    moveCurrentRow(h, 2, 5);
    QCOMPARE(h.rows(), QStringList({"1.mp3", "3.mp3", "4.mp3", "5.mp3", "2.mp3", "6.mp3"}));
    // The list no longer follows the names, so the code changes to F and the menu check goes with
    // it. The moved file stays the current one, now at row 5, and keeps its check mark.
    QCOMPARE(programState().SortCode, QString("F"));
    QVERIFY(h.window->mnuOrdFree->isChecked());
    QVERIFY(!h.window->mnuOrdName->isChecked());
    QCOMPARE(programState().CurrentRow, 5);
    QCOMPARE(programState().CurrentFileName, QString("2.mp3"));
    QCOMPARE(h.focusedRowText(), QString("2.mp3"));
    QCOMPARE(h.checkedRows(), QStringList({"2.mp3"}));

    // Back to the starting order, then 5 to 2.
    h.window->mnuOrdName->trigger();
    // The other direction: 5 lands in front of 2, and 2, 3 and 4 each go down by one.
    moveCurrentRow(h, 5, 2);
    QCOMPARE(h.rows(), QStringList({"1.mp3", "5.mp3", "2.mp3", "3.mp3", "4.mp3", "6.mp3"}));
}

void ListOrderTest::moveButtons()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/buttons";
    MainWindowHarness::makeFiles(folder, {"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
    h.startOn(folder, "A");

    h.clickRow(0);
    h.window->cmdMoveUp->click(); // already first: nothing moves
    QCOMPARE(h.rows(), QStringList({"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
    // A move that changes nothing must not turn the name order into a personal one.
    QCOMPARE(programState().SortCode, QString("A"));

    h.clickRow(2);
    h.window->cmdMoveTop->click();
    QCOMPARE(h.rows(), QStringList({"c.mp3", "a.mp3", "b.mp3", "d.mp3"}));
    QCOMPARE(programState().CurrentRow, 1);
    QVERIFY(h.window->mnuOrdFree->isChecked());

    // No click is needed between the buttons, because the current row goes along with its file: c
    // is first after Top, second after Down and last after Bottom.
    h.window->cmdMoveDown->click();
    QCOMPARE(h.rows(), QStringList({"a.mp3", "c.mp3", "b.mp3", "d.mp3"}));
    h.window->cmdMoveBottom->click();
    QCOMPARE(h.rows(), QStringList({"a.mp3", "b.mp3", "d.mp3", "c.mp3"}));
    h.window->cmdMoveDown->click(); // already last
    QCOMPARE(h.rows(), QStringList({"a.mp3", "b.mp3", "d.mp3", "c.mp3"}));
}

void ListOrderTest::personalOrderSurvivesLeavingTheFolder()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/mine";
    const QString other = h.env.scratch() + "/other";
    MainWindowHarness::makeFiles(folder, {"a.mp3", "b.mp3", "c.mp3"});
    MainWindowHarness::makeFiles(other, {"z.mp3"});
    h.startOn(folder, "A");
    moveCurrentRow(h, 3, 1);
    const QStringList mine{"c.mp3", "a.mp3", "b.mp3"};
    QCOMPARE(h.rows(), mine);

    QVERIFY(h.window->Dir1->setPath(other));
    QCOMPARE(h.rows(), QStringList({"z.mp3"}));
    // The order is on disk by the time the other folder is listed; the return below reads it from
    // there.
    QVERIFY(QFile::exists(folder + "/vardel_x.txt"));
    QVERIFY(h.window->Dir1->setPath(folder));
    QCOMPARE(h.rows(), mine);

    // And across a restart of the program.
    h.close();
    // Closing stores the sort code. Without F the next start would not use the order file.
    QCOMPARE(Get_Setting("UserDef", "swOrd"), QString("F"));
    MainWindowHarness again;
    again.seedLanguage();
    // This start takes folder and code from the settings instead of startOn. The order c, a, b
    // follows neither name nor creation, so it has to come from the file in the folder.
    Save_Setting("UserDef", "Path", folder);
    Save_Setting("UserDef", "swOrd", "F");
    QVERIFY(again.start());
    QCOMPARE(again.rows(), mine);
    QVERIFY(again.window->mnuOrdFree->isChecked());
}

void ListOrderTest::titleOrderComesBackWithoutReadingTags()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/titles";
    const QString other = h.env.scratch() + "/elsewhere";
    writeTitled(folder, {{"1.mp3", "Charlie"}, {"2.mp3", "alpha"}, {"3.mp3", "Bravo"}});
    MainWindowHarness::makeFiles(other, {"z.mp3"});
    h.startOn(folder, "A");

    h.window->mnuOrdTitle->trigger();
    // Upper and lower case count as equal: alpha, Bravo, Charlie. A comparison by character code
    // would put alpha last and give 3, 1, 2.
    const QStringList byTitle{"2.mp3", "3.mp3", "1.mp3"};
    QCOMPARE(h.rows(), byTitle);
    QVERIFY(h.window->mnuOrdTitle->isChecked());
    QVERIFY(!h.window->ProgressBar1->isVisible());

    QVERIFY(h.window->Dir1->setPath(other));
    // Were the tags read again, these new titles would give another order.
    writeTitled(folder, {{"1.mp3", "A first"}, {"2.mp3", "Z last"}, {"3.mp3", "M middle"}});
    // Sorting by the new titles would give 1, 3, 2.
    QVERIFY(h.window->Dir1->setPath(folder));
    QCOMPARE(h.rows(), byTitle);
}

void ListOrderTest::newFileFollowsTheStoredRows()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/stored";
    const QString other = h.env.scratch() + "/away";
    MainWindowHarness::makeFiles(folder, {"b.mp3", "c.mp3", "d.mp3"});
    MainWindowHarness::makeFiles(other, {"z.mp3"});
    h.startOn(folder, "A");
    moveCurrentRow(h, 3, 1); // d, b, c
    QVERIFY(h.window->Dir1->setPath(other));
    // By name this file would come first. The stored order does not know it, so it goes after the
    // three stored rows.
    MainWindowHarness::makeFiles(folder, {"a.mp3"});
    QVERIFY(h.window->Dir1->setPath(folder));
    QCOMPARE(h.rows(), QStringList({"d.mp3", "b.mp3", "c.mp3", "a.mp3"}));
    // Each row shows the data of its own file.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(h.cellText(i, 1), QString("4 bytes"));
}

void ListOrderTest::tagValueWithSeparatorTextKeepsNames()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/separator";
    // Two titles hold separator-like text followed by another file's name. If file names were cut
    // out of a joined "title, separator, name" text at the wrong place, x.mp3 would turn into
    // y.mp3.
    writeTitled(folder, {{"x.mp3", "b-.vardel.-y.mp3"}, {"y.mp3", "a -\\- z.mp3"}, {"z.mp3", ""}});
    h.startOn(folder, "A");
    h.window->mnuOrdTitle->trigger();
    // An empty title sorts before any other, then "a", then "b".
    QCOMPARE(h.rows(), QStringList({"z.mp3", "y.mp3", "x.mp3"}));
    for (const QString& name : h.rows())
        QVERIFY(QFile::exists(folder + "/" + name));
}

void ListOrderTest::sortDialogShowsAndAppliesTheOrder()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/dialog";
    // The file that is later by name is the smaller one, 1 byte against 5, so name order and size
    // order differ.
    MainWindowHarness::makeFiles(folder, {"b.mp3"}, "1");
    MainWindowHarness::makeFiles(folder, {"a.mp3"}, "12345");
    h.startOn(folder, "A");
    h.window->mnuOrdAlbum->trigger();

    QString selected;
    // The queued function runs while the click on cmdSort below is being handled, with the dialog
    // open. It has to end the dialog itself, and its return value serves as the dialog's result.
    // The cast holds only because cmdSort opens a frmSort.
    h.dialogAnswers.append([&](QDialog& d) {
        auto& sort = static_cast<frmSort&>(d);
        selected = sort.chosenCode();
        sort.CmdCancel->click();
        return d.result();
    });
    h.window->cmdSort->click();
    QCOMPARE(selected, QString("B"));
    // Cancel leaves the album order as it was.
    QCOMPARE(programState().SortCode, QString("B"));

    h.dialogAnswers.append([](QDialog& d) {
        auto& sort = static_cast<frmSort&>(d);
        sort.OptSize->setChecked(true);
        sort.Cmdok->click();
        return d.result();
    });
    h.window->cmdSort->click();
    QCOMPARE(programState().SortCode, QString("S"));
    QCOMPARE(h.rows(), QStringList({"b.mp3", "a.mp3"}));
    QVERIFY(h.window->mnuOrdSize->isChecked());
}

void ListOrderTest::sortMenuSortsAndChecksItsEntry()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/menu";
    MainWindowHarness::makeFiles(folder, {"B.mp3", "a.mp3", "c.flac.mp3"});
    h.startOn(folder, "S");
    h.window->mnuOrdName->trigger();
    // Case is ignored here too; by character code B.mp3 would come before a.mp3.
    QCOMPARE(h.rows(), QStringList({"a.mp3", "B.mp3", "c.flac.mp3"}));
    // Counting over the whole menu shows that the entry of the starting order lost its check, not
    // only that the new one got it.
    int checked = 0;
    for (const auto& [action, code] : h.window->sortMenuEntries())
        checked += action->isChecked() ? 1 : 0;
    QCOMPARE(checked, 1);
    QVERIFY(h.window->mnuOrdName->isChecked());
}

void ListOrderTest::closingWindowStopsATagSort()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/stop";
    writeTitled(folder, {{"1.mp3", "Zulu"}, {"2.mp3", "Alpha"}, {"3.mp3", "Mike"}});
    h.startOn(folder, "A");
    h.checkRow(0);
    // The window closes as soon as the sort lets events run.
    QTimer::singleShot(0, h.window.get(), [&h] { h.window->close(); });
    h.window->mnuOrdTitle->trigger();
    // A sort cut short changes nothing: by title the rows would be 2, 3, 1, but name order, check
    // mark and menu entry stay as before.
    QCOMPARE(h.rows(), QStringList({"1.mp3", "2.mp3", "3.mp3"}));
    QCOMPARE(h.checkedRows(), QStringList({"1.mp3"}));
    QVERIFY(!h.window->mnuOrdTitle->isChecked());
    QVERIFY(!h.window->ProgressBar1->isVisible());
    // Closing in the middle of a sort must still end the program once, not twice and not never.
    QCOMPARE(h.processEnds, 1);
}

namespace {
// Gives the stored names one per line, or an empty list if the file cannot be opened. The file
// ends with a line break, so "c\r\na\r\n" splits into c, a and an empty text; that last one is
// dropped.
QStringList orderFileLines(const QString& folder)
{
    QFile f(folder + "/vardel_x.txt");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

void ListOrderTest::rowsListedAgainDuringASortKeepTheirOrder()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/relisted";
    writeTitled(folder, {{"1.mp3", "Zulu"}, {"2.mp3", "Alpha"}, {"3.mp3", "Mike"}});
    h.startOn(folder, "A");
    // The rows are listed anew (in another order) the first time the sort lets events run:
    // the order worked out for the old rows must not be laid over the new ones.
    QTimer::singleShot(0, h.window.get(), [&h, folder] {
        // Loading from inside the running sort replaces the rows it started with. The names are
        // the same and so is their number, so a check of the count alone would not notice the
        // change.
        const ReadRights rights;
        h.window->rows->load({ListedFile(folder, "3.mp3", rights), ListedFile(folder, "1.mp3", rights),
                              ListedFile(folder, "2.mp3", rights)});
    });
    h.window->mnuOrdTitle->trigger();
    QCOMPARE(h.rows(), QStringList({"3.mp3", "1.mp3", "2.mp3"}));
    // Without that, the title order applies.
    h.window->mnuOrdTitle->trigger();
    // The timer was a single shot, so this sort runs undisturbed: Alpha, Mike, Zulu.
    QCOMPARE(h.rows(), QStringList({"2.mp3", "3.mp3", "1.mp3"}));
}

void ListOrderTest::closingDuringAReorderSavesAWholeOrder_data()
{
    QTest::addColumn<bool>("moveFirstRowToBottom");
    QTest::newRow("stored order applied on entering") << false;
    QTest::newRow("first row moved to the bottom") << true;
}

void ListOrderTest::closingDuringAReorderSavesAWholeOrder()
{
    QFETCH(bool, moveFirstRowToBottom);
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/many";
    const QString start = h.env.scratch() + "/start";
    QStringList names;
    // Padding to three digits, as in 007.mp3, makes the order by name the same as the order by
    // number.
    for (int i = 1; i <= 600; ++i)
        names.append(QString("%1.mp3").arg(i, 3, 10, QChar('0')));
    MainWindowHarness::makeFiles(folder, names);
    MainWindowHarness::makeFiles(start, {"s.mp3"});
    QStringList reversed = names;
    std::reverse(reversed.begin(), reversed.end());
    {
        // The braces close the file, and so write it out, before the program reads it.
        QFile order(folder + "/vardel_x.txt");
        QVERIFY(order.open(QIODevice::WriteOnly));
        order.write((reversed.join("\r\n") + "\r\n").toUtf8());
    }

    h.startOn(moveFirstRowToBottom ? folder : start, "F");
    // In the first case nothing is moved, so moved equals reversed and only that order is
    // accepted. In the second, 600.mp3 goes from the top to the end.
    QStringList moved = reversed;
    if (moveFirstRowToBottom) {
        QCOMPARE(h.rows(), reversed);
        h.clickRow(0);
        moved.append(moved.takeFirst());
    }

    // The window closes the first time events run once the folder's rows are listed,
    // while the order is still being worked on.
    bool closedDuringReorder = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The timer fires each time events run, perhaps before the folder is listed, so it waits
        // for all 600 rows. Once the window is hidden it does not close it again.
        if (h.window->rows->count() == 600 && h.window->isVisible()) {
            closedDuringReorder = true;
            h.window->close();
        }
    });
    watch.start();
    if (moveFirstRowToBottom)
        h.window->cmdMoveBottom->click();
    else
        QVERIFY(h.window->Dir1->setPath(folder));
    watch.stop();

    // Guards the test itself: if no events ran during the reorder, the checks below would say
    // nothing about closing in the middle of one.
    QVERIFY(closedDuringReorder);
    QCOMPARE(h.processEnds, 1);
    // The order saved is a whole one: the one before the move or the one after it.
    const QStringList saved = orderFileLines(folder);
    // The set drops duplicates, so 600 entries mean 600 different names.
    QCOMPARE(QSet<QString>(saved.begin(), saved.end()).size(), 600);
    QVERIFY2(saved == reversed || saved == moved, qPrintable(saved.mid(0, 3).join(", ")));
}

void ListOrderTest::currentRowFollowsItsFileThroughASort()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/follow";
    MainWindowHarness::makeFiles(folder, {"a.mp3"}, QByteArray(300, 'x'));
    MainWindowHarness::makeFiles(folder, {"b.mp3"}, QByteArray(100, 'x'));
    MainWindowHarness::makeFiles(folder, {"c.mp3"}, QByteArray(200, 'x'));
    MainWindowHarness::makeFiles(folder, {"d.mp3"}, QByteArray(400, 'x'));
    h.startOn(folder, "A");
    h.clickRow(0);
    QCOMPARE(programState().CurrentFileName, QString("a.mp3"));

    h.window->mnuOrdSize->trigger();
    QCOMPARE(h.rows(), QStringList({"b.mp3", "c.mp3", "a.mp3", "d.mp3"}));
    // By size the files are b 100, c 200, a 300, d 400, so the current file a goes from row 1 to
    // row 3.
    QCOMPARE(programState().CurrentRow, 3);
    QCOMPARE(h.focusedRowText(), QString("a.mp3"));
    QVERIFY(h.focusedRowHighlighted());
    // The scroll bar has to follow as well, because it is the control that moves the current row;
    // a stale value would not match the row it acts on.
    QCOMPARE(h.window->ScrPos->value(), 3);

    h.window->cmdMoveDown->click();
    QCOMPARE(h.rows(), QStringList({"b.mp3", "c.mp3", "d.mp3", "a.mp3"}));
    QCOMPARE(programState().CurrentFileName, QString("a.mp3"));
    QCOMPARE(programState().CurrentRow, 4);
    QCOMPARE(h.focusedRowText(), QString("a.mp3"));
    QCOMPARE(h.window->txtFil->text(), QString("a.mp3"));

    // A stored order applied on return follows the file as well.
    h.window->mnuOrdName->trigger();
    QCOMPARE(h.focusedRowText(), QString("a.mp3"));
    QCOMPARE(programState().CurrentRow, 1);
}

void ListOrderTest::moveButtonsInAnEmptyFolderMoveNothing()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/full";
    const QString empty = h.env.scratch() + "/empty";
    const QString later = h.env.scratch() + "/later";
    MainWindowHarness::makeFiles(folder, {"a.mp3", "b.mp3", "c.mp3"});
    MainWindowHarness::makeFiles(later, {"z.mp3", "y.mp3"});
    QDir().mkpath(empty);
    h.startOn(folder, "A");
    // Makes row 2 current first, so that a row number carried over into the empty folder would
    // show.
    h.clickRow(1);

    QVERIFY(h.window->Dir1->setPath(empty));
    QVERIFY(programState().CurrentRow <= 0);
    for (QPushButton* b : {h.window->cmdMoveDown, h.window->cmdMoveTop, h.window->cmdMoveBottom, h.window->cmdMoveUp})
        b->click();
    // A button that acted on a row that is not there would have changed the code to F and could
    // have left an order file behind.
    QCOMPARE(programState().SortCode, QString("A"));
    QVERIFY(!h.window->mnuOrdFree->isChecked());
    QVERIFY(!QFile::exists(empty + "/vardel_x.txt"));

    QVERIFY(h.window->Dir1->setPath(later));
    // The next folder comes in plain name order, untouched by the clicks in the empty one.
    QCOMPARE(h.rows(), QStringList({"y.mp3", "z.mp3"}));
}

void ListOrderTest::unknownStoredCodeReadsAsName()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/unknown";
    MainWindowHarness::makeFiles(folder, {"b.mp3", "a.mp3", "c.mp3"});
    h.startOn(folder, "Z");
    QCOMPARE(programState().SortCode, QString("A"));
    QCOMPARE(h.rows(), QStringList({"a.mp3", "b.mp3", "c.mp3"}));
    QVERIFY(h.window->mnuOrdName->isChecked());
    h.close();
    // The code written back is the one in use, so the unknown letter does not stay in the
    // settings.
    QCOMPARE(Get_Setting("UserDef", "swOrd"), QString("A"));
}

void ListOrderTest::sizeAndDateOrdersGoByTheListedData()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/listed";
    MainWindowHarness::makeFiles(folder, {"a.mp3"}, QByteArray(300, 'x'));
    MainWindowHarness::makeFiles(folder, {"b.mp3"}, QByteArray(100, 'x'));
    MainWindowHarness::makeFiles(folder, {"c.mp3"}, QByteArray(200, 'x'));
    const QDateTime base(QDate(2021, 3, 1), QTime(10, 0), Qt::UTC);
    for (const auto& [name, age] : {std::pair{"a.mp3", 10}, std::pair{"b.mp3", 3000}, std::pair{"c.mp3", 200}}) {
        // Setting the time needs an open file, and ReadWrite keeps the content where WriteOnly
        // would empty it and spoil the sizes.
        QFile f(folder + '/' + name);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(base.addSecs(-age), QFileDevice::FileModificationTime));
    }
    h.startOn(folder, "A");
    h.checkRow(0); // a
    QCOMPARE(h.window->LabCount->text(), QString("3 Files - 1 Selected"));

    // Changed on disk after the list was made: the orders go by what the rows show.
    MainWindowHarness::makeFiles(folder, {"b.mp3"}, QByteArray(500, 'x'));
    QVERIFY(QFile::remove(folder + "/c.mp3"));
    h.window->mnuOrdSize->trigger();
    // The listed sizes 100, 200 and 300 count, and the deleted c.mp3 keeps its row. Sizes read
    // anew would put a (300) before b (500).
    QCOMPARE(h.rows(), QStringList({"b.mp3", "c.mp3", "a.mp3"}));
    QVERIFY(h.window->mnuOrdSize->isChecked());
    QCOMPARE(h.checkedRows(), QStringList({"a.mp3"}));
    QCOMPARE(h.cellText(0, 1), QString("100 bytes"));
    QCOMPARE(h.cellText(2, 1), QString("300 bytes"));
    // Oldest first: b is 3000 seconds before the base time, c 200 and a 10. Rewriting b above made
    // it the newest file on disk, so a fresh look would put it last.
    h.window->mnuOrdDate->trigger();
    QCOMPARE(h.rows(), QStringList({"b.mp3", "c.mp3", "a.mp3"}));
    QVERIFY(h.window->mnuOrdDate->isChecked());
    QCOMPARE(h.checkedRows(), QStringList({"a.mp3"}));

    // Refresh lists the folder as it now is, in the order of the code.
    h.window->mnuOrdSize->trigger();
    h.window->cmdRefr->click();
    // Now the sizes on disk count: a 300, b 500, and c is gone.
    QCOMPARE(h.rows(), QStringList({"a.mp3", "b.mp3"}));
    QCOMPARE(h.cellText(1, 1), QString("500 bytes"));
}

void ListOrderTest::loadPutsTheRowsInOnceInTheirOrder_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("name") << "A" << QStringList{"a.mp3", "b.mp3", "c.mp3"};
    QTest::newRow("size") << "S" << QStringList{"b.mp3", "c.mp3", "a.mp3"};
    // This order differs from both others, so a load that used the wrong code cannot pass by
    // chance.
    QTest::newRow("order file") << "F" << QStringList{"c.mp3", "a.mp3", "b.mp3"};
}

void ListOrderTest::loadPutsTheRowsInOnceInTheirOrder()
{
    QFETCH(QString, code);
    QFETCH(QStringList, expected);
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/once";
    const QString start = h.env.scratch() + "/start";
    MainWindowHarness::makeFiles(start, {"s.mp3"});
    MainWindowHarness::makeFiles(folder, {"a.mp3"}, QByteArray(300, 'x'));
    MainWindowHarness::makeFiles(folder, {"b.mp3"}, QByteArray(100, 'x'));
    MainWindowHarness::makeFiles(folder, {"c.mp3"}, QByteArray(200, 'x'));
    // The order file is there in all three cases but decides the order only with code F. It is
    // never a row itself.
    MainWindowHarness::makeFiles(folder, {"vardel_x.txt"}, "c.mp3\r\na.mp3\r\nb.mp3\r\n");
    // Starting in another folder leaves time to connect the counters before the folder under test
    // is entered.
    h.startOn(start, code);

    // The rows arrive once, already in order: one reset of the list, no reordering.
    QAbstractItemModel* model = h.window->ListInput->model();
    int resets = 0, reorders = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, [&] { ++reorders; });
    QVERIFY(h.window->Dir1->setPath(folder));
    QCOMPARE(h.rows(), expected);
    QCOMPARE(reorders, 0);
    QCOMPARE(resets, 2); // emptied, then filled
    // Entering a folder makes its first row current, which is the right file only if the rows were
    // in order by then.
    QCOMPARE(programState().CurrentFileName, expected.first());
    QCOMPARE(h.focusedRowText(), expected.first());
    QCOMPARE(h.cellText(int(expected.indexOf("b.mp3")), 1), QString("100 bytes"));
}

QTEST_MAIN(ListOrderTest)
#include "list_order_test.moc"
