/*
 * Runs the tag reader and writer over a folder of real files. One test changes the title of a copy
 * of each file and checks that the audio and the other tag contents survive; two others hold
 * chosen files to known values and to known write outcomes. Each test takes its rows from the
 * matching _data function. The corpus files are only read, while writes go to copies in the
 * scratch folder of env_, which the rows share.
 */
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/id3v2_scan.h"
#include "tags/read_tag.h"
#include "tags/tag_component.h"
#include "tags/tag_file_reader.h"
#include "tags/tag_values.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

// Real files from other projects' test data: odd, damaged and hostile tags.
class CorpusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyFile_data();
    void everyFile();
    void knownValues_data();
    void knownValues();
    void knownWriteOutcomes_data();
    void knownWriteOutcomes();

private:
    TestEnvironment env_;
    // The build must define VARDEL_CORPUS_DIR as a quoted string, since QStringLiteral accepts
    // nothing but a literal.
    QDir corpus_{QStringLiteral(VARDEL_CORPUS_DIR)};
};

namespace {

// The defaulted comparison lets QList::contains look for a frame by id and text together.
struct Listed {
    QString id, text;
    bool operator==(const Listed&) const = default;
};

// Frame numbers in TagComponent start at 1, hence the loop bounds.
QList<Listed> listedFrames(const TagComponent& c)
{
    QList<Listed> list;
    for (int i = 1; i <= c.FrameCount(); ++i)
        list.append({c.FrameId(i), c.FrameText(i)});
    return list;
}

// Cuts out what lies between the leading tags and a trailing ID3v1 tag. In a file of 1000 bytes
// with tagsEnd at 200 and an ID3v1 tag, end is 872 and the result is the 672 bytes from offset
// 200. The result is empty when the tags or the file cannot be read.
QByteArray audioBytes(const QString& path)
{
    FileTags tags;
    QString error;
    if (!readFileTags(path, {}, tags, &error))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    const qint64 end = tags.v1.present ? all.size() - 128 : all.size();
    return all.mid(tags.tagsEnd, end - tags.tagsEnd);
}

} // namespace

// A skip or a failure in this function keeps Qt Test from running the test functions after it.
void CorpusTest::initTestCase()
{
    // The corpus must be tested wherever the suite runs; only an explicit wish skips it.
    if (qEnvironmentVariableIntValue("VARDEL_SKIP_CORPUS") == 1)
        QSKIP("VARDEL_SKIP_CORPUS=1");
    QVERIFY2(corpus_.exists(), qPrintable(QStringLiteral("the corpus folder is missing: ") + corpus_.path()
                                          + QStringLiteral(" (set VARDEL_SKIP_CORPUS=1 to skip)")));
}

void CorpusTest::everyFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("toId3v23");
    const QStringList names = corpus_.entryList({"*.mp3", "*.id3"}, QDir::Files, QDir::Name);
    // An incomplete corpus fails here instead of passing with fewer rows. Sixty files make 120
    // rows.
    QVERIFY(names.size() >= 60);
    // Each file as it stays by default (its tag versions kept), and converted.
    for (const QString& n : names) {
        QTest::newRow(qPrintable(n)) << n << false;
        QTest::newRow(qPrintable(n + " as ID3v2.3")) << n << true;
    }
}

