/*
 * Runs the "export" command, which lists the MP3 files of a folder as CSV, and compares what it
 * writes byte by byte, once also through an independent CSV reader. One scratch folder serves the
 * whole run: init makes the common tree only once, and tests that need other files make them in
 * folders of their own beside it. A new test must therefore leave the tree as it is and pick an
 * unused name for its output. Several tests start the program as a separate process, because a
 * file-size limit or a blocked open has to be seen from outside.
 */
#include "support/cli_run.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

using namespace mp3fixture;

namespace {

// The file as Python's csv module reads it: a list of records of fields.
QList<QStringList> parsedByPython(const QString& file)
{
    QProcess python;
    // newline='' hands line ends to the csv module untouched, so a break inside a quoted field
    // survives. JSON carries the result back, since fields may themselves hold commas, quotes and
    // line breaks. The path is passed as an argument and needs no quoting in the script.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,json,sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f))))\n"),
                  file});
    // A missing interpreter, a timeout or a script error all give an empty list. Callers must
    // compare the number of records before they use at().
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
    QList<QStringList> records;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& f : row.toArray())
            fields.append(f.toString());
        records.append(fields);
    }
    return records;
}

// The header with all 13 columns, compared byte for byte: it must match what the command writes to
// the letter, the last name included.
const QByteArray AllHeader =
    "Folder,File,Artist,Title,Album,Year,Track,Genre,Description,Bitrate,Frequency,Duration,File Lenght";

} // namespace

class CliExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void wholeTreeExactly();
    void parsesBackWithACsvReader();
    void columnsAndFolderOnly_data();
    void columnsAndFolderOnly();
    void appendAndReplace();
    void outputInsideTheTreeIsNoInput();
    void emptyFolderLeavesTheHeadLines();
    void failedWriteIsReportedAndKeepsTheRows();
    void whatCannotBeReadIsReported();
    void pipeNobodyReadsIsRefusedAtOnce();
    void aLinkBackUpTheTreeIsNoLoop();
    void helpAndUsage_data();
    void helpAndUsage();

private:
    // A member, not rebuilt by init, so the scratch folder lasts from the first test to the last.
    TestEnvironment env_;
    QString root_;
    QString path(const QString& name) const { return QDir(env_.scratch()).filePath(name); }
};

// root/a.mp3, root/sub/"Me, Myself.mp3", root/sub/deeper/b.mp3: one file per folder, so
// that the order is fixed whatever the file system's own order is.
void CliExportTest::init()
{
    root_ = path("tree");
    // QtTest calls init before each test function and data row; the tree from the first call is
    // kept.
    if (QDir(root_).exists())
        return;
    QVERIFY(QDir().mkpath(root_ + "/sub/deeper"));
    Audio audio;
    // A frame holds 1152 samples, so 100 * 1152 / 44100 = 2.612 seconds. The export drops the
    // fraction and shows 0' 02.
    audio.frames = 100; // 2.612 s
    QVERIFY(writeMp3(root_ + "/a.mp3", Tags{"Hello, World", "Me", "Alb", "1999", "c", "Rock", 3}, audio));
    // The title is a lone control character and comes out as an empty column; the commas in the
    // file name and the artist test what becomes of commas there.
    QVERIFY(writeMp3(root_ + "/sub/Me, Myself.mp3", Tags{QString(QChar(0x1A)), "A,B"}, audio));
    // These values need CSV quoting: a title with quotation marks, a year with a comma and a
    // comment with a line break.
    QVERIFY(writeRaw(root_ + "/sub/deeper/b.mp3",
                     id3v2Tag({{"TIT2", textFrameBody("Say \"hi\"")},
                               {"TYER", textFrameBody("1999,2000")},
                               {"COMM", commentFrameBody("", "two\nlines")}})));
    QVERIFY(writeFile(root_ + "/notes.txt", "not an mp3"));
}

