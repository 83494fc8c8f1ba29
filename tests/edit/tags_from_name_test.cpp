/*
 * Checks how a file name is cut at a separator and its pieces are put into tag fields. The cases
 * start from before(), where each field has an old value, so a field that was left alone can be
 * told from one that was emptied. byRows() drives the filling through ticked rows, while
 * byPattern() and genrePieces() go through a written pattern of $ tokens. The last table covers
 * the guess of the separator from a file name. The cases share no state and may run in any order.
 */
#include "edit/tags_from_name.h"
#include "tags/genre_table.h"

#include <QTest>

namespace {

// Sets ticks only. The order of the list is not kept: pieces go to the ticked rows by slot, as the
// moved title row in byRows() shows.
NameRows ticked(QList<NameParameter> parameters)
{
    NameRows rows;
    for (NameParameter p : parameters)
        rows.tickOf(p) = true;
    return rows;
}

// A fully tagged file before the filling.
FieldValues before()
{
    FieldValues v;
    v[TagField::Title] = QStringLiteral("old title");
    v[TagField::Artist] = QStringLiteral("old artist");
    v[TagField::Album] = QStringLiteral("old album");
    v[TagField::Comment] = QStringLiteral("old comment");
    v[TagField::Year] = QStringLiteral("1970");
    v[TagField::Genre] = QStringLiteral("Jazz");
    v[TagField::Track] = QStringLiteral("5/14");
    return v;
}

// Returns the values in the order asked for, so an expected list must name its texts in that same
// order.
QStringList fields(const FieldValues& v, std::initializer_list<TagField> which)
{
    QStringList out;
    for (TagField f : which)
        out << v[f];
    return out;
}

} // namespace

class TagsFromNameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void byRows()
    {
        using P = NameParameter;
        using F = TagField;
        // Only the fields the rows name change; album, comment, year, genre and track
        // keep the file's values.
        FieldValues f = Imposta_Tag(before(), ticked({P::Artist, P::Title}), "Band - Song", "-");
        FieldValues expected = before();
        expected[F::Artist] = QStringLiteral("Band");
        expected[F::Title] = QStringLiteral("Song");
        // Comparing the whole set of values, not just two fields, also catches a change to a field
        // that no row names.
        QCOMPARE(f, expected);

        f = Imposta_Tag(before(), ticked({P::Year, P::Artist, P::Title}), "1999 - Band - Song", "-");
        QCOMPARE(fields(f, {F::Year, F::Artist, F::Title}), QStringList({"1999", "Band", "Song"}));
        // A named field without a usable piece is emptied: the year is no number here.
        f = Imposta_Tag(before(), ticked({P::Year, P::Artist, P::Title}), "Live - Band - Song", "-");
        QCOMPARE(fields(f, {F::Year, F::Artist, F::Title}), QStringList({"", "Band", "Song"}));
        // Fewer pieces than fields named: the title is emptied.
        f = Imposta_Tag(before(), ticked({P::Artist, P::Title}), "Band", "-");
        QCOMPARE(fields(f, {F::Artist, F::Title, F::Album}), QStringList({"Band", "", "old album"}));
        f = Imposta_Tag(before(), ticked({P::Artist, P::Title}), "A - B - C", "-");
        // The third piece "C" has no field left and is dropped; it is not joined to the title as
        // "B - C".
        QCOMPARE(fields(f, {F::Artist, F::Title}), QStringList({"A", "B"}));

        // The title row moved to the top slot.
        NameRows moved = ticked({P::Artist, P::Title});
        moved.slotOf(P::Title) = 1;
        // Genre is not ticked, so its slot adds no token and takes no piece.
        moved.slotOf(P::Genre) = 6;
        f = Imposta_Tag(before(), moved, "Song - Band", "-");
        QCOMPARE(fields(f, {F::Title, F::Artist}), QStringList({"Song", "Band"}));

        // No row ticked, or an empty name: nothing changes.
        QCOMPARE(Imposta_Tag(before(), ticked({}), "Band - Song", "-"), before());
        QCOMPARE(Imposta_Tag(before(), ticked({P::Artist}), "", "-"), before());
        // Tokens are written in slot order, but the number belongs to the parameter. Title sits in
        // slot 1 and is still written as $6, ahead of $3 for the artist.
        QCOMPARE(rowsPattern(moved), QStringLiteral("$6 $3"));
    }

    // Qt Test runs byPattern() once for each row filled in here. The column names must match those
    // in QFETCH, and each row must give its values in column order.
    void byPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::newRow("letters") << "$T $A" << "Song - Band" << "Song" << "Band";
        QTest::newRow("lower case letters") << "$t $a" << "Song - Band" << "Song" << "Band";
        // The text up to the next $ belongs to the token, so "A - " is no known letter and the
        // artist stays. The token still uses up "Band", which is why the title gets "Song".
        QTest::newRow("text after a token spoils it") << "$A - $T" << "Band - Song" << "Song" << "old artist";
        // $K uses up the piece "7" without storing it; the check on Track below expects "5/14" to
        // remain.
        QTest::newRow("track fills nothing") << "$K $T" << "7 - Song" << "Song" << "old artist";
        QTest::newRow("prefix before the first token") << "x $A $T" << "Band - Song" << "Song" << "Band";
        // The pattern does not name the title, so it keeps its old value. In the next row the
        // title is named but has no piece, and is emptied.
        QTest::newRow("more pieces than tokens") << "$A" << "Band - Song - Live" << "old title" << "Band";
        QTest::newRow("more tokens than pieces") << "$A $T" << "Band" << "" << "Band";
    }
    void byPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        const FieldValues f = Imposta_TagAdv(before(), name, "-", pattern);
        QCOMPARE(f[TagField::Title], title);
        QCOMPARE(f[TagField::Artist], artist);
        QCOMPARE(f[TagField::Comment], QStringLiteral("old comment"));
        QCOMPARE(f[TagField::Track], QStringLiteral("5/14"));
    }

    void genrePieces_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("genre");
        // "Rock" is also the beginning of "Rock & Roll", so whole names have to be tried before
        // beginnings.
        QTest::newRow("exact name wins over a longer one") << "Rock" << "Rock";
        QTest::newRow("letter case ignored for a whole name") << "rock" << "Rock";
        QTest::newRow("beginning") << "Rock &" << "Rock & Roll";
        QTest::newRow("beginning, other genre") << "Hard" << "Hard Rock";
        // Only a whole name is matched without regard to case. "hard" is no whole name and does
        // not begin "Hard Rock" letter for letter, so the text is stored as given.
        QTest::newRow("beginning keeps its case: the piece itself") << "hard" << "hard";
        QTest::newRow("a genre the list lacks") << "Synthwave" << "Synthwave";
        QTest::newRow("unlisted, with a blank") << "Zydeco polka" << "Zydeco polka";
        QTest::newRow("empty piece") << "" << "";
    }
    void genrePieces()
    {
        QFETCH(QString, piece);
        QFETCH(QString, genre);
        // The title behind the genre shows that the pieces stay in step. With an empty piece the
        // name is " - Song": the empty part still counts as the first piece, so the genre is
        // emptied and "Song" goes to the title.
        const FieldValues f = Imposta_TagAdv(before(), piece + " - Song", "-", "$G $T");
        QCOMPARE(f[TagField::Genre], genre);
        QCOMPARE(f[TagField::Title], QStringLiteral("Song"));
    }

    void separatorGuess_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("separator");
        QTest::newRow("hyphen") << "Band - Song.mp3" << "-";
        // The underscore comes first in the name, yet the hyphen wins: rank among the separators
        // decides, not position.
        QTest::newRow("hyphen before underscore") << "Band_Live - Song.mp3" << "-";
        QTest::newRow("underscore") << "Band_Song.mp3" << "_";
        QTest::newRow("only the extension's dot") << "BandSong.mp3" << ".";
        // The guess is made on the name with its extension, so the dot of ".mp3" is found before
        // the plus is considered.
        QTest::newRow("plus is later than the dot") << "Band+Song.mp3" << ".";
        QTest::newRow("nothing") << "BandSong" << "";
        QTest::newRow("comma last") << "Band, Song" << ",";
        // Characters a separator may not hold are never guessed.
        QTest::newRow("colon is passed over") << "Part 1: Intro.mp3" << ".";
        QTest::newRow("asterisk is passed over") << "A*B" << "";
    }
    void separatorGuess()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, separator);
        QCOMPARE(Ricava_Delimitatore(fileName), separator);
    }
};

// No widget is used, so an application object without a GUI is enough. The class with Q_OBJECT is
// defined in this .cpp, which is why its moc output has to be included after it.
QTEST_GUILESS_MAIN(TagsFromNameTest)
#include "tags_from_name_test.moc"
