#include "support/cli_run.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace mp3fixture;

// vardel-cli's runs go into the shared history; `undo` lists them and takes back the
// newest, planning first as every command does.
class CliUndoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        env_ = std::make_unique<TestEnvironment>();
        folder_ = env_->scratch() + "/album";
        QVERIFY(QDir().mkpath(folder_));
        QVERIFY(writeMp3(folder_ + "/one.mp3", Tags{"One"}, Audio{Audio::Kind::Cbr, 20}));
        QVERIFY(writeMp3(folder_ + "/two.mp3", Tags{"Two"}, Audio{Audio::Kind::Cbr, 27}));
        one_ = readFile(folder_ + "/one.mp3");
        two_ = readFile(folder_ + "/two.mp3");
    }
    void cleanup() { env_.reset(); }

    // Two runs (tags, then names) taken back one `undo --apply` after the other, each
    // after a plan that changed nothing.
    void listsAndTakesBackTheNewestRun()
    {
        QCOMPARE(runCli({"set", "--title", "Same", "--apply", folder_}).status, 0);
        QCOMPARE(runCli({"name", "--pattern", "$T - x", "--apply", folder_ + "/one.mp3"}).status, 0);
        QVERIFY(QFile::exists(folder_ + "/Same - x.mp3"));

        const CliRun list = runCli({"undo", "--list"});
        QCOMPARE(list.status, 0);
        QCOMPARE(list.lines.size(), 2);
        QVERIFY2(list.lines[0].startsWith("2\t") && list.lines[0].contains("\tTag run (command line)\t1\tYes"),
                 qPrintable(list.lines[0]));
        QVERIFY2(list.lines[1].startsWith("1\t") && list.lines[1].contains("\tTag run (command line)\t2\tYes"),
                 qPrintable(list.lines[1]));

        const CliRun plan = runCli({"undo"});
        QCOMPARE(plan.status, 0);
        QCOMPARE(plan.lines.size(), 2);
        QVERIFY(plan.lines[0].startsWith("run\t2\t"));
        QCOMPARE(plan.lines[1], "rename\t" + folder_ + "/Same - x.mp3\t" + folder_ + "/one.mp3");
        QVERIFY(QFile::exists(folder_ + "/Same - x.mp3"));

        const CliRun names = runCli({"undo", "--apply"});
        QCOMPARE(names.err, QString());
        QCOMPARE(names.status, 0);
        QVERIFY(QFile::exists(folder_ + "/one.mp3"));
        const CliRun tags = runCli({"undo", "--apply"});
        QCOMPARE(tags.err, QString());
        QCOMPARE(tags.status, 0);
        QCOMPARE(tags.lines.mid(1), (QStringList{"tag\t" + folder_ + "/two.mp3", "tag\t" + folder_ + "/one.mp3"}));
        QCOMPARE(readFile(folder_ + "/one.mp3"), one_);
        QCOMPARE(readFile(folder_ + "/two.mp3"), two_);
        QCOMPARE(QDir(folder_).entryList(QDir::Files), (QStringList{"one.mp3", "two.mp3"}));

        const CliRun nothing = runCli({"undo", "--apply"});
        QCOMPARE(nothing.status, 0);
        QCOMPARE(nothing.lines, QStringList{"nothing to undo"});
        QCOMPARE(runCli({"undo", "--list"}).lines, QStringList());
    }

    // Pictures added by `art` are taken back with the tag they replaced.
    void picturesAddedAreTakenBack()
    {
        QByteArray png("\x89PNG\r\n\x1A\n", 8);
        png.append(QByteArray(500, 'p'));
        QVERIFY(writeFile(env_->scratch() + "/cover.png", png));
        QCOMPARE(runCli({"art", "--add", env_->scratch() + "/cover.png", "--apply", folder_}).status, 0);
        QVERIFY(readFile(folder_ + "/one.mp3") != one_);
        const CliRun list = runCli({"undo", "--list"});
        QVERIFY2(list.lines.size() == 1 && list.lines[0].contains("\tPicture edit (command line)\t2\tYes"),
                 qPrintable(list.lines.join('\n')));
        QCOMPARE(runCli({"undo", "--apply"}).status, 0);
        QCOMPARE(readFile(folder_ + "/one.mp3"), one_);
        QCOMPARE(readFile(folder_ + "/two.mp3"), two_);
    }

    // A file someone changed after the run keeps that change, is named on standard error
    // with exit status 1, and the run's other file is taken back.
    void aFileChangedSinceIsLeftAndNamed()
    {
        QCOMPARE(runCli({"set", "--title", "Same", "--apply", folder_}).status, 0);
        QCOMPARE(runCli({"set", "--artist", "Someone", "--apply", folder_ + "/two.mp3"}).status, 0);
        // The second run is not ours to take back here: the user's own change, seen as
        // such, is made by writing the file anew.
        const QByteArray changed = readFile(folder_ + "/two.mp3") + "tail";
        QVERIFY(writeFile(folder_ + "/two.mp3", changed));
        const CliRun list = runCli({"undo", "--list"});
        QVERIFY2(list.lines.size() == 2 && list.lines[0].endsWith("\tNo")
                     && list.lines[1].endsWith("\tIn part (1 of 2 files)"),
                 qPrintable(list.lines.join('\n')));
        const CliRun undo = runCli({"undo", "--apply"});
        QCOMPARE(undo.status, 1);
        QVERIFY2(undo.err.contains(folder_ + "/two.mp3: It was changed or replaced since the run"), qPrintable(undo.err));
        QCOMPARE(readFile(folder_ + "/one.mp3"), one_);
        QCOMPARE(readFile(folder_ + "/two.mp3"), changed);
    }

    // A damaged history is refused with its reason; the command ends normally.
    void aDamagedHistoryIsRefused()
    {
        QVERIFY(QDir().mkpath(env_->cacheFolder() + "/Vardel/history"));
        QVERIFY(writeFile(env_->cacheFolder() + "/Vardel/history/runs", "VARDELRH garbage"));
        for (const QStringList& args : {QStringList{"undo", "--list"}, QStringList{"undo", "--apply"}}) {
            const CliRun run = runCli(args);
            QCOMPARE(run.status, 1);
            QVERIFY2(run.err.contains("is damaged or not Vardel's"), qPrintable(run.err));
        }
        const CliRun set = runCli({"set", "--title", "Same", "--apply", folder_ + "/one.mp3"});
        QCOMPARE(set.status, 1);
        QVERIFY2(set.err.contains("could not be kept for undo"), qPrintable(set.err));
    }

private:
    std::unique_ptr<TestEnvironment> env_;
    QString folder_;
    QByteArray one_, two_;
};

QTEST_GUILESS_MAIN(CliUndoTest)
#include "cli_undo_test.moc"