void CliExportTest::wholeTreeExactly()
{
    const QString out = path("all.csv");
    const CliRun run = runCli({"export", "--recursive", "-o", out, root_});
    QCOMPARE(run.status, 0);
    // The last column is the size of the file on disk, so it is taken from there and not written
    // down as a number.
    const QByteArray len = QByteArray::number(QFileInfo(root_ + "/a.mp3").size());
    const QByteArray lenMe = QByteArray::number(QFileInfo(root_ + "/sub/Me, Myself.mp3").size());
    const QByteArray lenB = QByteArray::number(QFileInfo(root_ + "/sub/deeper/b.mp3").size());
    const QByteArray r = root_.toUtf8();
    // Four head lines come first: the folder behind an empty field, a line with one space, the
    // header and another space line. Each folder then starts with a space line of its own, the
    // deepest folder first. A comma in a file name, artist or title becomes a space, so "Hello,
    // World" has two; the year keeps its comma and is quoted, and quotation marks inside a field
    // are doubled.
    const QByteArray expected = "," + r + "\r\n \r\n" + AllHeader + "\r\n \r\n"
        " \r\n" + r + "/sub/deeper/,b.mp3,,\"Say \"\"hi\"\"\",,\"1999,2000\",0,,\"two\nlines\",128,44100,0' 01," + lenB + "\r\n"
        " \r\n" + r + "/sub/,Me  Myself.mp3,A B,,,,0,,,128,44100,0' 02," + lenMe + "\r\n"
        " \r\n" + r + "/,a.mp3,Me,Hello  World,Alb,1999,3,Rock,c,128,44100,0' 02," + len + "\r\n";
    QCOMPARE(readFile(out), expected);
    QVERIFY(!readFile(out).startsWith("\xEF\xBB\xBF"));
}

void CliExportTest::parsesBackWithACsvReader()
{
    const QString out = path("read.csv");
    QCOMPARE(runCli({"export", "--recursive", "-o", out, root_}).status, 0);
    const QList<QStringList> records = parsedByPython(out);
    // Four head lines and three folders with a space line and a row each make 4 + 3 * 2 = 10
    // records, with the rows at 5, 7 and 9. The line break inside the comment of b.mp3 must not
    // add an eleventh.
    QCOMPARE(records.size(), 10);
    QCOMPARE(records.at(0), (QStringList{"", root_}));
    QCOMPARE(records.at(2).size(), 13);
    // Every row has the header's columns, and the values come back whole.
    for (int i : {5, 7, 9})
        QCOMPARE(records.at(i).size(), 13);
    QCOMPARE(records.at(5).at(3), QStringLiteral("Say \"hi\""));
    QCOMPARE(records.at(5).at(5), QStringLiteral("1999,2000"));
    QCOMPARE(records.at(5).at(8), QStringLiteral("two\nlines"));
    QCOMPARE(records.at(7).at(1), QStringLiteral("Me  Myself.mp3"));
    QCOMPARE(records.at(9).at(3), QStringLiteral("Hello  World"));
}

void CliExportTest::columnsAndFolderOnly_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("row");
    // The file name is always a column, even when none is asked for; the folder is not.
    QTest::newRow("file name alone") << QStringList{"--columns", ""} << QByteArray("File") << QByteArray("a.mp3");
    // The columns keep the order of the full header whatever order they are asked in, and bitrate
    // brings the frequency with it.
    QTest::newRow("some, any order") << QStringList{"--columns", "duration,title,bitrate"}
                                     << QByteArray("File,Title,Bitrate,Frequency,Duration")
                                     << QByteArray("a.mp3,Hello  World,128,44100,0' 02");
    QTest::newRow("year and track") << QStringList{"--columns=track,year"} << QByteArray("File,Year,Track")
                                    << QByteArray("a.mp3,1999,3");
}

void CliExportTest::columnsAndFolderOnly()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, row);
    // Without --recursive only the folder's own file; -o - writes to standard output.
    const CliRun run = runCli(QStringList{"export"} + options + QStringList{"-o", "-", root_});
    QCOMPARE(run.status, 0);
    // Raw bytes are compared so that the line ends count too. The files below "sub" must be
    // missing.
    QCOMPARE(run.outBytes, "," + root_.toUtf8() + "\r\n \r\n" + header + "\r\n \r\n \r\n" + row + "\r\n");
}

