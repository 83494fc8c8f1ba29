/*
 * Reads MP3 files assembled byte by byte in a scratch folder and checks what TagComponent reports
 * about them. A typical test writes its file with the fixture helpers, passes the path to SetFile,
 * calls ReadTag and compares the getters. Functions ending in _data fill the rows that Qt Test
 * hands to the function of the same name through QFETCH. Besides field values, the tests pin down
 * which files count as readable, how far memory may grow, and that reading leaves no descriptor
 * open and asks for no write access. Options are set before ReadTag, and a repeated ReadTag must
 * pick up a changed file.
 */
#include "support/mp3_fixture.h"
#include "support/ordinary_user.h"
#include "support/test_environment.h"
#include "tags/read_tag.h"
#include "tags/tag_component.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mp3fixture;
using Frames = QList<QPair<QByteArray, QByteArray>>;

namespace {

// Builds a text frame body: one encoding byte, then the UTF-16 code units. Going unit by unit
// turns a character beyond U+FFFF into its two surrogates without extra work. "A" with a mark in
// little-endian order gives 01 FF FE 41 00.
QByteArray utf16Body(const QString& text, bool bom, bool bigEndian = false)
{
    // Encoding 2 is big-endian UTF-16 without a mark, 1 is UTF-16 whose mark tells the order.
    // Little-endian text without a mark therefore still carries 1, leaving the reader no hint of
    // the order.
    QByteArray body(1, bigEndian && !bom ? '\2' : '\1');
    if (bom)
        body += bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        body.append(bigEndian ? hi : lo);
        body.append(bigEndian ? lo : hi);
    }
    return body;
}

// Counts the entries of /proc/self/fd, one per descriptor of this process. The System filter adds
// pipes, sockets and devices to plain files. The number depends on the environment, so only the
// comparison of two counts means anything.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

// Qt Test runs the private slots in order of declaration. They share one scratch folder through
// env_, and the rows of a test overwrite the same file, so each test must write its own content
// before reading.
class TagComponentReadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesWrittenByTagLib_data();
    void valuesWrittenByTagLib();
    void rawTags_data();
    void rawTags();
    void framesListedInFileOrder();
    void compressedFrames();
    void valuesOnlyReads_data();
    void valuesOnlyReads();
    void audioFacts();
    void filesWithoutTagsOrAudio_data();
    void filesWithoutTagsOrAudio();
    void unreadableFilesFail_data();
    void unreadableFilesFail();
    void readingNeverOpensForWriting();
    void noFileStaysOpen();
    void releaseForgetsEverything();

private:
    TestEnvironment env_;
    QString path(const QString& name) const { return QDir(env_.scratch()).filePath(name); }
};

void TagComponentReadTest::valuesWrittenByTagLib_data()
{
    QTest::addColumn<Tags>("tags");
    Tags t{"Title é", "Artist", "Album", "1999", "A comment", "Rock", 7};
    QTest::newRow("ID3v2.3") << t;
    Tags v4 = t;
    v4.id3v2Version = 4;
    v4.title = QStringLiteral("Ünïcödé ☃");
    QTest::newRow("ID3v2.4") << v4;
    // Starts again from t and not from v4, because an ID3v1 block stores Latin-1 and the snowman
    // of the v4 title has no byte there. The é of t does.
    Tags v1 = t;
    v1.id3v2 = false;
    v1.id3v1 = true;
    QTest::newRow("ID3v1.1 only") << v1;
    Tags both = t;
    both.id3v1 = true;
    QTest::newRow("both") << both;
}

void TagComponentReadTest::valuesWrittenByTagLib()
{
    QFETCH(Tags, tags);
    const QString file = path("taglib.mp3");
    QVERIFY(writeMp3(file, tags));
    TagComponent c;
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    QCOMPARE(c.Title(), tags.title);
    QCOMPARE(c.Artist(), tags.artist);
    QCOMPARE(c.Album(), tags.album);
    QCOMPARE(c.Year(), tags.year);
    QCOMPARE(c.Comment(), tags.comment);
    QCOMPARE(c.Genre(), tags.genre);
    QCOMPARE(c.Track(), tags.track);
    // TagVersion does not tell ID3v2.3 from ID3v2.4: both rows expect 3. It gives 1 when the
    // values come from an ID3v1 block alone.
    QCOMPARE(c.TagVersion(), tags.id3v2 ? 3 : 1);
}

