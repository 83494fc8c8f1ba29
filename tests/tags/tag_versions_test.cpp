/*
 * Checks what writeTagChanges does to lifelike tags in ID3v2.2, ID3v2.3 and ID3v2.4: which bytes
 * stay, which version and ID3v1 block come out under a WritePolicy, and what happens to the
 * modification time. The tests build a tag as raw bytes, put it before audio with writeRaw, and
 * after the write split the file again with framesOf, so stored frames are compared as well as the
 * values from readBack. Frame order in realisticTag matters: versionKeptByteForByte needs the
 * title first, and policyTable needs the date fourth. One more test saves and loads the policy
 * itself.
 */
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/id3v2_scan.h"
#include "tags/read_tag.h"
#include "tags/tag_writer.h"
#include "tags/write_policy.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace mp3fixture;
using Frames = QList<QPair<QByteArray, QByteArray>>;

namespace {

// Keeps the frames in scan order and with repeats, which a map would lose; versionKeptByteForByte
// compares them by position.
Frames framesOf(const QByteArray& bytes)
{
    Frames frames;
    for (const Id3v2RawFrame& f : scanId3v2(bytes).frames)
        frames.append({f.id, f.data});
    return frames;
}

// Four JPEG start bytes and then a fixed pattern, not a picture that decodes. The cast to char
// wraps the product, so i = 20 gives 260 - 256 = 4. Each call returns the same bytes, which lets
// policyTable compare against a fresh one.
QByteArray jpeg(int size = 2000)
{
    QByteArray data("\xFF\xD8\xFF\xE0", 4);
    for (int i = 0; data.size() < size; ++i)
        data.append(char(i * 13));
    return data;
}

// Encoding byte 3 marks UTF-8, which ID3v2 text frames know from version 2.4 on.
QByteArray utf8Text(const QString& text) { return QByteArray("\3") + text.toUtf8(); }

// A tag of `version` with the frames a real file carries: texts, a comment, a picture,
// private and user data (ID3v2.2 has no private frames).
QByteArray realisticTag(int version, int padding)
{
    // ID3v2.2 has three-letter frame names, and its PIC names the format as JPG where APIC has a
    // MIME type. Lengths are written out because the bodies contain zero bytes: encoding, format,
    // picture type and empty description make 1 + 3 + 1 + 1 = 6 before the picture data.
    if (version == 2)
        return id3v2Tag({{"TT2", textFrameBody("Old title")},
                         {"TP1", textFrameBody("Artist")},
                         {"TAL", textFrameBody("Album")},
                         {"TYE", textFrameBody("1999")},
                         {"COM", commentFrameBody("", "A comment")},
                         {"PIC", QByteArray("\0JPG\3\0", 6) + jpeg()},
                         {"TXX", QByteArray("\0MOOD\0calm", 10)}},
                        2, padding);
    // ID3v2.4 keeps the whole date in TDRC, while ID3v2.3 has the year in TYER. Either one stands
    // at index 3, which policyTable relies on when it swaps the date.
    const QByteArray date = version == 4 ? QByteArray("TDRC") : QByteArray("TYER");
    return id3v2Tag({{"TIT2", version == 4 ? utf8Text(QStringLiteral("Öld title")) : textFrameBody("Old title")},
                     {"TPE1", textFrameBody("Artist")},
                     {"TALB", textFrameBody(QStringLiteral("Album ☃"))},
                     {date, textFrameBody("1999")},
                     {"COMM", commentFrameBody("", "A comment")},
                     {"APIC", QByteArray("\0image/jpeg\0\3\0", 14) + jpeg()},
                     {"PRIV", QByteArray("WM/Provider\0\x01\x02\xFF\x00", 16)},
                     {"TXXX", QByteArray("\0MOOD\0calm", 10)}},
                    version, padding);
}

struct stat statOf(const QString& file)
{
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return st;
}

// Seconds and nanoseconds in one number, so that a time kept only to the second counts as changed.
// The time ageFile sets becomes 1000000000123456789, which fits in 64 bits.
qint64 mtimeNs(const QString& file)
{
    const struct stat st = statOf(file);
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Sets the file's modification time well into the past, so that a write shows.
void ageFile(const QString& file)
{
    // The first entry is the access time, the second the modification time. Its uneven nanoseconds
    // would be lost, and the loss noticed, if a write put the time back too coarsely.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 123456789}};
    ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0);
}

TagInfo readBack(const QString& file)
{
    TagInfo info;
    QString error;
    readTagValues(file, info, &error);
    return info;
}

} // namespace

class TagVersionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void versionKeptByteForByte_data();
    void versionKeptByteForByte();
    void policyTable_data();
    void policyTable();
    void droppedId3v1KeepsItsValues();
    void moreFieldsReadAndWritten_data();
    void moreFieldsReadAndWritten();
    void modificationTime_data();
    void modificationTime();
    void policySetting();
    void datesAndArtistListsAcrossVersions_data();
    void datesAndArtistListsAcrossVersions();

private:
    TestEnvironment env_;
    QString path(const QString& name) const { return QDir(env_.scratch()).filePath(name); }
};

void TagVersionsTest::versionKeptByteForByte_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("id3v1");
    for (int version : {2, 3, 4}) {
        for (bool v1 : {false, true})
            QTest::addRow("ID3v2.%d%s", version, v1 ? " and ID3v1" : "") << version << v1;
    }
}

void TagVersionsTest::versionKeptByteForByte()
{
    QFETCH(int, version);
    QFETCH(bool, id3v1);
    const QString file = path("kept.mp3");
    // 300 bytes of padding leave room for the new title in any of the encodings, so the file can
    // keep its size and the audio its place.
    const QByteArray tag = realisticTag(version, 300);
    QVERIFY(writeRaw(file, tag, Audio{}, id3v1 ? id3v1Tag(Tags{"Old title", "Artist", "Album", "1999", "A comment"}, 17)
                                                : QByteArray()));
    ageFile(file);
    const QByteArray original = readFile(file);
    const qint64 originalTime = mtimeNs(file);

    // A write that changes nothing leaves every byte, and the time.
    QString error;
    QVERIFY2(writeTagChanges(file, TagChanges{}, &error), qPrintable(error));
    QCOMPARE(readFile(file), original);
    QCOMPARE(mtimeNs(file), originalTime);

    // One field: only its frame (and the ID3v1 title) differs.
    TagChanges changes;
    changes.title = QStringLiteral("Néw title");
    QVERIFY2(writeTagChanges(file, changes, &error), qPrintable(error));
    const QByteArray after = readFile(file);
    QCOMPARE(after.size(), original.size());
    QCOMPARE(after.at(3), char(version));
    QCOMPARE(audioRegion(after), audioRegion(original));
    const Frames before = framesOf(original);
    const Frames now = framesOf(after);
    QCOMPARE(now.size(), before.size());
    // Only the title, at index 0, may have new contents. For the others name and bytes are
    // compared together, including the picture and the private data.
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (i == 0)
            QCOMPARE(now.at(i).first, before.at(i).first);
        else
            QCOMPARE(now.at(i), before.at(i));
    }
    const QByteArray expectedTitle = version == 4 ? utf8Text(QStringLiteral("Néw title")) : textFrameBody(QStringLiteral("Néw title"));
    QCOMPARE(now.at(0).second, expectedTitle);
    if (id3v1) {
        const QByteArray oldBlock = original.right(128);
        QByteArray expected = oldBlock;
        // The ID3v1 title is a fixed field of 30 bytes behind the 3 letters TAG, here in Latin-1:
        // 9 characters and 21 zero bytes. The rest of the 128 bytes has to stay as it was.
        expected.replace(3, 30, QByteArray("N\xe9w title").leftJustified(30, '\0'));
        QCOMPARE(after.right(128), expected);
    }
    QCOMPARE(readBack(file).title, QStringLiteral("Néw title"));
}

