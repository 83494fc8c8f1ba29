/*
 * Drives the whole main window over scratch folders of MP3 files and checks the list, the tag
 * panel, the path history, drops and the hand-over to a fresh copy of the program. A test builds a
 * MainWindowHarness, prepares files and settings, and then calls startOn, which opens the window
 * on a folder. It acts through the real widgets and reads the outcome from them, from the
 * program-wide programState() and from the saved settings. Answers to message boxes are queued
 * before the action that asks, because the question comes up while that action is still running.
 */
#include "common/program_state.h"
#include "common/message_catalogue.h"
#include "common/settings_store.h"
#include "app/ui/panel_box.h"
#include "browse/ui/folder_list_box.h"
#include "browse/ui/drive_list_box.h"
#include "browse/ui/navigation.h"
#include "browse/ui/selection_panel.h"
#include "browse/ui/file_list_rows.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <tuple>
#include <QTreeView>
#include <QUrl>

namespace {
using Button = DialogService::Button;
} // namespace

class FileListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadListsTheMp3sWithSizesAndCounts();
    void emptyFolderDisablesTheRowButtons();
    void checkAllAndCounts();
    void refreshKeepsACheckedCurrentRow();
    void refreshKeepsAnUncheckedCurrentRow();
    void dropsOnlyOpenOnTheMainWindowsTargets();
    void dropsAreTakenAsCopies();
    void languageChangeRetranslatesCountsAndPanel();
    void typedKeysEditThePathBoxAfterF4();
    void dropOfAFileOfAnotherFolderMakesItCurrent();
    void panelShowsTimeAndCopyright();
    void panelShowsTheTrackAsStored();
    void zeroByteFileLeavesThePanelEmpty();
    void pathBoxOpensTypedFolderAndForgetsMissingOnes();
    void clearHistoryAsksFirst();
    void enterOnTheListedFolderLeavesTheHistoryWorking();
    void upOpensTheParent();
    void oddFileNamesAreListedExactly();
    void restartRuleSavesOrderAndSettingsFirst();
    void unreadableTagRestartsTheProgramOnThatFile();
    void emptyOpticalDriveIsNotReady();
    void menusAndExplore();
    void rewrittenRowsKeepTheirFilesAndMarks();
};

void FileListTest::loadListsTheMp3sWithSizesAndCounts()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/album";
    // The text file and ~Tmp_play.mp3 must stay out of the list, while the mixed-case extensions
    // .MP3 and .Mp3 below must be accepted.
    MainWindowHarness::makeFiles(folder, {"~Tmp_play.mp3", "b.mp3", "notes.txt"});
    // The two sizes lie on either side of 1024: 1023 is still written in bytes, and 1025 becomes 1
    // K.
    MainWindowHarness::makeFiles(folder, {"a.MP3"}, QByteArray(1023, 'x'));
    MainWindowHarness::makeFiles(folder, {"c.Mp3"}, QByteArray(1025, 'x'));
    MainWindowHarness::makeFiles(folder, {"empty.mp3"}, QByteArray());
    h.startOn(folder);

    QCOMPARE(h.rows(), QStringList({"a.MP3", "b.mp3", "c.Mp3", "empty.mp3"}));
    QCOMPARE(programState().FileCount, 4);
    QVERIFY(h.window->LabCount->isVisible());
    QVERIFY(h.window->LabCount->text().startsWith("4 Files"));
    QCOMPARE(h.cellText(0, 1), QString("1023 bytes"));
    QCOMPARE(h.cellText(2, 1), QString("1 K"));
    QCOMPARE(h.cellText(3, 1), QString()); // 0 bytes: no size
    QVERIFY(!h.cellText(0, 2).isEmpty());
    QVERIFY(h.cellText(0, 3).isEmpty());
    // The first row is current, and the buttons that act on rows are enabled.
    QCOMPARE(programState().CurrentRow, 1);
    QCOMPARE(programState().CurrentFilePath, folder + "/a.MP3");
    QCOMPARE(h.window->txtFil->text(), QString("a.MP3"));
    for (QPushButton* b : {h.window->cmdTag, h.window->cmdSort, h.window->CmdPlay, h.window->cmdTagSmall})
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    // Unlike the buttons above, this one needs checked rows. A current row alone does not enable
    // it.
    QVERIFY(!h.window->cmdNumera->isEnabled());
    QVERIFY(h.window->chkAll->isEnabled());
    // ScrPos counts rows from 1, as CurrentRow does, so its maximum is the number of files. The
    // harness's cellText, clickRow and checkRow count from 0, which is why b.mp3 can be row 1 in
    // one call and row 2 in the next check.
    QCOMPARE(h.window->ScrPos->maximum(), 4);
    QVERIFY(h.window->ListInput->isVisible());
}

