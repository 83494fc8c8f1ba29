/*
 * Checks orderRows, which sorts rows by a code letter or moves a single row, and hands the rows
 * back unchanged when it cannot. Most tests build rows with rowsNamed, call orderRows once or more
 * and compare the names in the result. For codes S and D the sizes and times come from files
 * written by makeFile, or from a list of facts passed along with the rows. Two tests change the
 * time zone or the default locale of the whole process and restore it before checking, because a
 * failed check returns immediately.
 */
#include "order/list_collator.h"
#include "order/order_rows.h"
#include "order/sort_keys.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <utility>

using Sizes = QList<qint64>;
using Ages = QList<int>;

namespace {

// The list of marks may be shorter than the names; rows past its end are unchecked.
QList<ListRow> rowsNamed(const QStringList& names, const QList<bool>& checks = {})
{
    QList<ListRow> rows;
    for (qsizetype i = 0; i < names.size(); ++i)
        rows.append({names.at(i), i < checks.size() && checks.at(i)});
    return rows;
}

QStringList namesOf(const QList<ListRow>& rows)
{
    QStringList names;
    for (const ListRow& row : rows)
        names.append(row.name);
    return names;
}

// A file of `size` bytes last modified `age` seconds before a fixed moment.
bool makeFile(const QString& path, qint64 size, int age)
{
    QFile f(path);
    // The flush has to come before the time is set. Bytes still buffered would be written when the
    // file closes, and that would move the modification time to the present.
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(size, 'x')) != size || !f.flush())
        return false;
    const QDateTime base(QDate(2020, 6, 1), QTime(12, 0, 0), Qt::UTC);
    // A larger age means an older file. The fixed base keeps the times independent of when the
    // test runs.
    return f.setFileTime(base.addSecs(-age), QFileDevice::FileModificationTime);
}

// Names start at 1, so in a fresh list each name equals its row number and a result can be read as
// a list of former rows.
QStringList numbered(int count)
{
    QStringList names;
    names.reserve(count);
    for (int i = 1; i <= count; ++i)
        names.append(QString::number(i));
    return names;
}

} // namespace

class OrderRowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fileOrders_data();
    void fileOrders();
    void dateOrderIsTimeOrderWhenClocksGoBack();
    void nameOrderIgnoresCaseInEveryLocale_data();
    void nameOrderIgnoresCaseInEveryLocale();
    void manualMove_data();
    void manualMove();
    void checkMarksFollowTheirFiles_data();
    void checkMarksFollowTheirFiles();
    void rowsStayWhenNotOrdered_data();
    void rowsStayWhenNotOrdered();
    void emptyList();
    void stopBeforeAnyWork();
    void personalOrderBeyondFiveDigits();
    void sizesAndTimesFromTheList_data();
    void sizesAndTimesFromTheList();
    void descending_data();
    void descending();
};

void OrderRowsTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Sizes and ages may be left empty where the code does not depend on them; fileOrders then makes
// one-byte files of age 0.
void OrderRowsTest::fileOrders_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Sizes>("sizes");
    QTest::addColumn<Ages>("ages");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("A: letter case ignored")
        << "A" << QStringList{"b.mp3", "C.mp3", "A.mp3", "a2.mp3"} << Sizes{} << Ages{}
        << QStringList{"A.mp3", "a2.mp3", "b.mp3", "C.mp3"};
    // Digits compare one character at a time, so 10 comes before 9.
    QTest::newRow("A: numbers as text")
        << "A" << QStringList{"10.mp3", "9.mp3", "1.mp3"} << Sizes{} << Ages{}
        << QStringList{"1.mp3", "10.mp3", "9.mp3"};
    // The extensions ab, flac and mp3 decide first. MP3 and mp3 count as equal, so the names put
    // a.MP3 before b.mp3.
    QTest::newRow("E: extension field, then name")
        << "E" << QStringList{"b.mp3", "a.flac", "c.ab", "a.MP3"} << Sizes{} << Ages{}
        << QStringList{"c.ab", "a.flac", "a.MP3", "b.mp3"};
    // As bare text 1000 would come before 999, because 1 is less than 9.
    QTest::newRow("S: 999 bytes before 1000")
        << "S" << QStringList{"big.mp3", "small.mp3", "empty.mp3"} << Sizes{1000, 999, 0} << Ages{}
        << QStringList{"empty.mp3", "small.mp3", "big.mp3"};
    QTest::newRow("S: equal sizes by name")
        << "S" << QStringList{"b.mp3", "c.mp3", "a.mp3"} << Sizes{5, 4, 5} << Ages{}
        << QStringList{"c.mp3", "a.mp3", "b.mp3"};
    // The ages are 10 seconds, 400 days and 61 seconds, and the greatest age comes first.
    QTest::newRow("D: oldest first")
        << "D" << QStringList{"new.mp3", "old.mp3", "mid.mp3"} << Sizes{} << Ages{10, 86400 * 400, 61}
        << QStringList{"old.mp3", "mid.mp3", "new.mp3"};
    QTest::newRow("D: same second by name")
        << "D" << QStringList{"b.mp3", "a.mp3", "c.mp3"} << Sizes{} << Ages{5, 5, 9}
        << QStringList{"c.mp3", "a.mp3", "b.mp3"};
    QTest::newRow("F: plain keeps the order as it is")
        << "F" << QStringList{"z.mp3", "a.mp3", "m.mp3"} << Sizes{} << Ages{}
        << QStringList{"z.mp3", "a.mp3", "m.mp3"};
}

void OrderRowsTest::fileOrders()
{
    QFETCH(QString, code);
    QFETCH(QStringList, names);
    QFETCH(Sizes, sizes);
    QFETCH(Ages, ages);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    for (qsizetype i = 0; i < names.size(); ++i)
        QVERIFY(makeFile(dir.filePath(names.at(i)), i < sizes.size() ? sizes.at(i) : 1,
                         i < ages.size() ? ages.at(i) : 0));

    // Two zero rows and an empty name mean that no single row is being moved, so movedToRow must
    // come back as 0.
    const OrderResult result = orderRows(code, rowsNamed(names), dir.path(), 0, 0, "");
    QVERIFY(result.completed);
    QVERIFY(!result.stopped);
    QCOMPARE(result.movedToRow, 0);
    QCOMPARE(namesOf(result.rows), expected);
}

// The two files are 40 minutes apart, but the later one shows the earlier local time, 02:10
// against 02:30. Sorting by local clock text would give a.mp3 first, and so would sorting by name;
// only true time order puts b.mp3 first.
void OrderRowsTest::dateOrderIsTimeOrderWhenClocksGoBack()
{
    // Central European time: on 31 October 2021 the local hour 02:00-03:00 came twice.
    const QByteArray previousZone = qgetenv("TZ");
    // The rule is written out in full, so the test needs no time zone database: one hour ahead of
    // UTC, summer time from the last Sunday of March to the last Sunday of October.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // Makes the C library read TZ again; it is called a second time after the old value is back.
    tzset();
    QTemporaryDir dir;
    const QDateTime first(QDate(2021, 10, 31), QTime(0, 30), Qt::UTC);   // 02:30 summer time
    const QDateTime second(QDate(2021, 10, 31), QTime(1, 10), Qt::UTC);  // 02:10 winter time
    bool made = true;
    // Failures are collected in made and not checked inside the loop, because returning from here
    // would leave the changed time zone in force.
    for (const auto& [name, when] : {std::pair{QString("a.mp3"), second}, std::pair{QString("b.mp3"), first}}) {
        QFile f(dir.filePath(name));
        made = made && f.open(QIODevice::WriteOnly)
               && f.setFileTime(when, QFileDevice::FileModificationTime);
    }
    // Taken while the zone is in force and checked further down. It proves that the zone really
    // took effect, without which the order would prove nothing.
    const QString firstLocal = first.toLocalTime().toString("HH:mm");
    const OrderResult result = orderRows("D", rowsNamed({"a.mp3", "b.mp3"}), dir.path(), 0, 0, "");
    if (previousZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previousZone);
    tzset();

    QVERIFY(made);
    QCOMPARE(firstLocal, QString("02:30"));
    QVERIFY(result.completed);
    QCOMPARE(namesOf(result.rows), (QStringList{"b.mp3", "a.mp3"}));
}

