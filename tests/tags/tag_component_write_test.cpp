/*
 * Writes tags through TagComponent and checks both the bytes on disk and what a fresh component
 * reads back. Tests of the content compare raw frames from scanId3v2, so a frame that was decoded
 * and encoded again on the way shows up. Tests of the file handling tell two paths apart: a tag
 * that fits its old space is written in place, a larger one goes through a copy renamed over the
 * file. Writes that must be refused go through expectUnchangedAfterFailedWrite, which demands a
 * reason and an untouched file. Several tests change process-wide state, such as limits or the
 * user, and restore it afterwards.
 */
#include "support/mp3_fixture.h"
#include "support/ordinary_user.h"
#include "support/test_environment.h"
#include "tags/id3v2_scan.h"
#include "tags/tag_component.h"
#include "tags/tag_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <optional>
#include <thread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace mp3fixture;
// QFETCH and addColumn need the type registered with Qt's meta-type system to carry it in a data
// column. The macro must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(WritePolicy)
using Frames = QList<QPair<QByteArray, QByteArray>>;

namespace {

// The frames of the tag at the start of `bytes`: id and data as stored.
Frames framesOf(const QByteArray& bytes)
{
    Frames frames;
    // Duplicates and file order are kept, so two results can be compared as whole lists. Binding
    // to the member keeps the temporary scan alive for the loop.
    for (const Id3v2RawFrame& f : scanId3v2(bytes).frames)
        frames.append({f.id, f.data});
    return frames;
}

// Removes all frames with the given ids and keeps the rest in order, so a comparison also notices
// frames that were moved around.
Frames without(const Frames& frames, const QList<QByteArray>& ids)
{
    Frames kept;
    for (const auto& f : frames) {
        if (!ids.contains(f.first))
            kept.append(f);
    }
    return kept;
}

// An APIC body with 18 bytes of description in front of 3008 bytes of image data. Steps of 7 run
// through all 256 byte values, zero and 0xFF included, so any text conversion or cut at a zero
// would show. The total of 3026 bytes also needs more than one size byte, which the row with plain
// frame sizes relies on.
QByteArray picture()
{
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    for (int i = 0; i < 3000; ++i)
        png.append(char(i * 7));
    return QByteArray("\0image/png\0\3Cover\0", 18) + png;
}

// Frames the program never touches, of kinds that must survive every write.
Frames otherFrames()
{
    // The two COMM frames share their id with the comment field but differ in language or
    // description, so replacing the main comment must leave them alone. The PRIV data holds zero
    // and 0xFF bytes that any treatment as text would damage.
    return {{"APIC", picture()},
            {"TXXX", QByteArray("\0MOOD\0calm", 10)},
            {"PRIV", QByteArray("WM/Provider\0\x01\x02\xFF\x00", 16)},
            {"USLT", QByteArray("\0engVerse\0la la la", 18)},
            {"COMM", commentFrameBody("", "Kommentar", "deu")},
            {"COMM", commentFrameBody("iTunNORM", " 0000080E 00000AA9")}};
}

// If stat fails the result is all zeros, so a missing file shows as inode 0 and mode 0 in the
// comparisons.
struct stat statOf(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        std::memset(&st, 0, sizeof st);
    return st;
}

// The whole size of the ID3v2 tag that starts `bytes`.
qint64 tagSizeOf(const QByteArray& bytes)
{
    // Only a pointer is passed on, without a length, so the bytes must begin with a complete tag
    // header.
    return id3v2TagSize(bytes.constData());
}

QString lastTag(const QByteArray& bytes)
{
    return bytes.size() >= 128 && bytes.right(128).startsWith("TAG") ? QString::fromLatin1(bytes.right(128).mid(3, 30)).section(QChar(0), 0, 0) : QStringLiteral("<none>");
}

} // namespace

// All tests share the scratch folder of env_. Those that change rights on a folder or look at all
// its files create a subfolder, so that other tests are not affected.
class TagComponentWriteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void removingFieldsRemovesThem();
    void onlyFieldsPutChange();
    void id3v24FramesBecomeId3v23();
    void id3v22FramesBecomeId3v23();
    void refusals_data();
    void refusals();
    void oddButUnderstoodTags_data();
    void oddButUnderstoodTags();
    void trailingTagsAndAudioStay();
    void sizeKeptWhenTheTagFits();
    void readOnlyFileIsLeftAlone();
    void folderWithoutRightsIsLeftAlone();
    void fullDiskLeavesNoHalfWrittenFile_data();
    void fullDiskLeavesNoHalfWrittenFile();
    void linksAndPermissions();
    void fittingTagIsWrittenInPlace_data();
    void fittingTagIsWrittenInPlace();
    void outgrowingTagIsCopiedWithRoomForTheNext();
    void untouchedFramesKeepTheirStoredBytes_data();
    void untouchedFramesKeepTheirStoredBytes();
    void wholeId3v10CommentSurvivesANewTrack();
    void fileStillBeingWrittenIsLeftAlone();
    void copyKeepsOwnerOrIsRefused_data();
    void copyKeepsOwnerOrIsRefused();
    void staleCopiesOfOurOwnAreRemoved();

private:
    // Tries to write a title and demands failure, the given words in the error, and no trace in
    // the file or its folder. A failed QVERIFY inside returns from this helper only: the test is
    // marked as failed, but the caller goes on, so its clean-up after the call still runs.
    void expectUnchangedAfterFailedWrite(const QString& file, const QString& reasonPart,
                                         const QString& title = QStringLiteral("Must not be written"),
                                         const WritePolicy& policy = {});
    TestEnvironment env_;
    QString path(const QString& name) const { return QDir(env_.scratch()).filePath(name); }
};

void TagComponentWriteTest::roundTrip_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<bool>("keepsOthers");
    QTest::addColumn<WritePolicy>("policy");
    QTest::addColumn<int>("version");   // of the tag written
    QTest::addColumn<bool>("id3v1");    // whether the file ends in an ID3v1 block then
    // By default a file keeps its versions; a file without an ID3v2 tag gets ID3v2.3.
    const WritePolicy asFile;
    // Forces ID3v2.3 and an ID3v1 block whatever the file had, which makes the last row a
    // conversion from ID3v2.4 and gives the untagged file both tags.
    const WritePolicy always23WithId3v1{WritePolicy::Id3v2::Always23, WritePolicy::Id3v1::Always};
    QTest::newRow("no tag") << QByteArray() << QByteArray() << false << asFile << 3 << false;
    QTest::newRow("no tag, ID3v1 always") << QByteArray() << QByteArray() << false << always23WithId3v1 << 3 << true;
    QTest::newRow("ID3v1 only") << QByteArray() << id3v1Tag(Tags{"Old", "Old", "Old", "1970"}) << false << asFile << 3
                                << true;
    // The frames to be replaced. They stand in front of otherFrames(), so the writer has to pick
    // the main comment out of three COMM frames.
    const Frames old{{"TIT2", textFrameBody("Old")}, {"COMM", commentFrameBody("", "Old main comment")}};
    QTest::newRow("ID3v2.3") << id3v2Tag(old + otherFrames(), 3, 500) << id3v1Tag(Tags{"Old"}) << true << asFile << 3
                             << true;
    // The tag stays ID3v2.4, and no ID3v1 block is added because the file had none.
    QTest::newRow("ID3v2.4") << id3v2Tag(old + otherFrames(), 4, 100) << QByteArray() << true << asFile << 4 << false;
    QTest::newRow("ID3v2.4 as ID3v2.3 with ID3v1")
        << id3v2Tag(old + otherFrames(), 4, 100) << QByteArray() << true << always23WithId3v1 << 3 << true;
}

