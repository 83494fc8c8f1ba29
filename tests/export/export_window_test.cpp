/*
 * Drives the CSV export from the main window's button to the bytes of the written file. A window
 * test fills a scratch folder, starts the harness on it, queues the answers to the Export window,
 * the file picker and the later questions, and then clicks cmdExp. The answers must be queued
 * before the click, because the whole run happens inside it and the checks follow directly. The
 * allAnswered() checks catch a question that was expected but never came. One test builds the
 * Export window alone, to see its boxes follow the saved settings.
 */
#include "common/program_state.h"
#include "common/settings_store.h"
#include "export/ui/export_window.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"
#include "support/ordinary_user.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace mp3fixture;
using Button = DialogService::Button;

namespace {
// Creates the missing parent folders first; when that fails, no file is written and the caller's
// QVERIFY sees false.
bool put(const QString& path, const Tags& tags = {})
{
    return QDir().mkpath(QFileInfo(path).path()) && writeMp3(path, tags);
}

// Answers the Export window: every column box as `columns` says, subfolders as asked.
std::function<int(QDialog&)> exportWith(bool allColumns, bool subfolders)
{
    // Captures by value, since the function is called long after exportWith() has returned. A
    // dialog of another type is rejected and left untouched.
    return [=](QDialog& dialog) {
        auto* exp = qobject_cast<frmExp*>(&dialog);
        if (!exp)
            return int(QDialog::Rejected);
        // chkFile is passed over because the file name column is fixed: its box is checked and
        // disabled.
        for (QCheckBox* box : exp->Frame1->findChildren<QCheckBox*>())
            if (box != exp->chkFile)
                box->setChecked(allColumns);
        exp->chkSubDirs->setChecked(subfolders);
        return int(QDialog::Accepted);
    };
}
// Presses the Stop window's button as soon as it shows and `when` holds; true once pressed.
class StopPresser {
public:
    explicit StopPresser(std::function<bool()> when) : when_(std::move(when))
    {
        // The handler runs on this thread, so it gets its turn only while the export lets the
        // event loop run. The connection ends with poll_, the timer that sends the signal, so the
        // captured this cannot outlive the object.
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (!pressed && top->objectName() == "frmStop" && top->isVisible() && when_()) {
                    // Set before the click, so that a timer tick arriving while the click is being
                    // handled does not press the button a second time.
                    pressed = true;
                    QTest::mouseClick(top->findChild<QPushButton*>("cmdStop"), Qt::LeftButton);
                }
        });
        // An interval of 0 fires again each time the event loop has dealt with its waiting events,
        // which catches the Stop window early.
        poll_.start(0);
    }
    bool pressed = false;

private:
    std::function<bool()> when_;
    // Declared last and so destroyed first: when_ still exists as long as the timer does.
    QTimer poll_;
};
} // namespace

class ExportWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportsAndOffersToOpen();
    void existingFile_data();
    void existingFile();
    void haltKeepsTheRowsWritten();
    void noMp3File();
    void haltDuringTheScanOfOneDeepFolder();
    void lengthOfAFileThatCannotBeRead();
    void aFileThatCannotBeWrittenTurnsTheLampRed();
    void boxesFollowTheSettings();
    void headerInItalian();
};

