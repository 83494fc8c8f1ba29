/*
 * Checks that settings written to the store come back unchanged, that missing or unreadable values
 * give the caller's default, and that the file is replaced only when a value really changes. Each
 * test makes its own TestEnvironment before touching the store, so that the settings file lies in
 * that environment's folder. The last test also takes paths whose bytes are not UTF-8 through the
 * file and back.
 */
#include "common/settings_store.h"
#include "platform/native_path.h"
#include "support/test_environment.h"

#include <QSettings>

#include <QFile>
#include <QTest>

#include <sys/stat.h>

class SettingsStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void booleans_data();
    void booleans();
    void integers_data();
    void integers();
    void storeRoundTripAndDefaults();
    void severalKeysInOneWrite();
    void pathsThatAreNotUtf8ComeBackAsTheirBytes_data();
    void pathsThatAreNotUtf8ComeBackAsTheirBytes();
};

void SettingsStoreTest::booleans_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");
    // In the rows with a readable value the default is the opposite of the expected result, so a
    // default returned by mistake fails the row.
    QTest::newRow("True") << "True" << false << true;
    QTest::newRow("lower-case true") << "true" << false << true;
    QTest::newRow("FALSE") << "FALSE" << true << false;
    QTest::newRow("zero") << "0" << true << false;
    QTest::newRow("one") << "1" << false << true;
    QTest::newRow("negative number") << "-1" << false << true;
    // Not zero, so true; cut to an integer first, it would be 0 and give false.
    QTest::newRow("fraction") << "0.5" << false << true;
    QTest::newRow("unreadable keeps default false") << "yes please" << false << false;
    QTest::newRow("unreadable keeps default true") << "maybe" << true << true;
    QTest::newRow("empty keeps default") << "" << true << true;
}

void SettingsStoreTest::booleans()
{
    QFETCH(QString, stored);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    TestEnvironment env;
    Save_Setting("UserDef", "OptParName", stored);
    QCOMPARE(Get_Setting_Bool("UserDef", "OptParName", defaultValue), expected);
}

void SettingsStoreTest::integers_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    // The test passes 4 as the default, so a row that expects 4 is one whose text is refused as a
    // whole.
    QTest::newRow("digits") << "12" << 12;
    QTest::newRow("blanks around") << " 7 " << 7;
    QTest::newRow("not a number") << "four" << 4;
    QTest::newRow("fraction is not an integer") << "2.5" << 4;
    // Beyond the largest 32-bit int, 2147483647, so the default is used, not a wrapped or clipped
    // number.
    QTest::newRow("too large") << "99999999999" << 4;
}

void SettingsStoreTest::integers()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    TestEnvironment env;
    Save_Setting("UserDef", "relPos4", stored);
    QCOMPARE(Get_Setting_Int("UserDef", "relPos4", 4), expected);
}

void SettingsStoreTest::storeRoundTripAndDefaults()
{
    TestEnvironment env;
    QCOMPARE(Get_Setting("UserDef", "relPos4"), QString());
    QCOMPARE(Get_Setting_Int("UserDef", "relPos4", 4), 4);
    QCOMPARE(Get_Setting("UserDef", "swOrd", "A"), QString("A"));

    // Texts come back exactly, also with characters an INI file treats specially.
    const QString folder = QStringLiteral("/home/u/Música, \"live\"; 2024 = best");
    Save_Setting("URL", "0", folder);
    QCOMPARE(Get_Setting("URL", "0"), folder);
    // The blanks at both ends are part of the value and must survive the file.
    Save_Setting("UserDef", "xsep", " - ");
    QCOMPARE(Get_Setting("UserDef", "xsep"), QString(" - "));

    Delete_Setting("URL", "0");
    QCOMPARE(Get_Setting("URL", "0", "gone"), QString("gone"));
    Delete_Setting("URL", "never-there"); // no error for a missing key
    QVERIFY(settingsFilePath().startsWith(env.settingsFolder()));
}

