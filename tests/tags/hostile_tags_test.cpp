#include "platform/native_path.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/id3v2_scan.h"
#include "tags/tag_component.h"
#include "tags/tag_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace mp3fixture;

// Damaged and hand-made tags that once lost frames on a write or made a read hang or
// grow without bound.
namespace {

struct RawFrame {
    QByteArray id;
    QByteArray data;
    quint16 flags = 0;
};

QByteArray syncSafe(quint32 v)
{
    const char b[4] = {char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
    return QByteArray(b, 4);
}

QByteArray bigEndian(quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

// A tag of `version` 3 or 4 holding the frames exactly as given (flags and all).
QByteArray rawTag(const QList<RawFrame>& frames, int version, int padding = 64)
{
    QByteArray body;
    for (const RawFrame& f : frames) {
        body += f.id + (version == 4 ? syncSafe(quint32(f.data.size())) : bigEndian(quint32(f.data.size())));
        body += char(f.flags >> 8);
        body += char(f.flags & 0xFF);
        body += f.data;
    }
    body += QByteArray(padding, '\0');
    return QByteArray("ID3") + char(version) + QByteArray(2, '\0') + syncSafe(quint32(body.size())) + body;
}

// The frames of the tag at the start of `bytes`: the ID3v2.3 id and the content with
// the bytes that only the container needs (group, data length) taken off.
QList<QPair<QByteArray, QByteArray>> contentsOf(const QByteArray& bytes)
{
    const Id3v2Scan scan = scanId3v2(bytes);
    QList<QPair<QByteArray, QByteArray>> out;
    for (const Id3v2RawFrame& f : scan.frames)
        out.append({f.id23, f.content(scan.major)});
    return out;
}

QStringList listedFrames(const QString& file)
{
    TagComponent r;
    r.SetFile(file);
    if (!r.ReadTag())
        return {QStringLiteral("<unreadable: %1>").arg(r.lastError())};
    QStringList texts;
    for (int i = 1; i <= r.FrameCount(); ++i)
        texts << r.FrameId(i) + u'=' + r.FrameText(i);
    return texts;
}

QString hostileFile(const QString& name)
{
    return QStringLiteral(VARDEL_CORPUS_DIR "/../hostile/") + name;
}

} // namespace

class HostileTagsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void framesTheWriterCannotConvertAreKept_data();
    void framesTheWriterCannotConvertAreKept();
    void walkThatLosesStepRefusesTheWrite_data();
    void walkThatLosesStepRefusesTheWrite();
    void wrongUnsynchronisationFlagKeepsEveryFrame();
    void footerFlagWithoutFooterKeepsTheAudio_data();
    void footerFlagWithoutFooterKeepsTheAudio();
    void emptyFramesAreLeftOutAndSaid();
    void extendedAttributesSurviveWrites_data();
    void extendedAttributesSurviveWrites();
    void changeDuringTheWriteWins_data();
    void changeDuringTheWriteWins();
    void manyTagHeadersAreReadInOnePass();
    void compressionBombIsUnpackedWithinBudget();
    void manyFramesAreCapped_data();
    void manyFramesAreCapped();
    void namesThatAreNotUtf8();

private:
    // The write must fail naming `reasonPart`, leaving the file byte for byte.
    void expectRefused(const QString& file, const QString& reasonPart);
    // The write of a new title must keep every other frame, content byte for byte.
    void expectEveryFrameKept(const QString& file);
    void expectEveryFrameKept(const QString& file, const WritePolicy& policy);
    TestEnvironment env_;
    QString path(const QString& name) const { return QDir(env_.scratch()).filePath(name); }
};

void HostileTagsTest::expectRefused(const QString& file, const QString& reasonPart)
{
    const QByteArray before = readFile(file);
    TagComponent c;
    c.SetFile(file);
    c.setTitle("Must not be written");
    QVERIFY2(!c.WriteTag(), "the write went through");
    QVERIFY2(c.lastError().contains(reasonPart, Qt::CaseInsensitive), qPrintable(c.lastError()));
    QCOMPARE(readFile(file), before);
    const QStringList leftovers = QDir(QFileInfo(file).absolutePath()).entryList({".vardel-write-*"}, QDir::Files | QDir::Hidden);
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(", ")));
}

