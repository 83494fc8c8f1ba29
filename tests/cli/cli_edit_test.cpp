/*
 * Runs the two commands that carry text between tags and file names: "name" builds a file name
 * from the tag, "fill" builds tag fields from the file name. init lays out a small album before
 * each test function and data row. Both commands print one line per file and change nothing
 * without --apply, so the tests compare the printed lines first and then the folder, the file
 * bytes or the tag read back. Failures must show in the exit status as well as in the error
 * output.
 */
#include "support/cli_run.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/read_tag.h"

#include <QDir>
#include <QTest>

using namespace mp3fixture;

namespace {

// Sorted by name with capitals before small letters, which is why "Other.MP3" comes before
// "notes.txt" in the lists below. Folders are left out.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

} // namespace

class CliEditTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void namesPrinted_data();
    void namesPrinted();
    void nameApplyRenamesAndRefuses();
    void aNameWithAControlCharacterIsRefused();
    void fillPrintsWithoutWriting();
    void fillApplyWritesOnlyNamedFields();
    void helpAndUsage_data();
    void helpAndUsage();

private:
    std::unique_ptr<TestEnvironment> env_;
    QString folder_;
};

void CliEditTest::init()
{
    env_ = std::make_unique<TestEnvironment>();
    folder_ = env_->scratch() + "/album";
    QVERIFY(QDir().mkpath(folder_ + "/sub"));
    // The values are title, artist, album, year, comment, genre and track. The second file lacks
    // most of them and has its extension in capitals; the file in "sub" and the text file must not
    // turn up in any output for the folder.
    QVERIFY(writeMp3(folder_ + "/01 first.mp3", Tags{"Song", "Band", "Disc", "1999", "", "Rock", 7}));
    QVERIFY(writeMp3(folder_ + "/02 second.MP3", Tags{"Other", "", "Disc", "", "", "", 0}));
    QVERIFY(writeMp3(folder_ + "/sub/deep.mp3", Tags{"Deep"}));
    QVERIFY(writeFile(folder_ + "/notes.txt", "text"));
}

void CliEditTest::namesPrinted_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("lines");
    // Fields are joined with " - " unless --sep says otherwise. An empty field goes together with
    // its separator, so the second file becomes "Other" and not " - Other", and the extension
    // keeps its capitals.
    QTest::newRow("rows A,T") << QStringList{"--rows", "A,T"}
                              << QStringList{"01 first.mp3\tBand - Song.mp3", "02 second.MP3\tOther.MP3"};
    QTest::newRow("rows T,A with sep") << QStringList{"--rows", "T,A", "--sep", "_"}
                                       << QStringList{"01 first.mp3\tSong_Band.mp3", "02 second.MP3\tOther.MP3"};
    // Small letters name the same fields. A track of 0 counts as empty: the second file has only
    // album and title left, "Disc_Other".
    QTest::newRow("all rows") << QStringList{"--rows", "g,y,a,b,k,t", "--sep", "_"}
                              << QStringList{"01 first.mp3\tRock_1999_Band_Disc_7_Song.mp3",
                                             "02 second.MP3\tDisc_Other.MP3"};
    // Unlike rows, a pattern keeps its own text around empty fields: "$k. $a - $t ($Y)" with only
    // a title gives ".  - Other ()".
    QTest::newRow("pattern") << QStringList{"--pattern", "$k. $a - $t ($Y)"}
                             << QStringList{"01 first.mp3\t7. Band - Song (1999).mp3",
                                            "02 second.MP3\t.  - Other ().MP3"};
    // The pattern gives "Band: Song?  " for the first file; ":" and "?" each become "_" and the
    // spaces before the extension go.
    QTest::newRow("names for Windows too") << QStringList{"--pattern", "$A: $T?  ", "--portable"}
                                           << QStringList{"01 first.mp3\tBand_ Song_.mp3", "02 second.MP3\t_ Other_.MP3"};
    QTest::newRow("names for Windows, own character") << QStringList{"--pattern", "$T*", "--portable=-"}
                                                      << QStringList{"01 first.mp3\tSong-.mp3", "02 second.MP3\tOther-.MP3"};
    // An empty pattern leaves each file its present name instead of an empty one.
    QTest::newRow("pattern naming nothing") << QStringList{"--pattern", ""}
                                            << QStringList{"01 first.mp3\t01 first.mp3", "02 second.MP3\t02 second.MP3"};
}

