/*
 * Builds small MP3 files byte by byte, changes single ID3v2 frames in them and reads the files
 * back to see what the writer left. Edits are made from key texts such as "COMM:note:ita" by setTo
 * and removed, then go to writeTagChanges directly or, in the last test, through applyPlan with an
 * undo journal. Results are compared on two levels: rowsOf gives the frames as readable rows,
 * while frameData and readFile give the stored bytes. The tests of key parsing, rating bytes and
 * change planning work in memory and touch no file.
 */
#include "edit/edit_plan.h"
#include "edit/quiet_run.h"
#include "edit/run_apply.h"
#include "edit/undo_journal.h"
#include "platform/qt/qt_file_operations.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/read_tag.h"
#include "tags/tag_file_reader.h"
#include "tags/tag_frames.h"
#include "tags/tag_writer.h"

#include <QTest>

using namespace mp3fixture;

namespace {

// The explicit length 6 keeps the NUL after "owner", which a plain string literal would lose. The
// filler brings the body to 2048 bytes, the size the "PRIV||<2048>" rows expect.
QByteArray privBody() { return QByteArray("owner\0", 6) + QByteArray(2048 - 6, '\x7f'); }

// UTF-16 with a byte-order mark, as ID3v2.3 writers store text beyond Latin-1.
QByteArray utf16(const QString& text)
{
    // Each code unit is stored low byte first, matching the ff fe mark. No terminator is added, so
    // a caller that needs one appends two zero bytes itself.
    QByteArray bytes("\xff\xfe", 2);
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    return bytes;
}

// A tag holding one frame of every kind the dialog shows, and one kept as bytes.
QByteArray everyKindTag(int version)
{
    // The literal is split after \x01 because the "e" of "eng" is a hex digit and would be read as
    // part of the escape. The empty description is still a byte-order mark followed by a two-byte
    // terminator, and the lyrics then start with a mark of their own.
    const QByteArray utf16Lyrics =
        QByteArray("\x01" "eng") + utf16({}) + QByteArray(2, '\0') + utf16(QString::fromUtf16(u"l\u00efne1\nline2"));
    // Bodies with inner NULs carry their length by hand, so changing a text means changing its
    // number: "\0MOOD\0calm" is 1 + 4 + 1 + 4 = 10. The order of the frames matters too, since the
    // tests compare rows in tag order.
    return id3v2Tag({{"TIT2", textFrameBody("Title")},
                     {version == 4 ? "TDRC" : "TYER", textFrameBody("1999")},
                     {"TXXX", QByteArray("\0MOOD\0calm", 10)},
                     {"COMM", QByteArray("\0ita\0Ciao", 9)},
                     {"USLT", utf16Lyrics},
                     {"WXXX", QByteArray("\0shop\0http://shop.example/", 26)},
                     {"WOAR", QByteArray("http://artist.example/")},
                     {"POPM", QByteArray("a@b\0\xc4\0\0\0\x05", 9)},
                     {"TBPM", textFrameBody("120")},
                     {"PRIV", privBody()}},
                    version, 64);
}

// "ID|description|value" for each frame, the value of bytes as their size.
QStringList rowsOf(const QString& path)
{
    FileTags tags;
    QString error;
    // A failed read becomes a row of its own, so the comparison in the test prints the error
    // instead of just an empty list.
    if (!readFileTags(path, FileReadScope{false, false}, tags, &error))
        return {QStringLiteral("unreadable: ") + error};
    QStringList rows;
    for (const ListedTagFrame& f : listedFramesOf(tags)) {
        QString keyText = frameKeyText(f.key);
        keyText.replace(u':', u'|');
        // A key without a colon gets an extra bar, which keeps the description column in place:
        // "TIT2" gives "TIT2||Title", and "COMM::ita" gives "COMM||ita|Ciao".
        if (!keyText.contains(u'|'))
            keyText += u'|';
        rows << keyText + u'|' + (f.editable() ? f.value : QStringLiteral("<%1>").arg(f.size));
    }
    return rows;
}

// The stored data of the frame `id` (the first one).
QByteArray frameData(const QString& path, const QByteArray& id)
{
    FileTags tags;
    QString error;
    readFileTags(path, FileReadScope{false, false}, tags, &error);
    for (const Id3v2RawFrame& f : tags.tag.frames)
        if (f.id == id)
            return f.data;
    return {};
}

// The parse result is dereferenced unchecked, so keyText must be one that parseFrameKey accepts
// for setting; "APIC", for one, is refused there.
FrameEdit setTo(const char* keyText, const QString& value)
{
    return FrameEdit{*parseFrameKey(QString::fromLatin1(keyText), false, nullptr), value};
}
// Parsing for removal also admits frames that can't be set, such as PRIV. The edit carries no
// value at all, and that is what marks it as a removal, as opposed to setting an empty text.
FrameEdit removed(const char* keyText) { return FrameEdit{*parseFrameKey(QString::fromLatin1(keyText), true, nullptr), {}}; }

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. Tests that write files make their own TestEnvironment, so none relies on a
// file left by another.
class TagFramesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyKindIsListed_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("ID3v2.3") << 3;
        QTest::newRow("ID3v2.4") << 4;
    }
    void everyKindIsListed()
    {
        QFETCH(int, version);
        TestEnvironment env;
        const QString path = env.scratch() + "/kinds.mp3";
        QVERIFY(writeRaw(path, everyKindTag(version)));
        const QString year = version == 4 ? "TDRC||1999" : "TYER||1999";
        // The rating byte 0xc4 is listed as 4 stars with its owner as the description, and the
        // private frame shows its size because it isn't editable.
        QCOMPARE(rowsOf(path), (QStringList{"TIT2||Title", year, "TXXX|MOOD|calm", "COMM||ita|Ciao",
                                            QString::fromUtf16(u"USLT||eng|l\u00efne1\nline2"),
                                            "WXXX|shop|http://shop.example/", "WOAR||http://artist.example/",
                                            "POPM|a@b|4", "TBPM||120", "PRIV||<2048>"}));
    }

    // Each edit writes its own frame as the tag's version writes new frames; every other
    // frame keeps its bytes, the one kept as bytes among them.
    void editsWriteOnlyTheirFrames_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("ID3v2.3") << 3;
        QTest::newRow("ID3v2.4") << 4;
    }
    void editsWriteOnlyTheirFrames()
    {
        QFETCH(int, version);
        TestEnvironment env;
        const QString path = env.scratch() + "/kinds.mp3";
        QVERIFY(writeRaw(path, everyKindTag(version)));
        // These bytes have to be taken before the write, as they are the reference for the frames
        // that no edit names.
        const QByteArray titleBefore = frameData(path, "TIT2");
        const QByteArray wxxxBefore = frameData(path, "WXXX");

        // The edits mix three cases. "TXXX:MOOD", "POPM", "TBPM" and "WOAR" hit existing frames,
        // and "POPM" does so without naming the owner a@b. "COMM:note:ita" differs from the
        // existing comment in its description, so it adds a second one. "TXXX:WHO", "WCOM" and
        // "USLT:verse" are new as well.
        TagChanges changes;
        changes.frames = {setTo("TXXX:MOOD", "happy"),
                          setTo("COMM:note:ita", "Nota"),
                          removed("USLT::eng"),
                          setTo("POPM", "5"),
                          setTo("TBPM", "128"),
                          setTo("WOAR", "http://new.example/"),
                          setTo("TXXX:WHO", QString::fromUtf16(u"\u20ac\u00e9")),
                          setTo("WCOM", "http://buy.example/"),
                          setTo("USLT:verse", "one\ntwo")};
        QString error;
        QVERIFY2(writeTagChanges(path, changes, &error), qPrintable(error));

        const QString year = version == 4 ? "TDRC||1999" : "TYER||1999";
        // Changed frames stay where they were, and new ones follow at the end in the order of the
        // edits. "USLT:verse" named no language and comes back with "eng".
        QCOMPARE(rowsOf(path), (QStringList{"TIT2||Title", year, "TXXX|MOOD|happy", "COMM||ita|Ciao",
                                            "WXXX|shop|http://shop.example/", "WOAR||http://new.example/",
                                            "POPM|a@b|5", "TBPM||128", "PRIV||<2048>", "COMM|note|ita|Nota",
                                            QString::fromUtf16(u"TXXX|WHO|\u20ac\u00e9"), "WCOM||http://buy.example/",
                                            "USLT|verse|eng|one\ntwo"}));
        QCOMPARE(frameData(path, "TIT2"), titleBefore);
        QCOMPARE(frameData(path, "WXXX"), wxxxBefore);
        QCOMPARE(frameData(path, "PRIV"), privBody());
        // The rating keeps its owner and play count.
        QCOMPARE(frameData(path, "POPM"), QByteArray("a@b\0\xff\0\0\0\x05", 9));
        // New text as the version writes it: UTF-16 in ID3v2.3, UTF-8 in ID3v2.4.
        const QByteArray who = version == 4 ? QByteArray("\x03WHO\0", 5) + QString::fromUtf16(u"\u20ac\u00e9").toUtf8()
                                            : QByteArray("\x01\xff\xfeW\0H\0O\0\0\0\xff\xfe\xac\x20\xe9\0", 17);
        FileTags tags;
        QVERIFY(readFileTags(path, FileReadScope{false, false}, tags, &error));
        // All frames are searched because frameData would return the first TXXX, which is MOOD. In
        // the ID3v2.3 form both description and value have their own byte-order mark, and the
        // value ends without a terminator: 1 + 2 + 6 + 2 + 2 + 4 = 17 bytes.
        QVERIFY(std::any_of(tags.tag.frames.cbegin(), tags.tag.frames.cend(),
                            [&who](const Id3v2RawFrame& f) { return f.id == "TXXX" && f.data == who; }));
    }

    // A value field's frame set by its id changes the field: the ID3v1 block follows.
    void fieldFramesKeepId3v1InStep()
    {
        TestEnvironment env;
        const QString path = env.scratch() + "/v1.mp3";
        QVERIFY(writeMp3(path, Tags{"Old", "Band", "", "1999", "", "", 3, true}));
        TagChanges changes;
        changes.frames = {setTo("TIT2", "New"), setTo("TYER", "2004"), removed("TPE1")};
        QString error;
        QVERIFY2(writeTagChanges(path, changes, &error), qPrintable(error));
        const QByteArray bytes = readFile(path);
        // An ID3v1 block is the last 128 bytes of the file.
        const Id3v1Values v1 = parseId3v1(bytes.right(128));
        QVERIFY(v1.present);
        QCOMPARE(v1.title, QString("New"));
        QCOMPARE(v1.year, QString("2004"));
        // The removed TPE1 must empty the artist here too. QString() compares equal to any empty
        // string.
        QCOMPARE(v1.artist, QString());
        TagInfo info;
        QVERIFY(readTagValues(path, info));
        QCOMPARE(info.title, QString("New"));
        QCOMPARE(info.artist, QString());
    }

    // Removing the tags leaves the audio alone, and Undo brings them back as they were.
    void wholeTagsRemovedThenRestored()
    {
        TestEnvironment env;
        const QString path = env.scratch() + "/whole.mp3";
        // The file gets a tag at each end, so the removal has to deal with both.
        QVERIFY(writeRaw(path, everyKindTag(4), Audio{}, id3v1Tag(Tags{"V1 title"})));
        const QByteArray before = readFile(path);
        TagChanges changes;
        changes.removeTags = true;
        TagBytes old;
        QString error;
        // The last argument receives the bytes taken out of the file. restoreTagBytes below
        // depends on them, so this call must come first.
        QVERIFY2(writeTagChanges(path, changes, &error, nullptr, {}, &old), qPrintable(error));
        // Equality with the bare audio shows that neither tag nor any leftover space remains.
        QCOMPARE(readFile(path), audioFrames());
        QVERIFY2(restoreTagBytes(path, old, &error), qPrintable(error));
        QCOMPARE(readFile(path), before);
    }

    // What the window shows is what the writer leaves.
    void framesAfterEditsAsWritten()
    {
        TestEnvironment env;
        const QString path = env.scratch() + "/after.mp3";
        QVERIFY(writeRaw(path, everyKindTag(3)));
        const QList<FrameEdit> edits{setTo("COMM", "Hello"), removed("WXXX:shop"), setTo("USLT:new:ita", "x"),
                                     setTo("POPM", "1"), setTo("TXXX:MOOD", "sad")};
        // The prediction has to be made before the write, because it starts from the frames still
        // in the file.
        const QList<ListedTagFrame> expected = framesAfter(*readListedFrames(path), edits);
        TagChanges changes;
        changes.frames = edits;
        QString error;
        QVERIFY2(writeTagChanges(path, changes, &error), qPrintable(error));
        QStringList shown, written;
        for (const ListedTagFrame& f : expected)
            shown << frameKeyText(f.key) + u'=' + f.value;
        const QList<ListedTagFrame> after = *readListedFrames(path);
        for (const ListedTagFrame& f : after)
            written << frameKeyText(f.key) + u'=' + f.value;
        QCOMPARE(shown, written);
        // The lists could agree and both be wrong, so one result is checked by itself: "COMM"
        // without a language changed the Italian comment and left its key as it was.
        QVERIFY(written.contains("COMM::ita=Hello"));
    }

    void specsAreParsed_data()
    {
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<bool>("forRemoval");
        QTest::addColumn<QString>("parsed");  // frameKeyText, or "" when refused
        QTest::newRow("text") << "TBPM" << false << "TBPM";
        QTest::newRow("user text") << "TXXX:MOOD" << false << "TXXX:MOOD";
        QTest::newRow("user text with colon") << "TXXX:a:b" << false << "TXXX:a:b";
        QTest::newRow("lyrics in a language") << "USLT::eng" << false << "USLT::eng";
        QTest::newRow("comment") << "COMM:note:ita" << false << "COMM:note:ita";
        QTest::newRow("comment, any language") << "COMM:note" << false << "COMM:note";
        QTest::newRow("rating of an owner") << "POPM:a@b" << false << "POPM:a@b";
        QTest::newRow("link") << "WOAR" << false << "WOAR";
        QTest::newRow("picture set") << "APIC" << false << "";
        // The same id can be refused for setting and accepted for removal, which is why forRemoval
        // is a column. An unknown id like "ZZZZ" is refused even for removal.
        QTest::newRow("picture removed") << "APIC" << true << "APIC";
        QTest::newRow("private data removed") << "PRIV" << true << "PRIV";
        QTest::newRow("unknown id") << "ZZZZ" << true << "";
        QTest::newRow("lower case") << "tit2" << false << "";
        QTest::newRow("too short") << "TIT" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("description on a text frame") << "TIT2:x" << false << "";
        QTest::newRow("bad language") << "COMM:x:it" << false << "";
    }
    void specsAreParsed()
    {
        QFETCH(QString, keyText);
        QFETCH(bool, forRemoval);
        QFETCH(QString, parsed);
        QString problem;
        const std::optional<FrameKey> key = parseFrameKey(keyText, forRemoval, &problem);
        QCOMPARE(key ? frameKeyText(*key) : QString(), parsed);
        // A problem text is given exactly when no key is returned, so callers can rely on either
        // one.
        QCOMPARE(problem.isEmpty(), key.has_value());
    }

    void starsAndRatingBytes()
    {
        for (int stars = 0; stars <= 5; ++stars)
            QCOMPARE(starsOfRatingByte(ratingByteOfStars(stars)), stars);
        QCOMPARE(starsOfRatingByte(0), 0);
        // Zero alone means no stars here; the lowest non-zero byte already counts as one.
        QCOMPARE(starsOfRatingByte(1), 1);
        QCOMPARE(starsOfRatingByte(100), 2);
        // Five stars are written as 0xff, and the byte just below still reads as four.
        QCOMPARE(starsOfRatingByte(254), 4);
    }

    // Only what changes is planned; a later edit of a key wins.
    void changesLeaveOutWhatStays()
    {
        const QList<ListedTagFrame> frames{
            {FrameKey{"TXXX", "MOOD", {}}, FrameKind::UserText, "calm", 10},
            {FrameKey{"COMM", "", "ita"}, FrameKind::Comment, "Ciao", 9},
        };
        // Traced through: MOOD already holds "calm" and TXXX:GONE doesn't exist, so both drop out.
        // The second "COMM" edit replaces "x" with "Ciao", which is the present value, so it drops
        // out as well. That leaves the new TBPM and the removal of COMM::ita, in this order.
        const QList<FrameChange> changes = frameChangesOf(
            frames, {setTo("TXXX:MOOD", "calm"), removed("TXXX:GONE"), setTo("COMM", "x"), setTo("COMM", "Ciao"),
                     setTo("TBPM", "90"), removed("COMM::ita")});
        QCOMPARE(changes.size(), 2);
        QCOMPARE(frameKeyText(changes[0].edit.key), QString("TBPM"));
        QVERIFY(!changes[0].existed);
        QCOMPARE(frameKeyText(changes[1].edit.key), QString("COMM::ita"));
        // The earlier value comes from the listed frames, not from the "x" of an edit that was
        // overruled.
        QCOMPARE(changes[1].before, QString("Ciao"));
        QVERIFY(!changes[1].edit.value);
    }

    // A frame edit goes through a run like any other: Undo puts the tag back byte for
    // byte.
    void runAndUndoAreByteForByte()
    {
        TestEnvironment env;
        const QString path = env.scratch() + "/run.mp3";
        QVERIFY(writeRaw(path, everyKindTag(3)));
        const QByteArray before = readFile(path);
        RunPlan plan;
        PlannedFile f;
        f.file = *fileRefOf(path);
        // With newPath equal to the present path, the run changes only the tag and doesn't rename
        // the file.
        f.newPath = path;
        // The 5000 characters need more room than the 2048-byte PRIV body gives up, so the tag's
        // content grows and undo has to reverse a change of size too.
        f.frames = {{removed("PRIV"), true, {}}, {setTo("TXXX:MOOD", QString(5000, u'x')), true, "calm"}};
        plan.files.append(f);
        QtFileOperations files;
        QuietRunView quiet;
        RunServices services{quiet, files, quiet, {}};
        // applyPlan fills the journal and undoJournal replays it, so the same object must be
        // passed to both.
        UndoJournal journal;
        const RunOutcome out = applyPlan(plan, services, &journal);
        QVERIFY2(out.problems.isEmpty(), qPrintable(passedOverLines(out.problems).join('\n')));
        QVERIFY(!rowsOf(path).contains("PRIV||<2048>"));
        QVERIFY(rowsOf(path).contains("TXXX|MOOD|" + QString(5000, u'x')));
        const UndoOutcome undone = undoJournal(journal, services);
        QVERIFY2(undone.failures.isEmpty(), qPrintable(undone.failures.join('\n')));
        QCOMPARE(readFile(path), before);
    }
};

// The guiless main starts no GUI application, so the tests run without a display. The .moc include
// has to follow because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TagFramesTest)
#include "tag_frames_test.moc"
