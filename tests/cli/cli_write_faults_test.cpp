// vardel-cli writing tags while something goes wrong at the worst moment: strace kills it
// at a chosen system call, or holds it there while another program changes the file.
#include "support/cli_run.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/tag_component.h"
#include "tags/tag_writer.h"
#include "tags/write_journal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mp3fixture;

namespace {

QString cliProgram() { return QStringLiteral(VARDEL_BIN_DIR) + "/vardel-cli"; }

// vardel-cli under strace with the given options, its threads too (a sync may run on
// one); `log` receives strace's own lines.
void startTraced(QProcess& process, const QString& log, const QStringList& straceOptions,
                 const QStringList& arguments)
{
    // LeakSanitizer cannot work under ptrace; the address checks still run.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    process.setProcessEnvironment(environment);
    process.start(QStandardPaths::findExecutable(QStringLiteral("strace")),
                  QStringList{"-f", "-qq", "-o", log} + straceOptions + QStringList{cliProgram()} + arguments);
}

CliRun finished(QProcess& process)
{
    CliRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString lastTitle(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.right(128).mid(3, 30)).section(QChar(0), 0, 0);
}

} // namespace

class CliWriteFaultsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void killBetweenTheTwoInPlaceWritesIsPutBack();
    void killedCopyLeavesNoFileBehind();
    void changeRightBeforeTheReplaceIsKept();
    void killDuringAGroupLeavesEachFileOldOrNew_data();
    void killDuringAGroupLeavesEachFileOldOrNew();
    void kernelCopyRefusedFallsBack_data();
    void kernelCopyRefusedFallsBack();
    void aGroupSyncsOnlyItsOwnFiles();
    void writeInPlaceDuringAReplaceIsNotLost();
    void otherProgramKeepingTheTimeDuringAReplaceIsNotLost();
    void noCopyOfOursIsLeftBehind_data();
    void noCopyOfOursIsLeftBehind();
    void metadataTheFileSystemCannotKeep_data();
    void metadataTheFileSystemCannotKeep();
    void readOnlyVolumeIsTriedAgain();
    void readingCommandsFinishAnInterruptedWrite_data();
    void readingCommandsFinishAnInterruptedWrite();
    void killDuringACircleOfNames_data();
    void killDuringACircleOfNames();
    void killedRenameLeavesNoEmptyFileBehind();

private:
    // Three files whose new tag fits in place and three whose tag must grow, in `dir`.
    void writeGroup(const QString& dir);
    QString folder() const { return env_->scratch() + "/album"; }
    QStringList leftovers() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }
    std::unique_ptr<TestEnvironment> env_;
};

void CliWriteFaultsTest::init()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty(), "strace is needed");
    env_ = std::make_unique<TestEnvironment>();
    QVERIFY(QDir().mkpath(folder()));
}

void CliWriteFaultsTest::killBetweenTheTwoInPlaceWritesIsPutBack()
{
    // A tag with room to spare and an ID3v1 block: both are written in place, after the
    // crash journal (made durable on a thread of its own), the ID3v1 block first. The
    // kill comes at the main thread's second write, as the tag at the start is about to
    // be written.
    const QString file = folder() + "/New title.mp3";
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("Old title")}}, 3, 500), Audio{},
                     id3v1Tag(Tags{"Old title"})));
    const QByteArray original = readFile(file);
    QProcess killed;
    startTraced(killed, env_->scratch() + "/strace.log",
                {"-e", "trace=pwrite64", "-e", "inject=pwrite64:signal=SIGKILL:when=2"},
                {"fill", "--pattern", "$T", "--apply", file});
    finished(killed);
    const QByteArray half = readFile(file);
    QCOMPARE(lastTitle(half), QStringLiteral("New title"));
    QCOMPARE(half.left(half.size() - 128), original.left(original.size() - 128));

    // The next command that writes puts it back before anything else.
    const QString other = folder() + "/other.mp3";
    QVERIFY(writeMp3(other, Tags{"Other"}));
    const CliRun next = runCli({"number", "--tracks", "--apply", other});
    QCOMPARE(next.status, 0);
    QVERIFY2(next.err.contains("New title.mp3") && next.err.contains("put back"), qPrintable(next.err));
    QCOMPARE(readFile(file), original);
    // Once only: the journal is used up.
    const CliRun again = runCli({"number", "--tracks", "--apply", other});
    QCOMPARE(again.status, 0);
    QCOMPARE(again.err, QString());
}

