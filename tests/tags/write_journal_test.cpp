#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/tag_writer.h"
#include "tags/write_journal.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

using namespace mp3fixture;

namespace {

// A file of a head, a middle and a 128-byte block at its end, and the journal entry of
// a write that replaces the head and the block.
struct Written {
    QByteArray before;
    QByteArray after;
    JournalEntry entry;
};

Written makeWrite(const QString& file, bool appends)
{
    Written w;
    const QByteArray oldHead(300, 'h');
    const QByteArray newHead(300, 'H');
    const QByteArray middle(2000, 'm');
    const QByteArray oldBlock = appends ? QByteArray() : QByteArray(128, 'v');
    const QByteArray newBlock(128, 'V');
    w.before = oldHead + middle + oldBlock;
    w.after = newHead + middle + newBlock;
    writeFile(file, w.before);
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    w.entry.path = QFile::encodeName(file);
    w.entry.device = quint64(st.st_dev);
    w.entry.inode = quint64(st.st_ino);
    w.entry.sizeBefore = w.before.size();
    w.entry.regions = {JournalRegion{oldHead.size() + middle.size(), oldBlock, newBlock},
                       JournalRegion{0, oldHead, newHead}};
    return w;
}

// A journal of `entry` as a writer killed after making it leaves it: on disk, unlocked.
bool leaveJournal(const QString& folder, const JournalEntry& entry)
{
    WriteJournal journal;
    QString error;
    return journal.begin(folder, {entry}, &error);
}

// Writes `bytes` over the file at `at` as a writer does, keeping its inode.
void patch(const QString& file, qint64 at, const QByteArray& bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(at));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class WriteJournalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        env_ = std::make_unique<TestEnvironment>();
        QVERIFY(QDir().mkpath(journals()));
    }
    void recovery_data();
    void recovery();
    void journalOfARunningWriterIsLeftAlone();
    void nextWriterLeavesAJournalBehindAlone();
    void journalCutShortIsDropped();
    void journalOfTheEarlierFormatIsUsed();
    void unreachableFileKeepsItsJournal_data();
    void unreachableFileKeepsItsJournal();
    void laterWriteOfOursIsNotUndone();
    void journalFolderThroughALink();
    void slotThatIsNotOursIsSkipped();

private:
    QString journals() const { return env_->cacheFolder() + "/journals"; }
    QStringList journalFiles() const { return QDir(journals()).entryList(QDir::Files | QDir::Hidden); }
    std::unique_ptr<TestEnvironment> env_;
};

void WriteJournalTest::recovery_data()
{
    QTest::addColumn<bool>("appends");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("expected"); // "before", "after" or "theirs"
    QTest::addColumn<QString>("said");
    QTest::newRow("killed before the first write") << false << "nothing" << "before" << "";
    QTest::newRow("killed between the two writes") << false << "block" << "before" << "put back";
    QTest::newRow("killed inside the second write") << false << "block+half" << "before" << "put back";
    QTest::newRow("appended block, killed before the tag") << true << "block" << "before" << "put back";
    QTest::newRow("killed after both writes") << false << "block+head" << "after" << "";
    QTest::newRow("changed by another program since") << false << "block+theirs" << "theirs" << "left as it is";
    QTest::newRow("another file under that name") << false << "replaced" << "theirs" << "left as it is";
    // A mix of old and new bytes that no write of ours cut short can leave: the tag at
    // the start written before the block at the end, or old bytes inside new ones.
    QTest::newRow("tag written, block not") << false << "head" << "theirs" << "left as it is";
    QTest::newRow("old bytes back inside the new tag") << false << "block+head+oldmiddle" << "theirs"
                                                       << "left as it is";
    // A crash of the system can leave the file's new length without its data.
    QTest::newRow("appended block left as zeros") << true << "zeros" << "before" << "put back";
    QTest::newRow("appended block partly zeros, tag written") << true << "halfzeros+head" << "before" << "put back";
}

void WriteJournalTest::recovery()
{
    QFETCH(bool, appends);
    QFETCH(QString, state);
    QFETCH(QString, expected);
    QFETCH(QString, said);
    const QString file = env_->scratch() + "/song.mp3";
    const Written w = makeWrite(file, appends);
    QVERIFY(leaveJournal(journals(), w.entry));
    const qint64 blockAt = w.after.size() - 128;
    QByteArray theirs;
    if (state.startsWith("block"))
        patch(file, blockAt, w.after.right(128));
    if (state == "block+half")
        patch(file, 0, w.after.left(100));
    if (state == "block+head")
        patch(file, 0, w.after.left(300));
    if (state == "block+theirs")
        patch(file, 0, QByteArray(10, 'x'));
    if (state == "head")
        patch(file, 0, w.after.left(300));
    if (state == "block+head+oldmiddle") {
        patch(file, 0, w.after.left(300));
        patch(file, 100, w.before.mid(100, 50));
    }
    if (state == "zeros")
        patch(file, blockAt, QByteArray(128, '\0'));
    if (state == "halfzeros+head") {
        patch(file, blockAt, w.after.right(128).left(64) + QByteArray(64, '\0'));
        patch(file, 0, w.after.left(300));
    }
    if (state == "replaced") {
        // The old file stays under another name, so the new one cannot get its inode.
        QVERIFY(QFile::rename(file, file + ".old"));
        writeFile(file, w.after);
    }
    theirs = readFile(file);

    const QStringList report = recoverInterruptedWrites(journals());
    const QByteArray now = readFile(file);
    QCOMPARE(now, expected == "before" ? w.before : expected == "after" ? w.after : theirs);
    if (said.isEmpty())
        QCOMPARE(report, QStringList());
    else
        QVERIFY2(report.size() == 1 && report.first().contains(said) && report.first().contains("song.mp3"),
                 qPrintable(report.join('\n')));
    QCOMPARE(journalFiles(), QStringList());
}