void ExportWindowTest::exportsAndOffersToOpen()
{
    MainWindowHarness h;
    const QString root = h.env.scratch() + "/Rock";
    QVERIFY(put(root + "/sub/b.mp3", Tags{"Beta", "Band"}));
    QVERIFY(put(root + "/a.mp3", Tags{"Alpha"}));
    h.startOn(root);
    const QString out = h.env.scratch() + "/out.csv";
    h.dialogAnswers.append(exportWith(false, true));
    h.fake.dialogs->answerPicker(out);
    h.fake.dialogs->answer(Button::Yes, "created - Open file ?");
    QTest::mouseClick(h.window->cmdExp, Qt::LeftButton);

    // Four head lines come first, then a blank line before each folder's rows. The subfolder's
    // b.mp3 stands before the a.mp3 of the listed folder itself.
    QCOMPARE(readFile(out), "," + root.toUtf8() + "\r\n \r\nFile\r\n \r\n \r\nb.mp3\r\n \r\na.mp3\r\n");
    QCOMPARE(h.fake.shell->opened, QStringList{out});
    QCOMPARE(h.fake.dialogs->asked.first().kind, QStringLiteral("save"));
    // The boxes as they were answered are saved: the folder column was off, subfolders were on.
    QCOMPARE(Get_Setting("UserExp", "swPath"), QStringLiteral("0"));
    QCOMPARE(Get_Setting("UserExp", "subDirs"), QStringLiteral("1"));
    QVERIFY(h.window->isEnabled());
    QVERIFY(!h.window->ProgressBar1->isVisible());
    QVERIFY(!h.window->ShaPallino->isVisible());
    // The run's progress text goes with the run.
    QCOMPARE(h.window->LabStatus->text(), QString());
    QVERIFY(h.fake.dialogs->allAnswered());
}

void ExportWindowTest::existingFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("written");
    // The column `before` is what must stand in front of the new block: nothing after a replace,
    // the old line after an append. For Cancel it is the whole file.
    QTest::newRow("Yes replaces") << int(Button::Yes) << QByteArray() << true;
    QTest::newRow("No appends") << int(Button::No) << QByteArray("old\r\n") << true;
    QTest::newRow("Cancel leaves it") << int(Button::Cancel) << QByteArray("old\r\n") << false;
}

void ExportWindowTest::existingFile()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, before);
    QFETCH(bool, written);
    MainWindowHarness h;
    const QString root = h.env.scratch() + "/f";
    QVERIFY(put(root + "/a.mp3"));
    h.startOn(root);
    const QString out = h.env.scratch() + "/out.csv";
    QVERIFY(writeFile(out, "old\r\n"));
    h.dialogAnswers.append(exportWith(false, false));
    h.fake.dialogs->answerPicker(out);
    h.fake.dialogs->answer(Button(answer), "already exists ... Replace ? (Press 'No' to append or 'Cancel' to quit)");
    // The offer to open the file comes only after a run. Queued for Cancel as well, it would stay
    // unasked and fail the allAnswered() check.
    if (written)
        h.fake.dialogs->answer(Button::No, "created - Open file ?");
    QTest::mouseClick(h.window->cmdExp, Qt::LeftButton);
    const QByteArray block = "," + root.toUtf8() + "\r\n \r\nFile\r\n \r\n \r\na.mp3\r\n";
    QCOMPARE(readFile(out), written ? before + block : before);
    // Cancel saves no setting either.
    QCOMPARE(Get_Setting("UserExp", "swTitle", "missing"), written ? QStringLiteral("0") : QStringLiteral("missing"));
    QVERIFY(h.fake.shell->opened.isEmpty());
    QVERIFY(h.fake.dialogs->allAnswered());
}

void ExportWindowTest::haltKeepsTheRowsWritten()
{
    MainWindowHarness h;
    const QString root = h.env.scratch() + "/many";
    // One file to a folder gives each row its own separator, so a run to the end would write 4 + 5
    // * 2 = 14 lines, well apart from the halted result.
    for (int i = 0; i < 5; ++i)
        QVERIFY(put(QStringLiteral("%1/d%2/t.mp3").arg(root).arg(i)));
    h.startOn(root);
    const QString out = h.env.scratch() + "/halt.csv";
    h.dialogAnswers.append(exportWith(false, true));
    h.fake.dialogs->answerPicker(out);
    // The Stop window's button, pressed as soon as the rows begin.
    StopPresser stop([&h] { return h.window->ProgressBar1->isVisible(); });
    QTest::mouseClick(h.window->cmdExp, Qt::LeftButton);
    QVERIFY(stop.pressed);
    // The first file's row is written, then the run stops: no question, a red lamp.
    const QList<QByteArray> lines = readFile(out).split('\n');
    // Four head lines, a separator and one row make six lines; the split adds an empty piece after
    // the last line end, hence 7, with the row at index 5.
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines.at(5).endsWith("t.mp3\r"));
    QVERIFY(h.window->ShaPallino->styleSheet().contains("#ff0000"));
    QVERIFY(h.window->isEnabled());
    QVERIFY(h.fake.dialogs->allAnswered());
    // The one dialog asked is the file picker.
    QCOMPARE(h.fake.dialogs->asked.size(), 1);
}