void FileListTest::emptyFolderDisablesTheRowButtons()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/nothing here";
    // The folder is not empty on disk. What disables the buttons is that it holds no MP3.
    MainWindowHarness::makeFiles(folder, {"cover.jpg"});
    h.startOn(folder);
    QCOMPARE(h.window->rows->count(), 0);
    QVERIFY(!h.window->chkAll->isEnabled());
    for (QPushButton* b : {h.window->cmdTag, h.window->cmdSort, h.window->CmdPlay})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QVERIFY(h.window->txtFil->text().isEmpty());
}

void FileListTest::checkAllAndCounts()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/twelve";
    QStringList names;
    // The width of 2 with a zero as filler gives 01.mp3 to 12.mp3, so order by name and by number
    // are the same.
    for (int i = 1; i <= 12; ++i)
        names.append(QString("%1.mp3").arg(i, 2, 10, QChar('0')));
    MainWindowHarness::makeFiles(folder, names);
    h.startOn(folder);

    // Nothing checked: the current row counts as the one selected file.
    QCOMPARE(programState().SelectedCount, 1);
    QVERIFY(h.window->cmdTag->isEnabled());
    QVERIFY(!h.window->cmdNumera->isEnabled());

    // The box is a toggle: this click checks all twelve rows and the second one clears them again.
    h.window->chkAll->click();
    QCOMPARE(h.checkedRows().size(), 12);
    QCOMPARE(h.window->LabCount->text(), QString("12 Files - 12 Selected"));
    QVERIFY(h.window->cmdTag->isEnabled());
    QVERIFY(h.window->cmdNumera->isEnabled());

    h.window->chkAll->click();
    QVERIFY(h.checkedRows().isEmpty());
    // The label counts check marks only, so it says 0 even though a current row remains. That row
    // is what keeps cmdTag enabled below, as SelectedCount was 1 at the start with nothing
    // checked.
    QCOMPARE(h.window->LabCount->text(), QString("12 Files - 0 Selected"));
    QVERIFY(!h.window->cmdNumera->isEnabled());
    QVERIFY(h.window->cmdTag->isEnabled());
}

// The current file has to be found again by name after a refresh. The new aa.mp3 sorts between
// a.mp3 and b.mp3 and pushes b.mp3 from row 2 to row 3, so restoring the old row number would land
// on aa.mp3.
void FileListTest::refreshKeepsACheckedCurrentRow()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/refresh";
    MainWindowHarness::makeFiles(folder, {"a.mp3", "b.mp3", "c.mp3"});
    h.startOn(folder);
    // Checking and selecting are separate steps, and CurrentRowChecked is true only because the
    // row that becomes current also carries a mark.
    h.checkRow(1);
    h.clickRow(1);
    QVERIFY(programState().CurrentRowChecked);
    MainWindowHarness::makeFiles(folder, {"aa.mp3"});

    QTest::keyClick(h.window->ListInput, Qt::Key_F5);
    QCOMPARE(h.rows(), QStringList({"a.mp3", "aa.mp3", "b.mp3", "c.mp3"}));
    QCOMPARE(h.focusedRowText(), QString("b.mp3"));
    QCOMPARE(h.checkedRows(), QStringList({"b.mp3"}));
    QCOMPARE(programState().CurrentFileName, QString("b.mp3"));
    QCOMPARE(programState().CurrentRow, 3);
    QCOMPARE(h.window->txtFil->text(), QString("b.mp3"));
}

// Calls Open_Dropped directly with the kinds of data a drop can carry, leaving out the drag
// events. The folder alternates between first and second, so each successful drop is seen as a
// change of folder.
void FileListTest::dropOfAFileOfAnotherFolderMakesItCurrent()
{
    MainWindowHarness h;
    const QString first = h.env.scratch() + "/first";
    const QString second = h.env.scratch() + "/second";
    MainWindowHarness::makeFiles(first, {"x.mp3"});
    MainWindowHarness::makeFiles(second, {"a.mp3", "b.mp3", "c.mp3"});
    h.startOn(first);

    // A file of the listed folder: nothing happens.
    QMimeData same;
    same.setUrls({QUrl::fromLocalFile(first + "/x.mp3")});
    h.window->navigation->Open_Dropped(&same);
    QCOMPARE(programState().CurrentFolder, first);

    // Several files of another folder: that folder opens with the first file current.
    QMimeData other;
    // Both files are in the list, but neither is its first row, a.mp3. Finding b.mp3 current shows
    // that the first dropped file was selected and not merely the top of the list.
    other.setUrls({QUrl::fromLocalFile(second + "/b.mp3"), QUrl::fromLocalFile(second + "/c.mp3")});
    h.window->navigation->Open_Dropped(&other);
    QCOMPARE(programState().CurrentFolder, second);
    QCOMPARE(h.focusedRowText(), QString("b.mp3"));
    QCOMPARE(h.window->txtFil->text(), QString("b.mp3"));

    // "FILE:" text and file:// text count as well.
    QMimeData text;
    text.setText("FILE:" + first + "/x.mp3");
    h.window->navigation->Open_Dropped(&text);
    QCOMPARE(programState().CurrentFolder, first);
    QMimeData uri;
    // The line break at the end imitates a URI list, whose lines end in CR LF. It must be cut off,
    // or the file name would not be found.
    uri.setText(QUrl::fromLocalFile(second + "/c.mp3").toString() + "\r\n");
    h.window->navigation->Open_Dropped(&uri);
    QCOMPARE(h.window->txtFil->text(), QString("c.mp3"));

    // A folder opens that folder.
    QMimeData folderDrop;
    folderDrop.setUrls({QUrl::fromLocalFile(first)});
    h.window->navigation->Open_Dropped(&folderDrop);
    QCOMPARE(programState().CurrentFolder, first);
}

