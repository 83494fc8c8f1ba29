// Which folder a start opens: a relative path on the command line, a path that is not
// there, the first start, a stored folder that is gone; and a second start.
#include "app/command_line.h"
#include "common/program_files.h"
#include "common/program_state.h"
#include "common/settings_store.h"
#include "edit/undo_journal.h"
#include "tags/tag_writer.h"
#include "platform/qt/qt_instance_guard.h"
#include "browse/ui/folder_list_box.h"
#include "platform/native_path.h"
#include "support/main_window_harness.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

namespace {
// Runs a start from `folder` as the working folder, and goes back after.
struct WorkingFolder {
    explicit WorkingFolder(const QString& folder) : before(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(before); }
    QString before;
};

struct HomeFolder {
    explicit HomeFolder(const QString& folder) : before(qgetenv("HOME")), xdg(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(folder));
        // The music folder then comes from $HOME, not from a user-dirs file elsewhere.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + "/.config"));
    }
    ~HomeFolder()
    {
        qputenv("HOME", before);
        qputenv("XDG_CONFIG_HOME", xdg);
    }
    QByteArray before;
    QByteArray xdg;
};
} // namespace

class StartPathsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void relativePathIsInTheWorkingFolder_data();
    void relativePathIsInTheWorkingFolder();
    void missingPathSaysSoAndOpensTheUsualFolder();
    void firstStartOpensTheMusicOrHomeFolder();
    void secondStartBringsTheRunningWindowForward();
    void runningCopyHearsTheSecondStart();
    void temporaryFilesLieOneLevelDown();
    void severalFilesFromTheFileManager_data();
    void severalFilesFromTheFileManager();
};

void StartPathsTest::relativePathIsInTheWorkingFolder_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("listed"); // below the working folder
    QTest::newRow("file in a subfolder") << "My Music/a.mp3" << "/My Music";
    QTest::newRow("bare file name") << "song.mp3" << "";
    QTest::newRow("subfolder") << "My Music" << "/My Music";
    QTest::newRow("dot parts") << "./My Music/../song.mp3" << "";
}

void StartPathsTest::relativePathIsInTheWorkingFolder()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, listed);
    MainWindowHarness h;
    const QString work = h.env.scratch() + "/work";
    MainWindowHarness::makeFiles(work, {"song.mp3"});
    MainWindowHarness::makeFiles(work + "/My Music", {"a.mp3", "b.mp3"});
    h.seedLanguage();
    WorkingFolder in(work);
    QVERIFY(h.start(commandLine));
    QCOMPARE(programState().CurrentFolder, work + listed);
    QCOMPARE(h.window->Dir1->path(), work + listed);
    QCOMPARE(h.rows().size(), listed.isEmpty() ? 1 : 2);
    h.close();
    QCOMPARE(Get_Setting("UserDef", "Path"), work + listed);
}

void StartPathsTest::missingPathSaysSoAndOpensTheUsualFolder()
{
    MainWindowHarness h;
    const QString stored = h.env.scratch() + "/stored";
    MainWindowHarness::makeFiles(stored, {"x.mp3"});
    h.seedLanguage();
    Save_Setting("UserDef", "Path", stored);
    Save_Setting("UserDef", "swOrd", "S");
    const QString missing = h.env.scratch() + "/nowhere/a.mp3";
    h.fake.dialogs->answer(DialogService::Button::Ok, missing);
    QVERIFY(h.start(missing));
    QVERIFY(h.fake.dialogs->allAnswered());
    QCOMPARE(programState().CurrentFolder, stored);
    QCOMPARE(programState().SortCode, QStringLiteral("S"));
    QCOMPARE(h.rows(), QStringList{"x.mp3"});
}

void StartPathsTest::firstStartOpensTheMusicOrHomeFolder()
{
    for (const bool withMusic : {false, true}) {
        MainWindowHarness h;
        const QString home = h.env.scratch() + "/home";
        MainWindowHarness::makeFiles(home, {"h.mp3"});
        if (withMusic)
            MainWindowHarness::makeFiles(home + "/Music", {"m.mp3"});
        HomeFolder as(home);
        h.seedLanguage();
        QVERIFY(h.start());
        QCOMPARE(programState().CurrentFolder, withMusic ? home + "/Music" : home);
        h.close();

        // A stored folder that is gone gives way to the same folder.
        MainWindowHarness again;
        again.seedLanguage();
        Save_Setting("UserDef", "Path", again.env.scratch() + "/gone");
        QVERIFY(again.start());
        QCOMPARE(programState().CurrentFolder, withMusic ? home + "/Music" : home);
    }
}