void WriteJournalTest::journalOfARunningWriterIsLeftAlone()
{
    const QString file = env_->scratch() + "/song.mp3";
    const Written w = makeWrite(file, false);
    WriteJournal journal;
    QString error;
    QVERIFY2(journal.begin(journals(), {w.entry}, &error), qPrintable(error));
    patch(file, w.after.size() - 128, w.after.right(128));
    const QByteArray midWrite = readFile(file);
    QCOMPARE(recoverInterruptedWrites(journals()), QStringList());
    QCOMPARE(readFile(file), midWrite);
    QCOMPARE(journalFiles().size(), 1);
    journal.finish();
    QCOMPARE(recoverInterruptedWrites(journals()), QStringList());
    QCOMPARE(readFile(file), midWrite);
    QCOMPARE(journalFiles(), QStringList());
}

void WriteJournalTest::nextWriterLeavesAJournalBehindAlone()
{
    // A writer killed between its writes; another starts writing before any recovery.
    const QString file = env_->scratch() + "/song.mp3";
    const Written w = makeWrite(file, false);
    QVERIFY(leaveJournal(journals(), w.entry));
    patch(file, w.after.size() - 128, w.after.right(128));
    const QString other = env_->scratch() + "/other.mp3";
    QVERIFY(leaveJournal(journals(), makeWrite(other, false).entry));
    const QStringList report = recoverInterruptedWrites(journals());
    QCOMPARE(readFile(file), w.before);
    QVERIFY2(report.size() == 1 && report.first().contains("song.mp3"), qPrintable(report.join('\n')));
}

void WriteJournalTest::journalCutShortIsDropped()
{
    // A writer killed while it wrote its journal had not touched the file yet.
    const QString file = env_->scratch() + "/song.mp3";
    const Written w = makeWrite(file, false);
    QVERIFY(leaveJournal(journals(), w.entry));
    const QString name = journals() + "/" + journalFiles().value(0);
    QByteArray bytes = readFile(name);
    bytes.chop(40);
    QVERIFY(writeFile(name, bytes));
    patch(file, 0, QByteArray(5, 'z'));
    const QByteArray theirs = readFile(file);
    QCOMPARE(recoverInterruptedWrites(journals()), QStringList());
    QCOMPARE(readFile(file), theirs);
    QCOMPARE(journalFiles(), QStringList());
}

void WriteJournalTest::journalOfTheEarlierFormatIsUsed()
{
    // Left by a writer of the version before, which ended its journals with a SHA-256.
    const QString file = env_->scratch() + "/song.mp3";
    const Written w = makeWrite(file, false);
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(0x56574A31) << quint32(1) << w.entry.path << w.entry.device << w.entry.inode
        << w.entry.sizeBefore << quint32(w.entry.regions.size());
    for (const JournalRegion& r : w.entry.regions)
        out << r.offset << r.before << r.after;
    body += QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    QByteArray slot(8, Qt::Uninitialized);
    qToBigEndian(quint64(body.size()), slot.data());
    QVERIFY(writeFile(journals() + "/write-journal-0", slot + body));
    patch(file, w.after.size() - 128, w.after.right(128));

    const QStringList report = recoverInterruptedWrites(journals());
    QCOMPARE(readFile(file), w.before);
    QVERIFY2(report.size() == 1 && report.first().contains("put back"), qPrintable(report.join('\n')));
}

void WriteJournalTest::unreachableFileKeepsItsJournal_data()
{
    QTest::addColumn<bool>("otherVolume");
    QTest::addColumn<bool>("kept");
    // The file's volume is not mounted, its mount point is there: what is there now
    // belongs to another volume.
    QTest::newRow("volume not mounted") << true << true;
    QTest::newRow("file deleted from its folder") << false << false;
}

