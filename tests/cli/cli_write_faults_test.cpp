// vardel-cli writing tags while something goes wrong at the worst moment: strace kills it
// at a chosen system call, or holds it there while another program changes the file.
#include "support/cli_run.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

using namespace mp3fixture;

namespace {

QString cliProgram() { return QStringLiteral(VARDEL_BIN_DIR) + "/vardel-cli"; }

// vardel-cli under strace with the given options; `log` receives strace's own lines.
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
                  QStringList{"-qq", "-o", log} + straceOptions + QStringList{cliProgram()} + arguments);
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

private:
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
    // crash journal, the ID3v1 block first. The kill comes at the third write, as the
    // tag at the start is about to be written.
    const QString file = folder() + "/New title.mp3";
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("Old title")}}, 3, 500), Audio{},
                     id3v1Tag(Tags{"Old title"})));
    const QByteArray original = readFile(file);
    QProcess killed;
    startTraced(killed, env_->scratch() + "/strace.log",
                {"-e", "trace=pwrite64", "-e", "inject=pwrite64:signal=SIGKILL:when=3"},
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

QTEST_GUILESS_MAIN(CliWriteFaultsTest)
#include "cli_write_faults_test.moc"