// Puts all seven fields without reading first, then checks the result in three ways: the audio
// bytes and header version, the values a new component reads, and the frames that should have been
// carried over.
void TagComponentWriteTest::roundTrip()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, suffix);
    QFETCH(bool, keepsOthers);
    QFETCH(WritePolicy, policy);
    QFETCH(int, version);
    QFETCH(bool, id3v1);
    const QString file = path("round.mp3");
    QVERIFY(writeRaw(file, prefix, Audio{}, suffix));
    const QByteArray before = readFile(file);

    TagComponent c;
    c.SetFile(file);
    c.setWritePolicy(policy);
    // The snowman is not in Latin-1, so the ID3v2 tag needs a Unicode encoding, and the length
    // goes beyond the 30 bytes ID3v1 has for a title.
    c.setTitle(QStringLiteral("Tïtle ☃ with a name longer than thirty characters"));
    c.setArtist("Artist");
    c.setAlbum("Album");
    c.setYear("2001");
    c.setComment("Comment");
    // Spelled as in the ID3v1 genre list. Only this spelling leads to genre number 67, checked
    // below.
    c.setGenre("Psychadelic");
    c.setTrack(12);
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));

    const QByteArray after = readFile(file);
    QCOMPARE(audioRegion(after), audioRegion(before));
    // Byte 3 of the file is the major version of the tag. TagVersion cannot be used for this, as
    // it also reports 3 for ID3v2.4.
    QCOMPARE(int(after.at(3)), version);

    TagComponent r;
    r.SetFile(file);
    QVERIFY(r.ReadTag());
    QCOMPARE(r.Title(), QStringLiteral("Tïtle ☃ with a name longer than thirty characters"));
    QCOMPARE(r.Artist(), QStringLiteral("Artist"));
    QCOMPARE(r.Album(), QStringLiteral("Album"));
    QCOMPARE(r.Year(), QStringLiteral("2001"));
    QCOMPARE(r.Comment(), QStringLiteral("Comment"));
    QCOMPARE(r.Genre(), QStringLiteral("Psychadelic"));
    QCOMPARE(r.Track(), 12);
    QCOMPARE(r.TagVersion(), 3);

    const QByteArray v1 = after.right(128);
    QCOMPARE(v1.startsWith("TAG"), id3v1);
    if (id3v1) {
        // ID3v1.1 carries what fits: Latin-1, 30 characters, the genre's number.
        QCOMPARE(lastTag(after), QStringLiteral("T\u00EFtle ? with a name longer tha"));
        // Byte 126 holds the track in ID3v1.1 and byte 127 the genre number.
        QCOMPARE(int(uchar(v1.at(126))), 12);
        QCOMPARE(int(uchar(v1.at(127))), 67);
    }

    if (keepsOthers) {
        const Frames others = otherFrames();
        const Frames kept = framesOf(after);
        for (const auto& frame : others)
            QVERIFY2(kept.contains(frame), frame.first.constData());
    }
}

// Covers the different ways to clear a field: the marker, a null string, "[none]" for the genre
// and 0 for the track. In each case the frame has to disappear, not remain with empty text.
void TagComponentWriteTest::removingFieldsRemovesThem()
{
    const QString file = path("remove.mp3");
    QVERIFY(writeMp3(file, Tags{"Title", "Artist", "Album", "1999", "Comment", "Rock", 3, true}));
    TagComponent c;
    c.SetFile(file);
    c.setTitle(QString(EmptyFieldMarker));
    c.setArtist(QString());
    c.setAlbum(QString(EmptyFieldMarker));
    c.setYear(QString());
    c.setComment(QString(EmptyFieldMarker));
    c.setGenre("[none]");
    c.setTrack(0);
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));

    const QByteArray after = readFile(file);
    const Frames frames = framesOf(after);
    // TDRC is in the list as well, because the year may be stored under either id depending on the
    // version.
    for (const auto& frame : frames)
        QVERIFY2(!QList<QByteArray>({"TIT2", "TPE1", "TALB", "TYER", "TDRC", "TCON", "TRCK", "COMM"}).contains(frame.first),
                 frame.first.constData());
    // The file is tag, audio and a 128-byte ID3v1 block, so subtracting the last two gives the end
    // of the tag. Byte 0x1A is searched for in the tags alone, since audio data may well contain
    // it.
    const qsizetype tagEnd = after.size() - audioRegion(after).size() - 128;
    QVERIFY(!after.left(tagEnd).contains('\x1A'));
    QVERIFY(!after.right(128).contains('\x1A'));
    QCOMPARE(int(uchar(after.at(after.size() - 1))), 255); // no genre in ID3v1 either

    TagComponent r;
    r.SetFile(file);
    QVERIFY(r.ReadTag());
    for (const QString& v : {r.Title(), r.Artist(), r.Album(), r.Year(), r.Comment(), r.Genre()})
        QCOMPARE(v, QString());
    QCOMPARE(r.Track(), 0);
}

// Checks that a write touches just the fields that were put, both after a read and without one.
// Everything else is compared as stored bytes, in order.
void TagComponentWriteTest::onlyFieldsPutChange()
{
    const QString file = path("track.mp3");
    const Frames original = Frames{{"TIT2", textFrameBody("Keep me")}, {"TRCK", textFrameBody("3/12")},
                                   {"TCON", textFrameBody("(17)")}, {"TYER", textFrameBody("1984")}}
        + otherFrames();
    QVERIFY(writeRaw(file, id3v2Tag(original)));

    // The track-only write of the batch: read, put the track, write.
    TagComponent c;
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    // The total is kept: "3/12" becomes "5/12", although Track() gives a plain number that does
    // not include it.
    c.setTrack(5);
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    Frames after = framesOf(readFile(file));
    QCOMPARE(without(after, {"TRCK"}), without(original, {"TRCK"}));
    QVERIFY(after.contains(qMakePair(QByteArray("TRCK"), textFrameBody("5/12"))));

    // Puts without a read change only what was put.
    TagComponent w;
    w.SetFile(file);
    // This component has read nothing, so the other fields are unknown to it. An unset field must
    // mean "leave as it is" and not "remove".
    w.setAlbum("New album");
    QVERIFY2(w.WriteTag(), qPrintable(w.lastError()));
    after = framesOf(readFile(file));
    // Genre() reports Rock for this frame, but the stored "(17)" must not be replaced by the name.
    QVERIFY(after.contains(qMakePair(QByteArray("TCON"), textFrameBody("(17)"))));
    QVERIFY(after.contains(qMakePair(QByteArray("TIT2"), textFrameBody("Keep me"))));
    QVERIFY(after.contains(qMakePair(QByteArray("TALB"), textFrameBody("New album"))));
    TagComponent r;
    r.SetFile(file);
    QVERIFY(r.ReadTag());
    QCOMPARE(r.Track(), 5);
    QCOMPARE(r.Year(), QStringLiteral("1984"));
    QCOMPARE(r.Genre(), QStringLiteral("Rock"));
}