void HostileTagsTest::expectEveryFrameKept(const QString& file)
{
    // As the file's own version, then converted to ID3v2.3 from the same bytes.
    const QByteArray original = readFile(file);
    expectEveryFrameKept(file, WritePolicy{});
    QVERIFY(writeFile(file, original));
    expectEveryFrameKept(file, WritePolicy{WritePolicy::Id3v2::Always23});
}

void HostileTagsTest::expectEveryFrameKept(const QString& file, const WritePolicy& policy)
{
    const QByteArray before = readFile(file);
    const auto framesBefore = contentsOf(before);
    const QStringList listedBefore = listedFrames(file);
    TagComponent c;
    c.SetFile(file);
    c.setWritePolicy(policy);
    c.setTitle("New");
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    const QByteArray after = readFile(file);
    const auto framesAfter = contentsOf(after);
    for (const auto& frame : framesBefore) {
        // Text in UTF-8 or UTF-16BE becomes Latin-1 or UTF-16 in ID3v2.3: compared
        // as text below.
        const bool converted = frame.first.startsWith('T') && !frame.second.isEmpty()
            && (frame.second.at(0) == 2 || frame.second.at(0) == 3);
        // An ID3v2.2 picture names its format in three letters, ID3v2.3 by MIME type:
        // the rest (type, description, image) stays.
        if (before.at(3) == 2 && frame.first == "APIC") {
            QVERIFY(std::any_of(framesAfter.begin(), framesAfter.end(), [&](const auto& f) {
                return f.first == "APIC" && f.second.endsWith(frame.second.mid(4));
            }));
            continue;
        }
        if (frame.first != "TIT2" && !converted)
            QVERIFY2(framesAfter.contains(frame), frame.first.constData());
    }
    const bool hadTitle = std::any_of(framesBefore.begin(), framesBefore.end(),
                                      [](const auto& f) { return f.first == "TIT2"; });
    QCOMPARE(framesAfter.size(), framesBefore.size() + (hadTitle ? 0 : 1));
    const QStringList listedAfter = listedFrames(file);
    for (const QString& text : listedBefore) {
        // Texts, that is: how a picture is described depends on who parsed it.
        if (!text.startsWith(u"TIT2=") && (text.startsWith(u'T') || text.startsWith(u"COMM")))
            QVERIFY2(listedAfter.contains(text), qPrintable(text + " | after: " + listedAfter.join(" | ")));
    }
    QCOMPARE(audioRegion(after), audioRegion(before));
}

void HostileTagsTest::framesTheWriterCannotConvertAreKept_data()
{
    QTest::addColumn<QByteArray>("tag");
    const RawFrame title{"TIT2", QByteArray("\0old", 4)};
    QTest::newRow("text encodings 4 and 9")
        << rawTag({title, {"TPUB", QByteArray("\x04Insubordination")}, {"TCOM", QByteArray("\x09" "Composer Name")}}, 4);
    QTest::newRow("grouped text frame")
        << rawTag({title, {"TPUB", QByteArray("\x07\0Label", 7), 0x0040}, {"TPE1", QByteArray("\0Artist", 7)}}, 4);
    const QByteArray composer("\0Composer", 9);
    QTest::newRow("data length on an uncompressed frame")
        << rawTag({title, {"TCOM", syncSafe(quint32(composer.size())) + composer, 0x0001}}, 4);
    QTest::newRow("grouped, with data length, in UTF-8")
        << rawTag({title, {"TCOM", QByteArray("\x09") + syncSafe(9) + QByteArray("\3Komponist", 10), 0x0041}}, 4);
    QTest::newRow("ID3v2.3 grouped frame")
        << rawTag({title, {"TPUB", QByteArray("\x07\0Label", 7), 0x0020}}, 3);
}

void HostileTagsTest::framesTheWriterCannotConvertAreKept()
{
    QFETCH(QByteArray, tag);
    const QString file = path("convert.mp3");
    QVERIFY(writeRaw(file, tag));
    QVERIFY(scanId3v2(tag).damage.isEmpty());
    expectEveryFrameKept(file);
}