// Prefix goes in front of the audio and suffix behind it. The other columns are the expected
// getter values, in the order they are streamed; an empty string or 0 means the field must stay
// unset.
void TagComponentReadTest::rawTags_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("genre");
    QTest::addColumn<int>("track");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<int>("tagVersion");

    const QByteArray title = textFrameBody("T");
    // Genre numbers in parentheses are resolved through the ID3v1 genre list, where 17 is Rock.
    QTest::newRow("TCON reference")
        << id3v2Tag({{"TIT2", title}, {"TCON", textFrameBody("(17)")}}) << QByteArray()
        << "T" << "" << "" << "Rock" << 0 << "" << 3;
    // ID3v2.4 writes the number without parentheses, so a bare "12" must be looked up as well and
    // not shown as the genre's name.
    QTest::newRow("TCON reference and refinement, v2.4 number")
        << id3v2Tag({{"TCON", textFrameBody("12")}}, 4) << QByteArray()
        << "" << "" << "" << "Other" << 0 << "" << 3;
    // The number ends at the slash and its leading zero does not matter: "03/12" gives 3.
    QTest::newRow("track with total") << id3v2Tag({{"TRCK", textFrameBody("03/12")}}) << QByteArray()
        << "" << "" << "" << "" << 3 << "" << 3;
    // Only the year is taken from a timestamp: "2004-10-12T08:30" gives "2004".
    QTest::newRow("v2.4 date") << id3v2Tag({{"TDRC", textFrameBody("2004-10-12T08:30")}}, 4)
        << QByteArray() << "" << "" << "2004" << "" << 0 << "" << 3;
    // The year is not searched for inside free text. "Oct 3, 1995" does not begin with four
    // digits, so Year stays empty instead of giving a guess.
    QTest::newRow("v2.4 date written another way") << id3v2Tag({{"TDRC", textFrameBody("Oct 3, 1995")}}, 4)
        << QByteArray() << "" << "" << "" << "" << 0 << "" << 3;
    // A stray extended-header flag on a tag whose frames begin right after its header.
    for (int version : {3, 4}) {
        // Byte 5 of the header holds the flags, and 0x40 announces an extended header. Taken at
        // its word, the reader would use the letters "TIT2" as that header's size, 0x54495432, and
        // skip the whole tag. It has to notice this and read the frames from byte 10.
        QByteArray stray = id3v2Tag({{"TIT2", textFrameBody("Stray")}, {"TPE1", textFrameBody("Flag")}}, version, 20);
        stray[5] = char(stray.at(5) | 0x40);
        QTest::newRow(qPrintable(QStringLiteral("stray extended-header flag, v2.%1").arg(version)))
            << stray << QByteArray() << "Stray" << "Flag" << "" << "" << 0 << "" << 3;
    }
    // U+00A0 is a character of the text, not padding.
    QTest::newRow("ID3v1 field ending in byte A0")
        << QByteArray() << id3v1Tag(Tags{QStringLiteral("Caf\u00e9\u00a0"), QStringLiteral("\u00a0Band  ")})
        << QStringLiteral("Caf\u00e9\u00a0") << QStringLiteral("\u00a0Band") << "" << "" << 0 << "" << 1;
    // ID3v2.2 has three-letter frame ids and a shorter frame header, yet fills the same fields. It
    // is reported as version 2.
    QTest::newRow("ID3v2.2")
        << id3v2Tag({{"TT2", textFrameBody("Old")}, {"TP1", textFrameBody("Band")}, {"TYE", textFrameBody("1998")},
                     {"TCO", textFrameBody("(9)")}, {"TRK", textFrameBody("2")},
                     {"COM", commentFrameBody("", "two-two")}}, 2)
        << QByteArray() << "Old" << "Band" << "1998" << "Metal" << 2 << "two-two" << 2;
    // The two tags are merged field by field: the ID3v2 title wins, while artist, year, comment
    // and track come from the ID3v1 block. Its genre byte, 8, gives Jazz. The version stays that
    // of the ID3v2 tag.
    QTest::newRow("ID3v1 fills what ID3v2 lacks")
        << id3v2Tag({{"TIT2", textFrameBody("From v2")}})
        << id3v1Tag(Tags{"From v1", "V1 artist", "", "1987", "v1 comment", "", 4}, 8)
        << "From v2" << "V1 artist" << "1987" << "Jazz" << 4 << "v1 comment" << 3;
    // ID3v1.1 puts a track number in byte 126 of the block if byte 125 is zero. Here the comment
    // fills both bytes, so its last character "0" (value 48) must not turn up as track 48. Genre
    // byte 255 means no genre.
    QTest::newRow("ID3v1.0 keeps a 30-character comment")
        << QByteArray() << id3v1Tag(Tags{"", "", "", "", "123456789012345678901234567890"}, 255)
        << "" << "" << "" << "" << 0 << "123456789012345678901234567890" << 1;
    QTest::newRow("comment skips iTunes' own comments")
        << id3v2Tag({{"COMM", commentFrameBody("iTunNORM", " 0000080E 00000AA9")},
                     {"COMM", commentFrameBody("", "Real one")}})
        << QByteArray() << "" << "" << "" << "" << 0 << "Real one" << 3;
    // A skipped comment counts as no comment at all, so the ID3v1 block may supply one.
    QTest::newRow("only iTunes comments: ID3v1 comment")
        << id3v2Tag({{"COMM", commentFrameBody("iTunSMPB", "x")}})
        << id3v1Tag(Tags{"", "", "", "", "v1 says"}) << "" << "" << "" << "" << 0 << "v1 says" << 3;
    // The marker counts as a value. It is returned unchanged and keeps the ID3v1 title from taking
    // its place.
    QTest::newRow("marker kept as stored")
        << id3v2Tag({{"TIT2", textFrameBody(QString(EmptyFieldMarker))}})
        << id3v1Tag(Tags{"v1 title"}) << QString(EmptyFieldMarker) << "" << "" << "" << 0 << "" << 3;
    // Both frames carry encoding 1 but opposite marks, FF FE for the title and FE FF for the
    // artist, so the order must be decided per frame.
    QTest::newRow("UTF-16 with byte-order mark")
        << id3v2Tag({{"TIT2", utf16Body(QStringLiteral("Ωmega"), true)},
                     {"TPE1", utf16Body(QStringLiteral("Bé"), true, true)}})
        << QByteArray() << QStringLiteral("Ωmega") << "Bé" << "" << "" << 0 << "" << 3;
    // Without a mark the bytes are taken as little-endian, the order in which utf16Body wrote
    // them.
    QTest::newRow("UTF-16 without byte-order mark")
        << id3v2Tag({{"TIT2", utf16Body(QStringLiteral("No BOM"), false)}}) << QByteArray()
        << "No BOM" << "" << "" << "" << 0 << "" << 3;
    QTest::newRow("UTF-16BE and UTF-8 of ID3v2.4")
        << id3v2Tag({{"TIT2", utf16Body(QStringLiteral("Big"), false, true)},
                     {"TPE1", QByteArray("\3") + QStringLiteral("Ünï").toUtf8()}}, 4)
        << QByteArray() << "Big" << "Ünï" << "" << "" << 0 << "" << 3;
    // ID3v2.4 separates several values with a zero byte; the reader joins them with a slash. The
    // explicit length 4 keeps the zero from ending the array early.
    QTest::newRow("several values")
        << id3v2Tag({{"TPE1", QByteArray("\3A\0B", 4)}}, 4) << QByteArray()
        << "" << "A/B" << "" << "" << 0 << "" << 3;
    // The frame says Latin-1 but holds just a UTF-16 byte-order mark. That is no text, so the year
    // must come from the ID3v1 block and not read as "ÿþ".
    QTest::newRow("Latin-1 marked text holding UTF-16")
        << id3v2Tag({{"TYER", QByteArray("\0\xFF\xFE", 3)}}) << id3v1Tag(Tags{"", "", "", "2001"})
        << "" << "" << "2001" << "" << 0 << "" << 3;

    // Damage TagLib stops at; the frames behind it are still read.
    QByteArray crcHeader = id3v2Tag({{"TIT2", textFrameBody("After CRC")}, {"TPE1", textFrameBody("Art")}});
    crcHeader[5] = 0x40;
    // A 14-byte extended header: the size 10, which leaves out its own four bytes, two flag bytes
    // with the CRC bit, four bytes of padding size and the CRC.
    crcHeader.insert(10, QByteArray("\0\0\0\x0A\x80\0\0\0\0\0\x12\x34\x56\x78", 14));
    // The tag size leaves out the ten header bytes and holds seven bits per byte: 200 would be
    // stored as 1 and 72. Setting the two low bytes is enough below 16384.
    const quint32 size = quint32(crcHeader.size() - 10);
    crcHeader[8] = char((size >> 7) & 0x7F);
    crcHeader[9] = char(size & 0x7F);
    QTest::newRow("v2.3 extended header with CRC") << crcHeader << QByteArray()
        << "After CRC" << "Art" << "" << "" << 0 << "" << 3;
    QTest::newRow("zero-size frame")
        << id3v2Tag({{"TCOP", {}}, {"TIT2", textFrameBody("Behind")}}) << QByteArray()
        << "Behind" << "" << "" << "" << 0 << "" << 3;
    // Lower-case letters are not allowed in a frame id. Reading goes on to the next frame, while
    // the write tests expect a refusal for the same tag.
    QTest::newRow("invalid frame id first")
        << id3v2Tag({{"Date", textFrameBody("x")}, {"TIT2", textFrameBody("Still")}}) << QByteArray()
        << "Still" << "" << "" << "" << 0 << "" << 3;
    // The string is split after \xFE because a following A would be taken as another hex digit.
    QByteArray unsync = id3v2Tag({{"TIT2", QByteArray("\1\xFF\xFE" "A\0", 5)}});
    unsync[5] = char(0x80);
    // The frame body starts at byte 20, so FF is at 21 and FE at 22. The zero between them keeps
    // the pair from looking like an MPEG sync. Only the tag size grows by one; ID3v2.3 frame sizes
    // count the bytes before this insertion.
    unsync.insert(22, QByteArray(1, '\0')); // after the 0xFF of the byte-order mark
    unsync[9] = char(unsync[9] + 1);
    QTest::newRow("unsynchronised v2.3 tag") << unsync << QByteArray()
        << "A" << "" << "" << "" << 0 << "" << 3;
}

