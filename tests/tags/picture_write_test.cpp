/*
 * Writes pictures into small MP3 files built in the scratch folder, then checks the result twice:
 * as decoded pictures through readPictures and as raw bytes through framesOf, audioRegion and
 * whole-file comparison. The builders make repeatable JPEG and PNG data, and writePictures turns a
 * list of edits into one write. When a TagBytes is passed along, that write fills it with what
 * restoreTagBytes later needs to undo the change. The test functions share one scratch folder, so
 * each uses its own file name and writes its file afresh before editing.
 */
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/id3v2_scan.h"
#include "tags/picture.h"
#include "tags/tag_writer.h"

#include <QDir>
#include <QTest>

using namespace mp3fixture;
using Frames = QList<QPair<QByteArray, QByteArray>>;

namespace {

Frames framesOf(const QByteArray& bytes)
{
    Frames frames;
    for (const Id3v2RawFrame& f : scanId3v2(bytes).frames)
        frames.append({f.id, f.data});
    return frames;
}

// Repeatable filler behind a JPEG signature. The i >> 8 term shifts the pattern every 256 bytes,
// so a block lost or moved inside a large picture shows up in a comparison. jpeg(100, 5) is the 4
// signature bytes and 96 more: 0, 5, 10 and so on. A size below 4 still gives the whole signature.
QByteArray jpeg(int size, int seed)
{
    QByteArray data("\xFF\xD8\xFF\xE0", 4);
    for (int i = 0; data.size() < size; ++i)
        data.append(char(i * seed + (i >> 8)));
    return data;
}

// The 8-byte PNG signature, then bytes counting down from 255. The pattern repeats after 256
// bytes.
QByteArray png(int size)
{
    QByteArray data("\x89PNG\r\n\x1A\n", 8);
    for (int i = 0; data.size() < size; ++i)
        data.append(char(255 - i));
    return data;
}

Picture picture(int type, const QByteArray& data, const QString& description = {})
{
    // The MIME type is derived from the data, so an expected picture matches one read back only if
    // the reader reports the same type for those bytes.
    return Picture{type, pictureMimeOf(data), description, data};
}

PictureEdit put(const Picture& p) { return PictureEdit{PictureEdit::Kind::Put, p}; }
// A removal names its target by type alone; the MIME type, description and data stay empty.
PictureEdit removeType(int type) { return PictureEdit{PictureEdit::Kind::Remove, Picture{type, {}, {}, {}}}; }

bool writePictures(const QString& file, const QList<PictureEdit>& edits, TagBytes* before = nullptr,
                   QString* error = nullptr)
{
    TagChanges changes;
    changes.pictures = edits;
    QString ignored;
    // A caller that passes no error string still gets a valid one handed on to writeTagChanges.
    return writeTagChanges(file, changes, error ? error : &ignored, nullptr, {}, before);
}

} // namespace

class PictureWriteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void putReplaceAndRemove_data();
    void putReplaceAndRemove();
    void undoPutsBackEveryByte();
    void otherDataIsRefused();
    void compressedPictureIsRead();
    void frontCoverOfAFile();

private:
    TestEnvironment env_;
    QString path(const QString& name) const { return QDir(env_.scratch()).filePath(name); }
};

void PictureWriteTest::putReplaceAndRemove_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("ID3v2.2") << 2;
    QTest::newRow("ID3v2.3") << 3;
    QTest::newRow("ID3v2.4") << 4;
}

