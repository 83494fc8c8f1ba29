/*
 * Checks the helpers behind the sort: which group a code letter belongs to, the text keys built
 * for extension, size, date and track, and the row positions for a personal move. Numeric keys are
 * padded with zeros to a common width chosen from the whole list, so that comparing them as text
 * gives number order. Every case works on plain values, with no files and no shared state, and
 * each _data slot supplies the table for the slot of the same name.
 */
#include "order/sort_codes.h"
#include "order/sort_keys.h"

#include <QTest>

using Positions = QList<qsizetype>;

class SortKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codeGroups_data();
    void codeGroups();
    void extensionField_data();
    void extensionField();
    void sizeKey_data();
    void sizeKey();
    void sizeKeysOrderAsNumbers();
    void dateKey_data();
    void dateKey();
    void trackKey_data();
    void trackKey();
    void personalPositions_data();
    void personalPositions();
};

void SortKeysTest::codeGroups_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("sortCode");
    QTest::addColumn<bool>("storedOrder");
    QTest::addColumn<bool>("tag");

    QTest::newRow("F personal") << "F" << true << true << false;
    QTest::newRow("A name") << "A" << true << false << false;
    QTest::newRow("E extension") << "E" << true << false << false;
    QTest::newRow("S size") << "S" << true << false << false;
    QTest::newRow("D date") << "D" << true << false << false;
    // These seven codes belong to all three groups at once; the letter itself serves as the row's
    // name.
    for (const char* code : {"T", "H", "B", "Y", "G", "C", "K"})
        QTest::newRow(code) << QString::fromLatin1(code) << true << true << true;
    // The empty code is the one case that is in stored order without being a sort code, so neither
    // group contains the other.
    QTest::newRow("empty belongs to stored order only") << "" << false << true << false;
    QTest::newRow("lower case is no code") << "t" << false << false << false;
    // A plain substring search in a comma-separated list of codes would accept this text and the
    // next. A code has to match as a whole.
    QTest::newRow("comma of the group's text") << "," << false << false << false;
    QTest::newRow("part of the group's text") << "F,T" << false << false << false;
    QTest::newRow("two letters") << "TH" << false << false << false;
    QTest::newRow("unknown letter") << "Z" << false << false << false;
}

void SortKeysTest::codeGroups()
{
    QFETCH(QString, code);
    QFETCH(bool, sortCode);
    QFETCH(bool, storedOrder);
    QFETCH(bool, tag);
    QCOMPARE(isSortCode(code), sortCode);
    QCOMPARE(isStoredOrderCode(code), storedOrder);
    QCOMPARE(isTagCode(code), tag);
}

// The expected fields follow one pattern: trim blanks, take the last four characters, and keep
// what follows the first dot in them, if there is one. Blanks then fill up to four characters, but
// never more than two are added, so b gets two and ends at three characters.
void SortKeysTest::extensionField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");

    QTest::newRow("three letters get one space") << "a.mp3" << "mp3 ";
    QTest::newRow("upper case kept") << "Song.MP3" << "MP3 ";
    // The last four characters are flac, without a dot, so all four are kept and nothing is added.
    QTest::newRow("four letters, no dot in the last four") << "a.flac" << "flac";
    QTest::newRow("one letter gets two spaces") << "a.b" << "b  ";
    QTest::newRow("two letters get two spaces") << "a.cd" << "cd  ";
    QTest::newRow("no extension: last four") << "noext" << "oext";
    QTest::newRow("short name without dot") << "ab" << "ab  ";
    QTest::newRow("blanks around are trimmed first") << " x.mp3 " << "mp3 ";
    QTest::newRow("only blanks are trimmed") << "a.mp\t" << "mp\t ";
    // The last four characters are .b.c and the cut is at the first dot, which leaves b.c and one
    // blank.
    QTest::newRow("only what follows the first dot") << "a.b.c" << "b.c ";
    QTest::newRow("trailing dot") << "song." << "  ";
    QTest::newRow("empty") << "" << "  ";
}

void SortKeysTest::extensionField()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    // The leading colons are needed because the slot has the same name and would hide the free
    // function inside the class. The other tests named after their function do the same.
    QCOMPARE(::extensionField(name), field);
}

void SortKeysTest::sizeKey_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("key");

    QTest::newRow("zero") << qint64(0) << 10 << "0000000000";
    QTest::newRow("999") << qint64(999) << 10 << "0000000999";
    QTest::newRow("1000") << qint64(1000) << 10 << "0000001000";
    QTest::newRow("ten digits") << qint64(9999999999) << 10 << "9999999999";
    QTest::newRow("wider width") << qint64(999) << 11 << "00000000999";
    // The width is a minimum: a longer number keeps all its digits, since cutting it would change
    // its order.
    QTest::newRow("never cut") << qint64(12345678901) << 10 << "12345678901";
}

void SortKeysTest::sizeKey()
{
    QFETCH(qint64, size);
    QFETCH(int, width);
    QFETCH(QString, key);
    QCOMPARE(::sizeKey(size, width), key);
}