// Converts a tag whose frames are partly unknown to ID3v2.3. Text in UTF-8 has to be encoded anew,
// the timestamp split, and binary frames passed through byte for byte.
void TagComponentWriteTest::id3v24FramesBecomeId3v23()
{
    const QString file = path("v24.mp3");
    const QByteArray utf8Sort = QByteArray("\3") + QStringLiteral("Beatles, The ☃").toUtf8();
    // Binary data behind a zero-terminated name. Read as text it would be damaged by its zero and
    // 0xFF bytes, so it is compared whole after the conversion.
    const QByteArray rva2 = QByteArray("track\0\x01\xFF\x80\x10\x7F\xFF", 12);
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", QByteArray("\3") + QStringLiteral("Ünïcode").toUtf8()},
                                     {"TDRC", textFrameBody("2004-10-12T08:30")},
                                     {"TSOP", utf8Sort},
                                     {"TXXX", QByteArray("\3MOOD\0ruhig", 11)},
                                     {"COMM", QByteArray("\3eng\0", 5) + QStringLiteral("Grüße").toUtf8()},
                                     {"RVA2", rva2},
                                     {"APIC", picture()}},
                                    4)));
    TagComponent c;
    c.SetFile(file);
    // Without this policy the file would keep ID3v2.4 and no frame would need converting.
    c.setWritePolicy({WritePolicy::Id3v2::Always23});
    c.setArtist("Someone");
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));

    const QByteArray after = readFile(file);
    const Id3v2Scan scan = scanId3v2(after);
    QCOMPARE(scan.major, 3);
    QVERIFY(scan.damage.isEmpty());
    const Frames frames = framesOf(after);
    // ID3v2.3 has three frames for what TDRC holds in one. "2004-10-12T08:30" becomes the year
    // 2004, the date 1210 with the day before the month, and the time 0830.
    QVERIFY(frames.contains(qMakePair(QByteArray("TYER"), textFrameBody("2004"))));
    QVERIFY(frames.contains(qMakePair(QByteArray("TDAT"), textFrameBody("1210"))));
    QVERIFY(frames.contains(qMakePair(QByteArray("TIME"), textFrameBody("0830"))));
    QVERIFY(frames.contains(qMakePair(QByteArray("RVA2"), rva2)));
    QVERIFY(frames.contains(qMakePair(QByteArray("APIC"), picture())));
    for (const auto& f : frames) {
        // The first byte of these bodies is the encoding. ID3v2.3 knows just 0 and 1; 2 and 3 came
        // with ID3v2.4.
        if (f.first.startsWith('T') || f.first == "COMM")
            QVERIFY2(uchar(f.second.at(0)) < 2, f.first.constData()); // no UTF-8 or UTF-16BE in ID3v2.3
    }

    TagComponent r;
    r.SetFile(file);
    QVERIFY(r.ReadTag());
    QCOMPARE(r.Title(), QStringLiteral("Ünïcode"));
    QCOMPARE(r.Year(), QStringLiteral("2004"));
    QCOMPARE(r.Artist(), QStringLiteral("Someone"));
    QCOMPARE(r.Comment(), QStringLiteral("Grüße"));
    QStringList texts;
    // Frame numbers start at 1. Collecting id and text of all frames lets the checks below find
    // one without depending on its position, and prints the whole list on failure.
    for (int i = 1; i <= r.FrameCount(); ++i)
        texts << r.FrameId(i) + "=" + r.FrameText(i);
    QVERIFY2(texts.contains(QStringLiteral("TSOP=Beatles, The ☃")), qPrintable(texts.join(" | ")));
    QVERIFY2(texts.join(" | ").contains("ruhig"), qPrintable(texts.join(" | ")));
}

// Three-letter ids are mapped to their four-letter counterparts. Most bodies stay as they are, but
// a picture has to be rebuilt.
void TagComponentWriteTest::id3v22FramesBecomeId3v23()
{
    const QString file = path("v22.mp3");
    // Starts like a JPEG and contains 0xFF bytes, which must come through the rebuilt picture
    // frame unchanged.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0JFIFDATA", 12);
    QVERIFY(writeRaw(file, id3v2Tag({{"TT2", textFrameBody("Two two")},
                                     {"TCO", textFrameBody("(17)")},
                                     {"COM", commentFrameBody("", "Old comment")},
                                     {"PIC", QByteArray("\0JPG\3Front\0", 11) + jpeg},
                                     {"TCP", textFrameBody("1")}},
                                    2)));
    TagComponent c;
    c.SetFile(file);
    c.setWritePolicy({WritePolicy::Id3v2::Always23});
    c.setYear("1995");
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    const Frames frames = framesOf(readFile(file));
    // The five old frames plus the new year.
    QCOMPARE(frames.size(), 6);
    QVERIFY(frames.contains(qMakePair(QByteArray("TIT2"), textFrameBody("Two two"))));
    QVERIFY(frames.contains(qMakePair(QByteArray("TCON"), textFrameBody("(17)"))));
    QVERIFY(frames.contains(qMakePair(QByteArray("TCMP"), textFrameBody("1"))));
    // ID3v2.2 names the format in three letters, "JPG", where APIC wants a zero-terminated MIME
    // type. The 11 bytes in front of the image become 19, while picture type, description and
    // image data stay the same.
    QVERIFY(frames.contains(qMakePair(QByteArray("APIC"), QByteArray("\0image/jpeg\0\3Front\0", 19) + jpeg)));
    QVERIFY(frames.contains(qMakePair(QByteArray("TYER"), textFrameBody("1995"))));
    TagComponent r;
    r.SetFile(file);
    QVERIFY(r.ReadTag());
    QCOMPARE(r.Comment(), QStringLiteral("Old comment"));
    QCOMPARE(r.Genre(), QStringLiteral("Rock"));
}