void PictureWriteTest::putReplaceAndRemove()
{
    QFETCH(int, version);
    const QString file = path("art.mp3");
    const bool v22 = version == 2;
    // A file with an artist picture and a lyrics frame, both to be kept as they are.
    const QByteArray artist = jpeg(3000, 7);
    // The explicit lengths keep the embedded zero bytes, at which a plain C string would end. The
    // literal is split after \x08 because B and a are hex digits and would be read as part of the
    // escape. ID3v2.2 names the format in three letters, 1 + 3 + 1 + 5 = 10 bytes before the
    // image; later versions hold a MIME type, 1 + 10 + 1 + 1 + 5 = 18.
    const QByteArray artistFrame = v22 ? QByteArray("\0JPG\x08" "Band\0", 10) + artist
                                       : QByteArray("\0image/jpeg\0\x08" "Band\0", 18) + artist;
    const QByteArray lyrics = QByteArray("\0engVerse\0la la la", 18);
    // With only 100 bytes of padding, the 40000-byte cover put below cannot fit in the tag, so the
    // audio has to move and still come out unchanged.
    QVERIFY(writeRaw(file, id3v2Tag({{v22 ? "TT2" : "TIT2", textFrameBody("Song")},
                                     {v22 ? "PIC" : "APIC", artistFrame},
                                     {v22 ? "ULT" : "USLT", lyrics}},
                                    version, 100),
                     Audio{}, id3v1Tag(Tags{"Song"})));
    const QByteArray original = readFile(file);
    const Picture band = picture(8, artist, "Band");
    QCOMPARE(readPictures(file), QList<Picture>{band});

    // Two pictures put at once, the second of one type after the first: the last wins.
    const Picture front = picture(3, jpeg(40000, 3), QStringLiteral("Fröntcover ☃"));
    const Picture back = picture(4, png(5000));
    QVERIFY(writePictures(file, {put(picture(3, jpeg(100, 5))), put(back), put(front)}));
    QByteArray after = readFile(file);
    // Byte 3 of the file is the major version in the ID3v2 header; an edit must not convert the
    // tag.
    QCOMPARE(int(after.at(3)), version);
    QCOMPARE(audioRegion(after), audioRegion(original));
    QCOMPARE(after.right(128), original.right(128));
    // The new pictures follow the kept one. The front cover comes after the back cover, so the
    // earlier put of type 3 reserves no place for it. The inner parentheses keep the commas from
    // splitting the macro's arguments.
    QCOMPARE(readPictures(file), (QList<Picture>{band, back, front}));
    Frames frames = framesOf(after);
    QCOMPARE(frames.at(1), qMakePair(QByteArray(v22 ? "PIC" : "APIC"), artistFrame));
    QCOMPARE(frames.at(2), qMakePair(QByteArray(v22 ? "ULT" : "USLT"), lyrics));

    // Replaced where it stood; the others stay byte for byte.
    const Picture newFront = picture(3, png(7000), "Cover");
    QVERIFY(writePictures(file, {put(newFront)}));
    QCOMPARE(readPictures(file), (QList<Picture>{band, back, newFront}));
    after = readFile(file);
    // Frames 0 to 3 are title, artist picture, lyrics and back cover. Frame 4 is the front cover,
    // the one that may differ.
    QCOMPARE(framesOf(after).mid(0, 4), frames.mid(0, 4));

    // Removed: every picture of the type, nothing else.
    QVERIFY(writePictures(file, {removeType(3), removeType(4), removeType(12)}));
    QCOMPARE(readPictures(file), QList<Picture>{band});
    after = readFile(file);
    QCOMPARE(framesOf(after), framesOf(original));
    QCOMPARE(audioRegion(after), audioRegion(original));
}

void PictureWriteTest::undoPutsBackEveryByte()
{
    const QString file = path("undo.mp3");
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("Song")},
                                     {"APIC", QByteArray("\0image/png\0\3\0", 13) + png(2000)}},
                                    3, 50)));
    const QByteArray original = readFile(file);

    // Grown through a copy, then put back.
    TagBytes before;
    // 300 KB against 50 bytes of padding forces the file to grow.
    QVERIFY(writePictures(file, {put(picture(4, jpeg(300 * 1024, 11)))}, &before));
    QCOMPARE(readPictures(file).size(), 2);
    QString error;
    QVERIFY2(restoreTagBytes(file, before, &error), qPrintable(error));
    QCOMPARE(readFile(file), original);

    // Removed in place, then put back.
    QVERIFY(writePictures(file, {removeType(3)}, &before));
    QCOMPARE(readPictures(file), QList<Picture>{});
    // An equal size shows that the room of the removed frame stays inside the tag and the audio is
    // not moved.
    QCOMPARE(readFile(file).size(), original.size());
    QVERIFY2(restoreTagBytes(file, before, &error), qPrintable(error));
    QCOMPARE(readFile(file), original);
}