void ExportWindowTest::haltDuringTheScanOfOneDeepFolder()
{
    MainWindowHarness h;
    const QString root = h.env.scratch() + "/deep";
    // One subfolder holding a large tree: the scan takes a while inside it.
    for (int i = 0; i < 3000; ++i)
        QVERIFY(QDir().mkpath(QStringLiteral("%1/only/d%2").arg(root).arg(i)));
    // The scan would find this file by its name, so a run that was not halted would write a row
    // for it. In an empty tree the missing row would prove nothing.
    QVERIFY(writeFile(root + "/only/d0/t.mp3", "x"));
    h.startOn(root);
    const QString out = h.env.scratch() + "/deep.csv";
    h.dialogAnswers.append(exportWith(false, true));
    h.fake.dialogs->answerPicker(out);
    // Pressed as soon as the Stop window shows: while the tree is scanned.
    StopPresser stop([] { return true; });
    QTest::mouseClick(h.window->cmdExp, Qt::LeftButton);
    QVERIFY(stop.pressed);
    // Halted while the tree was scanned: the head lines and no row.
    QCOMPARE(readFile(out), "," + root.toUtf8() + "\r\n \r\nFile\r\n \r\n");
    QVERIFY(h.window->ShaPallino->styleSheet().contains("#ff0000"));
    QVERIFY(h.fake.dialogs->allAnswered());
}

void ExportWindowTest::lengthOfAFileThatCannotBeRead()
{
    MainWindowHarness h;
    const QString root = h.env.scratch() + "/locked";
    QVERIFY(put(root + "/a.mp3", Tags{"Alpha"}));
    const qint64 length = QFileInfo(root + "/a.mp3").size();
    // Leaves the owner no read permission. The size is still known, since asking for it needs no
    // right to read the file itself.
    QVERIFY(QFile::setPermissions(root + "/a.mp3", QFileDevice::WriteOwner));
    h.startOn(root);
    const QString outFolder = h.env.scratch() + "/out";
    QVERIFY(QDir().mkpath(outFolder));
    // Read, write and execute for everybody: the export file is created here by another user than
    // the one who made the folder.
    QVERIFY(QFile::setPermissions(outFolder, QFileDevice::Permissions(0x7777)));
    // Root reads a file whatever its permission bits say, so the export has to run as an ordinary
    // user for the read to fail.
    AsOrdinaryUser user(h.env.scratch());
    QVERIFY(user.active());
    const QString out = outFolder + "/locked.csv";
    h.dialogAnswers.append([](QDialog& dialog) {
        auto* exp = qobject_cast<frmExp*>(&dialog);
        for (QCheckBox* box : exp->Frame1->findChildren<QCheckBox*>())
            if (box != exp->chkFile)
                box->setChecked(box == exp->chkLen);
        exp->chkSubDirs->setChecked(false);
        return int(QDialog::Accepted);
    });
    h.fake.dialogs->answerPicker(out);
    // The unreadable file is told before the offer to open the export, and the run still counts as
    // finished.
    h.fake.dialogs->answer(Button::Ok, "could not be read");
    h.fake.dialogs->answer(Button::No, "created - Open file ?");
    QTest::mouseClick(h.window->cmdExp, Qt::LeftButton);
    // The row keeps its length column although the tags could not be read, because the length does
    // not depend on opening the file.
    QVERIFY(readFile(out).endsWith("\r\n \r\na.mp3," + QByteArray::number(length) + "\r\n"));
    QVERIFY(h.fake.dialogs->allAnswered());
}

