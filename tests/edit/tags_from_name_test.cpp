#include "edit/tags_from_name.h"
#include "tags/genre_table.h"

#include <QTest>

namespace {

NameRows ticked(QList<NameParameter> parameters)
{
    NameRows rows;
    for (NameParameter p : parameters)
        rows.tickOf(p) = true;
    return rows;
}

// Fields as the dialog held them before the filling.
NameFilledFields before()
{
    NameFilledFields f;
    f.title = QStringLiteral("old title");
    f.artist = QStringLiteral("old artist");
    f.album = QStringLiteral("old album");
    f.copyright = QStringLiteral("(c)");
    f.description = QStringLiteral("old comment");
    f.year = QStringLiteral("1970");
    f.genreIndex = GenreList().indexOf(QStringLiteral("Jazz"));
    return f;
}

QString genreOf(const NameFilledFields& f)
{
    return f.genreIndex < 0 ? QStringLiteral("(none selected)") : GenreList().at(f.genreIndex);
}

} // namespace

class TagsFromNameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void byRows()
    {
        using P = NameParameter;
        NameFilledFields f = before();
        Imposta_Tag(ticked({P::Artist, P::Title}), "Band - Song", "-", {}, f);
        QCOMPARE(f.artist, QStringLiteral("Band"));
        QCOMPARE(f.title, QStringLiteral("Song"));
        QCOMPARE(f.album, QString());
        QCOMPARE(f.copyright, QString());
        QCOMPARE(f.description, QString());
        QCOMPARE(f.year, QString());
        QCOMPARE(f.genreIndex, -1);

        f = before();
        Imposta_Tag(ticked({P::Year, P::Artist, P::Title}), "1999 - Band - Song", "-", {}, f);
        QCOMPARE(QStringList({f.year, f.artist, f.title}), QStringList({"1999", "Band", "Song"}));
        f = before();
        Imposta_Tag(ticked({P::Year, P::Artist, P::Title}), "Live - Band - Song", "-", {}, f);
        QCOMPARE(QStringList({f.year, f.artist, f.title}), QStringList({"", "Band", "Song"}));

        f = before();
        Imposta_Tag(ticked({P::Artist, P::Title}), "Band", "-", {}, f);
        QCOMPARE(QStringList({f.artist, f.title}), QStringList({"Band", ""}));
        f = before();
        Imposta_Tag(ticked({P::Artist, P::Title}), "A - B - C", "-", {}, f);
        QCOMPARE(QStringList({f.artist, f.title}), QStringList({"A", "B"}));

        // The title row moved to the top slot.
        NameRows moved = ticked({P::Artist, P::Title});
        moved.slotOf(P::Title) = 1;
        moved.slotOf(P::Genre) = 6;
        f = before();
        Imposta_Tag(moved, "Song - Band", "-", {}, f);
        QCOMPARE(QStringList({f.title, f.artist}), QStringList({"Song", "Band"}));

        // No row ticked: everything not kept is emptied and nothing is filled.
        f = before();
        Imposta_Tag(ticked({}), "Band - Song", "-", {}, f);
        QCOMPARE(QStringList({f.title, f.artist, f.year}), QStringList({"", "", ""}));

        // An empty name changes nothing.
        f = before();
        Imposta_Tag(ticked({P::Artist}), "", "-", {}, f);
        QCOMPARE(f.artist, QStringLiteral("old artist"));
        QCOMPARE(f.year, QStringLiteral("1970"));
    }

    void byPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::newRow("letters") << "$T $A" << "Song - Band" << "Song" << "Band";
        QTest::newRow("lower case letters") << "$t $a" << "Song - Band" << "Song" << "Band";
        QTest::newRow("text after a token spoils it") << "$A - $T" << "Band - Song" << "Song" << "";
        QTest::newRow("track fills nothing") << "$K $T" << "7 - Song" << "Song" << "";
        QTest::newRow("prefix before the first token") << "x $A $T" << "Band - Song" << "Song" << "Band";
        QTest::newRow("more pieces than tokens") << "$A" << "Band - Song - Live" << "" << "Band";
    }
    void byPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        NameFilledFields f = before();
        Imposta_TagAdv(name, "-", pattern, {}, f);
        QCOMPARE(f.title, title);
        QCOMPARE(f.artist, artist);
        QCOMPARE(f.description, QString());
    }

    void keptFieldsStayUnlessNamed()
    {
        KeptFields kept;
        kept.album = true;
        kept.genre = true;
        NameFilledFields f = before();
        Imposta_TagAdv("Band - Song", "-", "$A $T", kept, f);
        QCOMPARE(f.album, QStringLiteral("old album"));
        QCOMPARE(genreOf(f), QStringLiteral("Jazz"));
        f = before();
        Imposta_TagAdv("Disc - Song", "-", "$B $T", kept, f);
        QCOMPARE(f.album, QStringLiteral("Disc"));
    }

    void genrePieces_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("genre");
        QTest::newRow("exact name wins over a longer one") << "Rock" << "Rock";
        QTest::newRow("letter case ignored for a whole name") << "rock" << "Rock";
        QTest::newRow("beginning") << "Rock &" << "Rock & Roll";
        QTest::newRow("beginning, other genre") << "Hard" << "Hard Rock";
        QTest::newRow("beginning keeps its case") << "hard" << "(none selected)";
        QTest::newRow("no genre") << "Zydeco polka" << "(none selected)";
        QTest::newRow("empty piece") << "" << "[none]";
    }
    void genrePieces()
    {
        QFETCH(QString, piece);
        QFETCH(QString, genre);
        NameFilledFields f = before();
        Imposta_TagAdv(piece + " - Song", "-", "$G $T", {}, f);
        QCOMPARE(genreOf(f), genre);
        QCOMPARE(f.title, QStringLiteral("Song"));
    }

    void separatorGuess_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("separator");
        QTest::newRow("hyphen") << "Band - Song.mp3" << "-";
        QTest::newRow("hyphen before underscore") << "Band_Live - Song.mp3" << "-";
        QTest::newRow("underscore") << "Band_Song.mp3" << "_";
        QTest::newRow("only the extension's dot") << "BandSong.mp3" << ".";
        QTest::newRow("plus is later than the dot") << "Band+Song.mp3" << ".";
        QTest::newRow("nothing") << "BandSong" << "";
        QTest::newRow("comma last") << "Band, Song" << ",";
    }
    void separatorGuess()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, separator);
        QCOMPARE(Ricava_Delimitatore(fileName), separator);
    }
};

QTEST_GUILESS_MAIN(TagsFromNameTest)
#include "tags_from_name_test.moc"