void TagVersionsTest::policyTable_data()
{
    QTest::addColumn<int>("version");      // 0: no ID3v2 tag
    QTest::addColumn<bool>("id3v1");
    QTest::addColumn<int>("policyV2");     // WritePolicy::Id3v2
    QTest::addColumn<int>("policyV1");     // WritePolicy::Id3v1
    QTest::addColumn<int>("expectedVersion");
    QTest::addColumn<bool>("expectedV1");
    using V2 = WritePolicy::Id3v2;
    using V1 = WritePolicy::Id3v1;
    // Without an ID3v2 tag there is no version to keep, so AsFile makes an ID3v2.3 tag. It does
    // not add an ID3v1 block to a file that had none.
    QTest::newRow("no tag, as the file") << 0 << false << int(V2::AsFile) << int(V1::AsFile) << 3 << false;
    QTest::newRow("ID3v1 only, as the file") << 0 << true << int(V2::AsFile) << int(V1::AsFile) << 3 << true;
    QTest::newRow("2.3 to 2.4") << 3 << false << int(V2::Always24) << int(V1::AsFile) << 4 << false;
    QTest::newRow("2.4 to 2.3") << 4 << true << int(V2::Always23) << int(V1::AsFile) << 3 << true;
    QTest::newRow("2.2 to 2.4") << 2 << false << int(V2::Always24) << int(V1::AsFile) << 4 << false;
    QTest::newRow("2.2 to 2.3") << 2 << false << int(V2::Always23) << int(V1::AsFile) << 3 << false;
    QTest::newRow("2.4 kept, ID3v1 always") << 4 << false << int(V2::AsFile) << int(V1::Always) << 4 << true;
    QTest::newRow("2.3 kept, ID3v1 never") << 3 << true << int(V2::AsFile) << int(V1::Never) << 3 << false;
    QTest::newRow("new tag as 2.4, ID3v1 always") << 0 << false << int(V2::Always24) << int(V1::Always) << 4 << true;
}

void TagVersionsTest::policyTable()
{
    QFETCH(int, version);
    QFETCH(bool, id3v1);
    QFETCH(int, policyV2);
    QFETCH(int, policyV1);
    QFETCH(int, expectedVersion);
    QFETCH(bool, expectedV1);
    const QString file = path("policy.mp3");
    QByteArray tag;
    if (version == 3 || version == 2)
        tag = realisticTag(version, 100);
    if (version == 3)  // a full ID3v2.3 date, which ID3v2.4 holds in one frame
        tag = id3v2Tag(framesOf(tag) + Frames{{"TDAT", textFrameBody("1210")}, {"TIME", textFrameBody("0830")}}, 3, 100);
    // mid(0, 3) and mid(4) leave out index 3, the TDRC with only the year, and the full date goes
    // in its place. The order of the other frames stays.
    if (version == 4)
        tag = id3v2Tag(framesOf(realisticTag(4, 0)).mid(0, 3) + Frames{{"TDRC", textFrameBody("1999-10-12T08:30")}}
                           + framesOf(realisticTag(4, 0)).mid(4),
                       4, 100);
    QVERIFY(writeRaw(file, tag, Audio{}, id3v1 ? id3v1Tag(Tags{"V1 title", "V1 artist", "", "1999"}) : QByteArray()));
    const QByteArray original = readFile(file);

    TagChanges changes;
    changes.artist = QStringLiteral("Ärtist ☃");
    changes.policy.id3v2 = WritePolicy::Id3v2(policyV2);
    changes.policy.id3v1 = WritePolicy::Id3v1(policyV1);
    QString error;
    QVERIFY2(writeTagChanges(file, changes, &error), qPrintable(error));
    const QByteArray after = readFile(file);
    const Id3v2Scan scan = scanId3v2(after);
    QVERIFY(scan.present);
    QVERIFY2(scan.damage.isEmpty(), qPrintable(scan.damage.join(' ')));
    QCOMPARE(scan.major, expectedVersion);
    const bool hasV1 = after.size() >= 128 && after.right(128).startsWith("TAG");
    QCOMPARE(hasV1, expectedV1);
    QCOMPARE(audioRegion(after), audioRegion(original));

    const Frames frames = framesOf(after);
    // The changed frame in the version's own encoding: UTF-8 in ID3v2.4.
    const QByteArray artistId = "TPE1";
    const QByteArray expectedArtist = expectedVersion == 4 ? utf8Text(QStringLiteral("Ärtist ☃"))
                                                           : textFrameBody(QStringLiteral("Ärtist ☃"));
    QVERIFY2(frames.contains(qMakePair(artistId, expectedArtist)), "the new artist frame");
    for (const auto& f : frames) {
        // ID3v2.3 knows only encodings 0 and 1, Latin-1 and UTF-16 with a byte order mark. The
        // UTF-8 title of the row that goes from 2.4 to 2.3 must therefore be converted, not just
        // moved over.
        if (expectedVersion == 3 && f.first.startsWith('T'))
            QVERIFY2(uchar(f.second.at(0)) < 2 || f.first == "TXXX", f.first.constData());
    }
    if (version == 3 || version == 2) {
        // Picture type 3 is the front cover. For ID3v2.2 this also shows that the JPG of the PIC
        // frame comes back as image/jpeg, whether the tag became 2.3 or 2.4.
        const Picture cover{3, "image/jpeg", QString(), jpeg()};
        QCOMPARE(readPictures(file), QList<Picture>{cover});
    }
    // Dates follow the version: one TDRC in ID3v2.4, TYER with TDAT and TIME in ID3v2.3.
    if (version == 3 && expectedVersion == 4) {
        // 1999 from TYER, 12 October from TDAT 1210, which puts the day before the month, and
        // 08:30 from TIME join into one date.
        QVERIFY(frames.contains(qMakePair(QByteArray("TDRC"), utf8Text("1999-10-12T08:30"))));
        for (const auto& f : frames)
            QVERIFY2(f.first != "TYER" && f.first != "TDAT" && f.first != "TIME", f.first.constData());
    }
    if (version == 4 && expectedVersion == 3) {
        // The single TDRC 1999-10-12T08:30 has to come apart into three frames, with month and day
        // changing places.
        QVERIFY(frames.contains(qMakePair(QByteArray("TYER"), textFrameBody("1999"))));
        QVERIFY(frames.contains(qMakePair(QByteArray("TDAT"), textFrameBody("1210"))));
        QVERIFY(frames.contains(qMakePair(QByteArray("TIME"), textFrameBody("0830"))));
    }
    const TagInfo info = readBack(file);
    QCOMPARE(info.artist, QStringLiteral("Ärtist ☃"));
    // Rows that start without an ID3v2 tag have no album to compare, and one of them has no year.
    // The year reads as 1999 even where the tag holds a full date.
    if (version > 0) {
        QCOMPARE(info.year, QStringLiteral("1999"));
        QCOMPARE(info.album, version == 2 ? QStringLiteral("Album") : QStringLiteral("Album ☃"));
    }
}