void CliWriteFaultsTest::killedCopyLeavesNoFileBehind()
{
    // The title taken from the name outgrows the tag, so the file is written anew; the
    // kill comes as that new file is being saved.
    const QString file = folder() + "/A title that outgrows the tag.mp3";
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("x")}}), Audio{}, id3v1Tag(Tags{"x"})));
    const QByteArray original = readFile(file);
    QProcess killed;
    startTraced(killed, env_->scratch() + "/strace.log", {"-e", "trace=fsync", "-e", "inject=fsync:signal=SIGKILL"},
                {"fill", "--pattern", "$T", "--apply", file});
    finished(killed);
    QCOMPARE(leftovers(), QStringList{"A title that outgrows the tag.mp3"});
    QCOMPARE(readFile(file), original);
}

void CliWriteFaultsTest::changeRightBeforeTheReplaceIsKept()
{
    // Another program changes the file while the writer is held at the call that puts
    // the new file in its place.
    const QString file = folder() + "/A title that outgrows the tag.mp3";
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("x")}}), Audio{}, id3v1Tag(Tags{"x"})));
    const QString log = env_->scratch() + "/strace.log";
    QProcess held;
    startTraced(held, log,
                {"-e", "trace=rename,renameat,renameat2", "-e",
                 "inject=rename,renameat,renameat2:delay_enter=1500000"},
                {"fill", "--pattern", "$T", "--apply", file});
    QElapsedTimer waited;
    waited.start();
    while (!readFile(log).contains("rename") && waited.elapsed() < 30000)
        QThread::msleep(10);
    QVERIFY2(readFile(log).contains("rename"), "the writer never reached the replace");
    QByteArray theirs = readFile(file);
    theirs.replace(theirs.size() / 2, 4, "EDIT");
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QCOMPARE(::pwrite(fd, "EDIT", 4, theirs.size() / 2), ssize_t(4));
    ::close(fd);

    const CliRun run = finished(held);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("changed"), qPrintable(run.err));
    QCOMPARE(readFile(file), theirs);
    QCOMPARE(leftovers(), QStringList{"A title that outgrows the tag.mp3"});
}

void CliWriteFaultsTest::writeGroup(const QString& dir)
{
    QVERIFY(QDir().mkpath(dir));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(writeRaw(QStringLiteral("%1/Fits %2.mp3").arg(dir).arg(i),
                         id3v2Tag({{"TIT2", textFrameBody("Old")}}, 3, 500), Audio{}, id3v1Tag(Tags{"Old"})));
        Audio audio;
        audio.frames = 300 + 50 * i;
        QVERIFY(writeRaw(QStringLiteral("%1/A title that outgrows the tag %2.mp3").arg(dir).arg(i),
                         id3v2Tag({{"TIT2", textFrameBody("x")}}), audio, i == 1 ? QByteArray() : id3v1Tag(Tags{"x"})));
    }
}