// Files the writer must refuse because it cannot tell what it would destroy. The reason column is
// searched for in lastError without regard to case, so it has to be part of the message.
void TagComponentWriteTest::refusals_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<Audio>("audio");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<WritePolicy>("policy");
    const Audio audio;
    Audio none;
    none.frames = 0;
    const QByteArray title = textFrameBody("t");
    QTest::newRow("invalid frame id") << id3v2Tag({{"Date", title}, {"TIT2", title}}) << audio << "invalid id" << WritePolicy{};
    QByteArray overrun = id3v2Tag({{"TIT2", title}});
    // Bytes 14 to 17 hold the size of the first frame. Setting the last to 0x40 claims 64 bytes,
    // more than the small tag has.
    overrun[17] = char(0x40);
    QTest::newRow("frame runs past the tag") << overrun << audio << "runs past the end of the tag" << WritePolicy{};
    QByteArray cut = id3v2Tag({{"TIT2", title}}, 3, 10);
    // Byte 7 counts units of 16384, so 0x7F declares about 2 MB.
    cut[7] = 0x7F; // declared far longer than the file
    QTest::newRow("tag runs past the file") << cut << audio << "end of the file" << WritePolicy{};
    // Both tags hold frames, and writing one of them would leave two that contradict each other.
    // An empty second tag is accepted, see oddButUnderstoodTags_data.
    QTest::newRow("second tag with frames")
        << id3v2Tag({{"TIT2", title}}) + id3v2Tag({{"TRCK", textFrameBody("7/11")}}, 4) << audio << "second ID3v2 tag" << WritePolicy{};
    // Without any audio frame there is nothing to confirm that this is an MP3 file, even if its
    // tag is in order.
    QTest::newRow("no MPEG audio") << id3v2Tag({{"TIT2", title}}) << none << "no MPEG audio" << WritePolicy{};
    QTest::newRow("nothing at all") << QByteArray() << none << "no MPEG audio" << WritePolicy{};
    QTest::newRow("ID3v2.5") << QByteArray("ID3\5\0\0\0\0\0\x0A", 10) + QByteArray(10, 'z') << audio << "not supported" << WritePolicy{};
    // Frames a conversion cannot carry over; the file keeping its version keeps them.
    const WritePolicy as23{WritePolicy::Id3v2::Always23};
    QTest::newRow("ID3v2.2 frame without counterpart")
        << id3v2Tag({{"TT2", title}, {"CRM", QByteArray("owner\0secret", 12)}}, 2) << audio << "counterpart" << as23;
    // The flag 0x04 in the frame's second flag byte marks encryption in ID3v2.4. The text encoding
    // cannot be seen, so the writer cannot bring the frame into a form ID3v2.3 allows.
    QByteArray encrypted = id3v2Tag({{"TPE2", QByteArray("\x80\x03x", 3)}}, 4);
    encrypted[19] = char(0x04);
    QTest::newRow("encrypted ID3v2.4 text frame") << encrypted << audio << "encrypted" << as23;
    // The body is marked as UTF-8, which ID3v2.3 does not have, and the writer does not know where
    // the text in this frame begins.
    QTest::newRow("ID3v2.4 frame of unknown layout in UTF-8")
        << id3v2Tag({{"USER", QByteArray("\3engTerms", 9)}}, 4) << audio << "cannot be converted" << as23;
}

void TagComponentWriteTest::expectUnchangedAfterFailedWrite(const QString& file, const QString& reasonPart,
                                                            const QString& title, const WritePolicy& policy)
{
    // Content and modification time are both recorded before the attempt. The time reveals a file
    // that was written again with the same bytes.
    const QByteArray before = readFile(file);
    const QFileInfo info(file);
    const QDateTime modified = info.lastModified();
    TagComponent c;
    c.SetFile(file);
    c.setWritePolicy(policy);
    c.setTitle(title);
    QVERIFY(!c.WriteTag());
    QVERIFY2(c.lastError().contains(reasonPart, Qt::CaseInsensitive), qPrintable(c.lastError()));
    QCOMPARE(readFile(file), before);
    QCOMPARE(QFileInfo(file).lastModified(), modified);
    // The writer's temporary copies begin with a dot, so the Hidden filter is needed to see them.
    // One left behind would mean that a failed copy was not cleaned up.
    const QStringList leftovers = QDir(info.absolutePath()).entryList({".vardel-write-*"}, QDir::Files | QDir::Hidden);
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(", ")));
}

void TagComponentWriteTest::refusals()
{
    QFETCH(QByteArray, prefix);
    QFETCH(Audio, audio);
    QFETCH(QString, reason);
    QFETCH(WritePolicy, policy);
    const QString file = path("refused.mp3");
    QVERIFY(writeRaw(file, prefix, audio));
    expectUnchangedAfterFailedWrite(file, reason, QStringLiteral("Must not be written"), policy);
}

// Tags that are unusual or bend the standard, but whose frames can still be told apart.
// framesAfter includes the title written by the test, so a row without an old title expects one
// frame more than it started with.
void TagComponentWriteTest::oddButUnderstoodTags_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("framesAfter");
    QByteArray crc = id3v2Tag({{"TIT2", textFrameBody("Old")}, {"TPE1", textFrameBody("Art")}});
    crc[5] = 0x40;
    crc.insert(10, QByteArray("\0\0\0\x0A\x80\0\0\0\0\0\x12\x34\x56\x78", 14));
    // A single size byte is enough as long as the tag stays below 128 bytes behind its header.
    crc[9] = char(crc.size() - 10);
    QTest::newRow("v2.3 extended header with CRC") << crc << 2;
    // The second tag has no frames, just 2038 bytes of padding behind its ten-byte header, so
    // nothing is lost whatever happens to it.
    QTest::newRow("empty second tag") << id3v2Tag({{"TPE1", textFrameBody("Art")}}) + id3v2Tag({}, 3, 2038) << 2;
    QByteArray unsync = id3v2Tag({{"TPE1", QByteArray("\1\xFF\xFE" "A\0", 5)}});
    unsync[5] = char(0x80);
    unsync.insert(22, QByteArray(1, '\0'));
    unsync[9] = char(unsync[9] + 1);
    QTest::newRow("unsynchronised v2.3 tag") << unsync << 2;
    const QByteArray packed = qCompress(picture()); // the size in front, as ID3v2.3 has it
    QByteArray compressed = id3v2Tag({{"APIC", packed}, {"TPE1", textFrameBody("Art")}});
    compressed[19] = char(0x80);
    QTest::newRow("compressed v2.3 frame") << compressed << 3;
    // The first body byte names the encryption method, and the flag 0x40 set below marks
    // encryption in ID3v2.3. As the version does not change, the writer can copy the frame without
    // understanding it, unlike the encrypted row in refusals_data.
    QByteArray encrypted = id3v2Tag({{"TENC", QByteArray("\x22secret bytes", 13)}, {"TPE1", textFrameBody("Art")}});
    encrypted[19] = char(0x40);
    QTest::newRow("encrypted v2.3 frame") << encrypted << 3;
    QByteArray itunes = id3v2Tag({{"APIC", picture()}, {"TPE1", textFrameBody("Art")}}, 4);
    // iTunes wrote ID3v2.4 frame sizes as plain numbers.
    const int size = int(picture().size());
    // A regular ID3v2.4 size uses seven bits per byte: 3026 would be 17 52 in hex. As a plain
    // number it is 0B D2, and the high bit of D2 shows that it cannot be the regular form.
    itunes[14] = char(size >> 24);
    itunes[15] = char(size >> 16);
    itunes[16] = char(size >> 8);
    itunes[17] = char(size);
    QTest::newRow("v2.4 with plain frame sizes") << itunes << 3;
}