void TagVersionsTest::droppedId3v1KeepsItsValues()
{
    // A file whose values only its ID3v1 block holds keeps them when the block goes.
    const QString file = path("v1only.mp3");
    QVERIFY(writeRaw(file, QByteArray(), Audio{}, id3v1Tag(Tags{"V1 title", "V1 artist", "V1 album", "1987", "note", "", 4}, 17)));
    TagChanges changes;
    // One value changes while the block goes: the new year must win over the 1987 in the block,
    // and the other six fields have to move into the ID3v2 tag without being set. The genre,
    // number 17 in the block, comes back as Rock.
    changes.year = QStringLiteral("1988");
    changes.policy.id3v1 = WritePolicy::Id3v1::Never;
    QString error;
    QVERIFY2(writeTagChanges(file, changes, &error), qPrintable(error));
    const QByteArray after = readFile(file);
    QVERIFY(!after.right(128).startsWith("TAG"));
    const TagInfo info = readBack(file);
    QCOMPARE(info.title, QStringLiteral("V1 title"));
    QCOMPARE(info.artist, QStringLiteral("V1 artist"));
    QCOMPARE(info.album, QStringLiteral("V1 album"));
    QCOMPARE(info.year, QStringLiteral("1988"));
    QCOMPARE(info.comment, QStringLiteral("note"));
    QCOMPARE(info.track, QStringLiteral("4"));
    QCOMPARE(info.genre, QStringLiteral("Rock"));
}

void TagVersionsTest::moreFieldsReadAndWritten_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("ID3v2.2") << 2;
    QTest::newRow("ID3v2.3") << 3;
    QTest::newRow("ID3v2.4") << 4;
}