void CliWriteFaultsTest::killDuringAGroupLeavesEachFileOldOrNew_data()
{
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<bool>("putBack");  // a file caught between its two writes
    // The kill comes at the group's syncs (a new file's is the first full sync), between
    // an in-place file's two writes, and after the first new file took its old one's
    // place.
    QTest::newRow("at the group's sync")
        << QStringList{"-e", "trace=fsync,syncfs", "-e", "inject=fsync:signal=SIGKILL"} << false;
    QTest::newRow("between two in-place writes")
        << QStringList{"-e", "trace=pwrite64", "-e", "inject=pwrite64:signal=SIGKILL:when=2"} << true;
    QTest::newRow("after the first exchange")
        << QStringList{"-e", "trace=renameat2", "-e", "inject=renameat2:signal=SIGKILL:when=2"} << false;
}

void CliWriteFaultsTest::killDuringAGroupLeavesEachFileOldOrNew()
{
    QFETCH(QStringList, fault);
    QFETCH(bool, putBack);
    const QString written = env_->scratch() + "/written";
    writeGroup(written);
    writeGroup(folder());
    QCOMPARE(runCli({"fill", "--pattern", "$T", "--apply", written}).status, 0);
    const QStringList names = QDir(folder()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(names.size(), 6);
    QHash<QString, QByteArray> original;
    for (const QString& name : names)
        original.insert(name, readFile(folder() + '/' + name));

    QProcess killed;
    const QString log = env_->scratch() + "/strace.log";
    startTraced(killed, log, fault, {"fill", "--pattern", "$T", "--apply", folder()});
    const CliRun run = finished(killed);
    QVERIFY2(run.status == -1, qPrintable(readFile(log)));
    // The next command puts back a file caught between its writes.
    const QString other = env_->scratch() + "/other.mp3";
    QVERIFY(writeMp3(other, Tags{"Other"}));
    const CliRun next = runCli({"number", "--tracks", "--apply", other});
    QCOMPARE(next.status, 0);
    QCOMPARE(next.err.contains("put back"), putBack);
    int fresh = 0;
    for (const QString& name : names) {
        const QByteArray now = readFile(folder() + '/' + name);
        const QByteArray theNew = readFile(written + '/' + name);
        QVERIFY2(now == original.value(name) || now == theNew, qPrintable(name));
        fresh += now == theNew ? 1 : 0;
    }
    QVERIFY(fresh < names.size());
    // Whatever was left old is written by running again, which also removes a copy
    // killed right before it took its file's place.
    QCOMPARE(runCli({"fill", "--pattern", "$T", "--apply", folder()}).status, 0);
    for (const QString& name : names)
        QCOMPARE(readFile(folder() + '/' + name), readFile(written + '/' + name));
    QCOMPARE(leftovers(), names);
}

void CliWriteFaultsTest::kernelCopyRefusedFallsBack_data()
{
    QTest::addColumn<QString>("error");
    QTest::newRow("across file systems") << "EXDEV";
    QTest::newRow("an old kernel") << "ENOSYS";
}

void CliWriteFaultsTest::kernelCopyRefusedFallsBack()
{
    QFETCH(QString, error);
    const QString written = env_->scratch() + "/written";
    writeGroup(written);
    writeGroup(folder());
    QCOMPARE(runCli({"fill", "--pattern", "$T", "--apply", written}).status, 0);
    QProcess traced;
    const QString log = env_->scratch() + "/strace.log";
    startTraced(traced, log, {"-e", "trace=copy_file_range", "-e", "inject=copy_file_range:error=" + error},
                {"fill", "--pattern", "$T", "--apply", folder()});
    const CliRun run = finished(traced);
    QCOMPARE(run.status, 0);
    QVERIFY2(readFile(log).contains("copy_file_range") && readFile(log).contains(error.toLatin1()),
             readFile(log).constData());
    for (const QString& name : QDir(written).entryList(QDir::Files))
        QCOMPARE(readFile(folder() + '/' + name), readFile(written + '/' + name));
    QCOMPARE(leftovers(), QDir(written).entryList(QDir::Files | QDir::Hidden));
}

// Another program's unsaved data on the same file system is none of a write's business:
// no sync of the whole file system (or of every one), only of the group's files, its
// folder and the journal.
void CliWriteFaultsTest::aGroupSyncsOnlyItsOwnFiles()
{
    writeGroup(folder());
    QProcess traced;
    const QString log = env_->scratch() + "/strace.log";
    startTraced(traced, log, {"-y", "-e", "trace=sync,syncfs,fsync,fdatasync"},
                {"fill", "--pattern", "$T", "--apply", folder()});
    const CliRun run = finished(traced);
    QCOMPARE(run.status, 0);
    const QString journals = QFileInfo(writeJournalFolder()).canonicalFilePath();
    const QString album = QFileInfo(folder()).canonicalFilePath();
    int syncs = 0;
    for (const QString& line : QString::fromUtf8(readFile(log)).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.contains(QLatin1String("resumed>")))
            continue;
        static const QRegularExpression wholeSystem(QStringLiteral("^\\d+\\s+(sync|syncfs)\\("));
        QVERIFY2(!wholeSystem.match(line).hasMatch(), qPrintable(line));
        QVERIFY2(line.contains(album) || line.contains(journals), qPrintable(line));
        ++syncs;
    }
    // Each of the six files, the folder and the journal.
    QVERIFY2(syncs >= 8, qPrintable(readFile(log)));
}