// Accepts two outcomes for each file. A refused write must give an error and leave the copy byte
// for byte as it was; a successful one must change the title and keep the audio, the other values
// and the other frames.
void CorpusTest::everyFile()
{
    QFETCH(QString, name);
    QFETCH(bool, toId3v23);
    const QString original = corpus_.filePath(name);
    const QByteArray originalBytes = mp3fixture::readFile(original);

    TagComponent before;
    before.setMeasureDuration(true);
    before.SetFile(original);
    QVERIFY2(before.ReadTag(), qPrintable(before.lastError()));
    TagInfo info;
    QVERIFY(readTagInfo(original, info));
    QVERIFY(info.duration >= 0);

    // Writes go to a copy; the corpus stays as it is.
    const QString copy = QDir(env_.scratch()).filePath(QFileInfo(name).completeBaseName() + ".mp3");
    // Both rows of a file use the same copy name, and QFile::copy does not overwrite an existing
    // file. An .id3 file gets the .mp3 ending here too.
    QFile::remove(copy);
    QVERIFY(QFile::copy(original, copy));
    // QFile::copy takes the permissions along, so a copy from a read-only corpus could not be
    // written without this.
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
    TagComponent writer;
    writer.SetFile(copy);
    if (toId3v23)
        writer.setWritePolicy({WritePolicy::Id3v2::Always23});
    writer.setTitle("Vardel probe title");
    if (!writer.WriteTag()) {
        QVERIFY(!writer.lastError().isEmpty());
        QCOMPARE(mp3fixture::readFile(copy), originalBytes);
        // A refusal passes the test, so the log tells which files were refused and why.
        qInfo("%s: refused: %s", qPrintable(name), qPrintable(writer.lastError()));
        return;
    }
    qInfo("%s: written", qPrintable(name));
    QCOMPARE(audioBytes(copy), audioBytes(original));

    TagComponent after;
    after.setMeasureDuration(true);
    after.SetFile(copy);
    QVERIFY(after.ReadTag());
    QCOMPARE(after.Title(), QStringLiteral("Vardel probe title"));
    QCOMPARE(after.Artist(), before.Artist());
    QCOMPARE(after.Album(), before.Album());
    QCOMPARE(after.Year(), before.Year());
    QCOMPARE(after.Comment(), before.Comment());
    QCOMPARE(after.Genre(), before.Genre());
    QCOMPARE(after.Track(), before.Track());
    QCOMPARE(after.Bitrate(), before.Bitrate());
    QCOMPARE(after.Frequency(), before.Frequency());
    QCOMPARE(after.DurationMs(), before.DurationMs());

    // A tag that keeps its version keeps every other frame's stored bytes (frames that
    // carried nothing are left out).
    const Id3v2Scan scanBefore = scanId3v2(originalBytes);
    const Id3v2Scan scanAfter = scanId3v2(mp3fixture::readFile(copy));
    // A file that had no ID3v2 tag before does not count as converted, even if the write gave it
    // one. A major version of 4 before and 3 after does, and the next check allows that only in
    // the rows that ask for ID3v2.3.
    const bool converted = scanBefore.present && scanAfter.major != scanBefore.major;
    QVERIFY(!converted || toId3v23);
    if (!converted && scanBefore.present && scanBefore.offset == 0) {
        QList<QPair<QByteArray, QByteArray>> stored;
        for (const Id3v2RawFrame& f : scanAfter.frames)
            stored.append({f.id, f.data});
        // Frames are looked up by id and bytes, not by position, so the writer may reorder them.
        // The title is passed over because the write replaced it.
        for (const Id3v2RawFrame& f : scanBefore.frames) {
            if (f.id23 != "TIT2" && !f.data.isEmpty())
                QVERIFY2(stored.contains(qMakePair(f.id, f.data)), f.id.constData());
        }
    }

    // Every frame but the title is still there with the same text; an ID3v2.4 date
    // converted becomes the ID3v2.3 year (with TDAT/TIME frames for the rest of it).
    const QList<Listed> kept = listedFrames(after);
    // The search goes from the old frames to the new ones only, so frames added by a conversion do
    // not fail it.
    for (const Listed& frame : listedFrames(before)) {
        if (frame.id == u"TIT2")
            continue;
        Listed expected = frame;
        if (frame.id == u"TDRC" && converted)
            expected = {QStringLiteral("TYER"), yearPart(frame.text)};
        // A frame the first read could not describe (TagLib stopped before it) is
        // only looked for by its id.
        if (frame.text.isEmpty() && !frame.id.startsWith(u'T')) {
            // Text frames, whose ids start with T, never take this looser path: one with empty
            // text must still be found with empty text.
            QVERIFY2(std::any_of(kept.begin(), kept.end(), [&](const Listed& k) { return k.id == frame.id; }),
                     qPrintable(frame.id));
            continue;
        }
        QVERIFY2(kept.contains(expected), qPrintable(frame.id + " " + frame.text));
    }
}

