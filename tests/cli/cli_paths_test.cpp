// vardel-cli given bare file names, as a user types them in the folder of the files:
// the folder is the working one, and its permissions are those a run checks.
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/tag_component.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mp3fixture;

namespace {

// The ordinary user a test run as root writes as; a run that is not root writes as itself.
constexpr uid_t kNobody = 65534;

struct Run {
    int status = -1;
    QString err;
};

// vardel-cli (`program`) in `folder`, as an ordinary user.
Run runIn(const QString& program, const QString& folder, const QStringList& arguments, const QString& cache)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    process.setProcessEnvironment(environment);
    if (::geteuid() == 0) {
        process.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(127);
        });
    }
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class CliPathsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bareNameIsInTheWorkingFolder_data();
    void bareNameIsInTheWorkingFolder();

private:
    TestEnvironment env_;
};

void CliPathsTest::bareNameIsInTheWorkingFolder_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("folderWritable");
    for (const QString& command : {QStringLiteral("fill"), QStringLiteral("number")}) {
        QTest::newRow(qPrintable(command + ", folder open to the user")) << command << true;
        // A run that cannot finish does not start, and says which folder stopped it.
        QTest::newRow(qPrintable(command + ", folder closed to the user")) << command << false;
    }
}

void CliPathsTest::bareNameIsInTheWorkingFolder()
{
    QFETCH(QString, command);
    QFETCH(bool, folderWritable);
    const QString root = env_.scratch();
    const QString folder = root + "/album";
    const QString cache = root + "/cache";
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(cache));
    const QString file = folder + "/Bare name.mp3";
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("Old")}}, 3, 200), Audio{}, id3v1Tag(Tags{"Old"})));
    QVERIFY(::chmod(QFile::encodeName(root).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0666) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), folderWritable ? 0777 : 0555) == 0);
    if (::geteuid() == 0)
        QVERIFY(::chown(QFile::encodeName(cache).constData(), kNobody, kNobody) == 0);
    const QByteArray before = readFile(file);

    const QStringList arguments = command == "fill"
        ? QStringList{"fill", "--pattern", "$T", "--apply", "Bare name.mp3"}
        : QStringList{"number", "--tracks", "--apply", "Bare name.mp3"};
    // The build folder need not be open to that user: it runs a copy of the program.
    QString program = QStringLiteral(VARDEL_BIN_DIR) + "/vardel-cli";
    if (::geteuid() == 0) {
        const QString copy = root + "/vardel-cli";
        QVERIFY(QFile::exists(copy) || QFile::copy(program, copy));
        program = copy;
    }
    const Run run = runIn(program, folder, arguments, cache);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    if (folderWritable) {
        QVERIFY2(run.status == 0, qPrintable(run.err));
        TagComponent c;
        c.SetFile(file);
        QVERIFY(c.ReadTag());
        if (command == "fill")
            QCOMPARE(c.Title(), QStringLiteral("Bare name"));
        else
            QCOMPARE(c.Track(), 1);
    } else {
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(folder), qPrintable(run.err));
        QCOMPARE(readFile(file), before);
    }
}

QTEST_GUILESS_MAIN(CliPathsTest)
#include "cli_paths_test.moc"