void TagComponentWriteTest::oddButUnderstoodTags()
{
    QFETCH(QByteArray, prefix);
    QFETCH(int, framesAfter);
    const QString file = path("odd.mp3");
    QVERIFY(writeRaw(file, prefix));
    const QByteArray before = readFile(file);
    const Frames old = framesOf(before);
    TagComponent c;
    c.SetFile(file);
    c.setTitle("New");
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    const QByteArray after = readFile(file);
    const Frames frames = framesOf(after);
    QCOMPARE(frames.size(), framesAfter);
    // Limited to tags that were ID3v2.3 before; for these the old frames must all reappear with
    // the same data, apart from the replaced title.
    if (before.at(3) == 3) {
        for (const auto& frame : without(old, {"TIT2"}))
            QVERIFY2(frames.contains(frame), frame.first.constData());
    }
    TagComponent r;
    r.SetFile(file);
    QVERIFY(r.ReadTag());
    QCOMPARE(r.Title(), QStringLiteral("New"));
    // "A" is the artist in the unsynchronised row, "Art" in the others.
    QVERIFY(r.Artist() == QStringLiteral("Art") || r.Artist() == QStringLiteral("A"));
    // Comparing the last 5000 bytes makes the check independent of where the region starts, which
    // may differ when a second tag stood in front of the audio.
    QCOMPARE(audioRegion(after).right(5000), audioRegion(before).right(5000));
}

void TagComponentWriteTest::trailingTagsAndAudioStay()
{
    const QString file = path("trailing.mp3");
    // An empty APE tag is a 32-byte footer, and its size field, 0x20, counts the footer itself. D0
    // 07 is version 2000 in little-endian order.
    const QByteArray ape = QByteArray("APETAGEX\xD0\x07\0\0\x20\0\0\0\0\0\0\0\0\0\0\x80", 20) + QByteArray(12, '\0');
    // In a Lyrics3 block the six digits give the length of what precedes them:
    // "LYRICSBEGININD00002110" has 22 characters.
    const QByteArray lyrics = QByteArray("LYRICSBEGININD00002110") + "000022" + "LYRICS200";
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("x")}}), Audio{}, ape + lyrics + id3v1Tag(Tags{"x"})));
    const QByteArray before = readFile(file);
    TagComponent c;
    c.SetFile(file);
    c.setGenre("Jazz");
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    const QByteArray after = readFile(file);
    // Both foreign tags must still stand directly in front of the ID3v1 block, which is rewritten
    // for the genre: its last byte becomes 8, Jazz.
    QVERIFY(after.left(after.size() - 128).endsWith(ape + lyrics));
    QCOMPARE(audioRegion(after), audioRegion(before));
    QCOMPARE(int(uchar(after.at(after.size() - 1))), 8);
}

// A shorter title frees space in the tag. The writer turns it into padding instead of moving the
// audio, so the file size does not change.
void TagComponentWriteTest::sizeKeptWhenTheTagFits()
{
    const QString file = path("fits.mp3");
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("A long enough title")}}, 3, 1024), Audio{},
                     id3v1Tag(Tags{"x"})));
    const qint64 size = QFileInfo(file).size();
    TagComponent c;
    c.SetFile(file);
    c.setTitle("Short");
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    QCOMPARE(QFileInfo(file).size(), size);
}

void TagComponentWriteTest::readOnlyFileIsLeftAlone()
{
    const QString file = path("readonly.mp3");
    QVERIFY(writeMp3(file, Tags{"Old"}));
    // No one has the write permission now. The refusal has to follow from these bits, since the
    // superuser could open the file for writing all the same.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    expectUnchangedAfterFailedWrite(file, "read-only");
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
}

// Shows which rights the two ways of writing need: a copy must be created in the folder, a write
// in place needs just the file.
void TagComponentWriteTest::folderWithoutRightsIsLeftAlone()
{
    const QString folder = path("locked");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/song.mp3";
    QVERIFY(writeMp3(file, Tags{"Old"}));
    // Read and enter, but not create: the file inside can be opened, yet no second file can be put
    // next to it.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    {
        // The user owns both but may not create files in the folder; the superuser
        // meets that only when it writes as an ordinary user.
        if (::geteuid() == 0) {
            // As the superuser, the test gives folder and file to the unprivileged user 65534.
            // Otherwise the write could fail for lack of ownership and not because of the folder's
            // rights.
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
            QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        }
        // Lives until the end of this block, so the rights on the folder are restored after it
        // with the original user.
        const AsOrdinaryUser user(env_.scratch());
        QVERIFY(user.active());
        // A larger tag needs a new file in the folder; one that fits is written in place.
        expectUnchangedAfterFailedWrite(file, "folder", QString(8000, u'L'));
        // The same file and folder as in the refused attempt; the short title alone makes the
        // difference, because no new file is needed.
        TagComponent c;
        c.SetFile(file);
        c.setTitle("Fits");
        QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
        TagComponent r;
        r.SetFile(file);
        QVERIFY(r.ReadTag());
        QCOMPARE(r.Title(), QStringLiteral("Fits"));
    }
    // Gives back the right to delete in the folder, without which an ordinary user could not clean
    // up the scratch folder.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TagComponentWriteTest::fullDiskLeavesNoHalfWrittenFile_data()
{
    // The limit is the file size times limitPercent / 100, plus limitPlus. A file of 100000 bytes
    // with 100 and 64 may grow to 100064 bytes, which is half of an ID3v1 block.
    QTest::addColumn<bool>("id3v1");
    QTest::addColumn<bool>("outgrows");
    QTest::addColumn<int>("limitPercent");
    QTest::addColumn<int>("limitPlus");
    // In place, the ID3v1 block is written first: past the limit it fails before the
    // tag at the start is touched.
    QTest::newRow("in place, ID3v1 over the old one") << true << false << 50 << 0;
    QTest::newRow("in place, ID3v1 appended") << false << false << 100 << 0;
    // The most delicate row: 64 of the 128 bytes do reach the file before the write fails, so the
    // writer has to cut the file back to its old length.
    QTest::newRow("in place, half the ID3v1 block appended") << false << false << 100 << 64;
    // The copy runs into the limit midway. The original must be untouched and the unfinished copy
    // removed.
    QTest::newRow("copy of a larger tag") << true << true << 50 << 0;
}

