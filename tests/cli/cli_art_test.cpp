/*
 * Runs the "art" command on small MP3 files made for the purpose and checks its exit status, its
 * output and the bytes it leaves on disk. init builds a fresh folder with two tagged files before
 * each test function and each data row, so a test may change them freely. Adding and extracting
 * are run twice: without --apply the plan is printed and nothing may be written, with it the plan
 * is carried out. Expected pictures come from the generators that made the input, so they are
 * compared whole.
 */
#include "support/cli_run.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/picture.h"

#include <QDir>
#include <QTest>

using namespace mp3fixture;

namespace {

// A start-of-image and an APP1 marker, then filler: enough to be recognised as JPEG, not to be
// decoded. The result is `size` bytes long for any size of 4 or more. jpeg(700) is the beginning
// of jpeg(800), so only the length tells those two apart in a comparison.
QByteArray jpeg(int size)
{
    QByteArray data("\xFF\xD8\xFF\xE1", 4);
    for (int i = 0; data.size() < size; ++i)
        data.append(char(i * 31));
    return data;
}

QByteArray png(int size)
{
    QByteArray data("\x89PNG\r\n\x1A\n", 8);
    for (int i = 0; data.size() < size; ++i)
        data.append(char(i));
    return data;
}

} // namespace

class CliArtTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void addShowsItsPlanThenWrites();
    void extractNeverReplacesAFile();
    void removeTakesOnlyTheType();
    void largePictureOnlyWhenAskedFor();
    void refusals_data();
    void refusals();

private:
    std::unique_ptr<TestEnvironment> env_;
    QString folder_;
    QString first_;
    QString second_;
};

void CliArtTest::init()
{
    env_ = std::make_unique<TestEnvironment>();
    folder_ = env_->scratch() + "/album";
    QVERIFY(QDir().mkpath(folder_));
    first_ = folder_ + "/01 first.mp3";
    second_ = folder_ + "/02 second.mp3";
    // The picture body is an encoding byte, the MIME type with its NUL, the type byte 4 and an
    // empty description with its NUL: 1 + 10 + 1 + 1 = 13. The length must be given, because the
    // literal begins with a NUL and would otherwise count as empty.
    QVERIFY(writeRaw(first_, id3v2Tag({{"TIT2", textFrameBody("First")},
                                      {"APIC", QByteArray("\0image/png\0\4\0", 13) + png(900)}},
                                     3, 100)));
    QVERIFY(writeRaw(second_, id3v2Tag({{"TIT2", textFrameBody("Second")}}, 4, 100)));
}

void CliArtTest::addShowsItsPlanThenWrites()
{
    const QString cover = env_->scratch() + "/cover.jpg";
    QVERIFY(writeFile(cover, jpeg(20000)));
    const QByteArray before = readFile(first_);

    const CliRun plan = runCli({"art", "--add", cover, folder_});
    QCOMPARE(plan.err, QString());
    QCOMPARE(plan.status, 0);
    QCOMPARE(plan.lines, (QStringList{"01 first.mp3\tadd front (image/jpeg, 20000 bytes)",
                                      "02 second.mp3\tadd front (image/jpeg, 20000 bytes)"}));
    QCOMPARE(readFile(first_), before);

    const CliRun applied = runCli({"art", "--add", cover, "--apply", folder_});
    QCOMPARE(applied.err, QString());
    QCOMPARE(applied.status, 0);
    const Picture front{3, "image/jpeg", {}, jpeg(20000)};
    // The new picture goes behind the back picture, which keeps its bytes.
    QCOMPARE(readPictures(first_), (QList<Picture>{Picture{4, "image/png", {}, png(900)}, front}));
    QCOMPARE(readPictures(second_), QList<Picture>{front});
    // Byte 3, right after "ID3", is the major version of the tag: adding a picture must not turn
    // the ID3v2.4 tag from init into another version.
    QCOMPARE(int(readFile(second_).at(3)), 4);

    const CliRun listed = runCli({"art", first_});
    QCOMPARE(listed.lines, (QStringList{"01 first.mp3\tback\timage/png\t900\t", "01 first.mp3\tfront\timage/jpeg\t20000\t"}));
}