void HostileTagsTest::walkThatLosesStepRefusesTheWrite_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<int>("framesBefore");

    // 34 frames, one id damaged (TXX\xff) right behind a frame whose size reads 128 more
    // when taken as a plain number, where it lands on the encoding byte of a later
    // frame: the guess for iTunes' plain sizes took that zero for the padding.
    QList<RawFrame> frames;
    for (int i = 0; i < 30; ++i)
        frames.append({"TXXX", QByteArray("\0k") + QByteArray::number(i) + '\0' + QByteArray(20, 'v')});
    frames.append({"TXXX", QByteArray("\0long\0", 6) + QByteArray(194, 'x')}); // 200 bytes
    frames.append({"TXX\xff", QByteArray("\0damaged\0", 9) + QByteArray(99, 'd')}); // 108 bytes
    frames.append({"TXXX", QByteArray("\0after\0value", 12)});
    frames.append({"UFID", QByteArray("http://example.org\0id-1", 23)});
    QByteArray damaged = rawTag(frames, 4);
    QTest::newRow("damaged frame id in ID3v2.4") << damaged << 34;

    // The frames end, but what follows is not padding.
    QByteArray junk = rawTag({{"TIT2", QByteArray("\0t", 2)}}, 3, 0) + QByteArray(8, '\0') + QByteArray("leftover frame");
    junk[9] = char(junk.size() - 10);
    QTest::newRow("bytes behind a zero") << junk << 1;
}

void HostileTagsTest::walkThatLosesStepRefusesTheWrite()
{
    QFETCH(QByteArray, tag);
    QFETCH(int, framesBefore);
    const QString file = path("lost.mp3");
    QVERIFY(writeRaw(file, tag));
    QVERIFY(!scanId3v2(tag).damage.isEmpty());
    // A read still lists what it could follow.
    QVERIFY(listedFrames(file).size() >= 1);
    QVERIFY(listedFrames(file).size() <= framesBefore);
    expectRefused(file, "frame");
}

void HostileTagsTest::wrongUnsynchronisationFlagKeepsEveryFrame()
{
    // An ID3v2.2 tag flagged as unsynchronised that is not: the picture holds FF 00,
    // which undoing unsynchronisation would shorten, so the frames after it would not
    // line up.
    QByteArray picture = QByteArray("\0PNG\0\0", 6) + QByteArray("\x89PNG\xFF\x00\xFF\x00 data", 14);
    QList<QPair<QByteArray, QByteArray>> frames{{"TT2", textFrameBody("Two")}, {"PIC", picture}};
    for (int i = 0; i < 9; ++i)
        frames.append({"TXX", QByteArray("\0key") + QByteArray::number(i) + '\0' + "value"});
    QByteArray tag = id3v2Tag(frames, 2, 32);
    tag[5] = char(0x80);
    const QString file = path("v22-unsync.mp3");
    QVERIFY(writeRaw(file, tag));
    const Id3v2Scan scan = scanId3v2(tag);
    QCOMPARE(scan.frames.size(), 11);
    QVERIFY(scan.unsyncFlagIgnored);

    // Kept as ID3v2.2 (now without the flag), and converted to ID3v2.3.
    for (const bool toId3v23 : {false, true}) {
        QVERIFY(writeRaw(file, tag));
        TagComponent c;
        c.SetFile(file);
        if (toId3v23)
            c.setWritePolicy({WritePolicy::Id3v2::Always23});
        c.setArtist("Someone");
        QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
        const QByteArray written = readFile(file);
        QCOMPARE(int(written.at(3)), toId3v23 ? 3 : 2);
        QCOMPARE(int(written.at(5)), 0);
        const auto after = contentsOf(written);
        QCOMPARE(after.size(), 12);
        for (const Id3v2RawFrame& f : scan.frames) {
            if (f.id != "PIC" || !toId3v23)
                QVERIFY2(after.contains(qMakePair(f.id23, f.data)), f.id.constData());
        }
        if (toId3v23)
            QVERIFY(after.contains(qMakePair(QByteArray("APIC"), QByteArray("\0image/png\0", 11) + picture.mid(4))));
    }

    // The sample this came from, when the shared folder is there.
    const QString sample = hostileFile("write_v22_false_unsync_drops_frames.mp3");
    if (QFileInfo::exists(sample)) {
        const QString copy = path("hostile-v22.mp3");
        QVERIFY(QFile::copy(sample, copy));
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(contentsOf(readFile(copy)).size(), 11);
        expectEveryFrameKept(copy);
    }
}