void CliEditTest::namesPrinted()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, lines);
    const QStringList before = filesIn(folder_);
    const CliRun run = runCli(QStringList{"name"} + options + QStringList{folder_});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.lines, lines);
    QCOMPARE(filesIn(folder_), before);
}

void CliEditTest::nameApplyRenamesAndRefuses()
{
    QVERIFY(writeMp3(folder_ + "/03 slash.mp3", Tags{"Song", "AC/DC"}));
    QVERIFY(writeMp3(folder_ + "/04 taken.mp3", Tags{"Song", "Band"}));
    const CliRun run = runCli({"name", "--rows", "A,T", "--apply", folder_});
    // Two files are renamed and two refused. One refusal is enough for status 1, but it does not
    // stop the others, and all four names are printed.
    QCOMPARE(run.status, 1);
    QCOMPARE(run.lines.size(), 4);
    QVERIFY(run.lines.contains("03 slash.mp3\tAC/DC - Song.mp3"));
    // The name with "/" and the one another file has are refused, each with its reason.
    QVERIFY2(run.err.contains("03 slash.mp3") && run.err.contains("\"/\""), qPrintable(run.err));
    QVERIFY2(run.err.contains("04 taken.mp3") && run.err.contains("same name"), qPrintable(run.err));
    // "01 first.mp3" got the name "Band - Song.mp3", so "04 taken.mp3", whose tag gives the same
    // name, keeps its own.
    QCOMPARE(filesIn(folder_), (QStringList{"03 slash.mp3", "04 taken.mp3", "Band - Song.mp3", "Other.MP3",
                                            "notes.txt"}));
    QVERIFY(QFile::exists(folder_ + "/sub/deep.mp3"));
    TagInfo info;
    QVERIFY(readTagInfo(folder_ + "/Other.MP3", info));
    QCOMPARE(info.title, QStringLiteral("Other"));
}

// A title holding a line break would make a name that breaks every list it is printed
// in: it is refused like "/".
void CliEditTest::aNameWithAControlCharacterIsRefused()
{
    const QString folder = env_->scratch() + "/control";
    QVERIFY(QDir().mkpath(folder));
    // Printed as it is, this title would put a second line into the list, "forged.mp3" and "Evil"
    // with a tab between, looking just like an entry for another file.
    QVERIFY(writeMp3(folder + "/a.mp3", Tags{"ok\nforged.mp3\tEvil"}));
    const CliRun run = runCli({"name", "--rows", "T", "--apply", folder});
    QCOMPARE(run.status, 1);
    QCOMPARE(filesIn(folder), QStringList{"a.mp3"});
    QVERIFY2(run.err.contains("control characters"), qPrintable(run.err));
}

void CliEditTest::fillPrintsWithoutWriting()
{
    const QString folder = env_->scratch() + "/named";
    QVERIFY(QDir().mkpath(folder));
    // The printed columns are title, artist, album, year and genre. The album is not among the
    // rows, so the line shows the one in the tag, "Kept album".
    QVERIFY(writeMp3(folder + "/Rock - 1999 - Band - Song.mp3", Tags{"Old", "Old artist", "Kept album"}));
    QVERIFY(writeMp3(folder + "/Live - 1999 - Band_Two.mp3", Tags{"Old"}));
    const QByteArray bytes = readFile(folder + "/Rock - 1999 - Band - Song.mp3");
    const CliRun run = runCli({"fill", "--rows", "G,Y,A,T", folder});
    QCOMPARE(run.status, 0);
    // "Rock" is the genre of that name, not the first that begins with it; "Live", which
    // the list lacks, is a genre all the same; "_" is no cut when the name holds "-"; a
    // field named without a piece for it is emptied, as the tag dialog does.
    QCOMPARE(run.lines, (QStringList{"Live - 1999 - Band_Two.mp3\t\tBand_Two\t\t1999\tLive",
                                     "Rock - 1999 - Band - Song.mp3\tSong\tBand\tKept album\t1999\tRock"}));
    QCOMPARE(readFile(folder + "/Rock - 1999 - Band - Song.mp3"), bytes);

    // With "_" as separator the name is cut there alone: "Live - 1999 - Band" is the title and
    // "Two" the artist, and the " - " inside the title stays.
    const CliRun pattern = runCli({"fill", "--pattern", "$T $A", "--sep", "_", folder + "/Live - 1999 - Band_Two.mp3"});
    QCOMPARE(pattern.status, 0);
    QCOMPARE(pattern.lines, QStringList{"Live - 1999 - Band_Two.mp3\tLive - 1999 - Band\tTwo\t\t\t"});
}