void OrderRowsTest::nameOrderIgnoresCaseInEveryLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("it_IT") << QLocale(QLocale::Italian, QLocale::Italy);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
}

// Plain character codes put capitals first and would give Ab, B2, aa, b. The expected order has to
// hold under each locale of the table, the C locale included.
void OrderRowsTest::nameOrderIgnoresCaseInEveryLocale()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    const OrderResult result =
        orderRows("A", rowsNamed({"b.mp3", "Ab.mp3", "B2.mp3", "aa.mp3"}), "/nowhere", 0, 0, "");
    // Restored before the checks, so that a failure does not leave the next test with another
    // locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(result.completed);
    QCOMPARE(namesOf(result.rows), (QStringList{"aa.mp3", "Ab.mp3", "b.mp3", "B2.mp3"}));
}

// Rows count from 1, and toRow is the place the row holds after the move. Moving 2 down to 5
// shifts rows 3 to 5 up by one; moving 5 up to 2 shifts rows 2 to 4 down by one.
void OrderRowsTest::manualMove_data()
{
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("2 down to 5") << 2 << 5 << QStringList{"1", "3", "4", "5", "2", "6"};
    QTest::newRow("5 up to 2") << 5 << 2 << QStringList{"1", "5", "2", "3", "4", "6"};
    QTest::newRow("third to the top") << 3 << 1 << QStringList{"3", "1", "2", "4", "5", "6"};
    QTest::newRow("first to the bottom") << 1 << 6 << QStringList{"2", "3", "4", "5", "6", "1"};
    QTest::newRow("down one") << 4 << 5 << QStringList{"1", "2", "3", "5", "4", "6"};
    QTest::newRow("onto itself") << 4 << 4 << QStringList{"1", "2", "3", "4", "5", "6"};
}

void OrderRowsTest::manualMove()
{
    QFETCH(int, fromRow);
    QFETCH(int, toRow);
    QFETCH(QStringList, expected);

    // Moves do not look at the files, and do not sort by name: the rows are in no name order.
    const QStringList names = numbered(6);
    // The name passed has to be the one standing at fromRow, otherwise the move is refused, as
    // rowsStayWhenNotOrdered shows. The index is one less because lists count from 0.
    const OrderResult result =
        orderRows("F", rowsNamed(names), "/nowhere", fromRow, toRow, names.at(fromRow - 1));
    QVERIFY(result.completed);
    QCOMPARE(namesOf(result.rows), expected);
    QCOMPARE(result.movedToRow, toRow);
    QCOMPARE(result.rows.at(toRow - 1).name, names.at(fromRow - 1));
}

void OrderRowsTest::checkMarksFollowTheirFiles_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("toRow");

    QTest::newRow("A") << "A" << 0 << 0;
    QTest::newRow("E") << "E" << 0 << 0;
    QTest::newRow("S") << "S" << 0 << 0;
    QTest::newRow("D") << "D" << 0 << 0;
    QTest::newRow("F plain") << "F" << 0 << 0;
    QTest::newRow("F move") << "F" << 1 << 4;
}