void FileListTest::panelShowsTimeAndCopyright()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/panel";
    QDir().mkpath(folder);
    mp3fixture::Audio longSong;
    longSong.frames = 7193; // 3' 07.9"
    mp3fixture::Tags tags;
    tags.title = "Long Song";
    tags.artist = "Nina";
    tags.year = "1998";
    tags.track = 4;
    QVERIFY(mp3fixture::writeMp3(folder + "/a.mp3", tags, longSong));
    mp3fixture::Audio flagged;
    flagged.copyright = true;
    tags.title = "Owned";
    QVERIFY(mp3fixture::writeMp3(folder + "/b.mp3", tags, flagged));
    h.startOn(folder);

    QCOMPARE(h.window->txtFil->text(), QString("a.mp3"));
    // The fraction is cut off and not rounded: 187.9 seconds are 3 minutes and 7.9 seconds, shown
    // as 07 and not 08. Seconds are padded to two digits.
    QCOMPARE(h.window->txtTime->text(), QString("Time : 3' 07\""));
    QCOMPARE(h.window->txtTit->text(), QString("Title   : Long Song"));
    QCOMPARE(h.window->txtTrk->text(), QString("Track 4"));
    QCOMPARE(h.window->txtYea->text(), QString("Year : 1998"));
    QCOMPARE(h.window->txtArtist->text(), QString("Artist   : Nina"));
    QVERIFY(h.window->txtDim->text().startsWith("Size : "));

    h.clickRow(1);
    QCOMPARE(h.window->txtFil->text(), QString("b.mp3"));
    QCOMPARE(h.window->txtArtist->text(), QString("Artist   : Nina (c)"));
    QCOMPARE(programState().Tag.copyright, QString("Nina"));
}

// The track text must reach the panel unchanged. Reading it as a number would turn 5/14 into 5, 07
// into 7 and A1 into nothing useful.
void FileListTest::panelShowsTheTrackAsStored()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/tracks";
    QDir().mkpath(folder);
    // File name, stored TRCK text (none: no frame), what the panel shows.
    const QList<std::tuple<QString, QString, QString>> cases{
        {"1.mp3", "5/14", "Track 5/14"},
        {"2.mp3", "A1", "Track A1"},
        {"3.mp3", "07", "Track 07"},
        {"4.mp3", "", ""},
    };
    for (const auto& [name, stored, shown] : cases) {
        // The last case still gets a readable tag, with a title but no TRCK frame, so it tests a
        // missing track and not a missing tag.
        const QByteArray tag = stored.isEmpty()
            ? mp3fixture::id3v2Tag({{"TIT2", mp3fixture::textFrameBody("t")}})
            : mp3fixture::id3v2Tag({{"TRCK", mp3fixture::textFrameBody(stored)}});
        QVERIFY(mp3fixture::writeRaw(folder + "/" + name, tag));
    }
    h.startOn(folder);
    for (int i = 0; i < int(cases.size()); ++i) {
        // The names 1.mp3 to 4.mp3 sort in the order of the cases, which lets the row index serve
        // as the case index.
        h.clickRow(i);
        QCOMPARE(h.window->txtFil->text(), std::get<0>(cases.at(i)));
        QCOMPARE(h.window->txtTrk->text(), std::get<2>(cases.at(i)));
    }
}

void FileListTest::zeroByteFileLeavesThePanelEmpty()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/zero";
    MainWindowHarness::makeFiles(folder, {"a.mp3"});
    MainWindowHarness::makeFiles(folder, {"b.mp3"}, QByteArray());
    h.startOn(folder);
    QCOMPARE(h.window->txtFil->text(), QString("a.mp3"));
    h.clickRow(1);
    // The panel is cleared, but the row still becomes current: programState() names b.mp3 while
    // the box for the file name is empty. Code that needs the current file therefore cannot rely
    // on the panel's text.
    QVERIFY(h.window->txtFil->text().isEmpty());
    QCOMPARE(programState().CurrentFileName, QString("b.mp3"));
}

