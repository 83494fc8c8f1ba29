// What vardel-cli prints: nothing a file holds can forge a line or reach the terminal,
// and output that could not be written is a failure.
#include "support/cli_run.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using namespace mp3fixture;

namespace {

QString cliProgram() { return QStringLiteral(VARDEL_BIN_DIR) + "/vardel-cli"; }

} // namespace

class CliOutputTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void outputThatCannotBeWrittenFails_data();
    void outputThatCannotBeWrittenFails();
    void planLinesCannotBeForged_data();
    void planLinesCannotBeForged();
    void terminalGetsNoControlCharacters();

private:
    QString folder_;
    std::unique_ptr<TestEnvironment> env_;
};

void CliOutputTest::init()
{
    env_ = std::make_unique<TestEnvironment>();
    folder_ = env_->scratch() + "/album";
    QVERIFY(QDir().mkpath(folder_));
    // A title that would print a second row of its own, an artist that sets the
    // terminal's window title, and a file name holding a line break and a clear-screen.
    QVERIFY(writeMp3(folder_ + "/song.mp3", Tags{"ok\nforged.mp3\tEvilTitle", "\x1b]0;owned\x07", "Album"}));
    QVERIFY(writeMp3(folder_ + "/two\nlines\x1b[2J.mp3", Tags{"Plain", "Band"}));
}

void CliOutputTest::outputThatCannotBeWrittenFails_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("tags") << QStringList{"tags"};
    QTest::newRow("name") << QStringList{"name", "--pattern", "$T"};
    QTest::newRow("fill") << QStringList{"fill", "--rows", "A"};
    QTest::newRow("number") << QStringList{"number", "--names"};
}

void CliOutputTest::outputThatCannotBeWrittenFails()
{
    QFETCH(QStringList, arguments);
    const QStringList paths = arguments.first() == u"number" ? QStringList{folder_ + "/song.mp3"} : QStringList{folder_};
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(cliProgram(), arguments + paths);
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(err.contains("standard output: No space left on device"), qPrintable(err));
}

void CliOutputTest::planLinesCannotBeForged_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("name") << QStringList{"name", "--pattern", "$T"}
                          << QStringList{"song.mp3\tok\\nforged.mp3\\tEvilTitle.mp3",
                                         "two\\nlines\\x1b[2J.mp3\tPlain.mp3"};
    QTest::newRow("fill") << QStringList{"fill", "--rows", "B", "--sep", "#"}
                          << QStringList{"song.mp3\tok\\nforged.mp3\\tEvilTitle\t\\x1b]0;owned\\x07\tsong\t\t",
                                         "two\\nlines\\x1b[2J.mp3\tPlain\tBand\ttwo\\nlines\\x1b[2J\t\t"};
    QTest::newRow("number") << QStringList{"number", "--names"}
                            << QStringList{"song.mp3\t1) song.mp3\t", "two\\nlines\\x1b[2J.mp3\t2) two\\nlines\\x1b[2J.mp3\t"};
}

void CliOutputTest::planLinesCannotBeForged()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);
    const QStringList paths = arguments.first() == u"number"
        ? QStringList{folder_ + "/song.mp3", folder_ + "/two\nlines\x1b[2J.mp3"}
        : QStringList{folder_};
    const CliRun run = runCli(arguments + paths);
    QCOMPARE(run.lines, lines);
    // A new name that would hold control characters is refused, already in the plan.
    if (arguments.first() == u"fill") {
        QCOMPARE(run.status, 0);
    } else {
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("control characters") && !run.err.contains('\x1b'), qPrintable(run.err));
    }
}

void CliOutputTest::terminalGetsNoControlCharacters()
{
    // The CSV of a file or a pipe keeps the values as they are; a terminal (here the
    // one `script` gives the program) gets their control characters escaped.
    const CliRun piped = runCli({"tags", folder_ + "/song.mp3"});
    QCOMPARE(piped.status, 0);
    QVERIFY(piped.outBytes.contains("\x1b]0;owned\x07"));

    QProcess terminal;
    terminal.start(QStringLiteral("script"),
                   {"-qec", "'" + cliProgram() + "' tags '" + folder_ + "/song.mp3'", "/dev/null"});
    QVERIFY(terminal.waitForFinished(60000));
    QCOMPARE(terminal.exitCode(), 0);
    const QByteArray shown = terminal.readAllStandardOutput();
    QVERIFY2(shown.contains("\\x1b]0;owned\\x07") && shown.contains("forged.mp3\\tEvilTitle"), shown.constData());
    QVERIFY2(!shown.contains('\x1b') && !shown.contains('\x07') && !shown.contains('\t'), shown.constData());
}

QTEST_GUILESS_MAIN(CliOutputTest)
#include "cli_output_test.moc"
