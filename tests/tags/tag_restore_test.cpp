/*
 * Checks that restoreTagBytes undoes writeTagChanges down to the byte. Each row builds a file from
 * a prefix, audio and a suffix, writes new tag values while saving the old tag bytes in a
 * TagBytes, then restores from it and compares the whole file. Inode numbers tell whether a step
 * rewrote the file in place or replaced it with a new one. The last test changes the file between
 * the two steps, which restoring must refuse.
 */
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/tag_writer.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace mp3fixture;
Q_DECLARE_METATYPE(WritePolicy)

namespace {

// A rewrite in place keeps the inode number, while a new file moved over the old name brings
// another. Gives 0 when stat fails.
ino_t inodeOf(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray utf8Text(const QString& text) { return QByteArray("\3") + text.toUtf8(); }

} // namespace

class TagRestoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restorePutsBackTheExactBytes_data();
    void restorePutsBackTheExactBytes();
    void changedAudioIsRefused();

private:
    TestEnvironment env_;
};

void TagRestoreTest::restorePutsBackTheExactBytes_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("writtenInPlace");
    QTest::addColumn<bool>("restoredInPlace");
    QTest::addColumn<WritePolicy>("policy");
    const WritePolicy asFile;
    const WritePolicy withId3v1{WritePolicy::Id3v2::AsFile, WritePolicy::Id3v1::Always};
    const WritePolicy as23WithId3v1{WritePolicy::Id3v2::Always23, WritePolicy::Id3v1::Always};
    const WritePolicy withoutId3v1{WritePolicy::Id3v2::AsFile, WritePolicy::Id3v1::Never};
    const QByteArray v1 = id3v1Tag(Tags{"Old v1 title", "Old artist", "", "1999", "a comment of thirty characters"});
    // The PRIV body below holds a zero byte, so its length is given: 5 letters, the zero and 2
    // data bytes make 8. Without it the text would end at "owner".
    const QList<QPair<QByteArray, QByteArray>> frames{{"TIT2", textFrameBody("Old title")},
                                                      {"TPE1", textFrameBody("Old artist")},
                                                      {"PRIV", QByteArray("owner\0\x01\x02", 8)}};
    QTest::newRow("ID3v2.3 and ID3v1, tag fits") << id3v2Tag(frames, 3, 400) << v1 << "New" << true << true << asFile;
    QTest::newRow("ID3v2.3 fits, no ID3v1") << id3v2Tag(frames, 3, 400) << QByteArray() << "New" << true << true
                                            << asFile;
    // An appended block has to go again, which only a new file can do.
    QTest::newRow("ID3v2.3 fits, ID3v1 appended") << id3v2Tag(frames, 3, 400) << QByteArray() << "New" << true << false
                                                  << withId3v1;
    // A removed block comes back, appended in place.
    QTest::newRow("ID3v1 removed") << id3v2Tag(frames, 3, 400) << v1 << "New" << false << true << withoutId3v1;
    const QByteArray v24 = id3v2Tag({{"TIT2", utf8Text(QStringLiteral("Ünïcode ☃"))},
                                     {"TPE1", utf8Text(QStringLiteral("Åsa"))},
                                     {"TDRC", textFrameBody("2004-10-12")}},
                                    4, 20);
    QTest::newRow("ID3v2.4 with UTF-8 kept") << v24 << QByteArray() << "New" << true << true << asFile;
    QTest::newRow("ID3v2.4 with UTF-8 as ID3v2.3 and ID3v1") << v24 << QByteArray() << "New" << true << false
                                                              << as23WithId3v1;
    // Without a tag in front of the audio there is no room to write into, so the audio has to move
    // when the tag goes in and again when it is taken out.
    QTest::newRow("no tag at all") << QByteArray() << QByteArray() << "New" << false << false << asFile;
    QTest::newRow("ID3v1 only") << QByteArray() << v1 << "New" << false << false << asFile;
    // There is no padding here, so 300 letters in place of "Old title" do not fit and the file has
    // to be replaced.
    QTest::newRow("tag grown by the write") << id3v2Tag(frames, 3, 0) << v1 << QString(300, u'T') << false << false
                                            << asFile;
}

void TagRestoreTest::restorePutsBackTheExactBytes()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, suffix);
    QFETCH(QString, title);
    QFETCH(bool, writtenInPlace);
    QFETCH(bool, restoredInPlace);
    QFETCH(WritePolicy, policy);
    const QString file = QDir(env_.scratch()).filePath("restore.mp3");
    QVERIFY(writeRaw(file, prefix, Audio{}, suffix));
    const QByteArray original = readFile(file);
    const ino_t first = inodeOf(file);

    TagChanges changes;
    changes.title = title;
    changes.track = 4;
    changes.policy = policy;
    TagBytes before;
    QString error;
    QVERIFY2(writeTagChanges(file, changes, &error, nullptr, {}, &before), qPrintable(error));
    QVERIFY(readFile(file) != original);
    QCOMPARE(inodeOf(file) == first, writtenInPlace);
    QCOMPARE(before.id3v2, prefix);
    QCOMPARE(before.id3v1, suffix);
    QCOMPARE(before.audioSize, qint64(original.size() - prefix.size() - suffix.size()));

    // The restore is judged against the inode after the write, since the write itself may already
    // have replaced the file.
    const ino_t written = inodeOf(file);
    QVERIFY2(restoreTagBytes(file, before, &error), qPrintable(error));
    QCOMPARE(readFile(file), original);
    QCOMPARE(inodeOf(file) == written, restoredInPlace);
    // Hidden files are listed too, so a temporary copy left behind by either step fails the test.
    QCOMPARE(QDir(env_.scratch()).entryList(QDir::Hidden | QDir::Files), QStringList{"restore.mp3"});
}

void TagRestoreTest::changedAudioIsRefused()
{
    const QString file = QDir(env_.scratch()).filePath("changed.mp3");
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("Old")}}, 3, 300), Audio{}, id3v1Tag(Tags{"Old"})));
    TagChanges changes;
    changes.title = QStringLiteral("New");
    TagBytes before;
    QString error;
    QVERIFY2(writeTagChanges(file, changes, &error, nullptr, {}, &before), qPrintable(error));

    // Another program added bytes behind the ID3v1 block: the audio between the tags is
    // now longer, and putting the old tag back would cut or misplace them.
    QByteArray changed = readFile(file);
    // The last 128 bytes now start 10 bytes into the ID3v1 block, so its TAG mark is no longer
    // where a reader looks for it.
    changed.append("more audio");
    QVERIFY(writeFile(file, changed));
    QVERIFY(!restoreTagBytes(file, before, &error));
    QVERIFY2(error.contains("changed"), qPrintable(error));
    // Refusing must leave the file untouched, added bytes included.
    QCOMPARE(readFile(file), changed);
}

QTEST_GUILESS_MAIN(TagRestoreTest)
#include "tag_restore_test.moc"