void FileListTest::pathBoxOpensTypedFolderAndForgetsMissingOnes()
{
    MainWindowHarness h;
    const QString one = h.env.scratch() + "/one";
    const QString two = h.env.scratch() + "/two words";
    MainWindowHarness::makeFiles(one, {"a.mp3"});
    MainWindowHarness::makeFiles(two, {"b.mp3"});
    h.startOn(one);
    // The history is stored under numbered keys with the newest folder at 0. Opening another
    // folder moves this one to 1, as checked below.
    QCOMPARE(Get_Setting("URL", "0"), one);

    h.window->CboURL->setFocus();
    // Setting the text opens nothing yet. The Return key sent to the line edit is what acts on it.
    h.window->CboURL->setEditText(two);
    QTest::keyClick(h.window->CboURL->lineEdit(), Qt::Key_Return);
    QCOMPARE(programState().CurrentFolder, two);
    QCOMPARE(h.rows(), QStringList({"b.mp3"}));
    QCOMPARE(Get_Setting("URL", "0"), two);
    QCOMPARE(Get_Setting("URL", "1"), one);

    // A folder that is gone: no message, the box is emptied and the entry leaves the box.
    QVERIFY(QDir(one).removeRecursively());
    h.window->CboURL->setEditText(one);
    QTest::keyClick(h.window->CboURL->lineEdit(), Qt::Key_Return);
    QVERIFY(h.fake.dialogs->asked.isEmpty());
    QCOMPARE(h.window->CboURL->currentText(), QString());
    QCOMPARE(h.window->CboURL->findText(one), -1);
    QCOMPARE(programState().CurrentFolder, two); // the list stays as it was
    QCOMPARE(Get_Setting("URL", "1"), one);     // the store keeps it until the next insert
}

void FileListTest::enterOnTheListedFolderLeavesTheHistoryWorking()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/here";
    MainWindowHarness::makeFiles(folder, {"a.mp3"});
    MainWindowHarness::makeFiles(folder + "/sub", {"b.mp3"});
    h.startOn(folder);
    h.window->CboURL->setFocus();
    // Return on the folder already listed changes no folder. The risk lies afterwards: anything
    // left over from that Return could keep the next folder, opened through Dir1, out of the
    // history.
    h.window->CboURL->setEditText(folder);
    QTest::keyClick(h.window->CboURL->lineEdit(), Qt::Key_Return);
    QCOMPARE(programState().CurrentFolder, folder);
    // The next folder reached another way enters the history as usual.
    QVERIFY(h.window->Dir1->setPath(folder + "/sub"));
    QCOMPARE(Get_Setting("URL", "0"), folder + "/sub");
    QCOMPARE(Get_Setting("URL", "1"), folder);
}

void FileListTest::clearHistoryAsksFirst()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/hist";
    MainWindowHarness::makeFiles(folder, {"a.mp3"});
    // Stored before the window starts, so the history already has an entry. Opening the start
    // folder puts that folder at 0 and moves this one to 1, which makes the two entries counted
    // below.
    Save_Setting("URL", "0", "/elsewhere");
    h.startOn(folder);
    QVERIFY(h.window->cmdClear->isEnabled());
    const int entries = h.window->CboURL->count();
    QCOMPARE(entries, 2);

    h.fake.dialogs->answer(Button::No, "Clear Path box ?");
    h.window->cmdClear->click();
    QCOMPARE(h.window->CboURL->count(), entries);
    QCOMPARE(Get_Setting("URL", "1"), QString("/elsewhere"));

    h.fake.dialogs->answer(Button::Yes, "Clear Path box ?");
    h.window->cmdClear->click();
    // No is the default, so pressing Enter by reflex does not wipe the history.
    QCOMPARE(h.fake.dialogs->asked.last().message.defaultButton, Button::No);
    QCOMPARE(h.window->CboURL->count(), 0);
    QVERIFY(!h.window->cmdClear->isEnabled());
    // The third argument is what comes back when the key does not exist. Getting none proves that
    // the entries were removed and not just stored as empty text.
    QCOMPARE(Get_Setting("URL", "0", "none"), QString("none"));
    QCOMPARE(Get_Setting("URL", "1", "none"), QString("none"));
}

void FileListTest::upOpensTheParent()
{
    MainWindowHarness h;
    const QString parent = h.env.scratch() + "/parent";
    MainWindowHarness::makeFiles(parent, {"p.mp3"});
    MainWindowHarness::makeFiles(parent + "/child", {"c.mp3"});
    h.startOn(parent + "/child");
    h.window->cmdUp->click();
    QCOMPARE(programState().CurrentFolder, parent);
    QCOMPARE(h.rows(), QStringList({"p.mp3"}));
}