void ExportWindowTest::aFileThatCannotBeWrittenTurnsTheLampRed()
{
    MainWindowHarness h;
    const QString root = h.env.scratch() + "/f";
    QVERIFY(put(root + "/a.mp3"));
    h.startOn(root);
    h.dialogAnswers.append(exportWith(false, false));
    // The parent folder does not exist, so opening the output fails and the box queued below
    // appears in place of any export.
    h.fake.dialogs->answerPicker(h.env.scratch() + "/no such folder/out.csv");
    h.fake.dialogs->answer(Button::Ok, "File already open");
    QTest::mouseClick(h.window->cmdExp, Qt::LeftButton);
    QVERIFY(h.window->ShaPallino->isVisible());
    QVERIFY(h.window->ShaPallino->styleSheet().contains("#ff0000"));
    QVERIFY(h.fake.dialogs->allAnswered());
}

void ExportWindowTest::noMp3File()
{
    MainWindowHarness h;
    const QString root = h.env.scratch() + "/none";
    QVERIFY(QDir().mkpath(root));
    h.startOn(root);
    const QString out = h.env.scratch() + "/none.csv";
    h.dialogAnswers.append(exportWith(true, true));
    h.fake.dialogs->answerPicker(out);
    h.fake.dialogs->answer(Button::Ok, "Mp3 Files not found in Folder");
    QTest::mouseClick(h.window->cmdExp, Qt::LeftButton);
    // The head lines are written before the missing files are told, so the output file exists and
    // holds the captions alone.
    QCOMPARE(readFile(out), "," + root.toUtf8()
                                + "\r\n \r\nFolder,File,Artist,Title,Album,Year,Track,Genre,Description,Bitrate,"
                                  "Frequency,Duration,File Lenght\r\n \r\n");
    QCOMPARE(h.fake.dialogs->asked.last().message.icon, DialogService::Icon::Critical);
    QVERIFY(h.fake.dialogs->allAnswered());
}

void ExportWindowTest::boxesFollowTheSettings()
{
    TestEnvironment env;
    Save_Setting("UserExp", "swArtist", "0");
    Save_Setting("UserExp", "subDirs", "0");
    // The settings must be saved before this line: the checks read the boxes of a window that was
    // built but never shown.
    frmExp dialog;
    QVERIFY(!dialog.chkArtist->isChecked());
    QVERIFY(!dialog.chkSubDirs->isChecked());
    QVERIFY(dialog.chkTitle->isChecked()); // missing key: checked
    QVERIFY(dialog.chkFile->isChecked() && !dialog.chkFile->isEnabled());
    QCOMPARE(dialog.captions().comment, QStringLiteral("Description"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral(" Vardel"));
}

void ExportWindowTest::headerInItalian()
{
    MainWindowHarness h;
    const QString root = h.env.scratch() + "/it";
    QVERIFY(put(root + "/a.mp3"));
    h.seedLanguage("IT");
    // The saved path takes the place of startOn() here, so language and folder are both in the
    // settings before the window starts.
    Save_Setting("UserDef", "Path", root);
    QVERIFY(h.start());
    h.dialogAnswers.append([](QDialog& dialog) {
        auto* exp = qobject_cast<frmExp*>(&dialog);
        // Sets each box to whether it is one of the five wanted. They give six captions, because
        // chkBit brings both Bitrate and Frequency.
        for (QCheckBox* box : exp->Frame1->findChildren<QCheckBox*>())
            box->setChecked(box == exp->chkPath || box == exp->chkFile || box == exp->chkTitle || box == exp->chkBit
                            || box == exp->chkLen);
        return int(QDialog::Accepted);
    });
    const QString out = h.env.scratch() + "/it.csv";
    h.fake.dialogs->answerPicker(out);
    h.fake.dialogs->answer(Button::No);
    QTest::mouseClick(h.window->cmdExp, Qt::LeftButton);
    // The captions of the boxes in the catalogue's language; "File" and the bit-rate pair stay.
    QCOMPARE(readFile(out).split('\n').at(2), QByteArray("Cartella,File,Titolo,Bitrate,Frequency,Lunghezza file\r"));
}

QTEST_MAIN(ExportWindowTest)
#include "export_window_test.moc"
