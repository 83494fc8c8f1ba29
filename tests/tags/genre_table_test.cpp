/*
 * Checks the genre table in both directions, the reading of genre text as ID3v2 stores it, and the
 * filling of a combo box from the same list. The list starts with an entry for no genre, which has
 * no number; the rest is in display order, so a position in the list is not a genre number. Code
 * that needs a number has to look it up by name.
 */
#include "tags/genre_table.h"
#include "tags/tag_component.h"
#include "tags/ui/genre_box.h"

#include <QComboBox>
#include <QSet>
#include <QTest>

class GenreTableTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listHoldsEveryNumberOnceInDisplayOrder();
    void namesByNumber_data();
    void namesByNumber();
    void genreName_data();
    void genreName();
    void fillGenreListEmptiesAddsAndSelectsNone();
};

void GenreTableTest::listHoldsEveryNumberOnceInDisplayOrder()
{
    const QStringList& list = GenreList();
    // The entry for no genre plus the 126 numbers 0 to 125.
    QCOMPARE(list.size(), 127);
    QCOMPARE(list.first(), QStringLiteral("[none]"));
    QCOMPARE(list.at(1), QStringLiteral("A capella"));
    QCOMPARE(list.last(), QStringLiteral("Vocal"));
    // Display order puts "Acid" after "Acid Punk" and "Gothic" after "Gothic Rock".
    QCOMPARE(list.indexOf("Acid"), list.indexOf("Acid Punk") + 1);
    // An absent name fails here too: indexOf gives -1 for it, and neither side can then match the
    // other.
    QCOMPARE(list.indexOf("Gothic"), list.indexOf("Gothic Rock") + 1);
    QSet<int> numbers;
    for (int i = 1; i < list.size(); ++i) {
        const int number = genreNumberForName(list.at(i));
        QVERIFY2(number >= 0 && number <= 125, qPrintable(list.at(i)));
        QCOMPARE(genreNameForNumber(number), list.at(i));
        numbers.insert(number);
    }
    // A set drops duplicates. With 126 names, all in the range 0 to 125, 126 distinct numbers mean
    // that each number occurs exactly once.
    QCOMPARE(numbers.size(), 126);
    QCOMPARE(genreNumberForName("[none]"), -1);
}

void GenreTableTest::namesByNumber_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "Blues";
    QTest::newRow("17") << 17 << "Rock";
    // TagLib spells these differently; the program's own list rules.
    QTest::newRow("40") << 40 << "AlternRock";
    QTest::newRow("67") << 67 << "Psychadelic";
    QTest::newRow("93") << 93 << "Psychedelic Rock";
    QTest::newRow("123") << 123 << "A capella";
    QTest::newRow("125") << 125 << "Dance Hall";
    QTest::newRow("126 is outside the table") << 126 << "";
    QTest::newRow("255 means none") << 255 << "";
    QTest::newRow("negative") << -1 << "";
}

void GenreTableTest::namesByNumber()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(genreNameForNumber(number), name);
}

void GenreTableTest::genreName_data()
{
    QTest::addColumn<QString>("tcon");
    QTest::addColumn<QString>("name");
    QTest::newRow("reference") << "(17)" << "Rock";
    QTest::newRow("bare number") << "17" << "Rock";
    QTest::newRow("reference and name") << "(17)Rock" << "Rock";
    QTest::newRow("name") << "Rock" << "Rock";
    // The first reference wins when several follow each other; the later ones are dropped.
    QTest::newRow("two references") << "(4)(9)" << "Disco";
    // Free text behind a reference replaces the name of the number.
    QTest::newRow("refinement is more precise") << "(4)Eurodisco" << "Eurodisco";
    QTest::newRow("three references") << "(52)(53)(9)" << "Electronic";
    QTest::newRow("remix") << "(RX)" << "Remix";
    QTest::newRow("cover") << "(CR)" << "Cover";
    // A doubled opening parenthesis stands for a literal one, so this is text and not a reference.
    QTest::newRow("escaped parenthesis") << "((Live) set" << "(Live) set";
    QTest::newRow("parenthesised text") << "(Rap & Hip-Hop)" << "(Rap & Hip-Hop)";
    QTest::newRow("blanks around") << "  (3)  " << "Dance";
    QTest::newRow("own spelling of 40") << "(40)" << "AlternRock";
    QTest::newRow("bare 255 is none") << "255" << "";
    QTest::newRow("reference 255 is none") << "(255)" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("free text") << "Techno-Dance" << "Techno-Dance";
    QTest::newRow("unclosed parenthesis") << "(17" << "(17";
    // The marker must pass through unchanged and not be taken for a genre name or an empty field.
    QTest::newRow("marker stays") << QString(EmptyFieldMarker) << QString(EmptyFieldMarker);
}

void GenreTableTest::genreName()
{
    QFETCH(QString, tcon);
    QFETCH(QString, name);
    QCOMPARE(TagComponent::GenreName(tcon), name);
}

void GenreTableTest::fillGenreListEmptiesAddsAndSelectsNone()
{
    QComboBox box;
    // Old entries and a selection other than the first show that filling clears the box and resets
    // the index.
    box.addItems({"left over", "entries"});
    box.setCurrentIndex(1);
    Fill_Genre_List(&box);
    QCOMPARE(box.count(), 127);
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(box.currentText(), QStringLiteral("[none]"));
    for (int i = 0; i < box.count(); ++i)
        QCOMPARE(box.itemText(i), GenreList().at(i));
    // A second fill must replace the entries; appending would give 254.
    Fill_Genre_List(&box);
    QCOMPARE(box.count(), 127);
}

// The combo box is a widget and needs a QApplication, so the main without a GUI will not do here.
QTEST_MAIN(GenreTableTest)
#include "genre_table_test.moc"