void HostileTagsTest::emptyFramesAreLeftOutAndSaid()
{
    const QString file = path("empty-frames.mp3");
    QVERIFY(writeRaw(file, rawTag({{"TIT2", QByteArray("\0old", 4)}, {"TENC", {}}, {"TPE1", QByteArray("\0Art", 4)},
                                   {"WOAR", {}}, {"TALB", QByteArray("\0Album", 6)}},
                                  3)));
    TagComponent r;
    r.SetFile(file);
    QVERIFY(r.ReadTag());
    QCOMPARE(r.Artist(), QStringLiteral("Art"));
    QCOMPARE(r.Album(), QStringLiteral("Album"));

    TagComponent c;
    c.SetFile(file);
    c.setTitle("New");
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    QCOMPARE(c.notes().size(), 1);
    QVERIFY2(c.notes().first().contains("TENC") && c.notes().first().contains("WOAR"), qPrintable(c.notes().first()));
    const auto after = contentsOf(readFile(file));
    QCOMPARE(after, (QList<QPair<QByteArray, QByteArray>>{{"TIT2", textFrameBody("New")},
                                                          {"TPE1", QByteArray("\0Art", 4)},
                                                          {"TALB", QByteArray("\0Album", 6)}}));
    // The next write has nothing to leave out and says nothing.
    c.setTitle("Newer");
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));
    QVERIFY(c.notes().isEmpty());
}

void HostileTagsTest::extendedAttributesSurviveWrites_data()
{
    QTest::addColumn<int>("padding");
    QTest::newRow("new tag fits the old one") << 2000;
    QTest::newRow("new tag is larger") << 0;
}

void HostileTagsTest::extendedAttributesSurviveWrites()
{
    QFETCH(int, padding);
    QString folder = env_.scratch();
    const QByteArray probe = nativePath(path("xattr-probe"));
    QVERIFY(writeFile(path("xattr-probe"), "x"));
    if (::setxattr(probe.constData(), "user.vardel.probe", "1", 1, 0) != 0) {
        // The temporary folder's file system keeps no user attributes; the build
        // folder's does on every system this is built on.
        QCOMPARE(errno, ENOTSUP);
        folder = QStringLiteral(VARDEL_BIN_DIR "/../xattr-scratch");
        QVERIFY(QDir().mkpath(folder));
    }
    const QString file = folder + "/xattr.mp3";
    QVERIFY(writeRaw(file, rawTag({{"TIT2", QByteArray("\0A title", 8)}}, 3, padding)));
    const QByteArray name = nativePath(file);
    const QByteArray rating("five stars \0 with a zero", 24);
    QVERIFY2(::setxattr(name.constData(), "user.rating", rating.constData(), size_t(rating.size()), 0) == 0,
             std::strerror(errno));
    QVERIFY(::setxattr(name.constData(), "user.empty", "", 0, 0) == 0);

    TagComponent c;
    c.SetFile(file);
    c.setTitle(padding ? "Short" : QString(300, u'L'));
    QVERIFY2(c.WriteTag(), qPrintable(c.lastError()));

    char value[64] = {};
    const ssize_t got = ::getxattr(name.constData(), "user.rating", value, sizeof value);
    QCOMPARE(QByteArray(value, int(std::max<ssize_t>(got, 0))), rating);
    QCOMPARE(::getxattr(name.constData(), "user.empty", value, sizeof value), ssize_t(0));
    TagComponent r;
    r.SetFile(file);
    QVERIFY(r.ReadTag());
    QCOMPARE(r.Title(), padding ? QStringLiteral("Short") : QString(300, u'L'));
    QFile::remove(file);
}

void HostileTagsTest::changeDuringTheWriteWins_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("outgrows"); // the new tag goes through a copy instead of in place
    for (const bool outgrows : {false, true}) {
        const char* way = outgrows ? "copy" : "in place";
        QTest::addRow("%s: chmod", way) << "chmod" << outgrows;
        QTest::addRow("%s: same size, modification time put back", way) << "rewrite" << outgrows;
        QTest::addRow("%s: bytes appended", way) << "append" << outgrows;
        QTest::addRow("%s: modification time set", way) << "touch" << outgrows;
    }
}