void CliWriteFaultsTest::writeInPlaceDuringAReplaceIsNotLost()
{
    // While one writer is held at the call that puts its new file in place, another
    // writes the old file in place and keeps its modification time: size and time are
    // as they were. Either that write is refused, or it is in the file that stays.
    const QString file = folder() + "/A title that outgrows the tag and its padding.mp3";
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("x")}}, 3, 24), Audio{}, id3v1Tag(Tags{"x"})));
    const QString log = env_->scratch() + "/strace.log";
    QProcess held;
    startTraced(held, log,
                {"-e", "trace=rename,renameat,renameat2", "-e",
                 "inject=rename,renameat,renameat2:delay_enter=1500000"},
                {"fill", "--pattern", "$T", "--apply", file});
    QElapsedTimer waited;
    waited.start();
    while (!readFile(log).contains("rename") && waited.elapsed() < 30000)
        QThread::msleep(10);
    QVERIFY2(readFile(log).contains("rename"), "the writer never reached the replace");
    TagChanges changes;
    changes.artist = QStringLiteral("Mine");
    changes.policy.keepModificationTime = true;
    QString error;
    const bool written = writeTagChanges(file, changes, &error);

    const CliRun run = finished(held);
    QVERIFY2(run.status == 0 || run.status == 1, qPrintable(run.err));
    TagComponent c;
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    if (written)
        QCOMPARE(c.Artist(), QStringLiteral("Mine"));
    else
        QVERIFY2(!error.isEmpty(), "a refused write says why");
    // One of the two went in, and nothing of either is left beside the file.
    QVERIFY2(written || c.Title() == QStringLiteral("A title that outgrows the tag and its padding"),
             qPrintable(error + "\n" + run.err));
    QCOMPARE(leftovers(), QStringList{"A title that outgrows the tag and its padding.mp3"});
}

void CliWriteFaultsTest::otherProgramKeepingTheTimeDuringAReplaceIsNotLost()
{
    // Another program, which takes no lock of ours, writes the old file in place while
    // the writer is held at the call that puts its new file in place, and gives it its
    // modification time back: size and time are as they were. Its write is in the file
    // that stays.
    const QString file = folder() + "/A title that outgrows the tag.mp3";
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("x")}}), Audio{}, id3v1Tag(Tags{"x"})));
    const QByteArray path = QFile::encodeName(file);
    struct stat before {};
    QVERIFY(::stat(path.constData(), &before) == 0);
    const QString log = env_->scratch() + "/strace.log";
    QProcess held;
    startTraced(held, log, {"-e", "trace=renameat2", "-e", "inject=renameat2:delay_enter=1500000"},
                {"fill", "--pattern", "$T", "--apply", file});
    QElapsedTimer waited;
    waited.start();
    while (!readFile(log).contains("renameat2") && waited.elapsed() < 30000)
        QThread::msleep(10);
    QVERIFY2(readFile(log).contains("renameat2"), "the writer never reached the replace");
    const qint64 at = before.st_size / 2;
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QCOMPARE(::pwrite(fd, "EDIT", 4, at), ssize_t(4));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::futimens(fd, times), 0);
    ::close(fd);

    const CliRun run = finished(held);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("changed"), qPrintable(run.err));
    QCOMPARE(readFile(file).mid(at, 4), QByteArray("EDIT"));
    QCOMPARE(leftovers(), QStringList{"A title that outgrows the tag.mp3"});
}