void TagComponentWriteTest::fullDiskLeavesNoHalfWrittenFile()
{
    QFETCH(bool, id3v1);
    QFETCH(bool, outgrows);
    QFETCH(int, limitPercent);
    QFETCH(int, limitPlus);
    // A file size limit makes writes fail part-way, as a full disk does.
    const QString file = path("full.mp3");
    Audio big;
    big.frames = 400;
    Tags tags{"Old"};
    tags.id3v1 = id3v1;
    QVERIFY(writeMp3(file, tags, big));
    // Going over the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
    // write fails with EFBIG, whose text "File too large" contains the expected reason.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user may raise the soft
    // one again below.
    rlimit limited = old;
    limited.rlim_cur = rlim_t(QFileInfo(file).size() * limitPercent / 100 + limitPlus);
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
    // A file without an ID3v1 block gets one only when the policy asks for it.
    expectUnchangedAfterFailedWrite(file, "large", outgrows ? QString(8000, u'L') : QStringLiteral("New"),
                                    {WritePolicy::Id3v2::AsFile, WritePolicy::Id3v1::Always});
    // The limit applies to the whole process, so it is lifted before another test writes a file.
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &old) == 0);
    std::signal(SIGXFSZ, previousHandler);
}

void TagComponentWriteTest::linksAndPermissions()
{
    const QString target = path("target.mp3");
    const QString link = path("link.mp3");
    QVERIFY(writeMp3(target, Tags{"Old"}));
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(QFile::link(target, link));
    // Through the link, both in place and through a copy of a larger tag.
    for (const QString& title : {QStringLiteral("Through the link"), QString(8000, u'L')}) {
        // The first title fits the old tag, the second is too long for it. In the second case the
        // copy must replace the target; renamed over the path that was given, it would turn the
        // link into a regular file.
        TagComponent c;
        c.SetFile(link);
        c.setTitle(title);
        QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
        QVERIFY(QFileInfo(link).isSymLink());
        // Qt also reports the rights of the current user, who owns the file here, so the User bits
        // are expected beside the Owner bits.
        QCOMPARE(QFile::permissions(target) & 0x7777,
                 (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadUser | QFile::WriteUser) & 0x7777);
        TagComponent r;
        r.SetFile(target);
        QVERIFY(r.ReadTag());
        QCOMPARE(r.Title(), title);
    }

    // A rewrite would give a hard-linked file a new inode and leave the other name with
    // the old tag: a tag that outgrows its space is refused, one that fits is written
    // in place under both names.
    const QString second = path("second-name.mp3");
    // From here on the file has two names. The tag already has room for 8000 characters from the
    // loop above, so the refused title needs 20000 to outgrow it.
    QVERIFY(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()) == 0);
    expectUnchangedAfterFailedWrite(target, "hard link", QString(20000, u'M'));
    TagComponent c;
    c.SetFile(second);
    c.setTitle("Both names");
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    // Two links and one inode show that no copy was made. Reading through both names then has to
    // give the same new title.
    QCOMPARE(statOf(target).st_nlink, nlink_t(2));
    QCOMPARE(statOf(target).st_ino, statOf(second).st_ino);
    for (const QString& name : {target, second}) {
        TagComponent r;
        r.SetFile(name);
        QVERIFY(r.ReadTag());
        QCOMPARE(r.Title(), QStringLiteral("Both names"));
    }
}

void TagComponentWriteTest::fittingTagIsWrittenInPlace_data()
{
    QTest::addColumn<bool>("id3v1");
    QTest::newRow("ID3v1 overwritten") << true;
    QTest::newRow("ID3v1 appended") << false;
}

// Checks that a write in place leaves everything outside the tags alone: inode, hard link, owner,
// mode, extended attribute and the bytes between the two tags.
void TagComponentWriteTest::fittingTagIsWrittenInPlace()
{
    QFETCH(bool, id3v1);
    // User attributes need a file system that keeps them; the build folder's does.
    const QString folder = QStringLiteral(VARDEL_BIN_DIR "/../inplace-scratch");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/inplace.mp3";
    const QString second = folder + "/inplace-second.mp3";
    // This folder is outside the scratch folder and may hold files of an interrupted run; link()
    // fails if the new name exists.
    QFile::remove(second);
    const QByteArray frames = id3v2Tag(Frames{{"TIT2", textFrameBody("A long enough old title")}} + otherFrames(), 3, 600);
    QVERIFY(writeRaw(file, frames, Audio{}, id3v1 ? id3v1Tag(Tags{"Old"}) : QByteArray()));
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);
    QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()) == 0);
    const QByteArray name = QFile::encodeName(file);
    // The zero in the middle shows that the attribute is compared by length and not as a C string.
    const QByteArray rating("five \0 stars", 12);
    QVERIFY2(::setxattr(name.constData(), "user.rating", rating.constData(), size_t(rating.size()), 0) == 0,
             std::strerror(errno));
    const QByteArray before = readFile(file);
    // Taken after the link, mode and attribute are in place, so it describes the file exactly as
    // the writer finds it.
    const struct stat was = statOf(file);
    const qint64 oldTagSize = tagSizeOf(before);
    QCOMPARE(oldTagSize, qint64(frames.size()));

    TagComponent c;
    c.SetFile(file);
    // AsFile keeps the tag at ID3v2.3; Always makes the writer append a block in the row that has
    // none.
    c.setWritePolicy({WritePolicy::Id3v2::AsFile, WritePolicy::Id3v1::Always});
    c.setTitle("New");
    c.setYear("2026");
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));

    const QByteArray after = readFile(file);
    const struct stat now = statOf(file);
    QCOMPARE(now.st_ino, was.st_ino);
    QCOMPARE(now.st_nlink, nlink_t(2));
    QCOMPARE(now.st_uid, was.st_uid);
    QCOMPARE(now.st_gid, was.st_gid);
    QCOMPARE(now.st_mode, was.st_mode);
    char value[32] = {};
    const ssize_t got = ::getxattr(name.constData(), "user.rating", value, sizeof value);
    // getxattr returns -1 on failure. The lower bound of 0 turns that into an empty array and a
    // failed comparison instead of a negative length.
    QCOMPARE(QByteArray(value, int(std::max<ssize_t>(got, 0))), rating);
    // The tag keeps its size; everything between it and the ID3v1 block is untouched.
    QCOMPARE(tagSizeOf(after), oldTagSize);
    // The end of the audio, without the old block if there was one. A file of 10000 bytes with a
    // block gives 9872 and keeps its size; without one it gives 10000 and grows to 10128.
    const qsizetype oldEnd = before.size() - (id3v1 ? 128 : 0);
    QCOMPARE(after.size(), oldEnd + 128);
    QCOMPARE(after.mid(oldTagSize, oldEnd - oldTagSize), before.mid(oldTagSize, oldEnd - oldTagSize));
    QCOMPARE(lastTag(after), QStringLiteral("New"));
    const Frames kept = framesOf(after);
    for (const auto& frame : otherFrames())
        QVERIFY2(kept.contains(frame), frame.first.constData());
    // The other name leads to the same inode, so it must show the new bytes without having been
    // written itself.
    QCOMPARE(readFile(second), after);
    TagComponent r;
    r.SetFile(second);
    QVERIFY(r.ReadTag());
    QCOMPARE(r.Title(), QStringLiteral("New"));
    QCOMPARE(r.Year(), QStringLiteral("2026"));
    QFile::remove(second);
    QFile::remove(file);
}