void WriteJournalTest::unreachableFileKeepsItsJournal()
{
    QFETCH(bool, otherVolume);
    QFETCH(bool, kept);
    const QString file = env_->scratch() + "/song.mp3";
    Written w = makeWrite(file, false);
    if (otherVolume)
        w.entry.device += 1;
    QVERIFY(leaveJournal(journals(), w.entry));
    QVERIFY(QFile::remove(file));
    const QStringList report = recoverInterruptedWrites(journals());
    QVERIFY2(report.size() == 1 && report.first().contains(kept ? "tried again" : "left as it is"),
             qPrintable(report.join('\n')));
    QCOMPARE(journalFiles().isEmpty(), !kept);
    // Kept for as long as the file cannot be reached, and said once: the recoveries
    // after the first keep it without a word.
    if (kept) {
        QCOMPARE(recoverInterruptedWrites(journals()), QStringList());
        QCOMPARE(journalFiles().size(), 1);
        // Still once when a later write of ours into another of its files moves the
        // rest of it to a slot of its own.
        QVERIFY(QFile::remove(journals() + "/" + journalFiles().first()));
        JournalEntry second = w.entry;
        second.path += ".2";
        second.inode += 1;
        {
            WriteJournal killed;
            QString error;
            QVERIFY(killed.begin(journals(), {w.entry, second}, &error));
        }
        QCOMPARE(recoverInterruptedWrites(journals()).size(), 2);
        markWritesLanded(journals(), {FileIdentity{second.device, second.inode}});
        QCOMPARE(recoverInterruptedWrites(journals()), QStringList());
        // The emptied slot goes; the rest stays.
        QCOMPARE(journalFiles().size(), 1);
    }
}

void WriteJournalTest::laterWriteOfOursIsNotUndone()
{
    // A journal kept for a later try names a file that a later write of ours then
    // changed in place. Crafted so that its regions read as a write of its own cut
    // short once that write has landed: the block at the end holds its new bytes and
    // the tag at the start its old ones.
    const QString file = env_->scratch() + "/song.mp3";
    const QString twin = env_->scratch() + "/twin.mp3";
    for (const QString& f : {file, twin})
        QVERIFY(writeRaw(f, id3v2Tag({{"TIT2", textFrameBody("Old")}}, 3, 200), Audio{}, id3v1Tag(Tags{"Old"})));
    TagChanges changes;
    changes.title = QStringLiteral("Later");
    QString error;
    QVERIFY2(writeTagChanges(twin, changes, &error), qPrintable(error));
    const QByteArray landed = readFile(twin);
    const qint64 blockAt = landed.size() - 128;

    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(file).constData(), &st) == 0);
    JournalEntry stale;
    stale.path = QFile::encodeName(file);
    stale.device = quint64(st.st_dev);
    stale.inode = quint64(st.st_ino);
    stale.sizeBefore = landed.size();
    stale.regions = {JournalRegion{blockAt, id3v1Tag(Tags{"Earlier"}), landed.right(128)},
                     JournalRegion{0, landed.left(40), QByteArray(40, 'E')}};
    QVERIFY(leaveJournal(writeJournalFolder(), stale));
    QVERIFY2(writeTagChanges(file, changes, &error), qPrintable(error));
    QCOMPARE(readFile(file), landed);

    QCOMPARE(recoverInterruptedWrites(writeJournalFolder()), QStringList());
    QCOMPARE(readFile(file), landed);
}

void WriteJournalTest::journalFolderThroughALink()
{
    // Journals written through a link to the folder are found through it too.
    const QString link = env_->scratch() + "/journals-link";
    QVERIFY(QFile::link(journals(), link));
    const QString file = env_->scratch() + "/song.mp3";
    const Written w = makeWrite(file, false);
    QVERIFY(leaveJournal(link, w.entry));
    patch(file, w.after.size() - 128, w.after.right(128));
    const QStringList report = recoverInterruptedWrites(link);
    QCOMPARE(readFile(file), w.before);
    QVERIFY2(report.size() == 1 && report.first().contains("put back"), qPrintable(report.join('\n')));
}

void WriteJournalTest::slotThatIsNotOursIsSkipped()
{
    // A link named like a slot, and a folder: neither is written through nor stops a write.
    const QString elsewhere = env_->scratch() + "/elsewhere";
    QVERIFY(writeFile(elsewhere, "not a journal"));
    QVERIFY(QFile::link(elsewhere, journals() + "/write-journal-0"));
    QVERIFY(QDir().mkpath(journals() + "/write-journal-1"));
    const QString file = env_->scratch() + "/song.mp3";
    const Written w = makeWrite(file, false);
    {
        WriteJournal journal;
        QString error;
        QVERIFY2(journal.begin(journals(), {w.entry}, &error), qPrintable(error));
    }
    QCOMPARE(readFile(elsewhere), QByteArray("not a journal"));
    patch(file, w.after.size() - 128, w.after.right(128));
    const QStringList report = recoverInterruptedWrites(journals());
    QCOMPARE(readFile(file), w.before);
    QVERIFY2(report.size() == 1 && report.first().contains("put back"), qPrintable(report.join('\n')));
    QCOMPARE(readFile(elsewhere), QByteArray("not a journal"));
}

QTEST_GUILESS_MAIN(WriteJournalTest)
#include "write_journal_test.moc"