void TagComponentReadTest::rawTags()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, suffix);
    const QString file = path("raw.mp3");
    QVERIFY(writeRaw(file, prefix, Audio{}, suffix));
    TagComponent c;
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    QTEST(c.Title(), "title");
    QTEST(c.Artist(), "artist");
    QTEST(c.Year(), "year");
    QTEST(c.Genre(), "genre");
    QTEST(c.Track(), "track");
    QTEST(c.Comment(), "comment");
    QTEST(c.TagVersion(), "tagVersion");
}

// Frames are numbered from 1 and duplicates are listed separately, so the numbers follow the file
// and not the fields. An index outside 1 to FrameCount gives an empty string.
void TagComponentReadTest::framesListedInFileOrder()
{
    const QString file = path("order.mp3");
    const QByteArray tag = id3v2Tag({{"TIT2", textFrameBody("")},
                                     {"APIC", QByteArray("\0image/png\0\3\0PNGDATA", 21)},
                                     {"TIT2", textFrameBody("Second")},
                                     {"TCON", textFrameBody("(17)")},
                                     {"TXXX", QByteArray("\0MOOD\0calm", 10)},
                                     {"TYER", textFrameBody("1990")}});
    QVERIFY(writeRaw(file, tag));
    TagComponent c;
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    QCOMPARE(c.FrameCount(), 6);
    const QStringList ids{"TIT2", "APIC", "TIT2", "TCON", "TXXX", "TYER"};
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(c.FrameId(i), ids.at(i - 1));
    // QCOMPARE treats a null and an empty QString as equal, so this accepts either for a frame
    // without text.
    QCOMPARE(c.FrameText(1), QString());
    QCOMPARE(c.FrameText(3), QStringLiteral("Second"));
    QCOMPARE(c.FrameText(4), QStringLiteral("(17)")); // as stored; GenreName reads it
    QVERIFY(c.FrameText(5).contains("calm"));
    QCOMPARE(c.FrameId(0), QString());
    QCOMPARE(c.FrameId(7), QString());
    QCOMPARE(c.Title(), QString()); // the component gives the first frame as it is

    // ID3v2.2 ids are listed as their ID3v2.3 equivalents.
    QVERIFY(writeRaw(file, id3v2Tag({{"TT2", textFrameBody("x")}, {"TYE", textFrameBody("1")}}, 2)));
    // No new SetFile is needed: ReadTag reads the path again and replaces the earlier list of six
    // frames.
    QVERIFY(c.ReadTag());
    QCOMPARE(c.FrameId(1), QStringLiteral("TIT2"));
    QCOMPARE(c.FrameId(2), QStringLiteral("TYER"));
}

