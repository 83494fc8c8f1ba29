/*
 * Checks the row order that orderRows gives for MP3 files written fresh into a temporary folder by
 * makeFiles. The data rows pair file names and tags by index. The test then writes the files,
 * passes the names as unchecked rows, and compares the names that come back. One letter chooses
 * the tag to sort by. Other tests look at how numeric track keys compare, whether check marks
 * travel with their rows, and what the progress callback sees and can stop. Files have to exist
 * before orderRows runs, since the tags are read from disk and not passed in.
 */
#include "order/order_rows.h"
#include "support/mp3_fixture.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using TagList = QList<mp3fixture::Tags>;

namespace {

// Two frames keep the files small; the tests compare tags, names and marks, and never look at the
// audio.
mp3fixture::Audio tinyAudio()
{
    mp3fixture::Audio audio;
    audio.frames = 2;
    return audio;
}

// Rows start unchecked and in the order given, so a test that expects another order proves that
// sorting took place.
QList<ListRow> rowsNamed(const QStringList& names)
{
    QList<ListRow> rows;
    for (const QString& name : names)
        rows.append({name, false});
    return rows;
}

QStringList namesOf(const QList<ListRow>& rows)
{
    QStringList names;
    for (const ListRow& row : rows)
        names.append(row.name);
    return names;
}

// Sets the title and nothing else, so an order seen in a test can come only from the title or the
// file name.
mp3fixture::Tags titled(const QString& title)
{
    mp3fixture::Tags tags;
    tags.title = title;
    return tags;
}

mp3fixture::Tags withTrack(int track)
{
    mp3fixture::Tags tags;
    tags.track = track;
    return tags;
}

} // namespace

// QTest runs the private slots in the order declared, and calls a slot once for each row of the
// function with the same name plus _data.
class TagSortTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void tagOrders_data();
    void tagOrders();
    void trackPaddingFollowsTheWidestTrack_data();
    void trackPaddingFollowsTheWidestTrack();
    void checkMarksFollowTheirFiles();
    void progressAfterEveryFileAndStop();

private:
    // Writes one MP3 per name (a null entry in `tags` leaves the file out).
    static bool makeFiles(const QString& folder, const QStringList& names, const TagList& tags);
};

// Runs once before the first test. It fixes the default locale, so a comparison that uses it gives
// the same order whatever the machine's settings.
void TagSortTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The name decides what is written: one starting with "missing" gets no file, one starting with
// "garbage" gets plain text, and the others become MP3 files. Skipped names still use up their
// index, so tags has to keep an entry in their place. Returns false at the first file that cannot
// be written.
bool TagSortTest::makeFiles(const QString& folder, const QStringList& names, const TagList& tags)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).startsWith(QLatin1String("missing")))
            continue;
        if (names.at(i).startsWith(QLatin1String("garbage"))) {
            QFile f(folder + '/' + names.at(i));
            if (!f.open(QIODevice::WriteOnly) || f.write("not an mp3 at all") < 0)
                return false;
            continue;
        }
        // value(i) gives default tags when the list is shorter than the names, where at(i) would
        // assert.
        if (!mp3fixture::writeMp3(folder + '/' + names.at(i), tags.value(i), tinyAudio()))
            return false;
    }
    return true;
}