void CliArtTest::extractNeverReplacesAFile()
{
    // Two pictures of type 3 that differ in their description, empty (14 bytes before the picture)
    // and "Other" (19). Both want the same file name, and the second gets " 2" behind it.
    QVERIFY(writeRaw(second_, id3v2Tag({{"APIC", QByteArray("\0image/jpeg\0\3\0", 14) + jpeg(700)},
                                       {"APIC", QByteArray("\0image/jpeg\0\3Other\0", 19) + jpeg(800)}},
                                      3)));
    const QString out = env_->scratch() + "/pictures";
    QVERIFY(QDir().mkpath(out));
    const CliRun plan = runCli({"art", "--extract", out, folder_});
    QCOMPARE(plan.status, 0);
    QCOMPARE(plan.lines, (QStringList{"01 first.mp3\t" + out + "/01 first back.png",
                                      "02 second.mp3\t" + out + "/02 second front.jpg",
                                      "02 second.mp3\t" + out + "/02 second front 2.jpg"}));
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{});

    const CliRun applied = runCli({"art", "--extract", out, "--apply", folder_});
    QCOMPARE(applied.err, QString());
    QCOMPARE(applied.status, 0);
    QCOMPARE(readFile(out + "/01 first back.png"), png(900));
    QCOMPARE(readFile(out + "/02 second front.jpg"), jpeg(700));
    QCOMPARE(readFile(out + "/02 second front 2.jpg"), jpeg(800));

    // Again: each file exists, is named, and keeps its bytes.
    QVERIFY(writeFile(out + "/02 second front.jpg", "mine"));
    const CliRun again = runCli({"art", "--extract", out, "--type", "front", "--apply", second_});
    QCOMPARE(again.status, 1);
    QVERIFY2(again.err.contains(out + "/02 second front.jpg: File exists"), qPrintable(again.err));
    QCOMPARE(readFile(out + "/02 second front.jpg"), QByteArray("mine"));
    QCOMPARE(readFile(out + "/02 second front 2.jpg"), jpeg(800));
}

void CliArtTest::removeTakesOnlyTheType()
{
    const QByteArray before = readFile(first_);
    // Without --type the front picture is meant. first_ has only a back one, which is no error:
    // status 0, and the file stays as it was.
    const CliRun front = runCli({"art", "--remove", "--apply", first_});
    QCOMPARE(front.status, 0);
    QCOMPARE(front.lines, QStringList{"01 first.mp3\tno front picture"});
    QCOMPARE(readFile(first_), before);

    const CliRun back = runCli({"art", "--remove", "--type", "back", "--apply", first_});
    QCOMPARE(back.err, QString());
    QCOMPARE(back.status, 0);
    QCOMPARE(back.lines, QStringList{"01 first.mp3\tremove 1 back picture"});
    QCOMPARE(readPictures(first_), QList<Picture>{});
    // The file keeps its length although the picture is gone, so the audio need not move.
    QCOMPARE(readFile(first_).size(), before.size());
}

void CliArtTest::largePictureOnlyWhenAskedFor()
{
    const QString big = env_->scratch() + "/big.jpg";
    // One byte more than 1024 * 1024. The first run has no --apply, so the limit already holds for
    // the plan, and no plan line is printed.
    QVERIFY(writeFile(big, jpeg(1024 * 1024 + 1)));
    const QByteArray before = readFile(second_);
    const CliRun refused = runCli({"art", "--add", big, second_});
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains("larger than 1 MB"), qPrintable(refused.err));
    QCOMPARE(refused.out, QString());

    const CliRun applied = runCli({"art", "--add", big, "--large", "--apply", second_});
    QCOMPARE(applied.err, QString());
    QCOMPARE(applied.status, 0);
    QCOMPARE(readPictures(second_), (QList<Picture>{Picture{3, "image/jpeg", {}, jpeg(1024 * 1024 + 1)}}));
    QCOMPARE(audioRegion(readFile(second_)), audioRegion(before));
}

// Arguments beginning with "@" are filled in by refusals, since this function runs before init has
// made the folder of any row. Status 2 is for arguments that do not go together, 1 for a file that
// cannot be used.
void CliArtTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("not an image") << QStringList{"--add", "@notes", "--apply", "@first"} << 1 << "neither a JPEG nor a PNG";
    // The notes are no picture either, but status 2 shows that the arguments are judged before the
    // file is.
    QTest::newRow("two actions") << QStringList{"--add", "@notes", "--remove", "@first"} << 2 << "give one of";
    QTest::newRow("unknown type") << QStringList{"--remove", "--type", "poster", "@first"} << 2 << "unknown picture type";
    QTest::newRow("add to all types") << QStringList{"--add", "@notes", "--type", "all", "@first"} << 2 << "one picture type";
    QTest::newRow("no folder to extract into") << QStringList{"--extract", "@notes", "@first"} << 1 << "Not a folder";
    QTest::newRow("large without --add") << QStringList{"--remove", "--large", "@first"} << 2 << "--large goes with --add";
    QTest::newRow("picture over 1 MB") << QStringList{"--add", "@big", "--apply", "@first"} << 1 << "give --large";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "never replaced";
}

void CliArtTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, text);
    const QString notes = env_->scratch() + "/notes.txt";
    QVERIFY(writeFile(notes, "GIF89a, or rather text"));
    const QString big = env_->scratch() + "/big.jpg";
    QVERIFY(writeFile(big, jpeg(1024 * 1024 + 1)));
    // Only a whole argument is replaced; one that is no placeholder is assigned to itself. QFETCH
    // made a local copy, so the table row is not changed.
    for (QString& a : arguments)
        a = a == u"@notes" ? notes : a == u"@first" ? first_ : a == u"@big" ? big : a;
    const QByteArray before = readFile(first_);
    const CliRun run = runCli(QStringList{"art"} + arguments);
    QCOMPARE(run.status, status);
    QVERIFY2((run.out + run.err).contains(text), qPrintable(run.out + run.err));
    QCOMPARE(readFile(first_), before);
}

QTEST_GUILESS_MAIN(CliArtTest)
#include "cli_art_test.moc"