void TagVersionsTest::moreFieldsReadAndWritten()
{
    QFETCH(int, version);
    const QString file = path("fields.mp3");
    const bool v22 = version == 2;
    QVERIFY(writeRaw(file, id3v2Tag({{v22 ? "TT2" : "TIT2", textFrameBody("Song")},
                                     {v22 ? "TP2" : "TPE2", textFrameBody("Various")},
                                     {v22 ? "TCM" : "TCOM", textFrameBody(QStringLiteral("Dvořák"))},
                                     {v22 ? "TPA" : "TPOS", textFrameBody("1/2")},
                                     {v22 ? "TRK" : "TRCK", textFrameBody("5/14")}},
                                    version, 200)));
    TagInfo info = readBack(file);
    QCOMPARE(info.albumArtist, QStringLiteral("Various"));
    QCOMPARE(info.composer, QStringLiteral("Dvořák"));
    QCOMPARE(info.disc, QStringLiteral("1/2"));
    QCOMPARE(info.trackText, QStringLiteral("5/14"));
    // The panel's read, with the playing time, gives the same.
    TagInfo panel;
    QVERIFY(readTagInfo(file, panel));
    QCOMPARE((QStringList{panel.albumArtist, panel.composer, panel.disc}),
             (QStringList{info.albumArtist, info.composer, info.disc}));

    TagChanges changes;
    changes.albumArtist = QStringLiteral("Ensemble");
    // A field set to an empty string is removed, and one that is never set stays: title is not set
    // and must still read "Song".
    changes.composer = QString();          // removed
    changes.disc = QStringLiteral("2/2");
    changes.track = 9;                     // the whole text below wins
    changes.trackText = QStringLiteral("6/14");
    QString error;
    QVERIFY2(writeTagChanges(file, changes, &error), qPrintable(error));
    const QByteArray after = readFile(file);
    QCOMPARE(int(after.at(3)), version);
    const Frames frames = framesOf(after);
    const QByteArray composerId = v22 ? "TCM" : "TCOM";
    // An empty composer frame could read back as an empty string too, so the frames themselves are
    // searched.
    for (const auto& f : frames)
        QVERIFY(f.first != composerId);
    info = readBack(file);
    QCOMPARE(info.title, QStringLiteral("Song"));
    QCOMPARE(info.albumArtist, QStringLiteral("Ensemble"));
    QCOMPARE(info.composer, QString());
    QCOMPARE(info.disc, QStringLiteral("2/2"));
    QCOMPARE(info.trackText, QStringLiteral("6/14"));
    QCOMPARE(info.track, QStringLiteral("6"));

    // Fields a tag lacks go in; "" removes them again.
    TagChanges more;
    more.composer = QStringLiteral("Smetana");
    more.disc = QString();
    QVERIFY2(writeTagChanges(file, more, &error), qPrintable(error));
    info = readBack(file);
    QCOMPARE(info.composer, QStringLiteral("Smetana"));
    QCOMPARE(info.disc, QString());
    QCOMPARE(info.albumArtist, QStringLiteral("Ensemble"));
}

void TagVersionsTest::modificationTime_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("grows");
    QTest::newRow("kept, in place") << true << false;
    QTest::newRow("kept, through a copy") << true << true;
    QTest::newRow("not kept") << false << false;
}

void TagVersionsTest::modificationTime()
{
    QFETCH(bool, keep);
    QFETCH(bool, grows);
    const QString file = path("time.mp3");
    QVERIFY(writeRaw(file, realisticTag(3, 200)));
    ageFile(file);
    const qint64 before = mtimeNs(file);
    const ino_t inode = statOf(file).st_ino;
    TagChanges changes;
    // 5000 letters exceed the 200 bytes of padding, so the file goes through a copy and gets a new
    // inode; "New" fits and keeps the old one.
    changes.title = grows ? QString(5000, u'T') : QStringLiteral("New");
    changes.policy.keepModificationTime = keep;
    const QByteArray original = readFile(file);
    TagBytes old;
    QString error;
    QVERIFY2(writeTagChanges(file, changes, &error, nullptr, {}, &old), qPrintable(error));
    QCOMPARE(statOf(file).st_ino != inode, grows);
    QCOMPARE(readBack(file).title, *changes.title);
    QCOMPARE(mtimeNs(file) == before, keep);

    // Undo under the same setting.
    ageFile(file);
    const qint64 written = mtimeNs(file);
    QVERIFY2(restoreTagBytes(file, old, &error, {}, keep), qPrintable(error));
    QCOMPARE(readFile(file), original);
    QCOMPARE(mtimeNs(file) == written, keep);
}

void TagVersionsTest::policySetting()
{
    // Nothing may have been saved before this point, since the first load has to give the
    // defaults.
    QCOMPARE(loadWritePolicy(), WritePolicy{});
    WritePolicy p;
    p.id3v2 = WritePolicy::Id3v2::Always24;
    p.id3v1 = WritePolicy::Id3v1::Never;
    p.keepModificationTime = true;
    saveWritePolicy(p);
    QCOMPARE(loadWritePolicy(), p);
    // Saving the defaults must overwrite the values stored above, not leave them standing.
    saveWritePolicy(WritePolicy{});
    QCOMPARE(loadWritePolicy(), WritePolicy{});
}

