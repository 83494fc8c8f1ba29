/*
 * Checks that a file name decoded to text gives back the exact bytes it came from, even when they
 * are not valid UTF-8. Rows pair raw bytes with the text to display; the test decodes the bytes,
 * then compares the bytes recovered, the display text and the raw-byte flag. A second test joins
 * two decoded parts.
 */
#include "platform/native_path.h"

#include <QTest>

class NativePathTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bytesComeBackUnchanged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ascii") << QByteArray("/m/a.mp3") << QStringLiteral("/m/a.mp3");
        QTest::newRow("utf-8") << QByteArray("/m/caf\xc3\xa9.mp3") << QStringLiteral("/m/caf\u00e9.mp3");
        QTest::newRow("latin-1 byte") << QByteArray("/m/caf\xe9.mp3") << QStringLiteral("/m/caf\ufffd.mp3");
        // E2 82 opens a three-byte sequence that never ends, and both bytes show as a replacement
        // character of their own.
        QTest::newRow("cut sequence") << QByteArray("/m/\xe2\x82") << QStringLiteral("/m/\ufffd\ufffd");
        QTest::newRow("overlong slash") << QByteArray("/m/\xc0\xaf") << QStringLiteral("/m/\ufffd\ufffd");
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xa9") << QStringLiteral("\ufffd\ufffd\ufffd");
        QTest::newRow("astral") << QByteArray("\xf0\x9f\x8e\xb5 x") << QStringLiteral("\U0001F3B5 x");
        QTest::newRow("real replacement char") << QByteArray("\xef\xbf\xbd") << QStringLiteral("\ufffd");
        QTest::newRow("high bytes") << QByteArray("\x80\xff\xfe") << QStringLiteral("\ufffd\ufffd\ufffd");
    }
    void bytesComeBackUnchanged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        const QString path = pathFromNative(bytes);
        QCOMPARE(nativePath(path), bytes);
        QCOMPARE(shownPath(path), shown);
        // The flag is expected where the display text does not encode back to the input: E9 shows
        // as U+FFFD, which encodes as EF BF BD. A name that really holds EF BF BD is plain UTF-8
        // and must not be flagged.
        QCOMPARE(hasRawBytes(path), bytes != shown.toUtf8());
    }

    void joinedPathsKeepTheirBytes()
    {
        // A folder and a name decoded separately and joined as text still name the file.
        const QString joined = pathFromNative("/m/\xe9t\xe9") + u'/' + pathFromNative("\xff.mp3");
        QCOMPARE(nativePath(joined), QByteArray("/m/\xe9t\xe9/\xff.mp3"));
    }
};

QTEST_GUILESS_MAIN(NativePathTest)
#include "native_path_test.moc"