void FileListTest::oddFileNamesAreListedExactly()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/odd names";
    // Blanks, quotes, letters outside ASCII and even a line break are legal in Unix file names, so
    // the list must return them unaltered.
    const QStringList names{"with blank.mp3", "quote's \"x\".mp3", QString::fromUtf8("Canción ñ.mp3"), "line\nbreak.mp3"};
    MainWindowHarness::makeFiles(folder, names);
    h.startOn(folder);
    QStringList listed = h.rows();
    QStringList expected = names;
    // Both lists are sorted the same way because only the set of names matters here, not where the
    // program places such names.
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);
}

// A restart hands over to a new process that knows only its arguments, the settings and the files
// in the folder. The user's order exists only in the window until it is written, so it must be on
// disk before the new copy is launched.
void FileListTest::restartRuleSavesOrderAndSettingsFirst()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/restart";
    MainWindowHarness::makeFiles(folder, {"a.mp3", "b.mp3", "c.mp3"});
    h.startOn(folder);
    h.clickRow(2);
    h.window->cmdMoveTop->click();
    QCOMPARE(h.rows(), QStringList({"c.mp3", "a.mp3", "b.mp3"}));
    // Moving a row does not write the order file. That it exists further down is therefore the
    // work of applyRestartRule.
    QVERIFY(!QFile::exists(folder + "/vardel_x.txt"));

    applyRestartRule(*h.window, folder + "/a.mp3");
    QCOMPARE(h.fake.launcher->started.size(), 1);
    QCOMPARE(h.fake.launcher->started[0].arguments, QStringList({folder + "/a.mp3", "*X##"}));
    QCOMPARE(h.processEnds, 1);
    // Saved as a normal close saves, before the fresh copy starts.
    QCOMPARE(Get_Setting("UserDef", "Path", "none"), folder);
    QCOMPARE(Get_Setting("UserDef", "swOrd", "none"), QString("F"));
    QFile order(folder + "/vardel_x.txt");
    QVERIFY(order.open(QIODevice::ReadOnly));
    // The file holds one name per line in list order, and the last name is followed by CR LF as
    // well.
    QCOMPARE(order.readAll(), QByteArray("c.mp3\r\na.mp3\r\nb.mp3\r\n"));
    // Closing the window that handed over saves nothing more.
    h.window->close();
    // The count stays at 1: closing the window after the hand-over must not end the process a
    // second time.
    QCOMPARE(h.processEnds, 1);
}

// Follows a failed tag read from the click to the state a second copy starts with. The failure
// must show one message, save the order, launch the program on the failing file and hide this
// window. The second half then plays the launched copy and checks that it finds the order again.
void FileListTest::unreadableTagRestartsTheProgramOnThatFile()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/unreadable";
    MainWindowHarness::makeFiles(folder, {"a.mp3", "b.mp3", "c.mp3"});
    h.startOn(folder);
    // The file turns into something no tag can be read from after the list loaded.
    QVERIFY(QFile::remove(folder + "/b.mp3"));
    // A folder with the file's name cannot be read as a file whatever the permissions are, so the
    // failure does not depend on the user who runs the test.
    QVERIFY(QDir().mkpath(folder + "/b.mp3"));

    // The user's own order, which the fresh copy must find again.
    h.clickRow(QString("c.mp3"));
    h.window->cmdMoveTop->click();
    QCOMPARE(h.rows(), QStringList({"c.mp3", "a.mp3", "b.mp3"}));

    h.fake.dialogs->answer(Button::Ok, "File : " + folder + "/b.mp3");
    // The rows have just been reordered, so the file is picked by name. Selecting it makes the
    // program read its tag, and that read is what fails.
    h.clickRow(QString("b.mp3"));
    QCOMPARE(h.fake.launcher->started.size(), 1);
    QCOMPARE(h.fake.launcher->started[0].arguments, QStringList({folder + "/b.mp3", "*X##"}));
    QCOMPARE(h.processEnds, 1);
    QVERIFY(programState().StopRequested);
    QVERIFY(h.window->isHidden());
    // The box names what went wrong rather than guessing at a lock.
    const QString shown = h.fake.dialogs->asked.last().message.text;
    QVERIFY2(shown.contains("Not a regular file"), qPrintable(shown));
    QVERIFY2(!shown.contains("locked"), qPrintable(shown));
    QCOMPARE(Get_Setting("UserDef", "swOrd"), QString("F"));

    // The fresh copy lists the folder in the stored order (not by name); the failed
    // "file" is a folder now and is not listed.
    const QString storedCode = Get_Setting("UserDef", "swOrd");
    h.window->hide();
    // programState() is shared by the whole process, so the first window is destroyed before a
    // second one starts to use it.
    h.window.reset();
    MainWindowHarness fresh;
    fresh.seedLanguage();
    // The saved sort code is carried over by hand to the new harness. The order file needs no such
    // step, since it lies in the music folder itself.
    Save_Setting("UserDef", "swOrd", storedCode);
    // These are the two arguments recorded by the launcher above, joined by a blank as on a
    // command line.
    QVERIFY(fresh.start(folder + "/b.mp3 *X##"));
    QCOMPARE(fresh.rows(), QStringList({"c.mp3", "a.mp3"}));
    QCOMPARE(programState().SortCode, QString("F"));
}