void CliExportTest::appendAndReplace()
{
    const QString out = path("twice.csv");
    QVERIFY(writeFile(out, "old line\r\n"));
    QCOMPARE(runCli({"export", "--columns", "", "--append", "-o", out, root_}).status, 0);
    // Each run writes its head lines again, so appending twice gives two complete blocks behind
    // the old line. Without --append the last run leaves one block and nothing of what was there.
    const QByteArray block = "," + root_.toUtf8() + "\r\n \r\nFile\r\n \r\n \r\na.mp3\r\n";
    QCOMPARE(readFile(out), "old line\r\n" + block);
    QCOMPARE(runCli({"export", "--columns", "", "--append", "-o", out, root_}).status, 0);
    QCOMPARE(readFile(out), "old line\r\n" + block + block);
    QCOMPARE(runCli({"export", "--columns", "", "-o", out, root_}).status, 0);
    QCOMPARE(readFile(out), block);
}

void CliExportTest::outputInsideTheTreeIsNoInput()
{
    // An output named like an MP3 file inside the scanned folder is not read as one.
    const QString folder = path("self");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeMp3(folder + "/x.mp3"));
    const QString out = folder + "/list.mp3";
    const CliRun run = runCli({"export", "--columns", "", "-o", out, folder});
    // The output is not reported as an unreadable file either, which would give status 1.
    QCOMPARE(run.status, 0);
    QCOMPARE(readFile(out), "," + folder.toUtf8() + "\r\n \r\nFile\r\n \r\n \r\nx.mp3\r\n");
}

void CliExportTest::emptyFolderLeavesTheHeadLines()
{
    const QString folder = path("empty");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/readme.txt", "x"));
    const QString out = path("empty.csv");
    const CliRun run = runCli({"export", "--recursive", "-o", out, folder});
    // Finding nothing is a failure for the exit status, yet the head lines are written.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("Mp3 Files not found in Folder"), qPrintable(run.err));
    QCOMPARE(readFile(out), "," + folder.toUtf8() + "\r\n \r\n" + AllHeader + "\r\n \r\n");
}

void CliExportTest::failedWriteIsReportedAndKeepsTheRows()
{
    // A file-size limit of 1 KiB stands for a full disk: the write that crosses it fails.
    const QString folder = path("full");
    QVERIFY(QDir().mkpath(folder));
    // A row takes more than 60 bytes, so 40 of them need over 2400 and cannot all fit below the
    // limit.
    for (int i = 0; i < 40; ++i)
        QVERIFY(writeMp3(QStringLiteral("%1/track number %2 with a long name.mp3").arg(folder).arg(i)));
    const QString out = path("full.csv");
    QProcess shell;
    // sh counts `ulimit -f` in blocks of 512 bytes, so 2 is the 1 KiB. XFSZ has to be ignored, or
    // the signal would kill the program at the limit; ignored, it stays so across exec and the
    // write returns an error instead. The first argument after the script is "$0", here the
    // program, and exec makes its exit code the one seen here.
    shell.start("sh", {"-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" export -o \"$1\" \"$2\"",
                       QStringLiteral(VARDEL_BIN_DIR) + "/vardel-cli", out, folder});
    QVERIFY(shell.waitForFinished(60000));
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QCOMPARE(shell.exitCode(), 1);
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    // The number of rows the program claims to have written is checked against the file below.
    const QRegularExpressionMatch written = QRegularExpression(R"(\((\d+) rows written\))").match(err);
    QVERIFY2(written.hasMatch(), qPrintable(err));
    const int rows = written.captured(1).toInt();
    QVERIFY(rows > 0 && rows < 40);
    // The rows written before the failure stay, whole, behind the head lines.
    const QList<QByteArray> lines = readFile(out).split('\n');
    // The four head lines and the folder's space line take indexes 0 to 4, so the rows start at 5.
    // More may follow the counted rows, such as one cut off at the limit.
    QVERIFY(lines.size() >= 5 + rows);
    QCOMPARE(lines.at(2), AllHeader + "\r");
    // All 40 files are written with the same content, so the size of number 0 holds for each.
    // Splitting at "\n" leaves the "\r" at the end of a line.
    for (int i = 5; i < 5 + rows; ++i)
        QVERIFY2(lines.at(i).endsWith(" with a long name.mp3,,,,,0,,,128,44100,0' 01,"
                                      + QByteArray::number(QFileInfo(folder + "/track number 0 with a long name.mp3").size()) + "\r"),
                 lines.at(i).constData());
}