void OrderRowsTest::checkMarksFollowTheirFiles()
{
    QFETCH(QString, code);
    QFETCH(int, fromRow);
    QFETCH(int, toRow);

    // Every order below moves rows: reverse names, sizes and ages against the list order.
    const QStringList names{"d.wav", "c.ogg", "b.mp3", "a.flac"};
    const QList<bool> checks{true, false, false, true};
    QTemporaryDir dir;
    for (int i = 0; i < 4; ++i)
        QVERIFY(makeFile(dir.filePath(names.at(i)), 10 - i, 100 * i));

    const QList<ListRow> before = rowsNamed(names, checks);
    const OrderResult result =
        orderRows(code, before, dir.path(), fromRow, toRow, fromRow > 0 ? names.at(fromRow - 1) : "");
    QVERIFY(result.completed);
    // Guards the test itself: if no row had moved, marks in the right place would mean nothing.
    // Only the plain personal order is meant to leave the rows alone.
    if (code != "F" || fromRow > 0)
        QVERIFY(namesOf(result.rows) != names);
    QCOMPARE(result.rows.size(), before.size());
    for (const ListRow& row : before) {
        // Rows are found again by name, which works because the four names differ.
        const auto it = std::find_if(result.rows.cbegin(), result.rows.cend(),
                                     [&](const ListRow& r) { return r.name == row.name; });
        QVERIFY2(it != result.rows.cend(), qPrintable(row.name));
        QCOMPARE(it->checked, row.checked);
    }
}

// The last column shows what a refused call reports: fromRow when it is a row of the list,
// otherwise 0. A refused move from row 2 to row 4 of three rows reports 2, and a move from row 4
// reports 0.
void OrderRowsTest::rowsStayWhenNotOrdered_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<QString>("movedName");
    QTest::addColumn<bool>("missingFile");
    QTest::addColumn<int>("movedToRow");

    QTest::newRow("unknown code") << "Z" << 0 << 0 << "" << false << 0;
    QTest::newRow("empty code") << "" << 0 << 0 << "" << false << 0;
    QTest::newRow("lower-case code") << "a" << 0 << 0 << "" << false << 0;
    // One file whose size cannot be read gives up the whole sort; no partly sorted list is
    // returned.
    QTest::newRow("S with a vanished file") << "S" << 0 << 0 << "" << true << 0;
    QTest::newRow("D with a vanished file") << "D" << 0 << 0 << "" << true << 0;
    // Row 1 holds c.mp3 and not b.mp3, so the caller's idea of the list no longer fits and the row
    // must stay.
    QTest::newRow("move of another file than named") << "F" << 1 << 3 << "b.mp3" << false << 1;
    QTest::newRow("move from beyond the list") << "F" << 4 << 1 << "x.mp3" << false << 0;
    QTest::newRow("move to beyond the list") << "F" << 2 << 4 << "b.mp3" << false << 2;
    QTest::newRow("target without a moved row") << "F" << 0 << 2 << "" << false << 0;
}

void OrderRowsTest::rowsStayWhenNotOrdered()
{
    QFETCH(QString, code);
    QFETCH(int, fromRow);
    QFETCH(int, toRow);
    QFETCH(QString, movedName);
    QFETCH(bool, missingFile);
    QFETCH(int, movedToRow);

    const QStringList names{"c.mp3", "b.mp3", "a.mp3"};
    QTemporaryDir dir;
    for (const QString& name : names)
        QVERIFY(makeFile(dir.filePath(name), 3, 0));
    if (missingFile)
        QVERIFY(QFile::remove(dir.filePath("b.mp3")));

    const QList<ListRow> before = rowsNamed(names, {true, false, true});
    const OrderResult result = orderRows(code, before, dir.path(), fromRow, toRow, movedName);
    QVERIFY(!result.completed);
    // Being refused is not being stopped: stopped is kept for a progress callback that returns
    // false.
    QVERIFY(!result.stopped);
    QCOMPARE(result.rows, before);
    QCOMPARE(result.movedToRow, movedToRow);
}

// With no rows there is nothing to read, so even S and D complete although the folder does not
// exist.
void OrderRowsTest::emptyList()
{
    for (const char* code : {"F", "A", "E", "S", "D"}) {
        const OrderResult result = orderRows(code, {}, "/nowhere", 0, 0, "");
        QVERIFY2(result.completed, code);
        QVERIFY(result.rows.isEmpty());
    }
}