void TagComponentReadTest::compressedFrames()
{
    // A small compressed text frame is read (TagLib inflates it); large compressed
    // frames are not inflated at all: deflate packs a thousand bytes into one, and a
    // few of these would otherwise cost gigabytes.
    QByteArray titleFrame = id3v2Tag({{"TIT2", qCompress(textFrameBody("Packed title"))}});
    // Byte 19 is the second flag byte of the first frame (10 for the tag header, 9 into the frame
    // header), and 0x80 marks compression in ID3v2.3. qCompress puts the unpacked size in front of
    // the data as four big-endian bytes, just as such a frame needs it.
    titleFrame[19] = char(0x80);
    QByteArray bomb;
    {
        // Eight pictures of 64 MiB of zeros would unpack to 512 MiB, although the file stays
        // small.
        const QByteArray packed = qCompress(QByteArray(64 * 1024 * 1024, '\0'), 9);
        QList<QPair<QByteArray, QByteArray>> frames;
        for (int i = 0; i < 8; ++i)
            frames.append({"APIC", packed});
        bomb = id3v2Tag(frames);
        for (int i = 0; i < 8; ++i)
            bomb[10 + i * (10 + packed.size()) + 9] = char(0x80);
    }
    const QString file = path("compressed.mp3");
    QVERIFY(writeRaw(file, bomb.left(10) + titleFrame.mid(10) + bomb.mid(10)));
    // The sizes in the header must cover both parts.
    QByteArray bytes = readFile(file);
    // The two tags become one: the header of the first part stays, that of the title part is
    // dropped, so both ten-byte headers are left out of the sum. The size is then split into four
    // groups of seven bits.
    const quint32 size = quint32(titleFrame.size() - 10 + bomb.size() - 10);
    bytes[6] = char((size >> 21) & 0x7F);
    bytes[7] = char((size >> 14) & 0x7F);
    bytes[8] = char((size >> 7) & 0x7F);
    bytes[9] = char(size & 0x7F);
    QVERIFY(writeFile(file, bytes));

    // ru_maxrss is the highest memory use so far, in KiB on Linux, and does not fall again.
    // Sampling it just before the read leaves only growth beyond the fixture's own peak to be
    // counted, with 100 MiB as the limit.
    rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    TagComponent c;
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    QCOMPARE(c.Title(), QStringLiteral("Packed title"));
    // The title and the eight pictures: frames that are not inflated are still listed.
    QCOMPARE(c.FrameCount(), 9);
    QVERIFY2(after.ru_maxrss - before.ru_maxrss < 100 * 1024,
             qPrintable(QStringLiteral("peak grew by %1 KiB").arg(after.ru_maxrss - before.ru_maxrss)));
}

