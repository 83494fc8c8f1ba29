#include "app/program_state.h"
#include "app/settings_store.h"
#include "browse/ui/folder_list_box.h"
#include "order/ui/list_ordering.h"
#include "order/ui/sort_dialog.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
void writeTitled(const QString& folder, const QList<QPair<QString, QString>>& nameAndTitle)
{
    QDir().mkpath(folder);
    for (const auto& [name, title] : nameAndTitle) {
        mp3fixture::Tags tags;
        tags.title = title;
        QVERIFY(mp3fixture::writeMp3(QDir(folder).filePath(name), tags, {}));
    }
}

void moveCurrentRow(MainWindowHarness& h, int from, int to)
{
    h.clickRow(from - 1);
    QCOMPARE(programState().CurrentRow, from);
    h.window->ScrPos->setValue(to);
}
} // namespace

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
};

void ListOrderTest::checkMarksFollowTheirFiles()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/checks";
    MainWindowHarness::makeFiles(folder, {"a.mp3"}, QByteArray(300, 'x'));
    MainWindowHarness::makeFiles(folder, {"b.mp3"}, QByteArray(100, 'x'));
    MainWindowHarness::makeFiles(folder, {"c.mp3"}, QByteArray(200, 'x'));
    h.startOn(folder, "A");
    h.window->ListInput->topLevelItem(0)->setCheckState(0, Qt::Checked); // a
    h.window->ListInput->topLevelItem(2)->setCheckState(0, Qt::Checked); // c

    h.window->mnuOrdSize->trigger();
    QCOMPARE(h.rows(), QStringList({"b.mp3", "c.mp3", "a.mp3"}));
    QCOMPARE(h.checkedRows(), QStringList({"c.mp3", "a.mp3"}));
    QCOMPARE(programState().SortCode, QString("S"));
    // Each row shows its own file's size.
    QCOMPARE(h.window->ListInput->topLevelItem(0)->text(1), QString("100 bytes"));
    QCOMPARE(h.window->ListInput->topLevelItem(2)->text(1), QString("300 bytes"));
}

void ListOrderTest::manualMovesDownAndUp()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/moves";
    MainWindowHarness::makeFiles(folder, {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3", "6.mp3"});
    h.startOn(folder, "A");
    h.window->ListInput->topLevelItem(1)->setCheckState(0, Qt::Checked);

    moveCurrentRow(h, 2, 5);
    QCOMPARE(h.rows(), QStringList({"1.mp3", "3.mp3", "4.mp3", "5.mp3", "2.mp3", "6.mp3"}));
    QCOMPARE(programState().SortCode, QString("F"));
    QVERIFY(h.window->mnuOrdFree->isChecked());
    QVERIFY(!h.window->mnuOrdName->isChecked());
    QCOMPARE(programState().CurrentRow, 5);
    QCOMPARE(programState().CurrentFileName, QString("2.mp3"));
    QCOMPARE(h.window->ListInput->currentItem()->text(0), QString("2.mp3"));
    QCOMPARE(h.checkedRows(), QStringList({"2.mp3"}));

    // Back to the starting order, then 5 to 2.
    h.window->mnuOrdName->trigger();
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
    QCOMPARE(programState().SortCode, QString("A"));

    h.clickRow(2);
    h.window->cmdMoveTop->click();
    QCOMPARE(h.rows(), QStringList({"c.mp3", "a.mp3", "b.mp3", "d.mp3"}));
    QCOMPARE(programState().CurrentRow, 1);
    QVERIFY(h.window->mnuOrdFree->isChecked());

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
    QVERIFY(QFile::exists(folder + "/vardel_x.txt"));
    QVERIFY(h.window->Dir1->setPath(folder));
    QCOMPARE(h.rows(), mine);

    // And across a restart of the program.
    h.close();
    QCOMPARE(Get_Setting("UserDef", "swOrd"), QString("F"));
    MainWindowHarness again;
    again.seedLanguage();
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
    const QStringList byTitle{"2.mp3", "3.mp3", "1.mp3"};
    QCOMPARE(h.rows(), byTitle);
    QVERIFY(h.window->mnuOrdTitle->isChecked());
    QVERIFY(!h.window->ProgressBar1->isVisible());

    QVERIFY(h.window->Dir1->setPath(other));
    // Were the tags read again, these new titles would give another order.
    writeTitled(folder, {{"1.mp3", "A first"}, {"2.mp3", "Z last"}, {"3.mp3", "M middle"}});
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
    MainWindowHarness::makeFiles(folder, {"a.mp3"});
    QVERIFY(h.window->Dir1->setPath(folder));
    QCOMPARE(h.rows(), QStringList({"d.mp3", "b.mp3", "c.mp3", "a.mp3"}));
    // Each row shows the data of its own file.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(h.window->ListInput->topLevelItem(i)->text(1), QString("4 bytes"));
}

void ListOrderTest::tagValueWithSeparatorTextKeepsNames()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/separator";
    writeTitled(folder, {{"x.mp3", "b-.vardel.-y.mp3"}, {"y.mp3", "a -\\- z.mp3"}, {"z.mp3", ""}});
    h.startOn(folder, "A");
    h.window->mnuOrdTitle->trigger();
    QCOMPARE(h.rows(), QStringList({"z.mp3", "y.mp3", "x.mp3"}));
    for (const QString& name : h.rows())
        QVERIFY(QFile::exists(folder + "/" + name));
}

void ListOrderTest::sortDialogShowsAndAppliesTheOrder()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/dialog";
    MainWindowHarness::makeFiles(folder, {"b.mp3"}, "1");
    MainWindowHarness::makeFiles(folder, {"a.mp3"}, "12345");
    h.startOn(folder, "A");
    h.window->mnuOrdAlbum->trigger();

    QString selected;
    h.dialogAnswers.append([&](QDialog& d) {
        auto& sort = static_cast<frmSort&>(d);
        selected = sort.chosenCode();
        sort.CmdCancel->click();
        return d.result();
    });
    h.window->cmdSort->click();
    QCOMPARE(selected, QString("B"));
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
    QCOMPARE(h.rows(), QStringList({"a.mp3", "B.mp3", "c.flac.mp3"}));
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
    h.window->ListInput->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // The window closes as soon as the sort lets events run.
    QTimer::singleShot(0, h.window.get(), [&h] { h.window->close(); });
    h.window->mnuOrdTitle->trigger();
    QCOMPARE(h.rows(), QStringList({"1.mp3", "2.mp3", "3.mp3"}));
    QCOMPARE(h.checkedRows(), QStringList({"1.mp3"}));
    QVERIFY(!h.window->mnuOrdTitle->isChecked());
    QVERIFY(!h.window->ProgressBar1->isVisible());
    QCOMPARE(h.processEnds, 1);
}

QTEST_MAIN(ListOrderTest)
#include "list_order_test.moc"