void HostileTagsTest::changeDuringTheWriteWins()
{
    QFETCH(QString, change);
    QFETCH(bool, outgrows);
    const QString file = path("raced.mp3");
    QVERIFY(writeMp3(file, Tags{"Old"}));
    QVERIFY(::chmod(nativePath(file).constData(), 0644) == 0);
    QByteArray theirs;
    auto otherWriter = [&] {
        const QByteArray name = nativePath(file);
        if (change == u"chmod") {
            ::chmod(name.constData(), 0444);
            return;
        }
        if (change == u"append") {
            theirs = readFile(file) + "more";
            writeFile(file, theirs);
            return;
        }
        if (change == u"touch") {
            theirs = readFile(file);
            const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
            ::utimensat(AT_FDCWD, name.constData(), times, 0);
            return;
        }
        struct stat st {};
        ::stat(name.constData(), &st);
        theirs = readFile(file);
        theirs[theirs.size() - 1] = char(theirs.at(theirs.size() - 1) ^ 0x55);
        writeFile(file, theirs);
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, name.constData(), times, 0);
    };
    const QByteArray before = readFile(file);
    QString error;
    TagChanges changes;
    changes.title = outgrows ? QString(5000, u'M') : QStringLiteral("Mine");
    QVERIFY(!writeTagChanges(file, changes, &error, nullptr, otherWriter));
    QVERIFY2(error.contains("changed"), qPrintable(error));
    struct stat st {};
    QVERIFY(::stat(nativePath(file).constData(), &st) == 0);
    if (change == u"chmod") {
        QCOMPARE(st.st_mode & 0777, mode_t(0444));
        QCOMPARE(readFile(file), before);
        QVERIFY(::chmod(nativePath(file).constData(), 0644) == 0);
    } else {
        QCOMPARE(readFile(file), theirs);
    }
    QVERIFY(QDir(env_.scratch()).entryList({".vardel-write-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

void HostileTagsTest::manyTagHeadersAreReadInOnePass()
{
    // An "ID3" header with an invalid size, then a megabyte of tag headers that each
    // declare a tag larger than the file: the search for the tag once walked each of
    // them in full.
    QByteArray bytes("ID3\3\0\0\x80\0\0\0", 10);
    const QByteArray header("ID3\3\0\0\0\x3F\x7F\x7F", 10);
    while (bytes.size() < 1024 * 1024)
        bytes += header;
    const QString file = path("many-headers.mp3");
    QVERIFY(writeRaw(file, bytes));
    TagComponent r;
    r.SetFile(file);
    r.setMeasureDuration(true);
    QVERIFY(r.ReadTag());
    QCOMPARE(r.Title(), QString());
}

void HostileTagsTest::compressionBombIsUnpackedWithinBudget()
{
    // 64 ID3v2.3 frames of about 4 KiB that each unpack to 4 MiB (qCompress puts the
    // unpacked size in front, as ID3v2.3 does).
    const QByteArray packed = qCompress(QByteArray("\0", 1) + QByteArray(4 * 1024 * 1024, 'A'), 9);
    QList<RawFrame> frames;
    for (int i = 0; i < 64; ++i)
        frames.append({i == 0 ? QByteArray("TIT2") : QByteArray("TXXX"), packed, 0x0080});
    frames.append({"TPE1", QByteArray("\0Plain", 6)});
    const QString file = path("bomb.mp3");
    QVERIFY(writeRaw(file, rawTag(frames, 3)));

    TagComponent r;
    r.SetFile(file);
    QVERIFY(r.ReadTag());
    QCOMPARE(r.Artist(), QStringLiteral("Plain"));
    QCOMPARE(r.FrameCount(), 65);
    const QStringList cut = r.notes().filter("not unpacked");
    QCOMPARE(cut.size(), 1);
    qint64 unpacked = 0;
    for (int i = 1; i <= r.FrameCount(); ++i)
        unpacked += r.FrameText(i).size();
    QVERIFY2(unpacked <= 8 * 1024 * 1024, qPrintable(QString::number(unpacked)));

    // The packed frames are carried over as they are.
    expectEveryFrameKept(file);
}

void HostileTagsTest::manyFramesAreCapped_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("a million one-byte frames") << QByteArray("TXXX\0\0\0\x01\0\0\0", 11);
    QTest::newRow("a million empty frames") << QByteArray("TENC\0\0\0\0\0\0", 10);
}

void HostileTagsTest::manyFramesAreCapped()
{
    QFETCH(QByteArray, frame);
    QByteArray body = QByteArray("TIT2\0\0\0\x06\0\0\0Title", 16);
    body.reserve(1000000 * frame.size() + 20);
    for (int i = 0; i < 1000000; ++i)
        body += frame;
    const QByteArray tag = QByteArray("ID3\3\0\0", 6) + syncSafe(quint32(body.size())) + body;
    const QString file = path("many-frames.mp3");
    QVERIFY(writeRaw(file, tag));

    const Id3v2Scan scan = scanId3v2(tag);
    QVERIFY(scan.frameLimitReached);
    QVERIFY(scan.damage.size() <= 20);

    TagComponent r;
    r.SetFile(file);
    QVERIFY(r.ReadTag());
    QCOMPARE(r.Title(), QStringLiteral("Title"));
    QVERIFY(r.FrameCount() <= kMaxId3v2Frames);
    QCOMPARE(r.notes().filter("first").size(), 1);
    // What was not read cannot be written back.
    expectRefused(file, "frames");
}

void HostileTagsTest::namesThatAreNotUtf8()
{
    const QByteArray folder = nativePath(env_.scratch());
    const QByteArray name = folder + "/caf\xE9.mp3";
    const QString file = pathFromNative(name);
    QVERIFY(hasRawBytes(file));
    QVERIFY(writeRaw(path("plain.mp3"), rawTag({{"TIT2", QByteArray("\0Caf\xE9", 5)}}, 3)));
    QVERIFY(::rename(nativePath(path("plain.mp3")).constData(), name.constData()) == 0);

    TagComponent r;
    r.SetFile(file);
    QVERIFY2(r.ReadTag(), qPrintable(r.lastError()));
    QCOMPARE(r.Title(), QStringLiteral("Caf\u00E9"));

    TagComponent w;
    w.SetFile(file);
    w.setArtist("Someone");
    QVERIFY2(w.WriteTag(), qPrintable(w.lastError()));
    TagComponent again;
    again.SetFile(file);
    QVERIFY(again.ReadTag());
    QCOMPARE(again.Artist(), QStringLiteral("Someone"));
    QCOMPARE(again.Title(), QStringLiteral("Caf\u00E9"));
    // Still the one file under its own bytes: no second one under a decoded name.
    QStringList names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (QByteArray(entry->d_name).startsWith("caf"))
                names << pathFromNative(entry->d_name);
        }
        ::closedir(dir);
    }
    QCOMPARE(names, QStringList{pathFromNative("caf\xE9.mp3")});
    // The temporary folder's clean-up goes through Qt, which cannot name this file.
    QVERIFY(::unlink(name.constData()) == 0);
}