void StartPathsTest::secondStartBringsTheRunningWindowForward()
{
    MainWindowHarness h;
    h.seedLanguage();
    h.fake.guard->running = true;
    QVERIFY(!h.start());
    QCOMPARE(h.fake.guard->activationsAsked, 1);

    // With a path it hands the path over and ends; nothing of it is shown or saved.
    MainWindowHarness second;
    second.seedLanguage();
    second.fake.guard->running = true;
    MainWindowHarness::makeFiles(second.env.scratch() + "/music", {"a.mp3"});
    const QString before = QDir::currentPath();
    QDir::setCurrent(second.env.scratch());
    const bool started = bool(second.start(QStringLiteral("music/a.mp3")));
    QDir::setCurrent(before);
    QVERIFY(!started);
    // Made absolute first: the running copy has a working folder of its own.
    QCOMPARE(second.fake.guard->handedOver, QStringList{second.env.scratch() + "/music/a.mp3"});
    QCOMPARE(Get_Setting("UserDef", "Path", "none"), QString("none"));

    // A copy started by the restart rule takes over from the one that is ending.
    MainWindowHarness restarted;
    restarted.seedLanguage();
    restarted.fake.guard->running = true;
    const QString folder = restarted.env.scratch() + "/music";
    MainWindowHarness::makeFiles(folder, {"a.mp3"});
    QVERIFY(restarted.start(folder + "/a.mp3 *X##"));
    QVERIFY(restarted.fake.guard->handedOver.isEmpty());
    QCOMPARE(restarted.fake.guard->takeOversAsked, 1);
    // The running copy listens for later starts.
    QVERIFY(bool(restarted.fake.guard->activate));
    QVERIFY(bool(restarted.fake.guard->open));
}

void StartPathsTest::runningCopyHearsTheSecondStart()
{
    const QString name = QStringLiteral("vardel-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QtInstanceGuard first(name);
    QVERIFY(!first.anotherCopyRunning());
    int shown = 0;
    first.onActivationRequest([&shown] { ++shown; });

    QtInstanceGuard second(name);
    QVERIFY(second.anotherCopyRunning());
    // The mere test of the mark asks for nothing.
    QTest::qWait(50);
    QCOMPARE(shown, 0);
    second.activateRunningCopy();
    QTRY_COMPARE(shown, 1);

    // A path is handed over as its own bytes.
    QStringList opened;
    first.onOpenRequest([&opened](const QString& path) { opened.append(path); });
    const QString raw = pathFromNative("/music/caf\xe9 \n.mp3");
    QVERIFY(second.handOver(raw));
    QTRY_COMPARE(opened, QStringList{raw});
    QCOMPARE(shown, 1);
}

void StartPathsTest::temporaryFilesLieOneLevelDown()
{
    TestEnvironment env;
    const QByteArray before = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(env.scratch()));
    const QString folder = temporaryFilesFolder();
    // The previous tag values a run keeps for Undo lie there too: no empty folder
    // Vardel/Vardel is made beside them.
    UndoJournal journal;
    TagBytes old;
    old.id3v2 = QByteArray(4096, 'v');
    journal.recordTagWrite(env.scratch() + "/a.mp3", old, {});
    qputenv("XDG_CACHE_HOME", before);
    QCOMPARE(folder, env.scratch() + "/Vardel");
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!QFileInfo::exists(folder + "/Vardel"));
    QCOMPARE(journal.tagBytesOf(journal.steps().constFirst())->id3v2, old.id3v2);
}

void StartPathsTest::severalFilesFromTheFileManager_data()
{
    // Arguments as the program gets them, relative to the working folder W; the command
    // line the start reads; which files it checks. A folder "music" holds a1, a2, a3 and
    // "My Song.mp3", a folder "other" holds b.mp3.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("checked");
    QTest::newRow("files of one folder") << QStringList{"music/a1.mp3", "music/a3.mp3"} << "W/music/a1.mp3"
                                         << QStringList{"a1.mp3", "a3.mp3"};
    QTest::newRow("a file elsewhere is not listed") << QStringList{"music/a2.mp3", "other/b.mp3", "music/a1.mp3"}
                                                    << "W/music/a2.mp3" << QStringList{"a2.mp3", "a1.mp3"};
    QTest::newRow("one name split at its blank") << QStringList{"music/My", "Song.mp3"} << "music/My Song.mp3"
                                                 << QStringList{};
    QTest::newRow("one file") << QStringList{"music/a1.mp3"} << "music/a1.mp3" << QStringList{};
    QTest::newRow("a missing one: the whole text is reported")
        << QStringList{"music/a1.mp3", "music/gone.mp3"} << "music/a1.mp3 music/gone.mp3" << QStringList{};
}

void StartPathsTest::severalFilesFromTheFileManager()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, commandLine);
    QFETCH(QStringList, checked);
    MainWindowHarness h;
    const QString work = h.env.scratch();
    MainWindowHarness::makeFiles(work + "/music", {"a1.mp3", "a2.mp3", "a3.mp3", "My Song.mp3"});
    MainWindowHarness::makeFiles(work + "/other", {"b.mp3"});
    WorkingFolder in(work);
    const ProgramArguments read = readArguments(arguments, work);
    if (commandLine.startsWith("W/"))
        commandLine = work + commandLine.mid(1);
    QCOMPARE(read.commandLine, commandLine);
    QCOMPARE(read.filesToCheck, checked);
    if (commandLine.contains("gone"))
        return;

    // The start opens the folder without a word and checks those files.
    h.seedLanguage();
    h.options.filesToCheck = read.filesToCheck;
    QVERIFY(h.start(read.commandLine));
    QVERIFY(h.fake.dialogs->asked.isEmpty());
    QCOMPARE(programState().CurrentFolder, work + "/music");
    QStringList expected = checked;
    std::sort(expected.begin(), expected.end());
    QStringList got = h.checkedRows();
    std::sort(got.begin(), got.end());
    QCOMPARE(got, expected);
}

QTEST_MAIN(StartPathsTest)
#include "start_paths_test.moc"