void PictureWriteTest::otherDataIsRefused()
{
    const QString file = path("gif.mp3");
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("Song")}}, 3, 50)));
    const QByteArray original = readFile(file);
    QString error;
    // Built by hand, not through picture(), so that the MIME type and the data both say GIF.
    QVERIFY(!writePictures(file, {put(Picture{3, "image/gif", {}, QByteArray("GIF89a....")})}, nullptr, &error));
    QVERIFY2(error.contains("JPEG"), qPrintable(error));
    // The data is a valid JPEG here, so the type is what gets refused: ID3v2 defines picture types
    // 0 to 20.
    QVERIFY(!writePictures(file, {put(picture(21, jpeg(100, 1)))}, nullptr, &error));
    QCOMPARE(readFile(file), original);
}

void PictureWriteTest::compressedPictureIsRead()
{
    // An ID3v2.3 frame packed with zlib: the unpacked size, then the deflate stream
    // (as qCompress lays them out).
    const QString file = path("packed.mp3");
    const QByteArray content = QByteArray("\0image/jpeg\0\3\0", 14) + jpeg(5000, 9);
    QByteArray tag = id3v2Tag({{"APIC", qCompress(content)}, {"TIT2", textFrameBody("Song")}}, 3, 20);
    // The tag header takes bytes 0 to 9 and the first frame's header 10 to 19: four of id, four of
    // size, two of flags. The index holds only while APIC is the first frame.
    tag[19] = char(0x80);  // the first frame's compression flag
    QVERIFY(writeRaw(file, tag));
    QCOMPARE(readPictures(file), QList<Picture>{picture(3, jpeg(5000, 9))});
    // Replaced like any other.
    QVERIFY(writePictures(file, {put(picture(3, png(100)))}));
    QCOMPARE(readPictures(file), QList<Picture>{picture(3, png(100))});
}

void PictureWriteTest::frontCoverOfAFile()
{
    const QString file = path("cover.mp3");
    // The byte after the MIME type's terminator is the picture type: 0 here, 4 and 3 in the next
    // two. The zero after it is an empty description.
    const QByteArray other = QByteArray("\0image/png\0\0\0", 13) + png(600);
    const QByteArray back = QByteArray("\0image/png\0\4\0", 13) + png(700);
    const QByteArray front = QByteArray("\0image/jpeg\0\3\0", 14) + jpeg(800, 3);
    // The front cover wins wherever it stands; else a picture of type "other"; else none.
    QVERIFY(writeRaw(file, id3v2Tag({{"APIC", other}, {"APIC", back}, {"APIC", front}}, 4)));
    QCOMPARE(frontCover(file), std::optional<Picture>(picture(3, jpeg(800, 3))));
    QVERIFY(writeRaw(file, id3v2Tag({{"APIC", back}, {"APIC", other}}, 3)));
    QCOMPARE(frontCover(file), std::optional<Picture>(picture(0, png(600))));
    // A back cover alone is no substitute, although it is the only picture in the file.
    QVERIFY(writeRaw(file, id3v2Tag({{"APIC", back}, {"TIT2", textFrameBody("Song")}}, 3)));
    QCOMPARE(frontCover(file), std::nullopt);
    QVERIFY(writeRaw(file, QByteArray(), Audio{}, id3v1Tag(Tags{"Song"})));
    QCOMPARE(frontCover(file), std::nullopt);
    // A file that cannot be opened gives the same empty result as one without pictures.
    QCOMPARE(frontCover(path("missing.mp3")), std::nullopt);
}

QTEST_GUILESS_MAIN(PictureWriteTest)
#include "picture_write_test.moc"
