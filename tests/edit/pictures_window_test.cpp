/*
 * Works the pictures window through its buttons, with a scripted service that answers its message
 * boxes and file pickers. The window is given the song's path and a list of pictures, and collects
 * changes as edits. Its table shows the outcome of those edits, while edits() hands them over for
 * a later write, and picturesAfter() shows what they lead to. Answers are queued before the click
 * or call that needs them, and allAnswered() at the end of a test proves that each was asked for.
 */
#include "edit/picture_edits.h"
#include "edit/ui/pictures_window.h"
#include "support/scripted_dialogs.h"
#include "support/test_environment.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

QByteArray png(int width, int height, QRgb colour = qRgb(20, 120, 220))
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// A PNG of more than 1 MB: noise does not compress.
QByteArray largePng()
{
    // 700 by 700 pixels of 3 bytes are 1,470,000 bytes, so noise of this size stays above 1 MB
    // once encoded.
    QImage img(700, 700, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // A simple generator whose unsigned product wraps at 32 bits, which is well defined.
            // The seed is fixed, so the image is the same on each run.
            seed = seed * 1103515245 + 12345;
            // The shift leaves 24 bits, one byte for each colour, and drops the lowest bits, which
            // repeat after a few steps in such a generator and would compress.
            img.setPixel(x, y, seed >> 8);
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// True only if the file could be opened and took all the bytes. The file is closed when f goes out
// of scope, so it is complete on disk when the caller goes on.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Each test has its own folder and window. The songs hold no more than "ID3", because the window
// gets its pictures from the constructor's argument and not from the file.
class PicturesWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Adding from a file: JPEG and PNG only, a large picture only when the user says so,
    // the type chosen in the list; the table shows what the file will hold.
    void addingAPicture()
    {
        TestEnvironment env;
        const QString song = env.scratch() + "/song.mp3";
        const QString small = env.scratch() + "/small.png";
        const QString large = env.scratch() + "/large.png";
        const QString text = env.scratch() + "/notes.txt";
        QVERIFY(writeFile(song, "ID3"));
        QVERIFY(writeFile(small, png(31, 17)));
        const QByteArray largeBytes = largePng();
        // Guards the test itself: if the image were not above the limit, the question about its
        // size would not come and the answers below would fail for another reason.
        QVERIFY(largeBytes.size() > LargePictureBytes);
        QVERIFY(writeFile(large, largeBytes));
        QVERIFY(writeFile(text, "not a picture"));

        ScriptedDialogService dialogs;
        const Picture artist{8, QStringLiteral("image/png"), QStringLiteral("Band"), png(5, 5)};
        frmPictures window(dialogs, song, {artist}, {});
        QCOMPARE(window.lstPictures->rowCount(), 1);
        // The folder does hold two PNG files, but neither has a name that counts as the folder's
        // image.
        QVERIFY(!window.cmdFolderPic->isEnabled());

        dialogs.answer(DialogService::Button::Ok, "notes.txt");
        QVERIFY(!window.addFrom(text));
        // Titled with the program's name, as every message box of the program.
        QCOMPARE(dialogs.asked.constLast().message.title, QStringLiteral("Vardel"));
        dialogs.answer(DialogService::Button::No, "MB");
        QVERIFY(!window.addFrom(large));
        // Neither the text file nor the large picture that was declined may leave an edit behind.
        QVERIFY(window.edits().isEmpty());

        // The entry is found by its type number, 4, and not by its place, so the order of the list
        // does not matter. The choice stays in force for the large picture added later.
        window.cboPicType->setCurrentIndex(window.cboPicType->findData(4));
        dialogs.answerPicker(small);
        QTest::mouseClick(window.cmdAddPic, Qt::LeftButton);
        QCOMPARE(window.edits().size(), 1);
        QCOMPARE(window.edits().first().picture.type, 4);
        QCOMPARE(window.edits().first().picture.mime, QStringLiteral("image/png"));
        QCOMPARE(window.lstPictures->rowCount(), 2);
        // The artist passed in has row 0, so the added picture is row 1. Its second column starts
        // with the size, read from the image itself.
        QVERIFY(window.lstPictures->item(1, 1)->text().startsWith(QStringLiteral("31 \u00d7 17")));

        dialogs.answer(DialogService::Button::Yes, "MB");
        QVERIFY(window.addFrom(large));
        // Both additions are kept as edits, though the second replaces the first, so the number of
        // edits can differ from the number of changes seen in the table.
        QCOMPARE(window.edits().size(), 2);
        // The large one, also a back cover, took the small one's place.
        QCOMPARE(window.lstPictures->rowCount(), 2);
        QVERIFY(dialogs.allAnswered());
    }

    // Of two pictures of one type, Remove takes the chosen one only.
    void removingOneOfTwoOfAType()
    {
        TestEnvironment env;
        const QString song = env.scratch() + "/song.mp3";
        QVERIFY(writeFile(song, "ID3"));
        const Picture one{0, QStringLiteral("image/png"), QStringLiteral("one"), png(9, 9)};
        const Picture two{0, QStringLiteral("image/png"), QStringLiteral("two"), png(7, 7)};
        ScriptedDialogService dialogs;
        frmPictures window(dialogs, song, {one, two}, {});
        window.lstPictures->selectRow(0);
        QTest::mouseClick(window.cmdRemovePic, Qt::LeftButton);
        QCOMPARE(window.lstPictures->rowCount(), 1);
        // The edits are applied to the list the window started with. The picture left must be the
        // second one whole, which a removal by type could not give.
        QCOMPARE(picturesAfter({one, two}, window.edits()), QList<Picture>{two});
    }

    // Removing and saving act on the chosen row; the folder's image is offered where
    // there is one; a saved picture holds the picture's bytes.
    void removeSaveAndFolderImage()
    {
        TestEnvironment env;
        const QString song = env.scratch() + "/song.mp3";
        QVERIFY(writeFile(song, "ID3"));
        const QByteArray folderBytes = png(60, 60, qRgb(1, 1, 1));
        // Written before the window is built, as the button for it is checked right after. The
        // capital C does not keep it from being found.
        QVERIFY(writeFile(env.scratch() + "/Cover.png", folderBytes));
        const Picture front{3, QStringLiteral("image/png"), {}, png(9, 9)};
        const Picture artist{8, QStringLiteral("image/png"), {}, png(7, 7)};

        ScriptedDialogService dialogs;
        frmPictures window(dialogs, song, {front, artist}, {});
        QVERIFY(window.cmdFolderPic->isEnabled());

        window.lstPictures->selectRow(1);
        const QString saved = env.scratch() + "/artist.png";
        dialogs.answerPicker(saved);
        QTest::mouseClick(window.cmdSavePic, Qt::LeftButton);
        QFile out(saved);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), artist.data);
        // A name typed without an extension gets the picture's; an existing file of that
        // name is replaced only after a yes.
        dialogs.answerPicker(env.scratch() + "/plain");
        QTest::mouseClick(window.cmdSavePic, Qt::LeftButton);
        QVERIFY(!QFile::exists(env.scratch() + "/plain"));
        QFile typed(env.scratch() + "/plain.png");
        QVERIFY(typed.open(QIODevice::ReadOnly));
        QCOMPARE(typed.readAll(), artist.data);
        dialogs.answerPicker(env.scratch() + "/plain");
        dialogs.answer(DialogService::Button::No, "plain.png");
        // The text differs from the picture's bytes, so a save that went ahead in spite of the no
        // would show in the comparison below.
        QVERIFY(writeFile(env.scratch() + "/plain.png", "kept"));
        QTest::mouseClick(window.cmdSavePic, Qt::LeftButton);
        QFile kept(env.scratch() + "/plain.png");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));

        // Row 1 is the artist, of type 8; saving has changed neither the table nor the edits.
        window.lstPictures->selectRow(1);
        QTest::mouseClick(window.cmdRemovePic, Qt::LeftButton);
        QCOMPARE(window.edits().size(), 1);
        QCOMPARE(window.edits().first().kind, PictureEdit::Kind::Remove);
        QCOMPARE(window.edits().first().picture.type, 8);

        window.cboPicType->setCurrentIndex(window.cboPicType->findData(3));
        // No picker is queued here: the button takes Cover.png from the song's folder and gives it
        // the type chosen in the list, 3.
        QTest::mouseClick(window.cmdFolderPic, Qt::LeftButton);
        // Two pictures become one: the artist is removed, and the folder's image takes the place
        // of the front cover, since both have type 3.
        QCOMPARE(picturesAfter({front, artist}, window.edits()),
                 (QList<Picture>{Picture{3, QStringLiteral("image/png"), {}, folderBytes}}));
        QCOMPARE(window.lstPictures->rowCount(), 1);
        QVERIFY(dialogs.allAnswered());
    }
};

QTEST_MAIN(PicturesWindowTest)
#include "pictures_window_test.moc"