// A new year keeps the month, day and time of an ID3v2.4 date, in ID3v2.4 and written as
// ID3v2.3; several artists of an ID3v2.4 frame written as ID3v2.3 are one "/" list, the
// way ID3v2.3 readers show them all.
void TagVersionsTest::datesAndArtistListsAcrossVersions_data()
{
    QTest::addColumn<Frames>("frames");
    QTest::addColumn<int>("policyV2");
    QTest::addColumn<QString>("year");         // "" leaves the year alone (the title changes)
    QTest::addColumn<Frames>("expected");       // frames the new tag holds, as written
    const int asFile = int(WritePolicy::Id3v2::AsFile), always23 = int(WritePolicy::Id3v2::Always23);
    // Only the year part changes: 2001-05-03 becomes 2002-05-03. The rewritten frame is expected
    // in UTF-8, as for other changed texts in ID3v2.4.
    QTest::newRow("v2.4 date, new year") << Frames{{"TDRC", textFrameBody("2001-05-03")}} << asFile << "2002"
                                         << Frames{{"TDRC", utf8Text("2002-05-03")}};
    // One frame becomes three. TDAT puts the day before the month, so 3 May is 0305, and only TYER
    // takes the new year.
    QTest::newRow("v2.4 date and time as v2.3, new year")
        << Frames{{"TDRC", textFrameBody("2001-05-03T08:30")}} << always23 << "2002"
        << Frames{{"TYER", textFrameBody("2002")}, {"TDAT", textFrameBody("0305")}, {"TIME", textFrameBody("0830")}};
    QTest::newRow("v2.4 year alone, new year") << Frames{{"TDRC", textFrameBody("2001")}} << asFile << "2002"
                                               << Frames{{"TDRC", utf8Text("2002")}};
    // The literal is split after the encoding byte because the hex escape would otherwise take the
    // A as another digit. The 5 bytes are the encoding, A, a zero, B and a zero; the closing zero
    // ends the second artist and must not add an empty third one, as in "A/B/".
    QTest::newRow("two artists in UTF-8 as v2.3")
        << Frames{{"TPE1", QByteArray("\x03" "A\0B\0", 5)}} << always23 << ""
        << Frames{{"TPE1", textFrameBody("A/B")}};
    QTest::newRow("two composers in Latin-1 as v2.3")
        << Frames{{"TCOM", QByteArray("\0Bach\0Liszt", 11)}} << always23 << ""
        << Frames{{"TCOM", textFrameBody("Bach/Liszt")}};
    // The slash belongs to the name here, so there is nothing to join and the text comes through
    // unchanged.
    QTest::newRow("one artist as v2.3 stays") << Frames{{"TPE1", QByteArray("\x03" "AC/DC", 6)}} << always23 << ""
                                              << Frames{{"TPE1", textFrameBody("AC/DC")}};
}

void TagVersionsTest::datesAndArtistListsAcrossVersions()
{
    QFETCH(Frames, frames);
    QFETCH(int, policyV2);
    QFETCH(QString, year);
    QFETCH(Frames, expected);
    const QString file = path("dates.mp3");
    QVERIFY(writeRaw(file, id3v2Tag(Frames{{"TIT2", textFrameBody("Song")}} + frames, 4, 64)));
    TagChanges changes;
    // Rows without a year are about artists or composers. Changing the title gives the write
    // something to do, and the frame under test has to be converted although no change names it.
    if (year.isEmpty())
        changes.title = QStringLiteral("Other song");
    else
        changes.year = year;
    changes.policy.id3v2 = WritePolicy::Id3v2(policyV2);
    QString error;
    QVERIFY2(writeTagChanges(file, changes, &error), qPrintable(error));
    const Frames after = framesOf(readFile(file));
    // The tag also holds the title, so the expected frames are looked up one by one and not
    // compared as a whole list. On failure the message shows the missing frame's body in hex.
    for (const auto& frame : expected)
        QVERIFY2(after.contains(frame), (frame.first + ": " + frame.second.toHex(' ')).constData());
    // readBack gives only the year, also where month, day and time were kept beside it.
    if (!year.isEmpty())
        QCOMPARE(readBack(file).year, year);
}

QTEST_GUILESS_MAIN(TagVersionsTest)
#include "tag_versions_test.moc"