void TagComponentWriteTest::outgrowingTagIsCopiedWithRoomForTheNext()
{
    const QString file = path("grows.mp3");
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("Short")}}), Audio{}, id3v1Tag(Tags{"Short"})));
    // An unusual mode that no default would produce, so finding it on the new file proves that it
    // was carried over.
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0604) == 0);
    const QByteArray before = readFile(file);
    const ino_t first = statOf(file).st_ino;

    TagComponent c;
    c.SetFile(file);
    // 300 characters do not fit the space of "Short", and the fixture adds no padding here, so the
    // file has to be copied.
    c.setTitle(QString(300, u'T'));
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    const QByteArray grown = readFile(file);
    QCOMPARE(audioRegion(grown), audioRegion(before));
    QCOMPARE(statOf(file).st_mode & 07777, mode_t(0604));
    const qint64 tagSize = tagSizeOf(grown);
    // The whole tag, header and padding included, is rounded to a multiple of 4096 bytes, with at
    // least 2048 of them free for later edits.
    QCOMPARE(tagSize % 4096, qint64(0));
    QVERIFY2(scanId3v2(grown).padding >= 2048, qPrintable(QString::number(scanId3v2(grown).padding)));
    // Written anew and renamed over the old file.
    const ino_t copied = statOf(file).st_ino;
    // The old file still exists while the copy is made, so the two cannot have the same inode.
    QVERIFY(copied != first);

    // The next edits fit the padding and stay in the same file.
    for (const QString& title : {QString(1500, u'U'), QStringLiteral("Small")}) {
        // A new component per edit, so the room is found from the file and not remembered. The
        // title of 1500 characters takes 1200 more than before, well within the 2048 bytes.
        // Afterwards "Small" must not shrink the tag again.
        TagComponent again;
        again.SetFile(file);
        again.setTitle(title);
        again.setTrack(7);
        QVERIFY2(again.WriteTag(), qPrintable(again.lastError()));
        QCOMPARE(statOf(file).st_ino, copied);
        const QByteArray after = readFile(file);
        QCOMPARE(tagSizeOf(after), tagSize);
        QCOMPARE(audioRegion(after), audioRegion(before));
        TagComponent r;
        r.SetFile(file);
        QVERIFY(r.ReadTag());
        QCOMPARE(r.Title(), title);
        QCOMPARE(r.Track(), 7);
    }
}

void TagComponentWriteTest::untouchedFramesKeepTheirStoredBytes_data()
{
    QTest::addColumn<bool>("toId3v23");
    QTest::newRow("ID3v2.4 kept") << false;
    QTest::newRow("converted to ID3v2.3") << true;
}

void TagComponentWriteTest::untouchedFramesKeepTheirStoredBytes()
{
    QFETCH(bool, toId3v23);
    // Latin-1 bytes in ID3v2.4 frames marked UTF-8, as some taggers left them: read as
    // UTF-8 they would turn into U+FFFD, and written back that way they would be lost.
    const QString file = path("latin1-in-utf8.mp3");
    // E9 is "é" in Latin-1 but the start of a three-byte sequence in UTF-8. The space after it, or
    // the end of the text, makes that sequence invalid.
    const QByteArray album("\3Beyonc\xe9 Caf\xe9", 13);
    // The string is split because an e directly after \xe9 would be read as a further hex digit.
    const QByteArray composer("\3Ren\xe9" "e", 6);
    const QByteArray comment("\3eng\0Caf\xe9 cr\xe8me", 15);
    // The 18 bytes skipped are the description part of picture(), which this longer one in Latin-1
    // replaces.
    const QByteArray cover = QByteArray("\3image/png\0\3Pochette \xe9t\xe9\0", 25) + picture().mid(18);
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", QByteArray("\3") + QStringLiteral("Très bien").toUtf8()},
                                     {"TALB", album}, {"TCOM", composer}, {"COMM", comment}, {"APIC", cover}},
                                    4, 200)));
    TagComponent c;
    c.SetFile(file);
    if (toId3v23)
        c.setWritePolicy({WritePolicy::Id3v2::Always23});
    // Reading first puts the decoded values into the component. The write must still not send them
    // back, as only the track was put.
    QVERIFY(c.ReadTag());
    c.setTrack(3);
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));

    const QByteArray after = readFile(file);
    const Frames frames = framesOf(after);
    for (const auto& kept : Frames{{"TALB", album}, {"TCOM", composer}, {"COMM", comment}, {"APIC", cover}})
        QVERIFY2(frames.contains(kept), kept.first.constData());
    // EF BF BD is U+FFFD in UTF-8, the sign that a broken byte was replaced. The search stops at
    // the end of the tag, because audio could contain these bytes by chance.
    QVERIFY(!after.left(tagSizeOf(after)).contains("\xEF\xBF\xBD"));
    QCOMPARE(int(after.at(3)), toId3v23 ? 3 : 4);
    // Valid UTF-8 is converted where the version changes, and kept where it does not.
    const QByteArray title = toId3v23 ? textFrameBody(QStringLiteral("Très bien"))
                                      : QByteArray("\3") + QStringLiteral("Très bien").toUtf8();
    // The title is the counterpart to the other frames: its UTF-8 is valid, so it has to follow
    // the version of the tag, while the broken frames are carried over as stored in both rows.
    QVERIFY(frames.contains(qMakePair(QByteArray("TIT2"), title)));
}