void OrderRowsTest::stopBeforeAnyWork()
{
    const QList<ListRow> before = rowsNamed({"b.mp3", "a.mp3"});
    QList<QPair<int, int>> calls;
    // The callback is asked once before sorting, with 0 rows done out of 2. Its false answer
    // leaves the rows in their old order.
    const OrderResult result = orderRows("A", before, "/nowhere", 0, 0, "", [&](int done, int total) {
        calls.append({done, total});
        return false;
    });
    QVERIFY(result.stopped);
    QVERIFY(!result.completed);
    QCOMPARE(result.rows, before);
    QCOMPARE(calls, (QList<QPair<int, int>>{{0, 2}}));

    calls.clear();
    // The same list with a callback that agrees. It is sorted this time, and still after a single
    // call.
    const OrderResult going = orderRows("A", before, "/nowhere", 0, 0, "", [&](int done, int total) {
        calls.append({done, total});
        return true;
    });
    QVERIFY(going.completed);
    QCOMPARE(namesOf(going.rows), (QStringList{"a.mp3", "b.mp3"}));
    QCOMPARE(calls, (QList<QPair<int, int>>{{0, 2}}));
}

void OrderRowsTest::personalOrderBeyondFiveDigits()
{
    const int count = 100050;
    const QStringList names = numbered(count);
    const QList<ListRow> rows = rowsNamed(names);

    // Moves the last row up to row 2. Positions above 99999 take six digits, and if they were
    // compared as text 100000 would come before 99999.
    const OrderResult up = orderRows("F", rows, "/nowhere", count, 2, names.last());
    QVERIFY(up.completed);
    QCOMPARE(up.movedToRow, 2);
    QStringList expected = names;
    // The list's own move counts from 0, so row 2 is index 1 here and row count - 1 is index count
    // - 2 further down.
    expected.move(count - 1, 1);
    QCOMPARE(namesOf(up.rows), expected);

    // The opposite direction: the first row goes down to the last row but one, and each row it
    // passes moves up by one.
    const OrderResult down = orderRows("F", rows, "/nowhere", 1, count - 1, names.first());
    QVERIFY(down.completed);
    QCOMPARE(down.movedToRow, count - 1);
    expected = names;
    expected.move(0, count - 2);
    QCOMPARE(namesOf(down.rows), expected);

    const OrderResult plain = orderRows("F", rows, "/nowhere", 0, 0, "");
    QCOMPARE(namesOf(plain.rows), names);
}

void OrderRowsTest::sizesAndTimesFromTheList_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QStringList>("expected");
    const QStringList names{"b.mp3", "c.mp3", "a.mp3", "d.mp3"};
    // Sizes of different digit counts, one beyond ten digits, order as numbers.
    QTest::newRow("S by size") << "S" << QList<qint64>{1000, 999, 10'000'000'000LL, 0}
                               << QList<qint64>{0, 0, 0, 0} << QStringList{"d.mp3", "c.mp3", "b.mp3", "a.mp3"};
    QTest::newRow("S ties by name") << "S" << QList<qint64>{7, 7, 7, 1} << QList<qint64>{0, 0, 0, 0}
                                    << QStringList{"d.mp3", "a.mp3", "b.mp3", "c.mp3"};
    // 1965 (before 1970), 2001, 2001 one second later, 2038 and beyond.
    QTest::newRow("D by time") << "D" << QList<qint64>{0, 0, 0, 0}
                               << QList<qint64>{978307201, -157766400, 978307200, 2200000000LL}
                               << QStringList{"c.mp3", "a.mp3", "b.mp3", "d.mp3"};
    QTest::newRow("D ties by name") << "D" << QList<qint64>{0, 0, 0, 0} << QList<qint64>{5, 5, 5, 5}
                                    << QStringList{"a.mp3", "b.mp3", "c.mp3", "d.mp3"};
}