void TagSortTest::tagOrders_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<TagList>("tags");
    QTest::addColumn<QStringList>("expected");

    // A comparison by character code would put "Bravo" before "alpha", since capitals come first
    // there. Ignoring case gives alpha, Bravo, charlie, which are files 3, 2, 1.
    QTest::newRow("T: title order, case ignored")
        << "T" << QStringList{"1.mp3", "2.mp3", "3.mp3"}
        << TagList{titled("charlie"), titled("Bravo"), titled("alpha")}
        << QStringList{"3.mp3", "2.mp3", "1.mp3"};
    // "Same" and "same" count as equal, so the file name decides: a.mp3 comes before b.mp3
    // although b.mp3 was first in the input.
    QTest::newRow("T: equal titles by file name")
        << "T" << QStringList{"b.mp3", "c.mp3", "a.mp3"}
        << TagList{titled("Same"), titled("Other"), titled("same")}
        << QStringList{"c.mp3", "a.mp3", "b.mp3"};
    // Both the names and the titles hold the marks "-.vardel.-" and "-\-". The titles sort a, b,
    // c, and each name has to come back whole, with no piece of a title in its place.
    QTest::newRow("T: separators inside titles leave names intact")
        << "T" << QStringList{"x-.vardel.-y.mp3", "p -\\- q.mp3", "plain.mp3"}
        << TagList{titled("b-.vardel.-evil.mp3"), titled("a -\\- evil.mp3"), titled("c")}
        << QStringList{"p -\\- q.mp3", "x-.vardel.-y.mp3", "plain.mp3"};
    // The file names run the other way, so z.mp3 can come first only because "Love" sorts before
    // "Love Song".
    QTest::newRow("T: a title that begins another comes first")
        << "T" << QStringList{"a.mp3", "z.mp3"} << TagList{titled("Love Song"), titled("Love")}
        << QStringList{"z.mp3", "a.mp3"};
    // The absent, the unreadable and the untagged file share one place ahead of the titled one,
    // and among themselves go by name: blank, garbage, missing.
    QTest::newRow("T: unreadable and untagged files first, by name")
        << "T" << QStringList{"t.mp3", "missing.mp3", "garbage.mp3", "blank.mp3"}
        << TagList{titled("A title"), {}, {}, {}}
        << QStringList{"blank.mp3", "garbage.mp3", "missing.mp3", "t.mp3"};

    // From here on each pair of files differs in a single tag, and the file that should come first
    // is listed second, so leaving the input as it was fails the row.
    mp3fixture::Tags artistB, artistA;
    artistB.artist = "Beta";
    artistA.artist = "alpha";
    QTest::newRow("H: artist") << "H" << QStringList{"1.mp3", "2.mp3"} << TagList{artistB, artistA}
                               << QStringList{"2.mp3", "1.mp3"};
    mp3fixture::Tags albumB, albumA;
    albumB.album = "Zeta";
    albumA.album = "Eta";
    QTest::newRow("B: album") << "B" << QStringList{"1.mp3", "2.mp3"} << TagList{albumB, albumA}
                              << QStringList{"2.mp3", "1.mp3"};
    mp3fixture::Tags year99, year75;
    year99.year = "1999";
    year75.year = "1975";
    QTest::newRow("Y: year") << "Y" << QStringList{"1.mp3", "2.mp3"} << TagList{year99, year75}
                             << QStringList{"2.mp3", "1.mp3"};
    mp3fixture::Tags rock, blues;
    rock.genre = "Rock";
    blues.genre = "Blues";
    QTest::newRow("G: genre") << "G" << QStringList{"1.mp3", "2.mp3"} << TagList{rock, blues}
                              << QStringList{"2.mp3", "1.mp3"};
    mp3fixture::Tags late, early;
    late.comment = "later";
    early.comment = "earlier";
    QTest::newRow("C: comment") << "C" << QStringList{"1.mp3", "2.mp3"} << TagList{late, early}
                                << QStringList{"2.mp3", "1.mp3"};
    // Tracks 3, 1, 2 belong to files 1, 2, 3, so ascending tracks give files 2, 3, 1.
    QTest::newRow("K: track") << "K" << QStringList{"1.mp3", "2.mp3", "3.mp3"}
                              << TagList{withTrack(3), withTrack(1), withTrack(2)}
                              << QStringList{"2.mp3", "3.mp3", "1.mp3"};
    // Unlike the title order, this one tells the two cases apart: missing.mp3 comes before
    // blank.mp3 although its name sorts later, and track 1 follows both.
    QTest::newRow("K: unreadable before track 0")
        << "K" << QStringList{"a.mp3", "blank.mp3", "missing.mp3"} << TagList{withTrack(1), {}, {}}
        << QStringList{"missing.mp3", "blank.mp3", "a.mp3"};
}

void TagSortTest::tagOrders()
{
    QFETCH(QString, code);
    QFETCH(QStringList, names);
    QFETCH(TagList, tags);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(makeFiles(dir.path(), names, tags));
    const OrderResult result = orderRows(code, rowsNamed(names), dir.path(), 0, 0, "");
    QVERIFY(result.completed);
    QVERIFY(!result.stopped);
    QCOMPARE(namesOf(result.rows), expected);
}

void TagSortTest::trackPaddingFollowsTheWidestTrack_data()
{
    QTest::addColumn<QList<int>>("tracks");
    QTest::addColumn<QList<int>>("expectedTracks");

    // The keys are padded to the widest track number, whatever the row count.
    QTest::newRow("5 rows, tracks 8 to 12") << QList<int>{10, 8, 12, 9, 11} << QList<int>{8, 9, 10, 11, 12};
    // Nine rows, but the widest track has two digits. Padding by the row count would leave one
    // digit, and as text "10" would come before "2".
    QTest::newRow("9 rows") << QList<int>{7, 10, 1, 2, 3, 4, 5, 6, 8}
                            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 10};
    QTest::newRow("12 rows") << QList<int>{10, 7, 12, 11, 9, 8, 6, 5, 4, 3, 2, 1}
                             << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Three digits are needed here: 000, 003, 020, 100. Unpadded text would give 0, 100, 20, 3.
    QTest::newRow("no track and a three-digit one") << QList<int>{100, 0, 20, 3} << QList<int>{0, 3, 20, 100};
}