void HostileTagsTest::footerFlagWithoutFooterKeepsTheAudio_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("fits in place") << "Mine";
    QTest::newRow("written anew") << QString(3000, u'M');
}

void HostileTagsTest::footerFlagWithoutFooterKeepsTheAudio()
{
    // An ID3v2.4 header that announces a footer it does not have: the ten bytes after the
    // tag are the first frame header of the audio.
    QFETCH(QString, title);
    const QString file = path("footer flag.mp3");
    QByteArray tag = id3v2Tag({{"TIT2", textFrameBody("Old")}}, 4, 100);
    tag[5] = char(tag.at(5) | 0x10);
    const QByteArray audio = audioFrames(Audio{});
    QVERIFY(writeRaw(file, tag, Audio{}));
    QString error;
    TagChanges changes;
    changes.title = title;
    QVERIFY2(writeTagChanges(file, changes, &error), qPrintable(error));
    const QByteArray now = readFile(file);
    QVERIFY(now.endsWith(audio));
    QCOMPARE(now.size() - audio.size(), id3v2TagSize(now.constData()));
    TagComponent c;
    c.SetFile(file);
    QVERIFY(c.ReadTag());
    QCOMPARE(c.Title(), title);
}

QTEST_GUILESS_MAIN(HostileTagsTest)
#include "hostile_tags_test.moc"