void CliWriteFaultsTest::noCopyOfOursIsLeftBehind_data()
{
    QTest::addColumn<bool>("grows");
    QTest::addColumn<QStringList>("fault");
    // The old file goes before the folder is synced, so that the sync makes the removal
    // durable with the new name.
    QTest::newRow("killed at the folder's sync")
        << true << QStringList{"-P", "FOLDER", "-e", "trace=fsync", "-e", "inject=fsync:signal=SIGKILL"};
    // A copy a killed writer left goes with the next write in its folder, whichever way
    // that write goes.
    QTest::newRow("stale copy, write in place") << false << QStringList{};
    QTest::newRow("stale copy, write anew") << true << QStringList{};
}

void CliWriteFaultsTest::noCopyOfOursIsLeftBehind()
{
    QFETCH(bool, grows);
    QFETCH(QStringList, fault);
    fault.replaceInStrings(QStringLiteral("FOLDER"), folder());
    const QString name = grows ? "A title that outgrows the tag.mp3" : "Fits.mp3";
    const QString file = folder() + '/' + name;
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("x")}}, 3, grows ? 0 : 200), Audio{},
                     id3v1Tag(Tags{"x"})));
    if (fault.isEmpty())
        QVERIFY(writeFile(folder() + "/.vardel-write-Ab12Cd", readFile(file)));
    const QStringList arguments{"fill", "--pattern", "$T", "--apply", file};
    CliRun done;
    if (fault.isEmpty()) {
        done = runCli(arguments);
    } else {
        QProcess run;
        startTraced(run, env_->scratch() + "/strace.log", fault, arguments);
        done = finished(run);
    }
    QCOMPARE(done.status, fault.isEmpty() ? 0 : -1);
    QCOMPARE(leftovers(), QStringList{name});
    TagComponent c;
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    QCOMPARE(c.Title(), QFileInfo(name).completeBaseName());
}

void CliWriteFaultsTest::metadataTheFileSystemCannotKeep_data()
{
    // FAT through FUSE keeps no modes, owners or extended attributes, and says so.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("error");
    QTest::newRow("fchmod, not implemented") << "fchmod" << "ENOSYS";
    QTest::newRow("fchmod, not supported") << "fchmod" << "EOPNOTSUPP";
    QTest::newRow("flistxattr, not implemented") << "flistxattr" << "ENOSYS";
}

void CliWriteFaultsTest::metadataTheFileSystemCannotKeep()
{
    QFETCH(QString, call);
    QFETCH(QString, error);
    const QString file = folder() + "/A title that outgrows the tag.mp3";
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("x")}}), Audio{}, id3v1Tag(Tags{"x"})));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString log = env_->scratch() + "/strace.log";
    QProcess traced;
    startTraced(traced, log, {"-e", "trace=" + call, "-e", "inject=" + call + ":error=" + error},
                {"fill", "--pattern", "$T", "--apply", file});
    const CliRun run = finished(traced);
    QVERIFY2(readFile(log).contains(error.toLatin1()), readFile(log).constData());
    QVERIFY2(run.status == 0, qPrintable(run.err));
    TagComponent c;
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    QCOMPARE(c.Title(), QStringLiteral("A title that outgrows the tag"));
    QCOMPARE(leftovers(), QStringList{"A title that outgrows the tag.mp3"});
}