void CliEditTest::fillApplyWritesOnlyNamedFields()
{
    // The name is cut at " - " into artist and title. The other fields are set beforehand so that
    // a write that dropped one of them would show below.
    const QString file = env_->scratch() + "/Band - A title that is much longer than thirty.mp3";
    QVERIFY(writeMp3(file, Tags{"Old", "Old artist", "Kept album", "2001", "Kept comment", "Jazz", 4}));
    const CliRun run = runCli({"fill", "--rows", "A,T", "--apply", file});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    TagInfo info;
    QVERIFY(readTagInfo(file, info));
    QCOMPARE(info.artist, QStringLiteral("Band"));
    // The ID3v2 title keeps its length; only the ID3v1 block cuts it.
    QCOMPARE(info.title, QStringLiteral("A title that is much longer than thirty"));
    QCOMPARE(info.album, QStringLiteral("Kept album"));
    QCOMPARE(info.year, QStringLiteral("2001"));
    QCOMPARE(info.comment, QStringLiteral("Kept comment"));
    QCOMPARE(info.genre, QStringLiteral("Jazz"));
    QCOMPARE(info.track, QStringLiteral("4"));

    // A refused write is reported and the run says so.
    const QString noAudio = env_->scratch() + "/Band - Song.mp3";
    // The name could be cut like the one above; only the content leads to the refusal, which must
    // leave the bytes alone.
    QVERIFY(writeFile(noAudio, "not audio at all"));
    const CliRun refused = runCli({"fill", "--rows", "A,T", "--apply", noAudio});
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains("The file holds no MPEG audio."), qPrintable(refused.err));
    QCOMPARE(readFile(noAudio), QByteArray("not audio at all"));
}

// Status 2 is for wrong usage, 1 for a path that does not exist. x.mp3 does not exist either, so
// the rows with status 2 also show that the options are checked before the files.
void CliEditTest::helpAndUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("name help") << QStringList{"name", "--help"} << 0;
    QTest::newRow("fill help") << QStringList{"fill", "--help"} << 0;
    QTest::newRow("neither pattern nor rows") << QStringList{"name", "x.mp3"} << 2;
    QTest::newRow("both") << QStringList{"fill", "--rows", "A", "--pattern", "$A", "x.mp3"} << 2;
    QTest::newRow("bad letter") << QStringList{"name", "--rows", "A,X", "x.mp3"} << 2;
    // Case does not matter in row letters, so "A,a" names the artist twice.
    QTest::newRow("letter twice") << QStringList{"name", "--rows", "A,a", "x.mp3"} << 2;
    QTest::newRow("no path") << QStringList{"fill", "--rows", "A"} << 2;
    // ":" is itself one of the characters that --portable replaces, so it cannot be the
    // replacement.
    QTest::newRow("unusable replacement") << QStringList{"name", "--rows", "A", "--portable=:", "x.mp3"} << 2;
    QTest::newRow("portable names are for names only") << QStringList{"fill", "--rows", "A", "--portable", "x.mp3"} << 2;
    QTest::newRow("missing path") << QStringList{"name", "--rows", "A", "/no/such/file.mp3"} << 1;
}

void CliEditTest::helpAndUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const CliRun run = runCli(arguments);
    QCOMPARE(run.status, status);
    // Help goes to standard output and starts with the command's own usage line; for errors it is
    // enough that something is said on the error output.
    if (status == 0)
        QVERIFY(run.lines.first().startsWith("usage: vardel-cli " + arguments.first()));
    else
        QVERIFY(!run.err.isEmpty());
}

QTEST_GUILESS_MAIN(CliEditTest)
#include "cli_edit_test.moc"
