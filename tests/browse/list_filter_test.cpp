/*
 * Checks which rows a typed filter keeps, how the column layout is stored as text, and what a tag
 * cell shows. A ListFilter is built from the typed text and asked with a file name, the tag cells
 * and the columns shown; typed text and row text are compared without case or accents. The layout
 * tests turn a layout into text and back, then feed in damaged text. The cell tests cover the same
 * display texts that the filter searches.
 */
#include "browse/list_columns.h"
#include "browse/list_filter.h"

#include <QTest>

// Lets a data table carry a list of columns as one value, since addColumn and QFETCH go through
// Qt's meta-type system. It has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(QList<ListColumn>)

namespace {
// Builds cells as they are after a file has been read, with known set. Track, duration and bit
// rate are fixed, so the tests can search for "7/12", "3:07" and "192 kbps".
TagCells cellsOf(const QString& title, const QString& artist, const QString& comment = {})
{
    TagCells c;
    c.known = true;
    c.info.title = title;
    c.info.artist = artist;
    c.info.comment = comment;
    c.info.trackText = QStringLiteral("7/12");
    // In milliseconds: 187.4 s is 3 minutes and 7 seconds, shown as 3:07.
    c.info.duration = 187'400;
    c.bitrateKbps = 192;
    return c;
}
} // namespace

class ListFilterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rule_data();
    void rule();
    void foldingTakesCaseAndAccentsOff();
    void layoutTextRoundTrip();
    void unusableLayoutTextsGiveTheDefault();
    void cellTexts();
};

void ListFilterTest::rule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<ListColumn>>("shown");
    QTest::addColumn<bool>("stays");

    const QList<ListColumn> nameOnly{ListColumn::Name, ListColumn::Size, ListColumn::Date};
    const QList<ListColumn> withTitle{ListColumn::Name, ListColumn::Title};
    const QList<ListColumn> withArtist{ListColumn::Name, ListColumn::Artist, ListColumn::Comment};
    const QList<ListColumn> withTrack{ListColumn::Name, ListColumn::Track, ListColumn::Duration, ListColumn::BitRate};

    QTest::newRow("nothing typed") << "" << "a.mp3" << nameOnly << true;
    // Blanks count as nothing typed. Searched for literally, three of them would not be found in
    // "a.mp3".
    QTest::newRow("blanks alone") << "   " << "a.mp3" << nameOnly << true;
    QTest::newRow("part of the name") << "song" << "01 My Song.mp3" << nameOnly << true;
    QTest::newRow("name, other case") << "MY SONG" << "01 my song.mp3" << nameOnly << true;
    QTest::newRow("name, accent typed, none in name") << "cafè" << "cafe.mp3" << nameOnly << true;
    QTest::newRow("name, accent in name") << "cafe" << "Café del Mar.mp3" << nameOnly << true;
    QTest::newRow("name, upper accented") << "ÉTÉ" << "ete.mp3" << nameOnly << true;
    // Lower case alone would leave the sharp s as it is; the folding has to turn it into two
    // letters.
    QTest::newRow("German sharp s folds") << "strasse" << "Straße.mp3" << nameOnly << true;
    QTest::newRow("not in name") << "zebra" << "01 My Song.mp3" << nameOnly << false;
    // The cells do hold "Dancing Queén", but a match in a hidden column would keep a row for no
    // visible reason.
    QTest::newRow("title not shown is not looked at") << "dancing" << "x.mp3" << nameOnly << false;
    QTest::newRow("title shown") << "dancing" << "x.mp3" << withTitle << true;
    QTest::newRow("title shown, accents ignored") << "queen" << "x.mp3" << withTitle << true;
    QTest::newRow("artist shown, accented artist") << "bjork" << "x.mp3" << withArtist << true;
    QTest::newRow("comment shown") << "live take" << "x.mp3" << withArtist << true;
    QTest::newRow("artist shown, title not") << "dancing" << "x.mp3" << withArtist << false;
    // Both columns are shown here, yet matches is given neither a size nor a date to search.
    QTest::newRow("size and date are not looked at") << "2026" << "x.mp3" << nameOnly << false;
    // Number columns are searched by the text they display, unit and separators included.
    QTest::newRow("track as shown") << "7/12" << "x.mp3" << withTrack << true;
    QTest::newRow("duration as shown") << "3:07" << "x.mp3" << withTrack << true;
    QTest::newRow("bit rate as shown") << "192 kbps" << "x.mp3" << withTrack << true;
    QTest::newRow("blanks around what is typed") << "  song " << "my song.mp3" << nameOnly << true;
}

