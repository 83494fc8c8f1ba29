/*
 * Checks how typed search input is normalised and how the resulting criteria are matched against a
 * song's tags. The pattern and folder tests feed one typed string to a function and compare the
 * result. The criteria tests build a SearchCriteria from seven texts, then ask criteriaMet about a
 * sample song, so they cover normalising and matching together. The last test looks at the
 * normalised fields directly.
 */
#include "search/search_request.h"
#include "tags/tag_info.h"

#include <QTest>

class SearchRequestTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pattern_data();
    void pattern();
    void lookIn_data();
    void lookIn();
    void criteria_data();
    void criteria();
    void fieldsAreNormalised();
};

void SearchRequestTest::pattern_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("all files") << "*.*" << "*.mp3";
    QTest::newRow("no dot") << "beat" << "beat.mp3";
    // Everything from the first dot on is dropped before the extension is added: "Mr. B*" leaves
    // "Mr", which becomes "Mr.mp3".
    QTest::newRow("dot inside") << "Mr. B*" << "Mr.mp3";
    QTest::newRow("other extension") << "live.wav" << "live.mp3";
    QTest::newRow("wav wildcard") << "*.wav" << "*.mp3";
    QTest::newRow("empty") << "" << "*.mp3";
    QTest::newRow("blanks only") << "   " << "*.mp3";
    // Nothing stands before the first dot, so the name part falls back to the star, as it does for
    // empty input.
    QTest::newRow("leading dot") << ".hidden" << "*.mp3";
    QTest::newRow("trimmed") << "  beat  " << "beat.mp3";
    QTest::newRow("two dots") << "a.b.c" << "a.mp3";
    QTest::newRow("already mp3") << "*.MP3" << "*.mp3";
}

void SearchRequestTest::pattern()
{
    QFETCH(QString, typed);
    QFETCH(QString, pattern);
    QCOMPARE(normaliseFilePattern(typed), pattern);
}

void SearchRequestTest::lookIn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("folder");
    QTest::newRow("trailing slash") << "/music/" << "/music";
    // One slash is taken off the end, not a run of them, so the first of the two stays.
    QTest::newRow("one slash only") << "/music//" << "/music/";
    QTest::newRow("blanks") << "  /music  " << "/music";
    // Taking the slash off here would leave an empty text instead of the root folder.
    QTest::newRow("root stays") << "/" << "/";
    QTest::newRow("empty") << "" << "";
}

void SearchRequestTest::lookIn()
{
    QFETCH(QString, typed);
    QFETCH(QString, folder);
    QCOMPARE(normaliseLookIn(typed), folder);
}

namespace {
TagInfo song()
{
    TagInfo t;
    t.title = QStringLiteral("I Love You");
    t.artist = QStringLiteral("The Band");
    t.album = QStringLiteral("Best");
    t.year = QStringLiteral("1999");
    t.comment = QStringLiteral("live take");
    t.genre = QStringLiteral("Punk Rock");
    return t;
}
using F = QStringList; // title, artist, album, copyright, description, year, genre
} // namespace

void SearchRequestTest::criteria_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("copyright");
    QTest::addColumn<bool>("met");
    QTest::newRow("nothing asked") << F{"", "", "", "", "", "", ""} << false << true;
    QTest::newRow("title substring, any case") << F{"love", "", "", "", "", "", ""} << false << true;
    // The year is matched as a substring like the other texts: "99" is found inside "1999".
    QTest::newRow("year 99 in 1999") << F{"", "", "", "", "", "99", ""} << false << true;
    QTest::newRow("genre ROCK in Punk Rock") << F{"", "", "", "", "", "", "rock"} << false << true;
    QTest::newRow("genre [none] asks nothing") << F{"", "", "", "", "", "", "[none]"} << false << true;
    QTest::newRow("artist missing") << F{"", "solo", "", "", "", "", ""} << false << false;
    QTest::newRow("all must hold") << F{"love", "band", "best", "", "live", "199", "punk"} << false << true;
    QTest::newRow("one fails") << F{"love", "band", "best", "", "studio", "199", "punk"} << false << false;
    QTest::newRow("copyright T, flag set") << F{"", "", "", "t", "", "", ""} << true << true;
    QTest::newRow("copyright T, flag clear") << F{"", "", "", "t", "", "", ""} << false << false;
    QTest::newRow("copyright F, flag clear") << F{"", "", "", "f", "", "", ""} << false << true;
    QTest::newRow("copyright E, either") << F{"", "", "", "e", "", "", ""} << true << true;
    QTest::newRow("copyright E, clear") << F{"", "", "", "E", "", "", ""} << false << true;
    QTest::newRow("criterion trimmed, value not") << F{"  you  ", "", "", "", "", "", ""} << false << true;
    QTest::newRow("blank inside criterion") << F{"love you", "", "", "", "", "", ""} << false << true;
    // The criterion has 10 + 25 = 35 characters and is cut to 30, "I LOVE YOU" and 20 times x.
    // That is still longer than the song's title, so it cannot be found in it.
    QTest::newRow("title cut to 30") << F{QStringLiteral("I LOVE YOU") + QString(25, u'x'), "", "", "", "", "", ""}
                                     << false << false;
}

void SearchRequestTest::criteria()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, copyright);
    QFETCH(bool, met);
    TagInfo t = song();
    if (copyright)
        t.copyright = QStringLiteral("(c)");
    // Fields are passed by position, so each row must list its seven texts in the order of
    // fromFields.
    const SearchCriteria c = SearchCriteria::fromFields(fields[0], fields[1], fields[2], fields[3], fields[4],
                                                        fields[5], fields[6]);
    QCOMPARE(criteriaMet(c, t), met);
}

void SearchRequestTest::fieldsAreNormalised()
{
    // Three runs of ten characters fill the 30 that are kept; TAIL begins at the 31st and must be
    // gone from the result.
    const QString longTitle = QStringLiteral("abcdefghij") + QStringLiteral("klmnopqrst") + QStringLiteral("uvwxyz0123")
        + QStringLiteral("TAIL");
    const SearchCriteria c = SearchCriteria::fromFields(longTitle, QStringLiteral(" ab "), QString(), QString(),
                                                        QString(), QString(), QStringLiteral("[None]"));
    QCOMPARE(c.title, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"));
    QCOMPARE(c.artist, QStringLiteral("AB"));
    QVERIFY(c.genre.isEmpty());
    // A title of exactly the 30 kept characters matches, whatever followed in the criterion.
    TagInfo t;
    // The kept 30 characters stand in the middle, in lower case, so the match has to ignore case
    // and accept text on both sides.
    t.title = QStringLiteral("xx abcdefghijklmnopqrstuvwxyz0123 yy");
    t.artist = QStringLiteral("Abba");
    QVERIFY(criteriaMet(c, t));
}

QTEST_GUILESS_MAIN(SearchRequestTest)
#include "search_request_test.moc"