void CliExportTest::whatCannotBeReadIsReported()
{
    // A pipe named like an MP3 file is never opened (it would block the run), but named.
    const QString folder = path("pipe");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeMp3(folder + "/real.mp3"));
    QCOMPARE(::mkfifo(QFile::encodeName(folder + "/pipe.mp3").constData(), 0644), 0);
    const CliRun run = runCli({"export", "--columns", "", "-o", "-", folder});
    // One unreadable entry makes the status 1, but the real file beside it is still listed.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(folder + "/pipe.mp3: "), qPrintable(run.err));
    QCOMPARE(run.outBytes, "," + folder.toUtf8() + "\r\n \r\nFile\r\n \r\n \r\nreal.mp3\r\n");
}

void CliExportTest::pipeNobodyReadsIsRefusedAtOnce()
{
    const QString folder = path("fifo");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeMp3(folder + "/real.mp3"));
    // Opening a pipe for writing normally waits until somebody opens it for reading, and nobody
    // does here.
    const QString out = path("out.fifo");
    QCOMPARE(::mkfifo(QFile::encodeName(out).constData(), 0644), 0);
    QProcess process;
    process.start(QStringLiteral(VARDEL_BIN_DIR) + "/vardel-cli", {"export", "-o", out, folder});
    const bool ended = process.waitForFinished(10000);
    // The ten seconds are there to turn a hang into a failure. The child is killed first, because
    // QVERIFY2 leaves the function when it fails.
    if (!ended)
        process.kill();
    QVERIFY2(ended, "the export waited for a reader of the pipe");
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.contains(out + ": Not a regular file"), qPrintable(err));
}

void CliExportTest::aLinkBackUpTheTreeIsNoLoop()
{
    const QString folder = path("loop");
    QVERIFY(QDir().mkpath(folder + "/sub"));
    QVERIFY(writeMp3(folder + "/sub/a.mp3"));
    // The link leads from "sub" back to the folder above it. If it were followed, a.mp3 would be
    // found again through it; it must appear once, and the link is no error.
    QVERIFY(QFile::link(folder, folder + "/sub/up"));
    const CliRun run = runCli({"export", "--recursive", "--columns", "", "-o", "-", folder});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.outBytes, "," + folder.toUtf8() + "\r\n \r\nFile\r\n \r\n \r\na.mp3\r\n");
}

// "/" is a folder that exists, so in the rows that use it only the arguments can be wrong. A
// folder that is missing gives status 1 instead of 2.
void CliExportTest::helpAndUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("help") << QStringList{"export", "--help"} << 0;
    QTest::newRow("no output") << QStringList{"export", "/"} << 2;
    QTest::newRow("no folder") << QStringList{"export", "-o", "-"} << 2;
    QTest::newRow("unknown column") << QStringList{"export", "--columns", "path,colour", "-o", "-", "/"} << 2;
    QTest::newRow("unknown option") << QStringList{"export", "--fast", "-o", "-", "/"} << 2;
    QTest::newRow("missing folder") << QStringList{"export", "-o", "-", "/no/such/folder"} << 1;
}

void CliExportTest::helpAndUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const CliRun run = runCli(arguments);
    QCOMPARE(run.status, status);
    if (status == 0)
        QVERIFY(run.outBytes.startsWith("usage: vardel-cli export"));
    else
        QVERIFY(!run.err.isEmpty());
}

QTEST_GUILESS_MAIN(CliExportTest)
#include "cli_export_test.moc"
