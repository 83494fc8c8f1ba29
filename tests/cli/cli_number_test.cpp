/*
 * Runs the built vardel-cli program with its number command on a small album and checks the
 * printed plan, the names and tracks left on disk, the messages and the exit status. init() runs
 * before each test and each data row, so they all start from the same three files in a new scratch
 * folder. runCli() collects the result of one run, while filesIn() and trackOf() look at the disk
 * themselves, so a wrong plan and a wrong write show up separately. A plan line holds old name,
 * new name and new track, parted by tabs.
 */
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/read_tag.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using namespace mp3fixture;

namespace {

struct Run {
    // Stays -1 when the program did not start, timed out or crashed, which matches none of the
    // expected codes 0, 1 and 2.
    int status = -1;
    QStringList lines;
    QString err;
};

Run runCli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VARDEL_BIN_DIR) + "/vardel-cli", arguments);
    Run run;
    // False after a failed start as well as after 60 seconds; a program still running is killed
    // when the QProcess goes out of scope.
    if (!process.waitForFinished(60000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Only empty lines are dropped. A trailing tab stays, so an empty track column still counts in
    // the comparison.
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

QString trackOf(const QString& path)
{
    TagInfo tag;
    return readTagValues(path, tag) ? tag.track : QStringLiteral("unreadable");
}

} // namespace

class CliNumberTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        env_ = std::make_unique<TestEnvironment>();
        folder_ = env_->scratch() + "/album";
        QVERIFY(QDir().mkpath(folder_));
        // Track 9 is not this file's place in the runs below, so a rewrite shows; the next file
        // already carries its place, 2.
        QVERIFY(writeMp3(folder_ + "/Song.mp3", Tags{"A", "", "", "", "", "", 9}));
        QVERIFY(writeMp3(folder_ + "/Trk07) Other.mp3", Tags{"B", "", "", "", "", "", 2}));
        QVERIFY(writeMp3(folder_ + "/07 - Third.MP3", Tags{"C"}));
    }

    void printsWithoutChanging_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("names with prefix") << QStringList{"--names", "--prefix", "Trk"}
                                           << QStringList{"Song.mp3\tTrk1) Song.mp3\t", "Trk07) Other.mp3\tTrk2) Other.mp3\t",
                                                          "07 - Third.MP3\tTrk3) Third.MP3\t"};
        // The third column is filled only where the track changes: 9 becomes 1, the second file
        // already has 2, and the third gets 3.
        QTest::newRow("tracks only") << QStringList{"--tracks"}
                                     << QStringList{"Song.mp3\tSong.mp3\t1", "Trk07) Other.mp3\tTrk07) Other.mp3\t",
                                                    "07 - Third.MP3\t07 - Third.MP3\t3"};
        // The prefix is given as trk and must still strip Trk, so its case does not count.
        QTest::newRow("remove numbers and prefix") << QStringList{"--names", "--remove-numbers", "--remove-prefix", "trk"}
                                                   << QStringList{"Song.mp3\tSong.mp3\t", "Trk07) Other.mp3\tOther.mp3\t",
                                                                  "07 - Third.MP3\tThird.MP3\t"};
    }
    void printsWithoutChanging()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        const QStringList before = filesIn(folder_);
        // Numbers follow the order of the arguments, not that of the folder listing, where 07 -
        // Third.MP3 would come first.
        const Run run = runCli(QStringList{"number"} + options
                               + QStringList{folder_ + "/Song.mp3", folder_ + "/Trk07) Other.mp3", folder_ + "/07 - Third.MP3"});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.lines, lines);
        QCOMPARE(filesIn(folder_), before);
        QCOMPARE(trackOf(folder_ + "/Song.mp3"), QStringLiteral("9"));
    }

    void applyRenamesWritesAndRefusesCollisions()
    {
        // "1) Song.mp3" is taken: that file keeps its name but still gets its track.
        QVERIFY(writeMp3(folder_ + "/1) Song.mp3", Tags{"Taken", "", "", "", "", "", 5}));
        // The places are 1, 2 and 3: Song.mp3 aims at the taken name, 07 - Third.MP3 becomes 2)
        // Third.MP3, and the last file is missing. The failures give status 1 but do not stop the
        // other work.
        const Run run = runCli({"number", "--tracks", "--names", "--only-number", "--apply", folder_ + "/Song.mp3",
                                folder_ + "/07 - Third.MP3", folder_ + "/missing.mp3"});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("Song.mp3") && run.err.contains("missing.mp3"), qPrintable(run.err));
        QCOMPARE(filesIn(folder_), (QStringList{"1) Song.mp3", "2) Third.MP3", "Song.mp3", "Trk07) Other.mp3"}));
        QCOMPARE(trackOf(folder_ + "/Song.mp3"), QStringLiteral("1"));
        QCOMPARE(trackOf(folder_ + "/2) Third.MP3"), QStringLiteral("2"));
        // Track 5 shows that the file in the way was neither replaced nor renumbered.
        QCOMPARE(trackOf(folder_ + "/1) Song.mp3"), QStringLiteral("5"));
    }

    // The album's total stays with the new number, in the plan and on disk.
    void tracksKeepTheAlbumTotal()
    {
        const QString path = folder_ + "/Total.mp3";
        QVERIFY(writeRaw(path, id3v2Tag({{"TRCK", textFrameBody("3/12")}})));
        const Run dry = runCli({"number", "--tracks", path});
        // The only file takes number 1, so 3/12 becomes 1/12.
        QCOMPARE(dry.lines, QStringList{"Total.mp3\tTotal.mp3\t1/12"});
        const Run run = runCli({"number", "--tracks", "--apply", path});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        TagInfo tag;
        QVERIFY(readTagValues(path, tag));
        QCOMPARE(tag.trackText, QStringLiteral("1/12"));
    }

    // A name without ".mp3" is numbered whole, however short.
    void shortNamesAreNumberedWhole()
    {
        QVERIFY(writeMp3(folder_ + "/ab", Tags{"A"}));
        const Run run = runCli({"number", "--names", "--apply", folder_ + "/ab"});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.lines, QStringList{"ab\t1) ab\t"});
        QVERIFY(QFile::exists(folder_ + "/1) ab"));
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("help") << QStringList{"number", "--help"} << 0;
        // x.mp3 is never created: a wrong command line gives status 2, where a missing file would
        // give 1.
        QTest::newRow("nothing to do") << QStringList{"number", "x.mp3"} << 2;
        QTest::newRow("two modes") << QStringList{"number", "--names", "--only-number", "--remove-numbers", "x.mp3"} << 2;
        QTest::newRow("no files") << QStringList{"number", "--tracks"} << 2;
        QTest::newRow("prefix without value") << QStringList{"number", "--names", "--prefix"} << 2;
        // A leading dash makes this an option, even though it ends like a file name.
        QTest::newRow("unknown short option") << QStringList{"number", "--tracks", "-x.mp3"} << 2;
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        const Run run = runCli(arguments);
        QCOMPARE(run.status, status);
        if (status == 0)
            QVERIFY(run.lines.value(0).startsWith("usage: vardel-cli number"));
        else
            QVERIFY(!run.err.isEmpty());
    }

    void whatIsNoFileIsNamedSo()
    {
        // The number command reports a folder instead of walking it, and none of these three paths
        // gets a plan line.
        const Run run = runCli({"number", "--tracks", folder_, "/dev/null", folder_ + "/missing.mp3"});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(folder_ + ": Is a folder"), qPrintable(run.err));
        QVERIFY2(run.err.contains("/dev/null: Not a regular file"), qPrintable(run.err));
        QVERIFY2(run.err.contains("missing.mp3: No such file"), qPrintable(run.err));
        QCOMPARE(run.lines, QStringList());
    }

private:
    std::unique_ptr<TestEnvironment> env_;
    QString folder_;
};

QTEST_GUILESS_MAIN(CliNumberTest)
#include "cli_number_test.moc"