void CorpusTest::knownValues_data()
{
    // file, title, artist, year, genre, track, duration in ms (0 = no audio)
    QTest::addColumn<QString>("name");
    // Numbers are held as text so that a single list comparison covers all six values. Where
    // nothing was found, the texts are "" but the track is "0".
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("v2.3 extended header with CRC") << "jaudiotagger__test47.mp3"
        << QStringList{"tonight (instrumental)", "Young Gunz", "2005", "Hip-Hop", "6", "14079"};
    QTest::newRow("zero-size frames") << "mutagen__bad-POPM-frame.mp3"
        << QStringList{"Emit and exude", "she", "2004", "Other", "4", "188825"};
    QTest::newRow("invalid first frame id") << "music-metadata__bug-id3v2-unknownframe.mp3"
        << QStringList{"One", "Coheed And Cambria", "2010", "Progressive Rock", "1", "0"};
    QTest::newRow("VBRI") << "mutagen__vbri.mp3"
        << QStringList{"I Can Walk On Water I Can Fly", "Basshunter", "2007", "Dance", "1", "222198"};
    QTest::newRow("ID3v1.1 only") << "mutagen__silence-44-s-v1.mp3"
        << QStringList{"Silence", "piman", "2004", "Darkwave", "2", "3736"};
    QTest::newRow("ID3v2.2") << "taglib__itunes10.mp3"
        << QStringList{"iTunes10MP3", "Artist", "2011", "Heavy Metal", "1", "52"};
    QTest::newRow("UTF-16 without byte-order mark") << "tinytag__cut_off_titles.mp3"
        << QStringList{"Tony Hawk VS Wayne Gretzky", "Epic Rap Battles Of History", "", "", "0", "26"};
    QTest::newRow("LAME header with delay and padding") << "mutagen__no-tags.mp3"
        << QStringList{"", "", "", "", "0", "55"};
    QTest::newRow("VBR without header, frames counted") << "tinytag__id3_frames.mp3"
        << QStringList{"", "", "", "", "0", "4536"};
    // The trailing spaces in the title are part of the expected value: the reader must not trim
    // them.
    QTest::newRow("Info header after a CRC-protected frame") << "mutagen__apev2-lyricsv2.mp3"
        << QStringList{"A song   ", "Auth", "0", "House", "0", "210919"};
    QTest::newRow("Ogg named .mp3") << "tinytag__detect_ogg.mp3" << QStringList{"", "", "", "", "0", "0"};
}

void CorpusTest::knownValues()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    TagInfo t;
    QVERIFY(readTagInfo(corpus_.filePath(name), t));
    // The duration is rounded to whole milliseconds first, so 54.6 would match "55". The extra
    // parentheses keep the preprocessor from splitting the braced list at its commas.
    QCOMPARE((QStringList{t.title, t.artist, t.year, t.genre, t.track, QString::number(qRound(t.duration))}),
             expected);
}

void CorpusTest::knownWriteOutcomes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // "" when the write must succeed
    QTest::newRow("extended header with CRC") << "jaudiotagger__test47.mp3" << "";
    QTest::newRow("encrypted frame kept") << "jaudiotagger__test48.mp3" << "";
    QTest::newRow("ID3v2.4 with UTF-8") << "music-metadata__id3v2.4-musicbrainz.mp3" << "";
    QTest::newRow("ID3v2.2 with picture") << "mp3agic__obsolete.mp3" << "";
    QTest::newRow("empty second tag") << "music-metadata__issue_77_empty_tag.mp3" << "";
    // The refusal text needs to be only a part of the error message, so the rest of the wording
    // may change.
    QTest::newRow("two tags") << "taglib__duplicate_id3v2.mp3" << "second ID3v2 tag";
    QTest::newRow("zero-size frames left out") << "mutagen__bad-POPM-frame.mp3" << "";
    QTest::newRow("invalid frame id") << "music-metadata__bug-id3v2-unknownframe.mp3" << "invalid id";
    QTest::newRow("not MPEG") << "tinytag__detect_ogg.mp3" << "no MPEG audio";
    QTest::newRow("empty file") << "mutagen__emptyfile.mp3" << "no MPEG audio";
    QTest::newRow("tag after junk") << "taglib__garbage.mp3" << "does not begin the file";
}

// Writes a title to a copy of the file under the default write policy, then expects either success
// or an error containing the row's refusal text.
void CorpusTest::knownWriteOutcomes()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    const QString copy = QDir(env_.scratch()).filePath("outcome.mp3");
    // The copy has the same name in every row, so the one from the row before has to go first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(corpus_.filePath(name), copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
    TagComponent c;
    c.SetFile(copy);
    c.setTitle("x");
    const bool written = c.WriteTag();
    if (refusal.isEmpty()) {
        QVERIFY2(written, qPrintable(c.lastError()));
    } else {
        QVERIFY(!written);
        QVERIFY2(c.lastError().contains(refusal), qPrintable(c.lastError()));
    }
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(CorpusTest)
#include "corpus_test.moc"
