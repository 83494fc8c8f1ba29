/*
 * Checks changes to the pictures in MP3 tags without any window. Images are made in memory and put
 * into test files; a plan is built from the values read and the edits wanted, applyPlan() carries
 * it out, and the pictures are read back from disk. picturesAfter() works out the same result from
 * the list and the edits alone, so the tests can hold what a dialog would show against what the
 * file contains. The journal filled by a run is what Undo works from. Two smaller tests cover the
 * size read from an image header and the choice of a folder's image.
 */
#include "edit/edit_plan.h"
#include "edit/picture_edits.h"
#include "edit/quiet_run.h"
#include "edit/run_apply.h"
#include "edit/undo_journal.h"
#include "platform/qt/qt_file_operations.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace mp3fixture;

namespace {

// Gives a plain image of one colour, encoded in memory. Another colour or size gives other bytes,
// which is how the tests tell pictures apart.
QByteArray image(int width, int height, const char* format, QRgb colour = qRgb(200, 30, 30))
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

// The MIME type is derived from the data, so a picture built here equals one read back from a
// frame that names the right type. The description is left empty.
Picture picture(int type, const QByteArray& data) { return Picture{type, pictureMimeOf(data), {}, data}; }
PictureEdit put(int type, const QByteArray& data) { return {PictureEdit::Kind::Put, picture(type, data)}; }
// Holds a type and no data, which stands for all pictures of that type. To remove just one, the
// edit has to carry the whole picture.
PictureEdit removal(int type) { return {PictureEdit::Kind::Remove, Picture{type, {}, {}, {}}}; }

// Whole seconds and the remainder are joined in 64 bits: 2 s and 5 ns give 2000000005. The struct
// starts zeroed, so a file that cannot be read by stat gives 0.
qint64 mtimeNsOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Carries out a plan on real files with a view that needs no user. A journal is filled only if one
// is given, and Undo follows at once only if undone is given as well; a caller that wants to look
// at the files in between runs undoJournal() itself.
RunOutcome apply(const RunPlan& plan, UndoJournal* journal = nullptr, UndoOutcome* undone = nullptr)
{
    QtFileOperations files;
    QuietRunView quiet;
    RunServices services{quiet, files, quiet, {}};
    RunOutcome out = applyPlan(plan, services, journal);
    if (undone && journal)
        *undone = undoJournal(*journal, services);
    return out;
}

} // namespace

class PictureEditsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dimensionsFromTheHeader_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("size");
        // Width and height differ, so a mix-up of the two would show. In the JPEG both are above
        // 255 and need two bytes each: 300 is 0x012C.
        QTest::newRow("PNG") << image(37, 21, "PNG") << QSize(37, 21);
        QTest::newRow("JPEG") << image(300, 299, "JPG") << QSize(300, 299);
        // The first 30 bytes still look like a JPEG but end before the segment that holds the
        // size. The expected QSize() is invalid, not 0 by 0.
        QTest::newRow("JPEG cut after its first segment") << image(64, 64, "JPG").left(30) << QSize();
        QTest::newRow("not a picture") << QByteArray("GIF89a......") << QSize();
        QTest::newRow("nothing") << QByteArray() << QSize();
    }
    void dimensionsFromTheHeader()
    {
        QFETCH(QByteArray, data);
        QFETCH(QSize, size);
        QCOMPARE(pictureDimensions(data), size);
    }

    // What the dialog shows after its edits is what the run then writes, and Undo puts
    // back every byte of the tag, whether the write fitted or grew the tag.
    void editsAsShownThenWrittenThenUndone_data()
    {
        QTest::addColumn<QList<PictureEdit>>("edits");
        const QByteArray cover = image(120, 120, "JPG", qRgb(10, 200, 10));
        const QByteArray big = image(900, 900, "PNG", qRgb(1, 2, 3));
        QTest::newRow("front cover replaced") << QList<PictureEdit>{put(3, cover)};
        QTest::newRow("artist removed") << QList<PictureEdit>{removal(8)};
        QTest::newRow("back cover added, then front removed") << QList<PictureEdit>{put(4, big), removal(3)};
        // The first edit finds nothing to remove. It must neither fail nor keep the second edit
        // from being done.
        QTest::newRow("removing a type the file has not") << QList<PictureEdit>{removal(4), put(3, cover)};
    }
    void editsAsShownThenWrittenThenUndone()
    {
        QFETCH(QList<PictureEdit>, edits);
        TestEnvironment env;
        const QString path = env.scratch() + "/a.mp3";
        const QByteArray artistData = image(40, 30, "PNG", qRgb(0, 0, 200));
        const QByteArray frontData = image(50, 50, "JPG");
        // The length is given because the text has zero bytes in it and would otherwise end at the
        // first. It counts the encoding, the MIME type with its zero, the type and the empty
        // description: 1 + 9 + 1 + 1 + 1 = 13, and 14 for "image/jpeg".
        const QByteArray artistFrame = QByteArray("\0image/png\0\x08\0", 13) + artistData;
        const QByteArray frontFrame = QByteArray("\0image/jpeg\0\x03\0", 14) + frontData;
        QVERIFY(writeRaw(path, id3v2Tag({{"TIT2", textFrameBody("Song")}, {"APIC", artistFrame}, {"APIC", frontFrame}}, 3, 512)));
        const QByteArray before = readFile(path);
        const QList<Picture> stored = readPictures(path);
        // The artist was written first and is read first: pictures come in the order of the file,
        // not of their types. This list is also the start from which picturesAfter() works below.
        QCOMPARE(stored, (QList<Picture>{picture(8, artistData), picture(3, frontData)}));

        const ReadValues read = readValuesOf(path);
        QVERIFY(read.values);
        RunPlan plan;
        // The same values are passed as old and new, so no field differs and the pictures are the
        // only reason for the plan to write the tag.
        plan.files.append(planEditedFile(*fileRefOf(path), *read.values, *read.values, QStringLiteral("a"), {}, edits));
        QVERIFY(plan.files.first().writesTag());
        UndoJournal journal;
        UndoOutcome undone;
        const RunOutcome out = apply(plan, &journal);
        QVERIFY2(out.problems.isEmpty(), qPrintable(passedOverLines(out.problems).join('\n')));
        QCOMPARE(readPictures(path), picturesAfter(stored, edits));
        // The tag was written for its pictures, and its text fields have to come through
        // unchanged.
        QCOMPARE(readValuesOf(path).values->text, read.values->text);

        QtFileOperations files;
        QuietRunView quiet;
        RunServices services{quiet, files, quiet, {}};
        // Undo gets services of its own, so all it knows about the run comes from the journal.
        undone = undoJournal(journal, services);
        QVERIFY2(undone.failures.isEmpty(), qPrintable(undone.failures.join('\n')));
        QCOMPARE(readFile(path), before);
    }

    // Of two pictures of one type, removing one named whole leaves the other, in what the
    // dialog shows and in the file; a removal by type still takes both.
    void oneOfTwoPicturesOfATypeRemoved()
    {
        TestEnvironment env;
        const QString path = env.scratch() + "/a.mp3";
        const QByteArray first = image(20, 20, "PNG", qRgb(1, 1, 1));
        const QByteArray second = image(30, 30, "PNG", qRgb(2, 2, 2));
        // Both frames have type 0 and differ in description and data. The length 16 is made up of
        // 1 + 9 + 1 + 1 + 3 + 1. The escape \x00 ends before "one" and "two" because neither o nor
        // t is a hex digit.
        QVERIFY(writeRaw(path, id3v2Tag({{"APIC", QByteArray("\0image/png\0\x00one\0", 16) + first},
                                         {"APIC", QByteArray("\0image/png\0\x00two\0", 16) + second}}, 3, 256)));
        const QList<Picture> stored = readPictures(path);
        QCOMPARE(stored.size(), 2);
        // The edit carries the first picture whole, not just its type, and so matches that one
        // alone; compare removal(0) below, which takes both.
        const QList<PictureEdit> edits{{PictureEdit::Kind::Remove, stored.at(0)}};
        QCOMPARE(picturesAfter(stored, edits), QList<Picture>{stored.at(1)});
        QCOMPARE(picturesAfter(stored, {removal(0)}), QList<Picture>{});

        const ReadValues read = readValuesOf(path);
        QVERIFY(read.values);
        RunPlan plan;
        plan.files.append(planEditedFile(*fileRefOf(path), *read.values, *read.values, QStringLiteral("a"), {}, edits));
        const RunOutcome out = apply(plan);
        QVERIFY2(out.problems.isEmpty(), qPrintable(passedOverLines(out.problems).join('\n')));
        QCOMPARE(readPictures(path), QList<Picture>{stored.at(1)});
    }

    // "For All Files": every later file of the run gets the picture, also when none of its
    // fields change; a file that already holds it is not written again.
    void forAllFilesAndNothingWrittenTwice()
    {
        TestEnvironment env;
        const QString a = env.scratch() + "/a.mp3";
        const QString b = env.scratch() + "/b.mp3";
        QVERIFY(writeMp3(a, Tags{"One"}));
        QVERIFY(writeMp3(b, Tags{"Two"}));
        RunSettings settings;
        const QByteArray cover = image(64, 64, "JPG");
        settings.forAll.pictures = {put(3, cover)};
        QVERIFY(settings.forAll.any());
        RunPlan plan;
        for (const QString& f : {a, b})
            plan.files.append(planTagFile(*fileRefOf(f), readValuesOf(f), settings));
        QVERIFY(plan.files.at(1).changes.isEmpty());
        // No field of the second file changes, so only the picture set for all files can make its
        // plan write the tag.
        QVERIFY(plan.files.at(1).writesTag());
        RunOutcome out = apply(plan);
        QVERIFY2(out.problems.isEmpty(), qPrintable(passedOverLines(out.problems).join('\n')));
        for (const QString& f : {a, b})
            QCOMPARE(readPictures(f), QList<Picture>{picture(3, cover)});

        // The same run again: the tags are what they would become, so the files stay
        // untouched, date included.
        const QByteArray bytes = readFile(b);
        // The date is set back by 5 seconds (5'000'000'000 ns), so that even a write of the same
        // bytes would show as a newer date. A run straight after the first could otherwise leave
        // the two times too close to tell apart.
        const qint64 then = mtimeNsOf(b) - 5'000'000'000;
        const timespec times[2] = {{then / 1000000000, then % 1000000000}, {then / 1000000000, then % 1000000000}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(b).constData(), times, 0), 0);
        RunPlan again;
        // The values are read again, now with the picture in the tag, so the plan can find that
        // nothing is left to change.
        again.files.append(planTagFile(*fileRefOf(b), readValuesOf(b), settings));
        out = apply(again);
        QVERIFY(out.problems.isEmpty());
        QCOMPARE(readFile(b), bytes);
        QCOMPARE(mtimeNsOf(b), then);
    }

    void folderImage_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("found");
        QTest::newRow("cover.jpg") << QStringList{"a.mp3", "cover.jpg"} << "cover.jpg";
        QTest::newRow("any case") << QStringList{"Folder.JPG"} << "Folder.JPG";
        // The name counts before the extension and before the order of the files: "cover.jpeg"
        // wins although "folder.png" is listed first.
        QTest::newRow("cover before folder") << QStringList{"folder.png", "cover.jpeg"} << "cover.jpeg";
        QTest::newRow("not a picture type we write") << QStringList{"cover.gif", "cover.bmp"} << "";
        // The whole name before the extension has to match, so "covers.jpg" does not pass for a
        // cover.
        QTest::newRow("other names") << QStringList{"covers.jpg", "scan.jpg"} << "";
    }
    void folderImage()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, found);
        TestEnvironment env;
        // The files are created empty, so the choice can rest on their names alone and not on what
        // is in them.
        for (const QString& f : files) {
            QFile file(env.scratch() + "/" + f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString result = folderImageOf(env.scratch());
        QCOMPARE(result.isEmpty() ? QString() : QFileInfo(result).fileName(), found);
    }
};

QTEST_MAIN(PictureEditsTest)
#include "picture_edits_test.moc"