void FileListTest::refreshKeepsAnUncheckedCurrentRow()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/plain refresh";
    MainWindowHarness::makeFiles(folder, {"a.mp3", "b.mp3", "c.mp3"});
    h.startOn(folder);
    // Here the current row has no mark, so after the refresh it must come back both focused and
    // highlighted, and the refresh must not check it.
    h.clickRow(1);
    QVERIFY(!programState().CurrentRowChecked);

    h.window->cmdRefr->click();
    QCOMPARE(h.focusedRowText(), QString("b.mp3"));
    QVERIFY(h.focusedRowHighlighted());
    QCOMPARE(programState().CurrentFileName, QString("b.mp3"));
    QCOMPARE(programState().CurrentRow, 2);
    QCOMPARE(h.window->ScrPos->value(), 2);
    QCOMPARE(h.window->txtFil->text(), QString("b.mp3"));
    QVERIFY(h.checkedRows().isEmpty());
}

void FileListTest::dropsOnlyOpenOnTheMainWindowsTargets()
{
    MainWindowHarness h;
    const QString first = h.env.scratch() + "/listed";
    const QString second = h.env.scratch() + "/dropped";
    MainWindowHarness::makeFiles(first, {"x.mp3"});
    MainWindowHarness::makeFiles(second, {"a.mp3", "b.mp3"});
    h.startOn(first);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(second + "/b.mp3")});

    // Delivers a drag and a drop at the middle of `target` as the window system does.
    const auto dropOn = [&data](QWidget* target) {
        const QPointF at = QPointF(target->rect().center());
        // A real drag enters a widget before it is dropped there, and a widget decides on entering
        // whether it takes the data. Sending only the drop would skip that decision.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    };

    // Another window's text box, the panel's title box and the help window take nothing
    // for the main window.
    QWidget other;
    // A line edit takes drops by itself, which makes it a good probe: the drop is handled in
    // another window and must not change the folder of the main one.
    auto* box = new QLineEdit(&other);
    other.show();
    dropOn(box);
    QCOMPARE(programState().CurrentFolder, first);
    dropOn(h.window->txtTit);
    QCOMPARE(programState().CurrentFolder, first);
    h.window->cmdHelp->click();
    QWidget* help = nullptr;
    // The help window is not reachable through the harness, so it is found as the visible
    // top-level widget that is neither the main window nor the test's own.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != h.window.get() && top->isVisible() && top != &other)
            help = top;
    QVERIFY(help);
    // The search goes through all levels of children, so a drop is tried on nested widgets too.
    for (QWidget* inside : help->findChildren<QWidget*>())
        dropOn(inside);
    QCOMPARE(programState().CurrentFolder, first);

    // The main window's drop targets open the dropped file's folder.
    dropOn(h.window->cmdRefr);
    QCOMPARE(programState().CurrentFolder, second);
    // The dropped file is current, although a.mp3 stands above it in the list.
    QCOMPARE(h.window->txtFil->text(), QString("b.mp3"));
}

// A file manager that offers to move (Shift held) must not remove its file after the
// drop: every drop target takes the drop as a copy.
void FileListTest::dropsAreTakenAsCopies()
{
    MainWindowHarness h;
    const QString first = h.env.scratch() + "/listed";
    const QString second = h.env.scratch() + "/dropped";
    MainWindowHarness::makeFiles(first, {"x.mp3"});
    MainWindowHarness::makeFiles(second, {"a.mp3"});
    h.startOn(first);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(second + "/a.mp3")});
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    // Both entries must have the same pointer type for the loop's list to be deduced, hence the
    // cast. For the folder list the viewport is the target, since an item view receives its drag
    // and drop events there.
    for (QWidget* target : {static_cast<QWidget*>(h.window->cmdRefr), h.window->Dir1->viewport()}) {
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        // Confirms the starting point: with Shift held and both actions offered, Qt proposes a
        // move. Accepting that proposal unchanged would tell the source to delete its file.
        QCOMPARE(enter.proposedAction(), Qt::MoveAction);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        // Accepting is not enough, the action must also be changed to copy. It is checked on the
        // drop as well, because that is the answer the source acts on.
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QCOMPARE(programState().CurrentFolder, second);
        // Goes back to the first folder so that the next target also has a change to make.
        QVERIFY(h.window->Dir1->setPath(first));
    }
    // A source that can only move is turned away.
    QDropEvent moveOnly(QPointF(h.window->cmdRefr->rect().center()), Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(h.window->cmdRefr, &moveOnly);
    QVERIFY(!moveOnly.isAccepted());
    QCOMPARE(programState().CurrentFolder, first);
}