void CliWriteFaultsTest::readOnlyVolumeIsTriedAgain()
{
    // Killed between the two in-place writes; at the next command the file's volume is
    // read-only (the open for writing is refused with EROFS): its journal stays, and the
    // command after puts the file back.
    const QString file = folder() + "/New title.mp3";
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("Old title")}}, 3, 500), Audio{},
                     id3v1Tag(Tags{"Old title"})));
    const QByteArray original = readFile(file);
    const QString log = env_->scratch() + "/strace.log";
    QProcess killed;
    startTraced(killed, log, {"-e", "trace=pwrite64", "-e", "inject=pwrite64:signal=SIGKILL:when=2"},
                {"fill", "--pattern", "$T", "--apply", file});
    finished(killed);
    const QByteArray half = readFile(file);
    QVERIFY(half != original);

    QProcess readOnly;
    startTraced(readOnly, log, {"-P", file, "-e", "trace=openat", "-e", "inject=openat:error=EROFS"}, {"tags", file});
    const CliRun first = finished(readOnly);
    QVERIFY2(first.err.contains("tried again"), qPrintable(first.err));
    QCOMPARE(readFile(file), half);
    // Said once: the next command that still cannot reach it keeps the journal quietly.
    QProcess stillReadOnly;
    startTraced(stillReadOnly, log, {"-P", file, "-e", "trace=openat", "-e", "inject=openat:error=EROFS"},
                {"tags", file});
    const CliRun second = finished(stillReadOnly);
    QVERIFY2(!second.err.contains(QFileInfo(file).fileName()), qPrintable(second.err));
    QCOMPARE(readFile(file), half);
    const CliRun next = runCli({"tags", file});
    QVERIFY2(next.err.contains("put back"), qPrintable(next.err));
    QCOMPARE(readFile(file), original);
}

void CliWriteFaultsTest::readingCommandsFinishAnInterruptedWrite_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("tags") << "tags";
    QTest::newRow("export") << "export";
}

void CliWriteFaultsTest::readingCommandsFinishAnInterruptedWrite()
{
    // Killed between the two in-place writes: the ID3v1 block is new, the tag at the
    // start old. A command that only reads finishes that first, and lists the file as
    // it was; our copy a killed writer left in the file's folder goes too.
    QFETCH(QString, command);
    const QString file = folder() + "/New title.mp3";
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("Old title")}}, 3, 500), Audio{},
                     id3v1Tag(Tags{"Old title"})));
    const QByteArray original = readFile(file);
    QProcess killed;
    startTraced(killed, env_->scratch() + "/strace.log",
                {"-e", "trace=pwrite64", "-e", "inject=pwrite64:signal=SIGKILL:when=2"},
                {"fill", "--pattern", "$T", "--apply", file});
    finished(killed);
    QCOMPARE(lastTitle(readFile(file)), QStringLiteral("New title"));
    QVERIFY(writeFile(folder() + "/.vardel-write-Zz9Yy8", original));

    const CliRun run = command == "tags"
        ? runCli({"tags", file})
        : runCli({"export", "-o", env_->scratch() + "/list.csv", folder()});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.contains("New title.mp3") && run.err.contains("put back"), qPrintable(run.err));
    QCOMPARE(readFile(file), original);
    QCOMPARE(leftovers(), QStringList{"New title.mp3"});
    if (command == "tags")
        QVERIFY2(run.out.contains("Old title"), qPrintable(run.out));
}

void CliWriteFaultsTest::killDuringACircleOfNames_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("killedAt");
    // A circle of n files takes n + 1 renames: one steps aside under a hidden name, the
    // others follow each other, and it takes its new name last. Killed before the first,
    // nothing was renamed; after it, the next command finishes the circle.
    for (int files : {2, 3}) {
        for (int at = 1; at <= files + 1; ++at)
            QTest::addRow("%d files, killed at rename %d", files, at) << files << at;
    }
}