void TagComponentReadTest::valuesOnlyReads_data()
{
    // A read that skips the frame descriptions must still find every value, also those
    // only TagLib's parse of the tag gives (a compressed frame, a tag behind junk).
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("pictureFrame"); // 0: none
    const QByteArray picture("\0image/png\0\3Front\0PNGDATA", 25);
    QTest::newRow("texts and a picture")
        << id3v2Tag({{"TIT2", textFrameBody("Plain")}, {"APIC", picture}, {"TPE1", textFrameBody("A")}})
        << "Plain" << 2;
    QByteArray packed = id3v2Tag({{"APIC", picture}, {"TIT2", qCompress(textFrameBody("Packed title"))}});
    // The second frame starts after the tag header and the first frame: 10 + 10 + 25 + 9 puts its
    // compression flag at byte 54.
    packed[10 + 10 + picture.size() + 9] = char(0x80);
    QTest::newRow("compressed title") << packed << "Packed title" << 0;
    QTest::newRow("tag behind junk")
        << QByteArray(300, '\x01') + id3v2Tag({{"TIT2", textFrameBody("Behind")}, {"APIC", picture}})
        << "Behind" << 0;
}

// Reads the same file with and without frame descriptions and demands the same values, version and
// frame count. Only the text of a picture frame may differ: its description in one case, empty in
// the other. A pictureFrame of 0 skips that last check.
void TagComponentReadTest::valuesOnlyReads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(int, pictureFrame);
    const QString file = path("values.mp3");
    QVERIFY(writeRaw(file, bytes));
    TagComponent described;
    described.SetFile(file);
    QVERIFY(described.ReadTag());
    TagComponent valuesOnly;
    valuesOnly.setDescribeFrames(false);
    valuesOnly.SetFile(file);
    QVERIFY(valuesOnly.ReadTag());

    QCOMPARE(valuesOnly.Title(), title);
    QCOMPARE(described.Title(), title);
    QCOMPARE(valuesOnly.Artist(), described.Artist());
    QCOMPARE(valuesOnly.TagVersion(), described.TagVersion());
    QCOMPARE(valuesOnly.FrameCount(), described.FrameCount());
    TagInfo fromValuesOnly, fromDescribed;
    takeTagInfo(valuesOnly, fromValuesOnly, nullptr);
    takeTagInfo(described, fromDescribed, nullptr);
    QCOMPARE(fromValuesOnly.title, fromDescribed.title);
    QCOMPARE(fromValuesOnly.artist, fromDescribed.artist);
    if (pictureFrame > 0) {
        QCOMPARE(described.FrameId(pictureFrame), QStringLiteral("APIC"));
        QVERIFY(described.FrameText(pictureFrame).contains(QStringLiteral("Front")));
        QCOMPARE(valuesOnly.FrameText(pictureFrame), QString());
    }
}

