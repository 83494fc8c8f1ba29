/*
 * Checks how a length in bytes becomes a short size text, in plain bytes below 1024 and in K from
 * there on. Two data tables send lengths through sizeText and through Format_Size with an empty
 * path, which have to agree. A third table makes real files and asks by path, where the length on
 * disk overrules the argument. The last test switches the message section in the shared program
 * state and expects the word for bytes to change with it.
 */
#include "browse/format_size.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "support/test_environment.h"

#include <QFile>
#include <QTest>
#include <limits>

class FormatSizeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lengths_data();
    void lengths();
    void zeroAndNegativeWithoutPath_data();
    void zeroAndNegativeWithoutPath();
    void pathGivesTheFilesLength_data();
    void pathGivesTheFilesLength();
    void bytesWordFollowsTheLanguage();

private:
    static bool writeFile(const QString& path, qint64 length);
};

void FormatSizeTest::lengths_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("text");

    // Below 1024 the length is shown as it is, and the word stays the same for a single byte.
    QTest::newRow("1 byte") << qint64(1) << "1 bytes";
    QTest::newRow("1023: last length in bytes") << qint64(1023) << "1023 bytes";
    QTest::newRow("1024: first kilobyte") << qint64(1024) << "1 K";
    // From 1024 up, the length is divided by 1024, cut to hundredths and then raised to the next
    // whole number. 1034 / 1024 is 1.0097, cut to 1.00, which gives 1 K; 1035 / 1024 is 1.0107,
    // cut to 1.01, which gives 2 K.
    QTest::newRow("1025 still 1 K") << qint64(1025) << "1 K";
    QTest::newRow("1034: 1.00 K after the cut") << qint64(1034) << "1 K";
    QTest::newRow("1035: 1.01 K rounds up") << qint64(1035) << "2 K";
    QTest::newRow("999 K, three digits, no dot") << qint64(999 * 1024) << "999 K";
    // 1023989 / 1024 is about 999.989 and goes up to 1000, so the dot has to be decided after the
    // rounding.
    QTest::newRow("999.99 K rounds up to four digits") << qint64(1023989) << "1.000 K";
    QTest::newRow("1,048,575") << qint64(1048575) << "1.024 K";
    QTest::newRow("1,048,577") << qint64(1048577) << "1.024 K";
    QTest::newRow("1,048,677") << qint64(1048677) << "1.025 K";
    QTest::newRow("5,000,000") << qint64(5000000) << "4.883 K";
    QTest::newRow("1,500,000,000: second dot") << qint64(1500000000) << "1.464.844 K";
    QTest::newRow("2^31 - 1") << qint64(2147483647) << "2.097.152 K";
    QTest::newRow("2^31: beyond a 32-bit length") << qint64(2147483648LL) << "2.097.152 K";
    QTest::newRow("2^32") << qint64(4294967296LL) << "4.194.304 K";
    // 262,144.01 K: the hundredth does not survive single precision.
    QTest::newRow("hundredths lost in single precision") << qint64(268435467) << "262.144 K";
    // Single precision moves in steps of 1024 at this size: the exact quotient is 9,765,625,000
    // and the nearest float is 9,765,624,832.
    QTest::newRow("10^13: third dot") << qint64(10000000000000LL) << "9.765.624.832 K";
    // The quotient comes out as 2^53, or 9007199254740992. Dots are set from the right and stop
    // after three, so the front group keeps seven digits.
    QTest::newRow("largest length: no fourth dot")
        << std::numeric_limits<qint64>::max() << "9007199.254.740.992 K";
}

void FormatSizeTest::lengths()
{
    QFETCH(qint64, length);
    QFETCH(QString, text);
    TestEnvironment env;
    QCOMPARE(sizeText(length), text);
    // Naming the word must change nothing here, as the default word is the same.
    QCOMPARE(sizeText(length, QStringLiteral("bytes")), text);
    QCOMPARE(Format_Size(QString(), length), text);
}