void FileListTest::languageChangeRetranslatesCountsAndPanel()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/language";
    QDir().mkpath(folder);
    mp3fixture::Tags tags;
    tags.title = "Song";
    tags.year = "2005";
    tags.track = 15;
    QVERIFY(mp3fixture::writeMp3(folder + "/a.mp3", tags, {}));
    h.startOn(folder);
    // The year and the track fit their boxes beside the cover, in either language.
    const auto shownWhole = [&h] {
        // The boxes are declared as line edits, but shownText belongs to PanelBox, hence the cast.
        // If the shown text equals the full text, nothing was shortened to fit.
        for (QLineEdit* box : {h.window->txtYea, h.window->txtTrk})
            QCOMPARE(static_cast<PanelBox*>(box)->shownText(), box->text());
    };
    shownWhole();
    QCOMPARE(h.window->LabCount->text(), QString("1 Files - 0 Selected"));
    QVERIFY(h.window->txtDim->text().startsWith("Size : "));

    // F12 asks for the language; Italian is chosen.
    h.dialogAnswers.append([](QDialog& d) {
        // The language dialog runs while F12 is being handled, so the click on Italian is queued
        // as a function that the harness calls with the open dialog.
        d.findChild<QPushButton*>("cmdIT")->click();
        return d.result();
    });
    QTest::keyClick(h.window->ListInput, Qt::Key_F12);
    QCOMPARE(programState().LanguageCode, QString("IT"));
    const QString selected = Get_Message(190, "Selected");
    // The second argument of Get_Message is the English text used here for comparison. A different
    // result shows that an Italian text was really found, otherwise the label check below could
    // pass without any translation.
    QVERIFY(selected != "Selected");
    QCOMPARE(h.window->LabCount->text(), "1 " + Get_Message(20601, "Files") + " - 0 " + selected);
    QVERIFY2(h.window->txtDim->text().startsWith(Get_Message(50, "Size") + " : "), qPrintable(h.window->txtDim->text()));
    // Only the caption changes with the language. The title from the tag after the colon stays as
    // it is.
    QVERIFY(h.window->txtTit->text().endsWith(": Song"));
    QCOMPARE(h.window->txtFil->text(), QString("a.mp3"));
    QVERIFY(h.window->txtYea->text().endsWith(" : 2005"));
    shownWhole();
}

void FileListTest::typedKeysEditThePathBoxAfterF4()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/typing";
    MainWindowHarness::makeFiles(folder, {"a.mp3"});
    Save_Setting("URL", "0", "/zzz history");
    h.startOn(folder);
    h.window->activateWindow();
    QLineEdit* edit = h.window->CboURL->lineEdit();
    h.window->CboURL->setFocus();
    edit->clear();
    // A combo box normally opens its list on F4, and the list would then take the keys that
    // follow. Here F4 must leave the list closed so that typing goes on in the box.
    QTest::keyClick(edit, Qt::Key_F4);
    QVERIFY(!h.window->CboURL->view()->isVisible());
    QTest::keyClicks(edit, "/t");
    // Only the beginning is compared, which leaves room for completion to add the rest of a path.
    QVERIFY2(h.window->CboURL->currentText().startsWith("/t"), qPrintable(h.window->CboURL->currentText()));

    // Typing while the history list is open edits the box too.
    h.window->CboURL->showPopup();
    // While the list is open the keys arrive at its view, so the letter is sent there. It must
    // close the list and still end up in the edit box.
    QTest::keyClicks(h.window->CboURL->view(), "x");
    QVERIFY(!h.window->CboURL->view()->isVisible());
    QVERIFY2(h.window->CboURL->currentText().endsWith("x"), qPrintable(h.window->CboURL->currentText()));
}

void FileListTest::emptyOpticalDriveIsNotReady()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/disk";
    MainWindowHarness::makeFiles(folder, {"a.mp3"});
    h.fake.volumes->list.append(Volume{"/media/cdrom", "", false, true, false});
    h.startOn(folder);
    // The row text may carry a label after the root, so only its beginning is matched.
    const int cd = h.window->Drive1->findText("/media/cdrom", Qt::MatchStartsWith);
    QVERIFY(cd >= 0);

    // Retry asks again; Cancel puts the drive list back on the program's volume.
    h.fake.dialogs->answer(Button::Retry, "Drive /media/cdrom Not Ready ...");
    h.fake.dialogs->answer(Button::Cancel, "Not Ready ...");
    // Selecting the row asks the first question. The drive stays empty, so Retry leads to a second
    // question, and Cancel ends the loop; two questions in all.
    h.window->Drive1->setCurrentIndex(cd);
    QCOMPARE(h.fake.dialogs->asked.size(), 2);
    QCOMPARE(h.fake.dialogs->asked[0].message.defaultButton, Button::Cancel);
    QCOMPARE(h.window->Drive1->drive(), QString("/"));
    // Nothing was loaded: the list still shows the folder it showed.
    QCOMPARE(programState().CurrentFolder, folder);
    QCOMPARE(h.rows(), QStringList({"a.mp3"}));
}

