/*
 * Checks the text lines made for one audio file: playing time, tag fields with their labels, and
 * the extension. infoPanelTexts takes the tag, ready-made size and date texts, and a function that
 * looks up a label by number with a default to fall back on. The tests pass small lambdas as that
 * function, so a language is just a hash of numbers and words, and no catalogue file is needed.
 */
#include "browse/info_panel_texts.h"

#include <QHash>
#include <QTest>

class InfoPanelTextsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playingTime_data();
    void playingTime();
    void labelsArePaddedToLineUp_data();
    void labelsArePaddedToLineUp();
    void copyrightMark();
    void trackAndCommentFollowTheLanguage();
    void extensionField_data();
    void extensionField();
};

void InfoPanelTextsTest::playingTime_data()
{
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("text");
    // 187900 ms is 187.9 s: 3 whole minutes and 7.9 s left over, which is cut to 07, not rounded
    // to 08.
    QTest::newRow("3' 07\"") << 187900.0 << "Time : 3' 07\"";
    QTest::newRow("59.4 s") << 59400.0 << "Time : 0' 59\"";
    QTest::newRow("exact minute") << 120000.0 << "Time : 2' 00\"";
    QTest::newRow("ten seconds, no leading zero") << 10000.0 << "Time : 0' 10\"";
    // A length under one second is still a known length and gets a text; zero, in the last row,
    // stands for unknown and gives none.
    QTest::newRow("below a second") << 400.0 << "Time : 0' 00\"";
    // Minutes run on past 60, as there is no hours part: 3723 s is 62 * 60 + 3.
    QTest::newRow("over an hour") << 3723000.0 << "Time : 62' 03\"";
    QTest::newRow("unknown") << 0.0 << "";
}

void InfoPanelTextsTest::playingTime()
{
    QFETCH(double, ms);
    QFETCH(QString, text);
    QCOMPARE(playingTimeText(ms, "Time"), text);
}

void InfoPanelTextsTest::labelsArePaddedToLineUp_data()
{
    QTest::addColumn<QString>("titleLabel");
    QTest::addColumn<QString>("artistLabel");
    QTest::addColumn<QString>("genreLabel");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("genre");
    // Spaces fill the title label to 8 characters, the artist label to 9 and the genre label to 7
    // before the colon. "Title" therefore gets three spaces and "Titolo" two.
    QTest::newRow("English") << "Title" << "Artist" << "Genre"
                             << "Title   : T" << "Artist   : A" << "Genre  : G";
    QTest::newRow("six-letter title label") << "Titolo" << "Artista" << "Genere"
                                            << "Titolo  : T" << "Artista  : A" << "Genere : G";
    // Labels that reach the width are not cut: the 10 letters of "Song title" still get two
    // spaces, the 9 of "Performer" one.
    QTest::newRow("long artist label") << "Song title" << "Performer" << "Style"
                                       << "Song title  : T" << "Performer : A" << "Style  : G";
}

void InfoPanelTextsTest::labelsArePaddedToLineUp()
{
    QFETCH(QString, titleLabel);
    QFETCH(QString, artistLabel);
    QFETCH(QString, genreLabel);
    // Just three labels are in the hash. The others come back as the default that infoPanelTexts
    // passes in, which is why year, track, album, comment, size and date are expected in English
    // below.
    const QHash<int, QString> catalogue{{551, titleLabel}, {552, artistLabel}, {557, genreLabel}};
    TagInfo tag;
    tag.title = "T";
    tag.artist = "A";
    tag.genre = "G";
    tag.year = "1999";
    tag.track = "7";
    tag.album = "B";
    tag.comment = "C";
    const InfoPanelTexts t = infoPanelTexts(tag, "1 K", "01/02/2024 10:00",
                                            [&](int n, const QString& d) { return catalogue.value(n, d); });
    QTEST(t.title, "title");
    QTEST(t.artist, "artist");
    QTEST(t.genre, "genre");
    QCOMPARE(t.year, QString("Year : 1999"));
    QCOMPARE(t.track, QString("Track 7"));
    QCOMPARE(t.album, QString("Album  : B"));
    QCOMPARE(t.comment, QString("Comm  : C"));
    QCOMPARE(t.dim, QString("Size : 1 K"));
    QCOMPARE(t.date, QString("Date 01/02/2024 10:00"));
}

void InfoPanelTextsTest::copyrightMark()
{
    // Ignores the number and hands back the default, which gives the built-in English labels.
    const auto english = [](int, const QString& d) { return d; };
    TagInfo tag;
    tag.copyright = "(c)";
    tag.artist = "Nina";
    InfoPanelTexts t = infoPanelTexts(tag, {}, {}, english);
    QCOMPARE(t.artist, QString("Artist   : Nina (c)"));
    QCOMPARE(t.copyrightMark, QString("Nina"));

    tag.artist.clear();
    t = infoPanelTexts(tag, {}, {}, english);
    QCOMPARE(t.artist, QString("Artist   : "));
    QCOMPARE(t.copyrightMark, QString("(c)"));

    tag.copyright.clear();
    tag.artist = "Nina";
    t = infoPanelTexts(tag, {}, {}, english);
    QCOMPARE(t.artist, QString("Artist   : Nina"));
    QVERIFY(t.copyrightMark.isEmpty());
}

void InfoPanelTextsTest::trackAndCommentFollowTheLanguage()
{
    const QHash<int, QString> italian{{211, "Traccia"}, {20602, "Note"}};
    const auto fetch = [&](int n, const QString& d) { return italian.value(n, d); };
    TagInfo tag;
    tag.track = "3/12";
    tag.comment = "live";
    InfoPanelTexts t = infoPanelTexts(tag, {}, {}, fetch);
    // The track text is shown as stored, total included, behind the translated label and without a
    // colon.
    QCOMPARE(t.track, QString("Traccia 3/12"));
    QCOMPARE(t.comment, QString("Note  : live"));
    // An untagged file has no track number to show, not "Track 0".
    for (const char* none : {"", "0"}) {
        tag.track = QString::fromLatin1(none);
        // The label has to go as well, so the whole text is empty.
        QCOMPARE(infoPanelTexts(tag, {}, {}, fetch).track, QString());
    }
}

void InfoPanelTextsTest::extensionField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    QTest::newRow("mp3") << "song.mp3" << "MP3";
    QTest::newRow("upper") << "SONG.MP3" << "MP3";
    QTest::newRow("short extension") << "a.b" << "B";
    // The expected fields fit one rule: take the last four characters, drop what stands up to a
    // dot, and put the rest in capitals. "song.mp3" leaves ".mp3" and so MP3, while "noext" has no
    // dot and keeps all four, OEXT.
    QTest::newRow("no dot") << "noext" << "OEXT";
    QTest::newRow("four-letter extension") << "x.flac" << "FLAC";
}

void InfoPanelTextsTest::extensionField()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    QCOMPARE(fileExtensionField(name), field);
}

QTEST_GUILESS_MAIN(InfoPanelTextsTest)
#include "info_panel_texts_test.moc"