void TagComponentReadTest::audioFacts()
{
    Audio cbr;
    cbr.copyright = true;
    cbr.sampleRate = 48000;
    cbr.bitrateKbps = 256;
    const QString file = path("facts.mp3");
    QVERIFY(writeMp3(file, Tags{"t"}, cbr));
    TagComponent c;
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    QVERIFY(c.CopyrightBit());
    QCOMPARE(c.Bitrate(), 256);
    QCOMPARE(c.Frequency(), 48000);
    QCOMPARE(c.DurationMs(), 0.0); // only measured when asked
    c.setMeasureDuration(true);
    QVERIFY(c.ReadTag());
    // The tolerance of half a millisecond allows for rounding; one frame too many or too few would
    // be off by 24 ms at 48 kHz.
    QVERIFY(qAbs(c.DurationMs() - durationMs(cbr)) < 0.5);

    QVERIFY(writeMp3(file, Tags{"t"}, Audio{}));
    QVERIFY(c.ReadTag());
    QVERIFY(!c.CopyrightBit());
}

void TagComponentReadTest::filesWithoutTagsOrAudio_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ID3 magic only") << QByteArray("ID3");
    // Nine bytes, one short of a complete tag header.
    QTest::newRow("tag header cut off") << QByteArray("ID3\3\0\0\0\0\x10", 9);
    QTest::newRow("tag size past the end") << id3v2Tag({{"TIT2", textFrameBody("x")}}).left(15);
    QTest::newRow("not MPEG") << QByteArray("OggS") + QByteArray(5000, 'x');
    // The frame size 0x7FFFFFFF is the largest signed 32-bit number, so adding a frame header to
    // it in that type would overflow. The reader has to compare it with what is left in the file.
    QTest::newRow("huge frame size") << QByteArray("ID3\3\0\0\x7F\x7F\x7F\x7F", 10) + "TIT2\x7F\xFF\xFF\xFF\0\0";
    QTest::newRow("version 2.5 tag") << QByteArray("ID3\5\0\0\0\0\0\x0A", 10) + QByteArray(10, 'z');
}

// A file with no tag or a broken one is not an error: ReadTag succeeds and the getters give empty
// text and zeros. It fails when the file itself cannot be read, as the next test shows.
void TagComponentReadTest::filesWithoutTagsOrAudio()
{
    QFETCH(QByteArray, bytes);
    const QString file = path("empty.mp3");
    QVERIFY(writeFile(file, bytes));
    TagComponent c;
    c.setMeasureDuration(true);
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    QCOMPARE(c.Artist(), QString());
    QCOMPARE(c.Track(), 0);
    QCOMPARE(c.Bitrate(), 0);
    QCOMPARE(c.Frequency(), 0);
    QCOMPARE(c.DurationMs(), 0.0);
    QVERIFY(!c.CopyrightBit());
}

