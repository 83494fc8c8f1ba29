/*
 * Runs the build's install step once, in initTestCase, into a temporary folder and then examines
 * the result from outside. The later tests share that one prefix and only read from it, so a
 * failed installation ends the run before them. They look at the file layout, at how the program's
 * own lookup code finds its data from the installed bin folder, at the programs' answer to
 * --version, and at what the desktop's validators say. Child processes go through run(), which
 * waits for them and hands back exit code and output.
 */
#include "common/message_catalogue.h"
#include "common/message_numbers.h"
#include "common/program_files.h"
#include "common/version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Installs this build into a temporary prefix, as a package or `cmake --install` would,
// and checks that the installed program has everything in the standard places and finds
// its own files there.
class InstallTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void filesLandInTheStandardPlaces();
    void installedProgramFindsItsFiles();
    void installedProgramsTellTheirVersionWithoutAWindow();
    void desktopEntryAndMetadataValidate();

private:
    // The exit code starts at -1, so a process that never finished reads as a failure wherever a
    // test asks for 0.
    struct Run {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    static Run run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    QTemporaryDir prefix_;
    // The path of prefix_ as text, empty until initTestCase sets it. The folder itself belongs to
    // prefix_, which removes it when the test object goes.
    QString prefix;
};

InstallTest::Run InstallTest::run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    Run r;
    // A program that cannot be started, or is still running after two minutes, gives the untouched
    // result: -1 and no output.
    if (!p.waitForFinished(120000))
        return r;
    // After a crash exitCode() means nothing, so a crash is reported as -1 too.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

void InstallTest::initTestCase()
{
    QVERIFY(prefix_.isValid());
    prefix = prefix_.path();
    const Run r = run(QStringLiteral(VARDEL_CMAKE_COMMAND), {"--install", QStringLiteral(VARDEL_BUILD_DIR), "--prefix", prefix});
    QVERIFY2(r.exitCode == 0, r.err.constData());
}

void InstallTest::filesLandInTheStandardPlaces()
{
    for (const char* file : {"bin/vardel", "bin/vardel-cli"})
        QVERIFY2(QFileInfo(prefix + "/" + file).isExecutable(), file);
    for (const char* file : {"share/vardel/PRMSG", "share/vardel/Vardel_EN.html", "share/vardel/Vardel_IT.html",
                             "share/applications/vardel.desktop", "share/icons/hicolor/scalable/apps/vardel.svg",
                             "share/metainfo/io.github.vardel.Vardel.metainfo.xml"})
        QVERIFY2(QFileInfo(prefix + "/" + file).isFile(), file);
    // Nothing is left beside the programs that should be in share/.
    QCOMPARE(QDir(prefix + "/bin").entryList(QDir::Files), (QStringList{"vardel", "vardel-cli"}));

    // The desktop entry opens folders and MP3 files, any number of them.
    QFile entry(prefix + "/share/applications/vardel.desktop");
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split('\n');
    // The lines are compared whole, so a longer Exec line that merely contains this text does not
    // count.
    QVERIFY(lines.contains("Exec=vardel %F"));
    QVERIFY(lines.contains("Icon=vardel"));
    QVERIFY(lines.contains("MimeType=audio/mpeg;inode/directory;"));
}

void InstallTest::installedProgramFindsItsFiles()
{
    // The program looks for its data files from its own folder, as it does at start-up.
    const QString programFolder = programFolderOf(prefix + "/bin");
    // canonicalFilePath resolves symbolic links and "..", so a lookup that goes from bin up to
    // share still compares equal to the plain path.
    for (const QString name : {"PRMSG", "Vardel_EN.html", "Vardel_IT.html"})
        QCOMPARE(QFileInfo(programDataFile(programFolder, name)).canonicalFilePath(),
                 QFileInfo(prefix + "/share/vardel/" + name).canonicalFilePath());
    // The installed catalogue is the whole one: every number in Italian.
    const MessageCatalogue catalogue = MessageCatalogue::load(programDataFile(programFolder, "PRMSG"));
    // The numbers come from the code and the texts from the installed file, so a message missing
    // in the file is named by its number.
    for (int number : knownMessageNumbers())
        QVERIFY2(catalogue.find("msgIT", QString::number(number)).has_value(), qPrintable(QString::number(number)));
}

void InstallTest::installedProgramsTellTheirVersionWithoutAWindow()
{
    // No display of any kind: the answer needs none.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The platform choice goes as well: a value such as "offscreen" inherited from the test run
    // would let a program that opens its window too early pass.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    for (const char* program : {"bin/vardel", "bin/vardel-cli"}) {
        const Run r = run(prefix + "/" + program, {"--version"}, env);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(QString::fromUtf8(r.out), versionLine() + "\n");
    }
    // The programs were compared with versionLine(); this ties versionLine() itself to the build's
    // version numbers.
    QCOMPARE(versionLine(), QString("Vardel %1.%2.%3").arg(VARDEL_VERSION_MAJOR).arg(VARDEL_VERSION_MINOR).arg(VARDEL_VERSION_PATCH));
}

void InstallTest::desktopEntryAndMetadataValidate()
{
    const QString desktopValidate = QStandardPaths::findExecutable("desktop-file-validate");
    const QString appstream = QStandardPaths::findExecutable("appstreamcli");
    // A missing tool fails the test instead of skipping it.
    QVERIFY2(!desktopValidate.isEmpty() && !appstream.isEmpty(),
             "desktop-file-validate and appstreamcli are needed (scripts/install-deps.sh installs them)");
    Run r = run(desktopValidate, {prefix + "/share/applications/vardel.desktop"});
    // Any text on standard output counts as a failure even with exit code 0, so mere warnings are
    // caught.
    QVERIFY2(r.exitCode == 0 && r.out.trimmed().isEmpty(), (r.out + r.err).constData());
    // Without network access the result does not depend on whether the addresses in the metadata
    // can be reached.
    r = run(appstream, {"validate", "--no-net", prefix + "/share/metainfo/io.github.vardel.Vardel.metainfo.xml"});
    QVERIFY2(r.exitCode == 0, (r.out + r.err).constData());
}

QTEST_MAIN(InstallTest)
#include "install_test.moc"