void FormatSizeTest::zeroAndNegativeWithoutPath_data()
{
    QTest::addColumn<qint64>("length");
    QTest::newRow("0") << qint64(0);
    QTest::newRow("-1 (unknown)") << qint64(-1);
    QTest::newRow("-1024") << qint64(-1024);
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
}

void FormatSizeTest::zeroAndNegativeWithoutPath()
{
    QFETCH(qint64, length);
    TestEnvironment env;
    // Without a path, zero is treated like an unknown length and gives no text, not "0 bytes".
    QCOMPARE(sizeText(length), QString());
    QCOMPARE(sizeText(length, QStringLiteral("bytes")), QString());
    QCOMPARE(Format_Size(QString(), length), QString());
}

// Sets the length with resize instead of writing data, so even the row of 5,000,000,000 bytes is
// quick to make. Gives false when the file cannot be opened or resized.
bool FormatSizeTest::writeFile(const QString& path, qint64 length)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(length);
}

// With a path, the file decides and the size argument is ignored.
void FormatSizeTest::pathGivesTheFilesLength_data()
{
    QTest::addColumn<QString>("name");   // file made in the scratch folder; "" makes none
    QTest::addColumn<qint64>("length");  // its length
    QTest::addColumn<QString>("asked");  // the name asked for
    QTest::addColumn<QString>("text");

    QTest::newRow("small file") << "a.mp3" << qint64(10) << "a.mp3" << "10 bytes";
    QTest::newRow("kilobytes") << "a.mp3" << qint64(1048677) << "a.mp3" << "1.025 K";
    QTest::newRow("empty file shows 0 bytes") << "a.mp3" << qint64(0) << "a.mp3" << "0 bytes";
    QTest::newRow("sparse file beyond 2^32")
        << "big.mp3" << qint64(5000000000LL) << "big.mp3" << "4.882.813 K";
    QTest::newRow("missing file") << "a.mp3" << qint64(10) << "b.mp3" << "";
    // With both names empty, nothing is made and the path asked for is the scratch folder itself.
    QTest::newRow("a folder is no file") << "" << qint64(0) << "" << "";
}

void FormatSizeTest::pathGivesTheFilesLength()
{
    QFETCH(QString, name);
    QFETCH(qint64, length);
    QFETCH(QString, asked);
    QFETCH(QString, text);
    TestEnvironment env;
    if (!name.isEmpty())
        QVERIFY(writeFile(env.scratch() + u'/' + name, length));
    const QString path = env.scratch() + u'/' + asked;
    // 777 matches no row, so a result of "777 bytes" would show that the argument was used, also
    // for the missing file.
    QCOMPARE(Format_Size(path, 777), text);
    QCOMPARE(Format_Size(path), text);
}

void FormatSizeTest::bytesWordFollowsTheLanguage()
{
    TestEnvironment env;
    const QString catalogue = env.scratch() + QStringLiteral("/PRMSG");
    QFile f(catalogue);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[msgIT]\n100=byte\n");
    // Closing writes the buffered text to disk before the catalogue is read.
    f.close();
    programState().MessageFile = catalogue;

    // The catalogue has a section for Italian alone, so English has to fall back to the built-in
    // word.
    programState().MessageSection = messageSectionFor(QStringLiteral("EN"));
    QCOMPARE(sizeText(1023), QStringLiteral("1023 bytes"));

    programState().MessageSection = messageSectionFor(QStringLiteral("IT"));
    QCOMPARE(bytesWord(), QStringLiteral("byte"));
    QCOMPARE(sizeText(1023), QStringLiteral("1023 byte"));
    // Entry 100 replaces the word for bytes; the K is not affected.
    QCOMPARE(sizeText(1024), QStringLiteral("1 K"));
    QVERIFY(writeFile(env.scratch() + QStringLiteral("/a.mp3"), 5));
    QCOMPARE(Format_Size(env.scratch() + QStringLiteral("/a.mp3")), QStringLiteral("5 byte"));
}

QTEST_GUILESS_MAIN(FormatSizeTest)
#include "format_size_test.moc"