void TagSortTest::trackPaddingFollowsTheWidestTrack()
{
    QFETCH(QList<int>, tracks);
    QFETCH(QList<int>, expectedTracks);

    QTemporaryDir dir;
    QStringList names;
    TagList tags;
    // The names have to be unique, because they are turned back into tracks below; distinct tracks
    // ensure that. Track 8 becomes "song 92.mp3" and track 12 becomes "song 88.mp3".
    for (int track : tracks) {
        // Names in reverse track order, so name order cannot pass for track order.
        names.append(QString("song %1.mp3").arg(100 - track));
        tags.append(withTrack(track));
    }
    QVERIFY(makeFiles(dir.path(), names, tags));
    const OrderResult result = orderRows("K", rowsNamed(names), dir.path(), 0, 0, "");
    QVERIFY(result.completed);
    QList<int> got;
    // Finds each returned name in the input list and takes the track at the same index, so the
    // comparison is on track numbers.
    for (const ListRow& row : result.rows)
        got.append(tracks.at(names.indexOf(row.name)));
    QCOMPARE(got, expectedTracks);
}

// The titles run d, c, b, a, so the order is fully reversed. Files 1 and 3 are checked, and their
// marks move from positions 0 and 2 to positions 3 and 1.
void TagSortTest::checkMarksFollowTheirFiles()
{
    QTemporaryDir dir;
    const QStringList names{"1.mp3", "2.mp3", "3.mp3", "4.mp3"};
    QVERIFY(makeFiles(dir.path(), names, {titled("d"), titled("c"), titled("b"), titled("a")}));
    QList<ListRow> rows = rowsNamed(names);
    rows[0].checked = true;
    rows[2].checked = true;
    const OrderResult result = orderRows("T", rows, dir.path(), 0, 0, "");
    QVERIFY(result.completed);
    QCOMPARE(result.rows, (QList<ListRow>{{"4.mp3", false}, {"3.mp3", true}, {"2.mp3", false},
                                         {"1.mp3", true}}));
}

void TagSortTest::progressAfterEveryFileAndStop()
{
    QTemporaryDir dir;
    const QStringList names{"1.mp3", "2.mp3", "3.mp3"};
    QVERIFY(makeFiles(dir.path(), names, {titled("c"), titled("b"), titled("a")}));
    const QList<ListRow> rows = rowsNamed(names);

    // The tags are read on several threads; progress comes now and then, in order, and
    // once at the end with every file read.
    QList<QPair<int, int>> calls;
    // The callback appends to a plain list without a lock, so orderRows must not call it from two
    // threads at once. Returning true lets the reading go on.
    const OrderResult whole = orderRows("T", rows, dir.path(), 0, 0, "", [&](int done, int total) {
        calls.append({done, total});
        return true;
    });
    QVERIFY(whole.completed);
    QCOMPARE(namesOf(whole.rows), (QStringList{"3.mp3", "2.mp3", "1.mp3"}));
    // At least the opening 0 of 3 and the closing 3 of 3; how many come between is left open.
    QVERIFY(calls.size() >= 2);
    QCOMPARE(calls.first(), (QPair<int, int>{0, 3}));
    QCOMPARE(calls.last(), (QPair<int, int>{3, 3}));
    // The count may repeat but not fall, and the total stays the same throughout.
    for (qsizetype i = 1; i < calls.size(); ++i) {
        QVERIFY(calls.at(i).first >= calls.at(i - 1).first);
        QCOMPARE(calls.at(i).second, 3);
    }

    // The window closes while the tags are read: nothing is reordered.
    calls.clear();
    // Answers true for 0 of 3 and false as soon as one file has been read, so the stop comes in
    // the middle of the work.
    const OrderResult stopped = orderRows("T", rows, dir.path(), 0, 0, "", [&](int done, int total) {
        calls.append({done, total});
        return done < 1;
    });
    QVERIFY(stopped.stopped);
    QVERIFY(!stopped.completed);
    // Compares whole rows, so the check marks have to be unchanged as well as the order.
    QCOMPARE(stopped.rows, rows);
    QCOMPARE(calls.first(), (QPair<int, int>{0, 3}));
    // Only a report of one file or more is answered with false, so the last call must be such a
    // report.
    QVERIFY(calls.last().first >= 1);
}

QTEST_GUILESS_MAIN(TagSortTest)
#include "tag_sort_test.moc"