void ListFilterTest::rule()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QList<ListColumn>, shown);
    QFETCH(bool, stays);
    // The same cells serve all rows of the table, so the outcome depends on the typed text, the
    // name and the shown columns. The accents are there for the folding to remove.
    const TagCells cells = cellsOf(QStringLiteral("Dancing Queén"), QStringLiteral("Björk"), QStringLiteral("Live Take"));
    QCOMPARE(ListFilter(typed).matches(name, cells, shown), stays);
}

void ListFilterTest::foldingTakesCaseAndAccentsOff()
{
    QCOMPARE(foldedForFilter(QStringLiteral("Ça Plaît À Noël")), QStringLiteral("ca plait a noel"));
    QCOMPARE(foldedForFilter(QStringLiteral("ÅNGSTRÖM")), QStringLiteral("angstrom"));
    // A file not read yet shows no tag text: only its name can let it through.
    QVERIFY(!ListFilter(QStringLiteral("queen")).matches(QStringLiteral("x.mp3"), TagCells{},
                                                          {ListColumn::Name, ListColumn::Title}));
}

void ListFilterTest::layoutTextRoundTrip()
{
    ListColumnLayout layout;
    layout.shown = {ListColumn::Name, ListColumn::Artist, ListColumn::Track, ListColumn::Size, ListColumn::BitRate};
    // Track and Size get no width on purpose: they are written as 0 and must not come back as
    // widths when the text is parsed, or the round trip would differ.
    layout.widths = {{int(ListColumn::Name), 250}, {int(ListColumn::Artist), 140}, {int(ListColumn::BitRate), 70}};
    const QString text = columnLayoutText(layout);
    // The order of the entries is the order of the shown columns, and this text form is what
    // parseColumnLayout has to go on reading.
    QCOMPARE(text, QStringLiteral("name:250,artist:140,track:0,size:0,bitrate:70"));
    QCOMPARE(parseColumnLayout(text), layout);
}

void ListFilterTest::unusableLayoutTextsGiveTheDefault()
{
    QCOMPARE(parseColumnLayout(QString()), defaultColumnLayout());
    // When not one entry names a known column, the default is used as a whole.
    QCOMPARE(parseColumnLayout(QStringLiteral("nonsense,,:")), defaultColumnLayout());
    // The name is always shown, first when the text forgot it; repeats and odd widths go.
    const ListColumnLayout odd = parseColumnLayout(QStringLiteral("title:-5,title:90,bogus:1,genre:99999"));
    // Title counts once, at its first place, and the unknown name is skipped. Genre stays although
    // its width is unusable.
    QCOMPARE(odd.shown, (QList<ListColumn>{ListColumn::Name, ListColumn::Title, ListColumn::Genre}));
    // -5 and 99999 are both refused. The 90 is lost too, because it belongs to the repeated title
    // entry.
    QVERIFY(odd.widths.isEmpty());
}

void ListFilterTest::cellTexts()
{
    TagCells c = cellsOf(QStringLiteral("T"), QStringLiteral("A"));
    c.info.track = QStringLiteral("7");
    c.info.disc = QStringLiteral("2/3");
    // The text comes from trackText with its total, not from the bare track field set above.
    QCOMPARE(tagCellText(ListColumn::Track, c), QStringLiteral("7/12"));
    QCOMPARE(tagCellNumber(ListColumn::Track, c), 7);
    // The number is the part before the slash, so "2/3" counts as 2.
    QCOMPARE(tagCellNumber(ListColumn::Disc, c), 2);
    QCOMPARE(tagCellText(ListColumn::Duration, c), QStringLiteral("3:07"));
    QCOMPARE(tagCellText(ListColumn::BitRate, c), QStringLiteral("192 kbps"));
    // Zero means not known for both values, and the cell stays empty instead of showing 0:00 or 0
    // kbps.
    c.info.duration = 0;
    c.bitrateKbps = 0;
    QCOMPARE(tagCellText(ListColumn::Duration, c), QString());
    QCOMPARE(tagCellText(ListColumn::BitRate, c), QString());
    QCOMPARE(tagCellText(ListColumn::Title, TagCells{}), QString());
}

QTEST_GUILESS_MAIN(ListFilterTest)
#include "list_filter_test.moc"