void CliWriteFaultsTest::killDuringACircleOfNames()
{
    QFETCH(int, files);
    QFETCH(int, killedAt);
    // Each file is named after the next one: a.mp3 is to become b.mp3, and so on round.
    const QStringList names = QStringList{"a", "b", "c"}.mid(0, files);
    QStringList listed;
    for (int i = 0; i < files; ++i) {
        QVERIFY(writeMp3(folder() + "/" + names[i] + ".mp3", Tags{names[(i + 1) % files]}));
        listed << names[i] + ".mp3";
    }
    QProcess killed;
    startTraced(killed, env_->scratch() + "/strace.log",
                {"-e", "trace=renameat2", "-e", "inject=renameat2:signal=SIGKILL:when=" + QString::number(killedAt)},
                {"name", "--rows", "T", "--apply", folder()});
    finished(killed);
    if (killedAt > 1)
        QVERIFY2(leftovers() != listed, qPrintable(leftovers().join(", ")));

    const CliRun next = runCli({"tags", folder()});
    QCOMPARE(next.status, 0);
    QCOMPARE(leftovers(), listed);
    const bool finishedCircle = killedAt > 1;
    for (int i = 0; i < files; ++i) {
        TagComponent c;
        c.SetFile(folder() + "/" + names[i] + ".mp3");
        QVERIFY(c.ReadTag());
        QCOMPARE(c.Title(), finishedCircle ? names[i] : names[(i + 1) % files]);
    }
    if (finishedCircle)
        QVERIFY2(next.err.contains("given its new name"), qPrintable(next.err));
    QVERIFY2(!next.out.contains(".vardel-"), qPrintable(next.out));
    // Nothing is left to do for the command after.
    const CliRun after = runCli({"tags", folder()});
    QCOMPARE(after.err, QString());
}

void CliWriteFaultsTest::killedRenameLeavesNoEmptyFileBehind()
{
    // As on FAT through FUSE: no rename that refuses to replace, no links. The new name
    // is taken by an empty file first, and the kill comes before the file is renamed
    // over it. The next command removes that empty file before it lists the folder, and
    // a hidden name of ours is never listed.
    QVERIFY(writeMp3(folder() + "/a.mp3", Tags{"c"}));
    const QByteArray original = readFile(folder() + "/a.mp3");
    QProcess killed;
    startTraced(killed, env_->scratch() + "/strace.log",
                {"-e", "trace=renameat2,link,rename", "-e", "inject=renameat2:error=EINVAL", "-e",
                 "inject=link:error=EPERM", "-e", "inject=rename:signal=SIGKILL"},
                {"name", "--rows", "T", "--apply", folder()});
    finished(killed);
    QVERIFY2(readFile(env_->scratch() + "/strace.log").contains("killed by SIGKILL"),
             readFile(env_->scratch() + "/strace.log").constData());
    QCOMPARE(leftovers(), (QStringList{"a.mp3", "c.mp3"}));
    QCOMPARE(QFileInfo(folder() + "/c.mp3").size(), 0);
    QVERIFY(writeFile(folder() + "/.vardel-Ab12Cd", original));

    const CliRun next = runCli({"tags", folder()});
    QCOMPARE(next.status, 0);
    QCOMPARE(leftovers(), (QStringList{".vardel-Ab12Cd", "a.mp3"}));
    QCOMPARE(next.out.count(".mp3"), 1);
    QVERIFY2(!next.out.contains(".vardel-"), qPrintable(next.out));
    QCOMPARE(readFile(folder() + "/a.mp3"), original);
}

QTEST_GUILESS_MAIN(CliWriteFaultsTest)
#include "cli_write_faults_test.moc"