// The menu depends on what the list holds. With a file, tagging is offered and is the default
// action; with an empty list only mnuExpl may remain, and the default must be cleared so that it
// does not point to a hidden entry.
void FileListTest::menusAndExplore()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/menus";
    const QString empty = h.env.scratch() + "/no music";
    MainWindowHarness::makeFiles(folder, {"a.mp3"});
    QDir().mkpath(empty);
    h.startOn(folder);

    h.window->selection->showListMenu(QPoint(10, 10));
    QVERIFY(h.window->mnuTag->isVisible());
    QCOMPARE(h.window->SFPOPUP->defaultAction(), h.window->mnuTag);
    QVERIFY(!h.window->mnuOrdExt->isVisible());
    h.window->SFPOPUP->hide();

    QVERIFY(h.window->Dir1->setPath(empty));
    h.window->selection->showListMenu(QPoint(10, 10));
    // Compares visibility with identity, so one check covers both directions: mnuExpl is shown and
    // the other actions are not.
    for (QAction* a : h.window->SFPOPUP->actions())
        QCOMPARE(a->isVisible(), a == h.window->mnuExpl);
    QVERIFY(!h.window->SFPOPUP->defaultAction());
    h.window->SFPOPUP->hide();

    h.window->cmdDir->click();
    QCOMPARE(h.fake.shell->opened, QStringList({empty}));
    // Keyboard focus exists only in an active window, and some test platforms never activate one.
    // The check is therefore waived when the window is inactive.
    QVERIFY(h.window->cmdTrucco->hasFocus() || !h.window->isActiveWindow());

    QTest::keyClick(h.window->ListInput, Qt::Key_F4);
    QVERIFY(h.window->CboURL->hasFocus() || !h.window->isActiveWindow());
}

// rewrite takes the names in their new order and a list of check marks that goes with it position
// by position. The marks replace the old ones, while file data and the current row follow the
// names.
void FileListTest::rewrittenRowsKeepTheirFilesAndMarks()
{
    MainWindowHarness h;
    const QString folder = h.env.scratch() + "/rewrite";
    // The three sizes differ, so the size column tells which file's data a row is showing.
    MainWindowHarness::makeFiles(folder, {"a.mp3"}, QByteArray(100, 'x'));
    MainWindowHarness::makeFiles(folder, {"b.mp3"}, QByteArray(200, 'x'));
    MainWindowHarness::makeFiles(folder, {"c.mp3"}, QByteArray(300, 'x'));
    h.startOn(folder);
    // Makes b.mp3 current and checks c.mp3, so the two properties belong to different files and
    // cannot be mistaken for each other.
    h.clickRow(1);
    h.checkRow(2);
    FileListRows& rows = *h.window->rows;

    // A new order of the same names: each row keeps its file's data, the marks given and
    // the current row its file.
    rows.rewrite({"c.mp3", "b.mp3", "a.mp3"}, {true, false, false});
    QCOMPARE(h.rows(), QStringList({"c.mp3", "b.mp3", "a.mp3"}));
    QCOMPARE(rows.checkMarks(), QList<bool>({true, false, false}));
    QCOMPARE(h.cellText(0, 1), QString("300 bytes"));
    QCOMPARE(programState().CurrentRow, 2);
    QCOMPARE(h.focusedRowText(), QString("b.mp3"));
    // Rows count from 1 here too: a.mp3 is third, and nameAt(4), one past the end, gives an empty
    // name.
    QCOMPARE(rows.rowOf("a.mp3"), 3);
    QCOMPARE(rows.nameAt(1), QString("c.mp3"));
    QCOMPARE(rows.nameAt(4), QString());

    // A name the list did not show (a file renamed meanwhile) shows its own file.
    QVERIFY(QFile::rename(folder + "/a.mp3", folder + "/z.mp3"));
    rows.rewrite({"z.mp3", "c.mp3", "b.mp3"}, {false, true, true});
    QCOMPARE(h.rows(), QStringList({"z.mp3", "c.mp3", "b.mp3"}));
    // The 100 bytes are those of the former a.mp3. The list had no row named z.mp3 to take them
    // from, so they must have been read from the renamed file.
    QCOMPARE(h.cellText(0, 1), QString("100 bytes"));
    QVERIFY(!h.cellText(0, 2).isEmpty());
    QCOMPARE(h.cellText(1, 1), QString("300 bytes"));
    QCOMPARE(h.checkedRows(), QStringList({"c.mp3", "b.mp3"}));
    // 0 means that the name is not listed, which is unambiguous because real rows start at 1.
    QCOMPARE(rows.rowOf("a.mp3"), 0);
    // b.mp3 was row 2 and is now third, so the current row number moves with its file.
    QCOMPARE(programState().CurrentRow, 3);
}

QTEST_MAIN(FileListTest)
#include "file_list_test.moc"
