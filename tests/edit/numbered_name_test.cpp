/*
 * Checks how a list number is put in front of a base name or taken off it. An old number goes
 * first, together with its delimiter and a known prefix before it; then the new prefix, the padded
 * number and ") " are added, unless the choice is only to remove numbers. numberWidth gets the
 * padding from the count of files listed, and isNumberText says which texts count as numbers.
 */
#include "edit/numbered_name.h"

#include <QTest>

class NumberedNameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("removeNumbers");
        QTest::addColumn<QString>("prefixToRemove");
        QTest::addColumn<QString>("expected");
        // Ten files listed, prefix Trk.
        QTest::newRow("plain name, second") << "Song" << 2 << 10 << "Trk" << false << "" << "Trk02) Song";
        // "Trk", "07" and ")" are recognised together and leave "Song", which gets the number of
        // position 1 in two digits.
        QTest::newRow("old prefix and number go") << "Trk07) Song" << 1 << 10 << "Trk" << false << "" << "Trk01) Song";
        QTest::newRow("old prefix in other case") << "TRK07) Song" << 1 << 10 << "Trk" << false << "" << "Trk01) Song";
        // With the prefix taken off first, "07) Song" is left, and the number must still go.
        QTest::newRow("prefix also removed first") << "Trk07) Song" << 1 << 10 << "Trk" << false << "Trk" << "Trk01) Song";
        QTest::newRow("number with blanks and hyphen") << "07 - Song" << 4 << 10 << "Trk" << false << "" << "Trk04) Song";
        // The dot is a delimiter, but "Live" before it is no number, so nothing is cut.
        QTest::newRow("word before the dot stays") << "Live. Song" << 3 << 10 << "Trk" << false << "" << "Trk03) Live. Song";
        QTest::newRow("nine listed, no padding") << "Song" << 3 << 9 << "Trk" << false << "" << "Trk3) Song";
        QTest::newRow("150 listed, three digits") << "Song" << 3 << 150 << "Trk" << false << "" << "Trk003) Song";
        QTest::newRow("number only") << "Song" << 1 << 10 << "" << false << "" << "01) Song";
        QTest::newRow("number only replaces a number") << "5) Song" << 1 << 10 << "" << false << "" << "01) Song";
        // The cut is made at the first delimiter, the square bracket; the later parenthesis
        // belongs to the title.
        QTest::newRow("bracket before parenthesis") << "12] Song (live)" << 2 << 10 << "" << false << "" << "02) Song (live)";
        // The text before the closing bracket is "[12", which is not a number, so it stays as part
        // of the name.
        QTest::newRow("opening bracket is no number") << "[12] Song" << 2 << 10 << "" << false << "" << "02) [12] Song";
        // Neither the minus sign nor the point ends the number here; the text up to the "#" is
        // taken as a whole.
        QTest::newRow("signed decimal is a number") << "-1.5 # Song" << 1 << 10 << "" << false << "" << "01) Song";
        QTest::newRow("prefix to remove only at the start") << "A Trk Song" << 1 << 10 << "" << false << "Trk" << "01) A Trk Song";
        QTest::newRow("prefix to remove, any case") << "trk05) Song" << 1 << 10 << "" << false << "Trk" << "01) Song";
        // A prefix goes only where a number and its delimiter follow it.
        QTest::newRow("prefix without a number stays") << "Tracks of my tears - Smokey" << 1 << 9 << "Track" << false << ""
                                                       << "Track1) Tracks of my tears - Smokey";
        QTest::newRow("prefix to remove without a number stays") << "The Beatles - Help" << 1 << 10 << "" << false << "The"
                                                                 << "01) The Beatles - Help";
        QTest::newRow("remove numbers keeps a prefix without a number") << "The End" << 1 << 10 << "" << true << "The"
                                                                        << "The End";
        // The text before the delimiter is empty, and an empty text is not a number.
        QTest::newRow("delimiter at the very start") << ")Song" << 1 << 10 << "" << false << "" << "01) )Song";
        // "0 1" counts as a number here, although isNumberText refuses "1 2". The prefix "Trk" is
        // not added, as numbers are only being removed.
        QTest::newRow("remove numbers, blanks inside") << "0 1 - Song" << 1 << 10 << "Trk" << true << "" << "Song";
        QTest::newRow("remove numbers, no delimiter") << "Song" << 1 << 10 << "" << true << "" << "Song";
        QTest::newRow("remove numbers, word first") << "Live. Song" << 1 << 10 << "" << true << "" << "Live. Song";
        QTest::newRow("remove numbers with prefix") << "Trk07) Song" << 1 << 10 << "" << true << "Trk" << "Song";
        // Only the digits 0 to 9 make a number; digits of another script stay in the name.
        QTest::newRow("other digits are no number") << QString::fromUtf8("\u0660\u0667) Song") << 1 << 10 << "" << true << ""
                                                    << QString::fromUtf8("\u0660\u0667) Song");
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(int, position);
        QFETCH(int, listed);
        QFETCH(QString, prefix);
        QFETCH(bool, removeNumbers);
        QFETCH(QString, prefixToRemove);
        QFETCH(QString, expected);
        NumberingChoice choice;
        choice.numberPrefix = prefix;
        choice.removeNumbers = removeNumbers;
        // The rows have no column for this flag: an empty text stands for no prefix to remove.
        choice.removePrefix = !prefixToRemove.isEmpty();
        choice.prefixToRemove = prefixToRemove;
        QCOMPARE(numberedBaseName(name, position, numberWidth(listed), choice), expected);
    }

    void numberTest()
    {
        // Blanks and tabs around the number, a sign, and a point with digits on just one side are
        // all accepted.
        for (const char* yes : {"7", "07 ", " 1.5", "+3", "-2", "12.", ".5", "\t9\t"})
            QVERIFY2(isNumberText(QString::fromLatin1(yes)), yes);
        // A blank inside, a decimal comma, hexadecimal, or a sign or point without digits make it
        // no number.
        for (const char* no : {"", " ", "Live", "1a", "1 2", "1,5", ".", "-", "0x1F"})
            QVERIFY2(!isNumberText(QString::fromLatin1(no)), no);
    }

    void widths()
    {
        // The width is the number of digits in the count, and an empty list still gives 1.
        QCOMPARE(numberWidth(0), 1);
        QCOMPARE(numberWidth(9), 1);
        QCOMPARE(numberWidth(10), 2);
        QCOMPARE(numberWidth(1000), 4);
        // A position wider than the width keeps every digit.
        QCOMPARE(numberedBaseName(QStringLiteral("a"), 123, 2, NumberingChoice{}), QStringLiteral("123) a"));
    }
};

QTEST_GUILESS_MAIN(NumberedNameTest)
#include "numbered_name_test.moc"
