/*
 * Checks the two ways to make a file name from tag values and the test that says whether a name
 * can be used. Imposta_Nome joins the ticked rows in the order of their slots, and Imposta_NomeAdv
 * fills the tokens of a pattern; both give the fallback when nothing comes out. Neither changes
 * the values it is given, so a slash in a title reaches the name, and fileNameProblem is what
 * reports it.
 */
#include "edit/file_name_check.h"
#include "edit/name_composition.h"

#include <QTest>

namespace {

// Genre Rock, year 1999, artist Band, album Disc, track 7, title Song.
NameRows sampleRows(QList<NameParameter> ticked)
{
    NameRows rows;
    // The position in this list is what ties a value to its parameter, so the order has to stay
    // genre, year, artist, album, track, title.
    rows.value = {QStringLiteral("Rock"), QStringLiteral("1999"), QStringLiteral("Band"),
                  QStringLiteral("Disc"), QStringLiteral("7"), QStringLiteral("Song")};
    for (NameParameter p : ticked)
        rows.tickOf(p) = true;
    return rows;
}

const QString Fallback = QStringLiteral("old name");

} // namespace

class NameCompositionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void byRows()
    {
        using P = NameParameter;
        QCOMPARE(Imposta_Nome(sampleRows({P::Artist, P::Title}), Fallback, " - "), QStringLiteral("Band - Song"));
        QCOMPARE(Imposta_Nome(sampleRows({P::Genre, P::Year, P::Artist, P::Album, P::Track, P::Title}), Fallback, "_"),
                 QStringLiteral("Rock_1999_Band_Disc_7_Song"));

        // The title row moved up to slot 3; the artist row takes slot 6.
        NameRows moved = sampleRows({P::Artist, P::Title});
        // Both slots are set, so that no two rows share one. Slot 3 is then read before slot 6,
        // and the title comes first.
        moved.slotOf(P::Title) = 3;
        moved.slotOf(P::Artist) = 6;
        QCOMPARE(Imposta_Nome(moved, Fallback, " - "), QStringLiteral("Song - Band"));

        // An empty value leaves no separator behind.
        NameRows noTrack = sampleRows({P::Track, P::Title});
        noTrack.valueOf(P::Track).clear();
        QCOMPARE(Imposta_Nome(noTrack, Fallback, " - "), QStringLiteral("Song"));

        // Nothing ticked and only empty values ticked both end in the fallback, never in an empty
        // name.
        QCOMPARE(Imposta_Nome(sampleRows({}), Fallback, " - "), Fallback);
        NameRows empties = sampleRows({P::Artist});
        empties.valueOf(P::Artist).clear();
        QCOMPARE(Imposta_Nome(empties, Fallback, " - "), Fallback);
        QCOMPARE(Imposta_Nome(sampleRows({P::Artist, P::Title}), Fallback, " "), QStringLiteral("Band Song"));

        // Values stand as they are: nothing is padded, cleaned or re-cased.
        NameRows raw = sampleRows({P::Track, P::Title});
        raw.valueOf(P::Title) = QStringLiteral("a/b: \"c\"");
        QCOMPARE(Imposta_Nome(raw, Fallback, "."), QStringLiteral("7.a/b: \"c\""));
    }

    void byPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("expected");
        QTest::newRow("letters") << "$K. $A - $T" << "Band" << "Rock" << "7. Band - Song";
        QTest::newRow("lower case") << "$k. $a - $t ($Y)" << "Band" << "Rock" << "7. Band - Song (1999)";
        // Unlike the joined rows, a pattern keeps its own text when a value is empty, here the " -
        // ".
        QTest::newRow("empty value keeps the text around it") << "$A - $T" << "" << "Rock" << " - Song";
        // The digits are the places in the value list: 3 is the artist and 6 the title.
        QTest::newRow("numbers written directly") << "$3 - $6" << "Band" << "Rock" << "Band - Song";
        // A token is the dollar sign and one character. "$A" becomes "Band" and the remaining
        // "rtist" stays as text.
        QTest::newRow("$Artist") << "$Artist" << "Band" << "Rock" << "Bandrtist";
        QTest::newRow("$7 is no token") << "$A$7" << "Band" << "Rock" << "Band$7";
        QTest::newRow("unticked rows count too") << "$G $B" << "Band" << "Rock" << "Rock Disc";
        QTest::newRow("empty pattern") << "" << "Band" << "Rock" << "old name";
        QTest::newRow("pattern yields nothing") << "$A" << "" << "Rock" << "old name";
        // The genre puts "$6" into the text, and the title's turn comes later, so the result is
        // "Song" and not "$6".
        QTest::newRow("a value holding $6 is replaced again") << "$G" << "Band" << "$6" << "Song";
        QTest::newRow("album artist, disc, composer") << "$R - $d$K $C" << "Band" << "Rock" << "Various - 17 Bach";
        // The composer's value looks like two tokens and still comes out unchanged, for the
        // capital and the small letter.
        QTest::newRow("newer tokens' values are never tokens") << "$C $c" << "Band" << "Rock" << "$T$6 $T$6";
        // The other direction: an artist called "$R" is not taken for the album artist token.
        QTest::newRow("a parameter value holding $R stays") << "$A" << "$R" << "Rock" << "$R";
    }
    void byPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, artist);
        QFETCH(QString, genre);
        QFETCH(QString, expected);
        NameRows rows = sampleRows({});
        rows.valueOf(NameParameter::Artist) = artist;
        rows.valueOf(NameParameter::Genre) = genre;
        // The row's name decides which composer is used, so renaming that row would change what it
        // tests.
        const bool tokensAsValues = QString::fromLatin1(QTest::currentDataTag()).contains(u"never tokens");
        // The order is album artist, disc, composer. With track 7, "$d$K" gives "17".
        const NameExtraValues extra = {QStringLiteral("Various"), QStringLiteral("1"),
                                       tokensAsValues ? QStringLiteral("$T$6") : QStringLiteral("Bach")};
        QCOMPARE(Imposta_NomeAdv(rows, pattern, Fallback, extra), expected);
    }

    void namesThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("problem");
        QTest::newRow("plain") << "Band - Song.mp3" << int(FileNameProblem::None);
        QTest::newRow("empty") << "" << int(FileNameProblem::Empty);
        QTest::newRow("dot") << "." << int(FileNameProblem::DotName);
        QTest::newRow("dot dot") << ".." << int(FileNameProblem::DotName);
        // Only the names of one and two dots have a meaning of their own for the file system.
        QTest::newRow("three dots are a name") << "..." << int(FileNameProblem::None);
        QTest::newRow("slash") << "AC/DC - Song.mp3" << int(FileNameProblem::Slash);
        QTest::newRow("climbs out") << "../../x.mp3" << int(FileNameProblem::Slash);
        QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b.mp3") << int(FileNameProblem::Nul);
        // 251 and the 4 of ".mp3" make 255, the longest name accepted; the next row is one byte
        // over.
        QTest::newRow("255 bytes") << QString(251, u'a') + ".mp3" << int(FileNameProblem::None);
        QTest::newRow("256 bytes") << QString(252, u'a') + ".mp3" << int(FileNameProblem::TooLong);
        // 100 characters but 200 bytes in UTF-8, plus 100 more.
        QTest::newRow("counted in bytes") << QString(100, QChar(0xE9)) + QString(56, u'a') + ".mp3"
                                          << int(FileNameProblem::TooLong);
    }
    void namesThatCannotBeUsed()
    {
        QFETCH(QString, name);
        QFETCH(int, problem);
        // The name is given with its extension, which counts towards the limit.
        QCOMPARE(int(fileNameProblem(name)), problem);
    }
};

QTEST_GUILESS_MAIN(NameCompositionTest)
#include "name_composition_test.moc"