void SettingsStoreTest::severalKeysInOneWrite()
{
    TestEnvironment env;
    Save_Setting("URL", "0", "/old");
    Save_Setting("URL", "5", "/gone");
    // The same key in another section shows that the removal below stays within URL.
    Save_Setting("UserDef", "5", "other section");
    // The first list is stored and the second removed in one call; key 7 was never stored, which
    // is no error.
    Save_Settings("URL", {{"0", "/new"}, {"1", "/old"}}, {"5", "7"});
    QCOMPARE(Get_Setting("URL", "0"), QString("/new"));
    QCOMPARE(Get_Setting("URL", "1"), QString("/old"));
    QCOMPARE(Get_Setting("URL", "5", "none"), QString("none"));
    QCOMPARE(Get_Setting("UserDef", "5"), QString("other section"));
    // Several read at once: in the order asked, a missing one as its default.
    QCOMPARE(Get_Settings("URL", {{"1", "x"}, {"5", "none"}, {"0", "y"}, {"9", ""}}),
             (QStringList{"/old", "none", "/new", ""}));
    // Key 0 is stored under URL only, so here it gives its default.
    QCOMPARE(Get_Settings("UserDef", {{"5", "x"}, {"0", "y"}}), (QStringList{"other section", "y"}));

    // Values already stored cost no write: the file is the same file afterwards.
    auto inode = [] {
        // A replaced file gets a new inode number, while an untouched one keeps it; 0 stands for a
        // failed stat.
        struct stat st {};
        return ::stat(QFile::encodeName(settingsFilePath()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    // Without this check two failed stats would compare equal and the test would pass for nothing.
    QVERIFY(before != 0);
    // Key 5 is already gone, so this removal changes nothing either.
    Save_Settings("URL", {{"0", "/new"}, {"1", "/old"}}, {"5"});
    Save_Setting("UserDef", "5", "other section");
    Delete_Setting("URL", "never-there");
    QCOMPARE(inode(), before);
    Save_Setting("URL", "0", "/newer");
    QVERIFY(inode() != before);
    QCOMPARE(Get_Setting("URL", "0"), QString("/newer"));
}

void SettingsStoreTest::pathsThatAreNotUtf8ComeBackAsTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // In UTF-8 the byte e9 opens a sequence of three bytes, and here nothing follows it.
    QTest::newRow("Latin-1 letter") << QByteArray("/music/caf\xe9");
    // The pair c3 a9 is a valid letter between bytes that are not, so both kinds must survive in
    // one path.
    QTest::newRow("several, and a valid letter") << QByteArray("/m/\xff\xfe x/\xc3\xa9t\xe9");
    // QSettings writes byte arrays in this form, so the path must not be taken for one when it is
    // read.
    QTest::newRow("looks like an escape") << QByteArray("/m/@ByteArray(\x80)");
    QTest::newRow("ends in a lone lead byte") << QByteArray("/m/a\xc3");
}

void SettingsStoreTest::pathsThatAreNotUtf8ComeBackAsTheirBytes()
{
    QFETCH(QByteArray, bytes);
    TestEnvironment env;
    const QString path = pathFromNative(bytes);
    // Makes sure the row really holds bytes that are not UTF-8; otherwise the round trip would
    // prove nothing.
    QVERIFY(hasRawBytes(path));
    Save_Setting("UserDef", "Path", path);
    Save_Settings("URL", {{"0", path}, {"1", "/plain"}});
    // Read from the disk, not from the process's own copy of the store, as the next start
    // reads it: a line added to the file makes the store read it again.
    {
        // The block closes the file, and so flushes the added line, before the store is asked
        // again.
        QFile f(settingsFilePath());
        QVERIFY(f.open(QIODevice::Append));
        f.write("\n");
    }
    QCOMPARE(nativePath(Get_Setting("UserDef", "Path")), bytes);
    QCOMPARE(nativePath(Get_Settings("URL", {{"0", ""}, {"1", ""}}).at(0)), bytes);
    QCOMPARE(Get_Setting("URL", "1"), QString("/plain"));
    // Saving the same path again is no change, and the file stays readable as text.
    const QByteArray before = [] {
        QFile f(settingsFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!before.isEmpty());
    Save_Setting("UserDef", "Path", path);
    QFile after(settingsFilePath());
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    // Decoding turns an invalid byte into a replacement character, which encodes to other bytes,
    // so equality means the whole file is valid UTF-8.
    QVERIFY(QString::fromUtf8(before).toUtf8() == before);
}

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "settings_store_test.moc"
