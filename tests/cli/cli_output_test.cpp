// What vardel-cli prints: output that could not be written is a failure.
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

private:
    QString folder_;
    std::unique_ptr<TestEnvironment> env_;
};

void CliOutputTest::init()
{
    env_ = std::make_unique<TestEnvironment>();
    folder_ = env_->scratch() + "/album";
    QVERIFY(QDir().mkpath(folder_));
    QVERIFY(writeMp3(folder_ + "/song.mp3", Tags{"Title", "Artist", "Album"}));
    QVERIFY(writeMp3(folder_ + "/other.mp3", Tags{"Plain", "Band"}));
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

QTEST_GUILESS_MAIN(CliOutputTest)
#include "cli_output_test.moc"
