/*
 * Runs vardel-cli with its tags command and checks the CSV it prints, its messages and its exit
 * status. The tests on files share one path: fixture helpers write the files into the scratch
 * folder, runCli() runs the program, and parseCsv() turns the output back into records, so values
 * are compared with their quoting undone. Status 0 is expected when everything was read, 1 when a
 * path failed and 2 when the command line is wrong. Without chosen columns a record has twelve
 * fields, the path first.
 */
#include "support/cli_run.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace mp3fixture;

namespace {

// Splits CSV text into records of fields (quoted fields may hold commas, quotes and
// line breaks).
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    // True once the current record has a character. Text that ends in a line break thus gives no
    // extra empty record, while a last record without one is still returned.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Two quotes inside a quoted field stand for one, so "a""b" reads as a"b. The index
            // moves past the second, which would otherwise close the field.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
            // Commas and line breaks inside quotes must not reach the separator checks below.
            continue;
        }
        any = true;
        if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else if (c == u'\n') {
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (any)
        records << (fields << field);
    return records;
}

} // namespace

class CliTagsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesForATree();
    void valuesThatNeedQuoting();
    void unreadableFilesGiveErrorLinesAndStatus1();
    void chosenColumns();
    void helpAndUsage_data();
    void helpAndUsage();

private:
    // One scratch folder serves all the tests, so each must use names of its own: files added
    // under tree2 would change the line count of linesForATree() if they were put in tree.
    TestEnvironment env_;
    QString path(const QString& name) const { return QDir(env_.scratch()).filePath(name); }
};

void CliTagsTest::linesForATree()
{
    const QString root = path("tree");
    QVERIFY(QDir().mkpath(root + "/sub/deeper"));
    Audio copyrighted;
    copyrighted.copyright = true;
    copyrighted.frames = 100;
    QVERIFY(writeMp3(root + "/a.mp3", Tags{"Alpha", "Band", "First", "1990", "Note", "Rock", 1}, copyrighted));
    Audio lame;
    lame.kind = Audio::Kind::VbrWithXing;
    lame.frames = 116;
    lame.lameHeader = true;
    lame.encoderDelay = 576;
    // 116 frames of 1152 samples make 133632. Less the delay of 576 and the padding of 756 worked
    // out here, 132300 remain, which is 3000 ms at 44100 Hz; untrimmed it would be about 3030 ms.
    lame.encoderPadding = 116 * 1152 - 132300 - 576;
    QVERIFY(writeMp3(root + "/sub/deeper/b.MP3", Tags{"Beta"}, lame));
    // Must give no line, whereas b.MP3 must give one despite its upper-case extension.
    QVERIFY(writeFile(root + "/sub/notes.txt", "not an mp3"));

    const CliRun run = runCli({"tags", root});
    QCOMPARE(run.status, 0);
    const QList<QStringList> lines = parseCsv(run.out);
    QCOMPARE(lines.size(), 2);
    // The track comes before the genre in the output, while Tags takes the genre first.
    QCOMPARE(lines.at(0), (QStringList{root + "/a.mp3", "Alpha", "Band", "First", "1990", "Note", "1", "Rock",
                                       "(c)", QString::number(qRound(durationMs(copyrighted))), "128", "44100"}));
    QCOMPARE(lines.at(1).at(0), root + "/sub/deeper/b.MP3");
    QCOMPARE(lines.at(1).at(6), QStringLiteral("0"));
    QCOMPARE(lines.at(1).at(9), QStringLiteral("3000"));

    const CliRun withHeader = runCli({"tags", "--header", root + "/a.mp3"});
    QCOMPARE(withHeader.status, 0);
    const QList<QStringList> headed = parseCsv(withHeader.out);
    QCOMPARE(headed.size(), 2);
    QCOMPARE(headed.first().size(), 12);
    QCOMPARE(headed.first().first(), QStringLiteral("path"));
}

void CliTagsTest::valuesThatNeedQuoting()
{
    const QString file = path("odd, \"name\".mp3");
    const QString title = QStringLiteral("Line one\nLine \"two\", with comma");
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody(title)}, {"TPE1", textFrameBody(" padded ")},
                                     {"TALB", textFrameBody("Ünïcødé ☃")}})));
    const CliRun run = runCli({"tags", file});
    QCOMPARE(run.status, 0);
    // The title holds a line break, so splitting the output into lines would cut this one record
    // in two.
    const QList<QStringList> lines = parseCsv(run.out);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().size(), 12);
    QCOMPARE(lines.first().at(0), file);
    QCOMPARE(lines.first().at(1), title);
    QCOMPARE(lines.first().at(2), QStringLiteral(" padded "));
    QCOMPARE(lines.first().at(3), QStringLiteral("Ünïcødé ☃"));
}

