/*
 * Checks how escapeControlCharacters() writes text for a tab-separated field and for a terminal.
 * Each row of the table holds one input and the result expected for either use, and a single test
 * compares both.
 */
#include "export/printed_text.h"

#include <QTest>

class PrintedTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escapes_data();
    void escapes();
};

void PrintedTextTest::escapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("terminal");
    QTest::newRow("plain") << "Café ☃ - 01" << "Café ☃ - 01" << "Café ☃ - 01";
    QTest::newRow("empty") << "" << "" << "";
    // A field doubles the backslash, so that a backslash followed by n in the text stays apart
    // from an escaped line feed.
    QTest::newRow("backslash") << "AC\\DC" << "AC\\\\DC" << "AC\\DC";
    // Here the two uses part: the terminal keeps the line feed and the field escapes it, while
    // both escape the tab.
    QTest::newRow("a forged row") << "ok\nforged.mp3\tEvilTitle" << "ok\\nforged.mp3\\tEvilTitle"
                                  << "ok\nforged.mp3\\tEvilTitle";
    QTest::newRow("carriage return") << "a\r\nb" << "a\\r\\nb" << "a\r\nb";
    QTest::newRow("window title sequence") << "\x1b]0;owned\x07" << "\\x1b]0;owned\\x07" << "\\x1b]0;owned\\x07";
    QTest::newRow("clear screen") << "\x1b[2J" << "\\x1b[2J" << "\\x1b[2J";
    // The length 4 is given because the text holds a NUL, which would otherwise end it after the
    // first letter.
    QTest::newRow("NUL and DEL") << QString::fromUtf16(u"a\0b\x7f", 4) << "a\\x00b\\x7f" << "a\\x00b\\x7f";
    QTest::newRow("C1 CSI") << QString(QChar(0x9b)) + "31m" << "\\x9b31m" << "\\x9b31m";
    QTest::newRow("Latin-1 letters stay") << QString(QChar(0xa0)) + QChar(0xe9) << QString(QChar(0xa0)) + QChar(0xe9)
                                          << QString(QChar(0xa0)) + QChar(0xe9);
}

void PrintedTextTest::escapes()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, terminal);
    QCOMPARE(escapeControlCharacters(text, PrintedAs::TabSeparatedField), field);
    QCOMPARE(escapeControlCharacters(text, PrintedAs::Terminal), terminal);
}

QTEST_GUILESS_MAIN(PrintedTextTest)
#include "printed_text_test.moc"
