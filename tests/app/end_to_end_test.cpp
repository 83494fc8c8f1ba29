#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

// Runs the real program headless on a folder, ends it with SIGTERM as a logout would,
// and reads what it left in its own settings folder.
class EndToEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sigtermClosesLikeTheWindow();
};

void EndToEndTest::sigtermClosesLikeTheWindow()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString config = home.path() + "/config";
    const QString cache = home.path() + "/cache";
    const QString music = home.path() + "/My Music";
    QVERIFY(QDir().mkpath(config + "/Vardel") && QDir().mkpath(music));
    for (const char* name : {"one.mp3", "two.mp3"}) {
        QFile f(music + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not really audio");
    }
    {
        QSettings seed(config + "/Vardel/Vardel.conf", QSettings::IniFormat);
        seed.setValue("UserDef/Language", "EN");
        seed.setValue("UserDef/swOrd", "S");
    }
    // A stale temporary file from an earlier run is removed at the end.
    QVERIFY(QDir().mkpath(cache + "/Vardel"));
    QFile stale(cache + "/Vardel/~Tmp_read1.mp3");
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();

    QProcess vardel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", config);
    env.insert("XDG_CACHE_HOME", cache);
    vardel.setProcessEnvironment(env);
    vardel.setProgram(QStringLiteral(VARDEL_BIN_DIR) + "/vardel");
    vardel.setArguments({music});
    vardel.start();
    QVERIFY2(vardel.waitForStarted(10000), qPrintable(vardel.errorString()));

    // The folder it listed enters the path history once the list has loaded.
    const QString settingsFile = config + "/Vardel/Vardel.conf";
    // When it never gets there (a question left open, no sound output), what it printed says why.
    QTRY_VERIFY2_WITH_TIMEOUT(QSettings(settingsFile, QSettings::IniFormat).value("URL/0").toString() == music,
                              vardel.readAllStandardError().constData(), 20000);
    QCOMPARE(vardel.state(), QProcess::Running);

    ::kill(pid_t(vardel.processId()), SIGTERM);
    QVERIFY(vardel.waitForFinished(20000));
    QCOMPARE(vardel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(vardel.exitCode(), 0);

    QSettings written(config + "/Vardel/Vardel.conf", QSettings::IniFormat);
    QCOMPARE(written.value("UserDef/Path").toString(), music);
    // Started on a command line: the stored sort key is kept for the next plain start.
    QCOMPARE(written.value("UserDef/swOrd").toString(), QString("S"));
    QCOMPARE(written.value("UserDef/iTyp").toString(), QString("0"));
    QCOMPARE(written.value("URL/0").toString(), music);
    QVERIFY(!stale.exists());
}

QTEST_GUILESS_MAIN(EndToEndTest)
#include "end_to_end_test.moc"