void TagComponentReadTest::unreadableFilesFail_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("missing") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("no path") << "none";
    QTest::newRow("no read permission") << "locked";
}

void TagComponentReadTest::unreadableFilesFail()
{
    QFETCH(QString, what);
    QString file;
    if (what == u"missing") {
        file = path("missing.mp3");
    } else if (what == u"folder") {
        file = path("folder.mp3");
        QVERIFY(QDir().mkpath(file));
    } else if (what == u"locked") {
        file = path("locked.mp3");
        QVERIFY(writeMp3(file, Tags{"x"}));
        QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
    } else if (what == u"fifo") {
        // Opening a FIFO for reading blocks until a writer comes: must not hang.
        file = path("pipe.mp3");
        QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
    }
    // Permission bits bind the superuser only when it reads as an ordinary user.
    std::optional<AsOrdinaryUser> user;
    // The object is declared outside this block so that it is still alive when ReadTag runs. For
    // "none" the path simply stays empty.
    if (what == u"locked") {
        user.emplace(env_.scratch());
        QVERIFY(user->active());
    }
    TagComponent c;
    c.SetFile(file);
    QVERIFY(!c.ReadTag());
    QVERIFY(!c.lastError().isEmpty());
}

void TagComponentReadTest::readingNeverOpensForWriting()
{
    const QString file = path("watched.mp3");
    QVERIFY(writeMp3(file, Tags{"Watched"}));
    // The watch is added after the fixture has written the file, so the fixture's own events are
    // not counted. Non-blocking mode lets the read below return at once if nothing happened.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(fd >= 0);
    QVERIFY(inotify_add_watch(fd, QFile::encodeName(file).constData(),
                              IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_MODIFY | IN_ATTRIB) >= 0);
    TagComponent c;
    c.setMeasureDuration(true);
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    QCOMPARE(c.Title(), QStringLiteral("Watched"));
    // Lets go of the file before the events are collected, so a handle closed only at this point
    // would be counted too.
    c.SetFile(QString());

    alignas(inotify_event) char buffer[4096];
    int closedReading = 0;
    // One read returns several events packed together, hence the aligned buffer. If there are
    // none, n is -1, the loop is skipped and the count of 0 fails the last check.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        QVERIFY2(!(event->mask & (IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB)), "the file was opened for writing");
        if (event->mask & IN_CLOSE_NOWRITE)
            ++closedReading;
        // An event is followed by len bytes of name, so the step is the fixed part plus len.
        at += ssize_t(sizeof(inotify_event) + event->len);
    }
    ::close(fd);
    QCOMPARE(closedReading, 1); // one open serves tags and duration
}

void TagComponentReadTest::noFileStaysOpen()
{
    const QString file = path("open.mp3");
    QVERIFY(writeMp3(file, Tags{"Open"}));
    // Counted after the fixture file is written and before the component exists, so the later
    // counts must return to this number after a read, a write and a release.
    const int before = openDescriptors();
    TagComponent c;
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    QCOMPARE(openDescriptors(), before);
    c.setTitle("Changed");
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    QCOMPARE(openDescriptors(), before);
    c.SetFile(QString());
    c.Release();
    QCOMPARE(openDescriptors(), before);
}

void TagComponentReadTest::releaseForgetsEverything()
{
    const QString file = path("release.mp3");
    QVERIFY(writeMp3(file, Tags{"Kept", "Artist", "", "", "", "Rock", 3}));
    TagComponent c;
    c.SetFile(file);
    QCOMPARE(c.File(), file);
    QVERIFY(c.ReadTag());
    // A value that was put but not written must be dropped by Release like the values read.
    c.setAlbum("Put");
    c.Release();
    QCOMPARE(c.File(), QString());
    QCOMPARE(c.Title(), QString());
    QCOMPARE(c.Album(), QString());
    QCOMPARE(c.Genre(), QString());
    QCOMPARE(c.Track(), 0);
    QCOMPARE(c.FrameCount(), 0);
    QCOMPARE(c.TagVersion(), 0);
    QVERIFY(!c.WriteTag()); // nothing set
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include has to follow
// the class because a Q_OBJECT class defined in a .cpp file needs its generated code there.
QTEST_GUILESS_MAIN(TagComponentReadTest)
#include "tag_component_read_test.moc"