void CliTagsTest::unreadableFilesGiveErrorLinesAndStatus1()
{
    const QString good = path("good.mp3");
    QVERIFY(writeMp3(good, Tags{"Good"}));
    const QString folderNamedMp3 = path("errors/folder.mp3");
    QVERIFY(QDir().mkpath(folderNamedMp3));
    const QString missing = path("missing.mp3");
    const CliRun run = runCli({"tags", good, folderNamedMp3, missing});
    QCOMPARE(run.status, 1);
    const QList<QStringList> lines = parseCsv(run.out);
    QCOMPARE(lines.size(), 2); // a folder given by name is walked: it holds no MP3
    QCOMPARE(lines.at(0).at(1), QStringLiteral("Good"));
    // A path that cannot be read gives a record of two fields, the path and a message, instead of
    // twelve.
    QCOMPARE(lines.at(1).size(), 2);
    QCOMPARE(lines.at(1).at(0), missing);
    QVERIFY(!lines.at(1).at(1).isEmpty());

    // Inside a walked tree, a folder whose name ends in .mp3 is not a file to read;
    // a named pipe is not either, and is reported (without hanging on it).
    const QString tree = path("tree2");
    QVERIFY(QDir().mkpath(tree + "/inner.mp3"));
    QVERIFY(writeMp3(tree + "/x.mp3", Tags{"X"}));
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a run
    // that tried it would hang.
    QVERIFY(::mkfifo(QFile::encodeName(tree + "/pipe.mp3").constData(), 0600) == 0);
    const CliRun walked = runCli({"tags", tree});
    QCOMPARE(walked.status, 1);
    const QList<QStringList> walkedLines = parseCsv(walked.out);
    QCOMPARE(walkedLines.size(), 1);
    QCOMPARE(walkedLines.at(0).at(1), QStringLiteral("X"));
    // The pipe was found by walking, so it is reported on standard error alone; the missing file
    // above was named as an argument and has a CSV record.
    QCOMPARE(walked.err, "vardel-cli tags: " + tree + "/pipe.mp3: Not a regular file\n");
}

void CliTagsTest::chosenColumns()
{
    const QString file = path("more.mp3");
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("Song")}, {"TPE2", textFrameBody("Various")},
                                     {"TPOS", textFrameBody("1/2")}, {"TCOM", textFrameBody(QStringLiteral("Dvořák"))}},
                                    4)));
    // The space after the first comma must be ignored, and the columns come in the order asked
    // for.
    const CliRun run = runCli({"tags", "--header", "--columns", "album_artist, disc,composer,title", file});
    QCOMPARE(run.status, 0);
    QCOMPARE(parseCsv(run.out), (QList<QStringList>{{"album_artist", "disc", "composer", "title"},
                                                   {"Various", "1/2", QStringLiteral("Dvořák"), "Song"}}));
    const CliRun joined = runCli({"tags", "--columns=path,disc", file});
    QCOMPARE(parseCsv(joined.out), (QList<QStringList>{{file, "1/2"}}));
    // A wrong column name is a usage error, so the status is 2 even though the file is readable.
    const CliRun unknown = runCli({"tags", "--columns", "title,mood", file});
    QCOMPARE(unknown.status, 2);
    QVERIFY2(unknown.err.contains("unknown column mood"), qPrintable(unknown.err));
}

void CliTagsTest::helpAndUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text"); // expected in stdout or stderr
    QTest::newRow("command help") << QStringList{"tags", "--help"} << 0 << "duration in milliseconds";
    QTest::newRow("help mentions quoting") << QStringList{"tags", "--help"} << 0 << "double quotes";
    QTest::newRow("program help") << QStringList{"--help"} << 0 << "tags";
    QTest::newRow("no command") << QStringList{} << 2 << "usage";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "unknown command";
    QTest::newRow("no path") << QStringList{"tags"} << 2 << "no PATH";
    QTest::newRow("unknown option") << QStringList{"tags", "--fast", "x"} << 2 << "unknown option";
}

void CliTagsTest::helpAndUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, text);
    const CliRun run = runCli(arguments);
    QCOMPARE(run.status, status);
    // Both streams are searched, because a row does not say whether its text belongs to standard
    // output or standard error.
    QVERIFY2((run.out + run.err).contains(text), qPrintable(run.out + run.err));
}

QTEST_GUILESS_MAIN(CliTagsTest)
#include "cli_tags_test.moc"
