/*
 * Checks that a listed file gets the same size and date from the folder scan as from a single
 * lookup by path. The first test builds stat records by hand and lets ReadRights decide from
 * owner, group and mode whether the size is shown or becomes 0. The second writes two real files,
 * one without any rights, and compares both ways of reading them.
 */
#include "browse/listed_file_data.h"
#include "browse/folder_scan.h"
#include "browse/format_size.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

// One rule for the size a row shows, whether the row was loaded or reordered.
class ListedFileDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readRightsFollowTheModeBits_data();
    void readRightsFollowTheModeBits();
    void loadAndReorderShowTheSameData();
};

void ListedFileDataTest::readRightsFollowTheModeBits_data()
{
    QTest::addColumn<uint>("owner");
    QTest::addColumn<uint>("group");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("readable");
    // The reader is user 1000 in groups 100 and 200.
    QTest::newRow("own, readable") << 1000u << 5u << 0400u << true;
    // The first class that fits the reader decides alone: the owner is refused here although group
    // and others have the read bit.
    QTest::newRow("own, unreadable though others may") << 1000u << 5u << 0044u << false;
    QTest::newRow("group member") << 7u << 200u << 0040u << true;
    // The same for a group member: the read bit for others does not help.
    QTest::newRow("group member, group may not") << 7u << 200u << 0404u << false;
    QTest::newRow("other") << 7u << 8u << 0004u << true;
    QTest::newRow("nobody may") << 7u << 8u << 0000u << false;
}

void ListedFileDataTest::readRightsFollowTheModeBits()
{
    QFETCH(uint, owner);
    QFETCH(uint, group);
    QFETCH(uint, mode);
    QFETCH(bool, readable);
    // Passing the user and groups in makes the outcome independent of who runs the test.
    const ReadRights reader(1000, {100, 200});
    struct stat st {};
    st.st_uid = owner;
    st.st_gid = group;
    st.st_mode = S_IFREG | mode;
    st.st_size = 9000;
    QCOMPARE(reader.mayRead(st), readable);
    QCOMPARE(listedSize(st, reader), readable ? qint64(9000) : qint64(0));
    // An unreadable file has size 0, and sizeText turns 0 into an empty text, so the row shows no
    // size.
    QCOMPARE(sizeText(listedSize(st, reader)).isEmpty(), !readable);
    // Whoever runs as root reads everything.
    QCOMPARE(listedSize(st, ReadRights(0, {0})), qint64(9000));
}

void ListedFileDataTest::loadAndReorderShowTheSameData()
{
    TestEnvironment env;
    const QString folder = env.scratch();
    for (const char* name : {"a.mp3", "b.mp3"}) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(9000, 'x'));
    }
    // Takes away all rights after the data is written. The size expected for this file depends on
    // who runs the test, so the loop below compares the two sources and not a fixed number.
    QVERIFY(QFile::setPermissions(folder + "/b.mp3", QFileDevice::Permissions()));
    colFiles scan;
    // The pattern is in capitals and the names are not, so the count of 2 also shows that case is
    // ignored.
    QCOMPARE(scan.LoadFiles(folder, "*.MP3", false), 2);
    const ReadRights rights;
    // Items of the scan are numbered from 1.
    for (int i = 1; i <= 2; ++i) {
        const clsFile& f = scan.Item(i);
        const ListedFileData data = listedFileData(folder + "/" + f.sNameAndExtension, rights);
        QVERIFY(data.exists);
        QCOMPARE(data.size, f.scannedSize);
        QCOMPARE(data.modified, f.scannedModified);
    }
    QVERIFY(!listedFileData(folder + "/gone.mp3", rights).exists);
}

QTEST_MAIN(ListedFileDataTest)
#include "listed_file_data_test.moc"