void SortKeysTest::sizeKeysOrderAsNumbers()
{
    // Ten is the least width, even for an empty list. Only a larger number widens it.
    QCOMPARE(sizeKeyWidth({}), 10);
    QCOMPARE(sizeKeyWidth({0, 999, 9999999999}), 10);
    // A file of 10 GB or more widens every key of the sort, so text order stays size order.
    const QList<qint64> sizes{9999999999, 12345678901, 5};
    const int width = sizeKeyWidth(sizes);
    QCOMPARE(width, 11);
    QVERIFY(::sizeKey(5, width) < ::sizeKey(9999999999, width));
    // Without the common width the text 9999999999 would come after 12345678901. Padded to eleven
    // digits it starts with 0 and comes before.
    QVERIFY(::sizeKey(9999999999, width) < ::sizeKey(12345678901, width));
}

// The fields run from year to second with a fixed number of digits each, so text order is time
// order. The cases are in UTC, which keeps them independent of the machine's time zone.
void SortKeysTest::dateKey_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("key");

    QTest::newRow("afternoon, 24-hour clock")
        << QDateTime(QDate(2003, 7, 14), QTime(15, 4, 9), Qt::UTC) << "2003 07 14 15 04 09";
    QTest::newRow("midnight") << QDateTime(QDate(1999, 12, 31), QTime(0, 0, 0), Qt::UTC)
                              << "1999 12 31 00 00 00";
    // Two times within the same second therefore get the same key.
    QTest::newRow("milliseconds not shown")
        << QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678), Qt::UTC) << "2024 01 02 03 04 05";
}

void SortKeysTest::dateKey()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, key);
    QCOMPARE(::dateKey(when), key);
}

// The width comes from the highest track number in the list: with 10 present, 7 becomes 07, and
// with 100 present, 42 becomes 042.
void SortKeysTest::trackKey_data()
{
    QTest::addColumn<int>("track");
    QTest::addColumn<QList<int>>("tracks"); // every track of the list
    QTest::addColumn<QString>("key");

    QTest::newRow("widest is one digit") << 7 << QList<int>{7, 3, 0} << "7";
    QTest::newRow("widest is two digits") << 7 << QList<int>{7, 10} << "07";
    QTest::newRow("two digits kept") << 10 << QList<int>{7, 10} << "10";
    QTest::newRow("no track among two-digit ones") << 0 << QList<int>{0, 12} << "00";
    // Twelve rows, but no track above 9, so one digit is enough.
    QTest::newRow("row count plays no part") << 9 << QList<int>{9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9} << "9";
    QTest::newRow("three digits") << 42 << QList<int>{42, 100} << "042";
    // An empty list still gives a width that leaves the number readable.
    QTest::newRow("empty list") << 3 << QList<int>{} << "3";
}

void SortKeysTest::trackKey()
{
    QFETCH(int, track);
    QFETCH(QList<int>, tracks);
    QFETCH(QString, key);
    QCOMPARE(::trackKey(track, trackKeyWidth(tracks)), key);
}

// Each entry is the new position of the row at that place, counted from 1. For 2 down to 5, row 2
// gets 5 and rows 3 to 5 get 2 to 4. This is not the list of rows as they stand after the move,
// which would read 1, 3, 4, 5, 2, 6.
void SortKeysTest::personalPositions_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Positions>("positions");

    QTest::newRow("plain keeps every position") << 6 << 0 << 0 << true << Positions{1, 2, 3, 4, 5, 6};
    QTest::newRow("empty list") << 0 << 0 << 0 << true << Positions{};
    QTest::newRow("2 down to 5") << 6 << 2 << 5 << true << Positions{1, 5, 2, 3, 4, 6};
    QTest::newRow("5 up to 2") << 6 << 5 << 2 << true << Positions{1, 3, 4, 5, 2, 6};
    QTest::newRow("to the top") << 4 << 3 << 1 << true << Positions{2, 3, 1, 4};
    QTest::newRow("to the bottom") << 4 << 1 << 4 << true << Positions{4, 1, 2, 3};
    QTest::newRow("onto itself") << 3 << 2 << 2 << true << Positions{1, 2, 3};
    QTest::newRow("from beyond the list") << 3 << 4 << 1 << false << Positions{};
    QTest::newRow("to beyond the list") << 3 << 1 << 4 << false << Positions{};
    // The two rows are either both 0, for no move, or both within the list; one without the other
    // is refused.
    QTest::newRow("target without a moved row") << 3 << 0 << 2 << false << Positions{};
    QTest::newRow("moved row without a target") << 3 << 2 << 0 << false << Positions{};
    QTest::newRow("negative") << 3 << -1 << 2 << false << Positions{};
}

void SortKeysTest::personalPositions()
{
    QFETCH(int, rowCount);
    QFETCH(int, fromRow);
    QFETCH(int, toRow);
    QFETCH(bool, valid);
    QFETCH(Positions, positions);
    const auto result = ::personalPositions(rowCount, fromRow, toRow);
    QCOMPARE(result.has_value(), valid);
    // A refused move carries no value to compare, and its empty list in the table is only a
    // filler. The check before this one returns on a mismatch, so the result is read only when it
    // holds a value.
    if (valid)
        QCOMPARE(*result, positions);
}

QTEST_GUILESS_MAIN(SortKeysTest)
#include "sort_keys_test.moc"