void TagComponentWriteTest::wholeId3v10CommentSurvivesANewTrack()
{
    // ID3v1.1 takes the last two of the 30 comment characters for the track; the new
    // ID3v2 tag carries the whole comment then.
    const QString file = path("v10.mp3");
    // Exactly 30 characters, which fills the ID3v1.0 field; one less would leave a zero or a space
    // and not test the overlap with the track.
    const QString comment = QStringLiteral("Thirty characters of comment!?");
    QCOMPARE(comment.size(), 30);
    QVERIFY(writeRaw(file, QByteArray(), Audio{}, id3v1Tag(Tags{"Title", "Artist", "", "1999", comment})));
    TagComponent c;
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    QCOMPARE(c.Comment(), comment);
    c.setTrack(7);
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    TagComponent r;
    r.SetFile(file);
    QVERIFY(r.ReadTag());
    QCOMPARE(r.Track(), 7);
    // ID3v1.1 has room for 28 characters beside a track, so the full text can come only from the
    // new ID3v2 tag.
    QCOMPARE(r.Comment(), comment);
    QCOMPARE(r.Title(), QStringLiteral("Title"));
}

void TagComponentWriteTest::fileStillBeingWrittenIsLeftAlone()
{
    // Another program keeps appending to the file (a download, a recording): a block
    // written at the end the writer read would land inside that program's data.
    const QString file = path("growing.mp3");
    const QByteArray name = QFile::encodeName(file);
    // Repeated because the outcome depends on how the two threads happen to interleave. Each round
    // starts with a newly written file.
    for (int trial = 0; trial < 8; ++trial) {
        QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("A title long enough")}}, 3, 500)));
        const QByteArray original = readFile(file);
        std::atomic<bool> stop = false;
        std::atomic<int> chunks = 0;
        // Filled by the thread and read here after join(), which is why it needs no lock. The two
        // atomics are used while both sides run.
        QByteArray appended;
        std::thread appender([&] {
            const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            // The letter changes with every chunk, so a block that lands between or over them can
            // be recognised when the file is compared.
            for (char c = 'a'; fd >= 0 && !stop; c = c == 'z' ? 'a' : char(c + 1)) {
                const QByteArray chunk(1000, c);
                if (::write(fd, chunk.constData(), size_t(chunk.size())) == chunk.size())
                    appended += chunk;
                ++chunks;
                ::usleep(1000);
            }
            if (fd >= 0)
                ::close(fd);
        });
        // Waits until two chunks have been attempted, so the other program is known to have the
        // file open when the writer starts.
        while (chunks < 2)
            std::this_thread::yield();
        TagChanges changes;
        changes.title = QStringLiteral("New");
        QString error;
        const bool written = writeTagChanges(file, changes, &error);
        // The thread is stopped and joined before the first check. A failing QVERIFY returns at
        // once, and destroying a thread that is still joinable would end the program.
        stop = true;
        appender.join();
        const QByteArray after = readFile(file);
        QVERIFY2(!written, "written while another program was still writing to the file");
        QVERIFY2(error.contains("open for writing"), qPrintable(error));
        // The old content must be untouched, and what follows must be exactly the chunks of the
        // other program, with no tag data between them.
        QCOMPARE(after.left(original.size()), original);
        QVERIFY(after.mid(original.size()) == appended);
    }
}

void TagComponentWriteTest::copyKeepsOwnerOrIsRefused_data()
{
    QTest::addColumn<bool>("asOrdinaryUser");
    QTest::newRow("the superuser keeps the owner") << false;
    QTest::newRow("an ordinary user may not give the file away") << true;
}

void TagComponentWriteTest::copyKeepsOwnerOrIsRefused()
{
    QFETCH(bool, asOrdinaryUser);
    // Giving a file to another user takes superuser rights, so an ordinary run cannot set up
    // either row.
    if (::geteuid() != 0)
        QSKIP("only the superuser can make a file that belongs to someone else");
    // A file of another owner that anyone may write, in a folder the writer owns.
    const QString folder = path("owned");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/theirs.mp3";
    QVERIFY(writeMp3(file, Tags{"Old"}));
    // In both rows the owner is someone other than the writer: user 1234 when the superuser
    // writes, and user 0 when user 65534 does.
    const uid_t owner = asOrdinaryUser ? 0 : 1234;
    QCOMPARE(::chown(QFile::encodeName(file).constData(), owner, owner), 0);
    // Anyone may write the file, so the refusal can come only from the owner that a copy would
    // lose.
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    if (asOrdinaryUser)
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
    std::optional<AsOrdinaryUser> user;
    if (asOrdinaryUser) {
        // The ordinary user can create the copy in its own folder, but it would belong to 65534
        // and could not be handed back to user 0. The writer must give up then and leave the file
        // as it was.
        user.emplace(env_.scratch());
        QVERIFY(user->active());
        expectUnchangedAfterFailedWrite(file, "owner", QString(8000, u'L'));
    } else {
        TagComponent c;
        c.SetFile(file);
        c.setTitle(QString(8000, u'L'));
        QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    }
    // Returns to the superuser before the file is inspected. Owner, group and mode must be the
    // same in both rows, whether the write went through or not.
    user.reset();
    const struct stat st = statOf(file);
    QCOMPARE(st.st_uid, owner);
    QCOMPARE(st.st_gid, gid_t(owner));
    QCOMPARE(st.st_mode & 07777, mode_t(0666));
}

void TagComponentWriteTest::staleCopiesOfOurOwnAreRemoved()
{
    // Copies left by a writer that was killed, one still held by a running writer, and
    // files that only look alike.
    const QString folder = path("stale");
    // A folder of its own, because the test compares the complete list of files at the end.
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + "/song.mp3";
    QVERIFY(writeMp3(file, Tags{"Old"}));
    for (const char* name : {".vardel-write-AbC123", ".vardel-write-xyz789", ".vardel-write-held00",
                             ".vardel-write-toolong1", "vardel-write-AbC123", ".vardel-write-ab"})
        QVERIFY(writeFile(folder + "/" + name, QByteArray(5000, 'x')));
    // Opened for writing as well, since a write lock requires it.
    const int held = ::open(QFile::encodeName(folder + "/.vardel-write-held00").constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(held >= 0);
    // Zero-initialised on purpose: a length of 0 covers the whole file, and locks of this kind
    // demand a process id of 0.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // The lock belongs to the open file description. An ordinary fcntl lock belongs to the process
    // and would not stand in the way of the writer, which runs in this same process.
    QCOMPARE(::fcntl(held, F_OFD_SETLK, &lock), 0);

    TagComponent c;
    c.SetFile(file);
    // Long enough to outgrow the old tag, so the write goes through a temporary copy in this
    // folder.
    c.setTitle(QString(8000, u'L'));
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    ::close(held);
    // The two names with a dot and six characters behind ".vardel-write-" are gone. The locked one
    // stays although its name matches, and so do those with two or eight characters or without the
    // dot. The writer's own copy must not appear either.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, QStringList({".vardel-write-ab", ".vardel-write-held00", ".vardel-write-toolong1", "song.mp3",
                                "vardel-write-AbC123"}));
}

QTEST_GUILESS_MAIN(TagComponentWriteTest)
#include "tag_component_write_test.moc"