void OrderRowsTest::sizesAndTimesFromTheList()
{
    QFETCH(QString, code);
    QFETCH(QList<qint64>, sizes);
    QFETCH(QList<qint64>, times);
    QFETCH(QStringList, expected);
    const QStringList names{"b.mp3", "c.mp3", "a.mp3", "d.mp3"};
    // The files on disk say otherwise (and one is gone): what the list knows counts.
    QTemporaryDir dir;
    // Stops one short, so d.mp3 has no file. A sort that looked at the disk would fail on it or
    // follow the sizes 10, 9 and 8 made here.
    for (qsizetype i = 0; i + 1 < names.size(); ++i)
        QVERIFY(makeFile(dir.filePath(names.at(i)), 10 - i, int(i)));
    // Facts are matched to rows by index, so both lists need the same length and order.
    QList<RowFileFacts> facts;
    for (qsizetype i = 0; i < names.size(); ++i)
        facts.append({sizes.at(i), times.at(i)});
    const QList<ListRow> rows = rowsNamed(names, {true, false, false, true});

    // The empty braces pass no progress callback, so nothing can stop this sort.
    const OrderResult result = orderRows(code, rows, dir.path(), 0, 0, "", {}, &facts);
    QVERIFY(result.completed);
    QCOMPARE(namesOf(result.rows), expected);
    QCOMPARE(result.order.size(), rows.size());
    // order tells for each new row which old row it came from. For the first S case it is 3, 1, 0,
    // 2: d.mp3, formerly at index 3, now leads.
    for (qsizetype i = 0; i < rows.size(); ++i)
        QCOMPARE(result.rows.at(i), rows.at(result.order.at(i)));

    // The same order as the key texts give, compared one after the other.
    const ListCollator collator;
    // One width for all sizes, taken from the largest. With differing widths the texts would not
    // compare as numbers.
    const int width = sizeKeyWidth(sizes);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const qsizetype a = result.order.at(i - 1), b = result.order.at(i);
        const QString ka = code == "S" ? sizeKey(sizes.at(a), width)
                                       : dateKey(QDateTime::fromSecsSinceEpoch(times.at(a), Qt::UTC));
        const QString kb = code == "S" ? sizeKey(sizes.at(b), width)
                                       : dateKey(QDateTime::fromSecsSinceEpoch(times.at(b), Qt::UTC));
        // Neighbours with equal keys are allowed, as in the two tie cases, where the name decides.
        // The message shows both keys.
        QVERIFY2(collator.compare(ka, kb) <= 0, qPrintable(ka + " / " + kb));
    }
}

void OrderRowsTest::descending_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    // Largest first; equal values keep their name order, as in the rising sort.
    QTest::newRow("S down, ties by name") << "S" << QList<qint64>{7, 1, 7, 9, 7}
                                          << QStringList{"c.mp3", "x.mp3", "a.mp3", "y.mp3", "b.mp3"}
                                          << QStringList{"y.mp3", "a.mp3", "b.mp3", "c.mp3", "x.mp3"};
    QTest::newRow("A down") << "A" << QList<qint64>{1, 1, 1} << QStringList{"b.mp3", "C.mp3", "a.mp3"}
                            << QStringList{"C.mp3", "b.mp3", "a.mp3"};
    // Personal order has no direction.
    QTest::newRow("F stays") << "F" << QList<qint64>{1, 1, 1} << QStringList{"b.mp3", "c.mp3", "a.mp3"}
                             << QStringList{"b.mp3", "c.mp3", "a.mp3"};
}

void OrderRowsTest::descending()
{
    QFETCH(QString, code);
    QFETCH(QList<qint64>, sizes);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QList<RowFileFacts> facts;
    // The time is left at 0 because none of the codes tested here sorts by date.
    for (qint64 size : sizes)
        facts.append({size, 0});
    // The folder does not exist, so the sizes can only come from the facts.
    const OrderResult result =
        orderRows(code, rowsNamed(names), "/nowhere", 0, 0, "", {}, &facts, SortDirection::Descending);
    QVERIFY(result.completed);
    QCOMPARE(namesOf(result.rows), expected);
}

QTEST_GUILESS_MAIN(OrderRowsTest)
#include "order_rows_test.moc"
