/*
 * Drives the main window's tag command over files in a scratch folder and checks what it leaves on
 * disk, in the list and in the undo history. A test writes its files and selects rows, then queues
 * callbacks for the dialogs it expects in h_->dialogAnswers and replies to message boxes in
 * h_->fake.dialogs. Both queues are filled before the point where they are needed, because dialogs
 * open and close inside the command call. A callback edits fields, closes its dialog and returns
 * the result; checks on the files follow once the command has returned. The harness is shared by
 * the steps of one test and built anew for the next.
 */
#include "common/program_state.h"
#include "common/settings_store.h"
#include "edit/portable_name.h"
#include "edit/run_history.h"
#include "browse/ui/file_list_rows.h"
#include "platform/qt/qt_file_operations.h"
#include "support/main_window_harness.h"
#include "support/tag_dialog_driver.h"
#include "support/mp3_fixture.h"
#include "tags/picture.h"
#include "tags/read_tag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace mp3fixture;
using Button = DialogService::Button;

namespace {

// Creating a file in a folder is refused: permission bits do not stop root, who runs
// the tests in CI, so the refusal comes from the file operations.
class NoWriteFileOperations : public QtFileOperations {
public:
    // The answer is the same for any path. The other operations are inherited, so the folder can
    // still be listed and read and only the question about writing gets a no.
    bool canWriteFolder(const QString&) override { return false; }
};

// A volume without a trash: the trash refuses every file.
class NoTrashFileOperations : public QtFileOperations {
public:
    // Nothing is moved: the caller gets a failed outcome with a reason, and the file it asked
    // about is still in its place.
    Outcome moveToTrash(const QString&) override { return {false, QStringLiteral("No trash on this volume")}; }
};

// Reads a tag back from disk for a comparison. It has to return a value, and QVERIFY can only
// leave a void function, so a failed read is put in the title: a comparison then shows
// <unreadable> instead of an empty title that could pass for a file without one.
TagInfo tagOf(const QString& path)
{
    TagInfo info;
    if (!readTagInfo(path, info))
        info.title = QStringLiteral("<unreadable>");
    return info;
}

} // namespace

// QTest runs the private slots one by one, with init before and cleanup after each, and also
// around each data row. A slot whose name ends in _data supplies the rows for the test of the same
// name.
class TagRunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void singleFileSaveWithRename();
    void saveAllAfterForAllFilesOnTheTitle();
    void cancelInTheSecondOfThree();
    void quitInTheSecond();
    void aChangeOfCaseOnly();
    void aReadOnlyFolderStopsTheRun();
    void undoRestoresThreeTagsAndOneName();
    void aComposedNameWithASlashKeepsTheFileAndTheRunGoesOn();
    void aLongTitleIsKeptThroughSaveAll();
    void aRenameOntoAnExistingFileAsksFirst();
    void aRenameOntoAFileOnAVolumeWithoutATrash_data();
    void aRenameOntoAFileOnAVolumeWithoutATrash();
    void anUnreadableFileIsPassedOverInApplyToAll();
    void aNameThatBeginsWithADotAsksFirst_data();
    void aNameThatBeginsWithADotAsksFirst();
    void haltStopsTheRunBeforeTheNextFile();
    void undoPassesOverAFileThatIsGone();
    void separatorAndYearChecks();
    void saveAllKeepsEachFilesOwnFields();
    void untouchedValuesSurviveSave_data();
    void untouchedValuesSurviveSave();
    void saveAllFillsEachFileFromItsOwnNameByThePattern();
    void fillingFromTheNameKeepsTheFieldsItDoesNotName();
    void removeTagForAllIgnoresAnEarlierRunsSettings();
    void aFailedTagWriteKeepsTheName();
    void editingALongTitleKeepsItWhole();
    void aRenameOnlyRunLeavesEveryTagAsItIs();
    void theFolderPictureAndAlbumArtistForAllFilesThenUndo();
    void caseAndNamesForWindowsGoToEveryFile();
    void theListShowsWhatTheWritesMadeOfItsFiles();
    void oneNamingRuleAndTheTrackTotalForAllFiles();

private:
    void startWith(const QList<QPair<QString, Tags>>& files, bool checkAll);
    // Lists the folder as it is (files written by the test) and checks every row.
    void startOnFolder(bool checkAll);
    // Save All asks its question instead of showing the plan, as where the user turned
    // the preview off.
    static void noPreview() { Save_Setting(QStringLiteral("UserDef"), QStringLiteral("PreviewRuns"), QStringLiteral("0")); }
    QString path(const QString& name) const { return QDir(folder_).filePath(name); }
    // The sort counts case, so capitals come before small letters: "Band - Other.mp3" stands
    // before "a.mp3" in an expected list. Hidden files are not asked for, which is why the test of
    // names with a dot looks for its files with QFileInfo::exists.
    QStringList filesOnDisk() const { return QDir(folder_).entryList(QDir::Files, QDir::Name); }

    // Owns the window, the fake platform and both answer queues, so nothing queued in one test can
    // reach the next.
    std::unique_ptr<MainWindowHarness> h_;
    QString folder_;
};

// The harness has to exist first, because folder_ is a path inside its scratch folder.
void TagRunTest::init()
{
    h_ = std::make_unique<MainWindowHarness>();
    folder_ = h_->env.scratch() + "/music";
    QVERIFY(QDir().mkpath(folder_));
}

// A leftover entry means that a question or a dialog did not come, which the checks on files alone
// might not show. QVERIFY2 returns at once when it fails; the old harness is then replaced by the
// next init instead of being released here.
void TagRunTest::cleanup()
{
    QVERIFY2(h_->fake.dialogs->allAnswered(), "a queued answer was not asked for");
    QVERIFY2(h_->dialogAnswers.isEmpty(), "a tag dialog that was expected did not open");
    h_.reset();
}

// Writes the files, lists the folder and selects the first row. With checkAll false the command
// works on that one file; with true it becomes a run over all of them, with Save All and Quit in
// the dialog.
void TagRunTest::startWith(const QList<QPair<QString, Tags>>& files, bool checkAll)
{
    for (const auto& [name, tags] : files)
        QVERIFY(writeMp3(path(name), tags));
    h_->startOn(folder_);
    // The check marks below are counted from the files passed in, so the list has to show exactly
    // one row for each of them.
    QCOMPARE(h_->rows().size(), files.size());
    h_->clickRow(0);
    // rewrite takes names and check marks as parallel lists: the names go back unchanged, with one
    // true for each.
    if (checkAll)
        h_->window->rows->rewrite(h_->window->rows->names(), QList<bool>(files.size(), true));
}

// Serves tests that lay out the bytes of their files themselves. The number of check marks comes
// from the rows listed, as no file list is passed in that could be counted.
void TagRunTest::startOnFolder(bool checkAll)
{
    h_->startOn(folder_);
    h_->clickRow(0);
    if (checkAll)
        h_->window->rows->rewrite(h_->window->rows->names(), QList<bool>(h_->rows().size(), true));
}

// The title is typed before the name is composed from parts 3 and 6, artist and title, so the name
// already holds the edit: "Band" and "New Song" give "Band - New Song", and the file on disk keeps
// its .mp3 ending.
void TagRunTest::singleFileSaveWithRename()
{
    startWith({{"old name.mp3", Tags{"Song", "Band", "Disc", "1999"}}}, false);
    // Undo is disabled while no run lies behind, so finding it enabled at the end shows that this
    // run was recorded.
    QVERIFY(!h_->window->cmdUndo->isEnabled());
    h_->dialogAnswers.append([](QDialog& d) {
        // Single-file mode: no Save All, no Quit, the For All Files boxes disabled.
        [&] {
            // The checks stand in an inner lambda because a failing QVERIFY or QCOMPARE returns
            // without a value, which the callback cannot do as it has to return the dialog's
            // result. Only the inner lambda is left, and the callback still goes on to close the
            // dialog.
            QVERIFY(child<QPushButton>(d, "cmdSaveAll")->isHidden());
            QVERIFY(child<QPushButton>(d, "cmdAbort")->isHidden());
            QVERIFY(!child<QCheckBox>(d, "chkAllTit")->isEnabled());
            QCOMPARE(child<QLineEdit>(d, "txtTit")->text(), QStringLiteral("Song"));
        }();
        setText(d, "txtTit", "New Song");
        composeFrom(d, {3, 6});
        [&] { QCOMPARE(child<QPlainTextEdit>(d, "txtFile")->toPlainText(), QStringLiteral("Band - New Song")); }();
        return save(d);
    });
    h_->window->cmdTag_Click();
    QCOMPARE(filesOnDisk(), QStringList{"Band - New Song.mp3"});
    QCOMPARE(tagOf(path("Band - New Song.mp3")).title, QStringLiteral("New Song"));
    // The album was not touched in the dialog, so it has to come through the tag write and the
    // rename with its old value.
    QCOMPARE(tagOf(path("Band - New Song.mp3")).album, QStringLiteral("Disc"));
    QCOMPARE(h_->rows(), QStringList{"Band - New Song.mp3"});
    QVERIFY(h_->window->cmdUndo->isEnabled());
    // Green is the lamp of a run that reached its end; the tests that quit, halt or are refused
    // expect red.
    QCOMPARE(h_->window->ShaPallino->property("lamp").toString(), QStringLiteral("green"));
}

// Only the ticked field goes to the other files: all three titles become "Same", while the artists
// X, Y and Z stay with their own files.
void TagRunTest::saveAllAfterForAllFilesOnTheTitle()
{
    startWith({{"a.mp3", Tags{"A", "X"}}, {"b.mp3", Tags{"B", "Y"}}, {"c.mp3", Tags{"C", "Z"}}}, true);
    h_->dialogAnswers.append([this](QDialog& d) {
        [&] {
            QVERIFY(!child<QPushButton>(d, "cmdSaveAll")->isHidden());
            // In a run over several files the button shows but is disabled as long as the dialog
            // holds nothing to apply to all; ticking chkAllTit is what enables it here.
            QVERIFY(!child<QPushButton>(d, "cmdSaveAll")->isEnabled());
        }();
        setText(d, "txtTit", "Same");
        click(d, "chkAllTit");
        [&] { QVERIFY(child<QPushButton>(d, "cmdSaveAll")->isEnabled()); }();
        // The saveAll helper goes through the preview of the plan. Tests that call noPreview click
        // cmdSaveAll themselves and queue a reply to the question that takes the preview's place.
        return saveAll(d, *h_);
    });
    h_->window->cmdTag_Click();
    const QStringList artists{"X", "Y", "Z"};
    const QStringList names{"a.mp3", "b.mp3", "c.mp3"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(tagOf(path(names[i])).title, QStringLiteral("Same"));
        QCOMPARE(tagOf(path(names[i])).artist, artists[i]);
    }
    // A finished run clears the check marks, so the same files are not taken again by the next
    // command, and puts the halt button away.
    QVERIFY(h_->checkedRows().isEmpty());
    QVERIFY(h_->window->cmdHalt->isHidden());
    // No file was renamed, so each has one step, its tag write: three files, three steps. value(0)
    // gives an empty run if nothing was recorded, so the check then fails with a size of 0 instead
    // of reading past the end.
    QCOMPARE(RunHistory().load().runs.value(0).steps.size(), 3);
}

// Cancel gives up the edits of one file and the run goes on: "B2" is dropped, and the third dialog
// has to open on c.mp3.
void TagRunTest::cancelInTheSecondOfThree()
{
    startWith({{"a.mp3", Tags{"A"}}, {"b.mp3", Tags{"B"}}, {"c.mp3", Tags{"C"}}}, true);
    // The whole file is kept for comparison, not just its title, so a rewrite that gives the same
    // values in other bytes would show as well.
    const QByteArray second = readFile(path("b.mp3"));
    h_->dialogAnswers.append([](QDialog& d) {
        setText(d, "txtTit", "A2");
        return save(d);
    });
    h_->dialogAnswers.append([](QDialog& d) {
        setText(d, "txtTit", "B2");
        click(d, "CmdCancel");
        // The click has already closed the dialog, so its result is ready to be passed on.
        return d.result();
    });
    h_->dialogAnswers.append([](QDialog& d) {
        [&] { QCOMPARE(child<QLineEdit>(d, "txtName")->text(), QStringLiteral("c.mp3")); }();
        setText(d, "txtTit", "C2");
        return save(d);
    });
    h_->window->cmdTag_Click();
    QCOMPARE(tagOf(path("a.mp3")).title, QStringLiteral("A2"));
    QCOMPARE(readFile(path("b.mp3")), second);
    QCOMPARE(tagOf(path("c.mp3")).title, QStringLiteral("C2"));
}

void TagRunTest::quitInTheSecond()
{
    startWith({{"a.mp3", Tags{"A"}}, {"b.mp3", Tags{"B"}}, {"c.mp3", Tags{"C"}}}, true);
    const QByteArray third = readFile(path("c.mp3"));
    h_->dialogAnswers.append([](QDialog& d) {
        setText(d, "txtTit", "A2");
        return save(d);
    });
    h_->dialogAnswers.append([](QDialog& d) {
        [&] { QVERIFY(!child<QPushButton>(d, "cmdAbort")->isHidden()); }();
        click(d, "cmdAbort");
        return d.result();
    });
    h_->window->cmdTag_Click();
    QCOMPARE(tagOf(path("a.mp3")).title, QStringLiteral("A2"));
    QCOMPARE(tagOf(path("b.mp3")).title, QStringLiteral("B"));
    QCOMPARE(readFile(path("c.mp3")), third);
    QCOMPARE(h_->window->ShaPallino->property("lamp").toString(), QStringLiteral("red"));
    // After a quit the window has to be ready for use again, with the stop request cleared so that
    // it does not carry over into a later run.
    QVERIFY(h_->window->cmdRefr->isEnabled());
    QVERIFY(!programState().StopRequested);
}

// song.mp3 becomes Song.mp3. Where the file system ignores case, the new name seems to be taken
// already, by the very file being renamed; no reply to a replace question is queued, so none may
// be asked. The listing on disk shows the case that was really stored.
void TagRunTest::aChangeOfCaseOnly()
{
    startWith({{"song.mp3", Tags{"Song"}}}, false);
    h_->dialogAnswers.append([](QDialog& d) {
        composeFrom(d, {6});
        return save(d);
    });
    h_->window->cmdTag_Click();
    QCOMPARE(filesOnDisk(), QStringList{"Song.mp3"});
    QCOMPARE(h_->rows(), QStringList{"Song.mp3"});
}

void TagRunTest::aReadOnlyFolderStopsTheRun()
{
    // The fixture writes the test's files by path and not through platform.files, so the refusal
    // can be in place from the start and meets only the run.
    h_->fake.platform.files = std::make_unique<NoWriteFileOperations>();
    startWith({{"a.mp3", Tags{"A"}}, {"b.mp3", Tags{"B"}}}, true);
    const QByteArray before = readFile(path("a.mp3"));
    // The folder is named with the system's reason.
    h_->fake.dialogs->answer(Button::Ok, "cannot write in this folder");
    // No tag dialog is queued: the refusal has to end the run before the first one opens, with a
    // single message for both files.
    h_->window->cmdTag_Click();
    QVERIFY(h_->fake.dialogs->asked.last().message.text.contains(folder_));
    QCOMPARE(readFile(path("a.mp3")), before);
    QCOMPARE(h_->window->ShaPallino->property("lamp").toString(), QStringLiteral("red"));
    QVERIFY(h_->window->cmdRefr->isEnabled());
}

void TagRunTest::undoRestoresThreeTagsAndOneName()
{
    startWith({{"a.mp3", Tags{"A", "X", "", "1990", "", "Rock", 3}}, {"b.mp3", Tags{"B", "Y"}},
               {"c.mp3", Tags{"C", "Z"}}},
              true);
    h_->dialogAnswers.append([](QDialog& d) {
        setText(d, "txtTit", "First");
        setText(d, "txtYear", "2020");
        composeFrom(d, {6});
        return save(d);
    });
    for (const char* title : {"Second", "Third"}) {
        // The title is captured by value because the callbacks run only after this loop is over.
        h_->dialogAnswers.append([title](QDialog& d) {
            // The name rule of the first file is offered again: this one keeps its name.
            click(d, "OptStdName");
            setText(d, "txtTit", QString::fromLatin1(title));
            return save(d);
        });
    }
    h_->window->cmdTag_Click();
    QCOMPARE(filesOnDisk(), (QStringList{"First.mp3", "b.mp3", "c.mp3"}));
    QCOMPARE(tagOf(path("c.mp3")).title, QStringLiteral("Third"));
    QVERIFY(h_->window->cmdUndo->isEnabled());

    // The text ties the reply to its question. A part of the question is enough, as the shorter
    // forms of the same text in other tests show.
    h_->fake.dialogs->answer(Button::Yes, "Restore to previous Id3Tag info and filename(s) ...");
    h_->window->cmdUndo_Click();
    QCOMPARE(filesOnDisk(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
    const TagInfo a = tagOf(path("a.mp3"));
    QCOMPARE(a.title, QStringLiteral("A"));
    QCOMPARE(a.year, QStringLiteral("1990"));
    QCOMPARE(a.genre, QStringLiteral("Rock"));
    QCOMPARE(a.track, QStringLiteral("3"));
    QCOMPARE(tagOf(path("b.mp3")).title, QStringLiteral("B"));
    QCOMPARE(tagOf(path("c.mp3")).title, QStringLiteral("C"));
    // The history held this one run, so nothing is left to undo.
    QVERIFY(!h_->window->cmdUndo->isEnabled());
    QCOMPARE(h_->rows(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
}

// The artist "AC/DC" puts a slash into the composed name, where it would read as a folder "AC"
// with a file "DC - Song 2" in it. The rename is refused with a message, but the new title is
// still written and the run goes on to b.mp3.
void TagRunTest::aComposedNameWithASlashKeepsTheFileAndTheRunGoesOn()
{
    startWith({{"a.mp3", Tags{"Song", "AC/DC"}}, {"b.mp3", Tags{"Other", "Band"}}}, true);
    h_->dialogAnswers.append([this](QDialog& d) {
        setText(d, "txtTit", "Song 2");
        composeFrom(d, {3, 6});
        // The reply is queued before save because the message comes up while the dialog is being
        // saved.
        h_->fake.dialogs->answer(Button::Ok, "AC/DC - Song 2");
        return save(d);
    });
    // This callback composes no name, yet b.mp3 ends as "Band - Other.mp3": the name rule chosen
    // in the first dialog is offered again in the next.
    h_->dialogAnswers.append([](QDialog& d) { return save(d); });
    h_->window->cmdTag_Click();
    QCOMPARE(filesOnDisk(), (QStringList{"Band - Other.mp3", "a.mp3"}));
    QCOMPARE(tagOf(path("a.mp3")).title, QStringLiteral("Song 2"));
    const QString reason = h_->fake.dialogs->asked.last().message.text;
    QVERIFY2(reason.contains("\"/\""), qPrintable(reason));
    // A slash let through to the file system could have left such a folder behind.
    QVERIFY(!QDir(h_->env.scratch() + "/music/AC").exists());
}

void TagRunTest::aLongTitleIsKeptThroughSaveAll()
{
    // Both titles have 38 characters and differ only in the last one. The title field of ID3v1
    // holds 30, and up to there the two are equal, so a title read from that block, or cut to its
    // length, fails the comparisons below.
    const QString l1 = QStringLiteral("A title of forty characters, number 01");
    const QString l2 = QStringLiteral("A title of forty characters, number 02");
    startWith({{"a.mp3", Tags{l1}}, {"b.mp3", Tags{l2}}}, true);
    h_->dialogAnswers.append([&](QDialog& d) {
        [&] { QCOMPARE(child<QLineEdit>(d, "txtTit")->text(), l1); }();
        setText(d, "txtYear", "2001");
        click(d, "chkAllYea");
        return saveAll(d, *h_);
    });
    h_->window->cmdTag_Click();
    QCOMPARE(tagOf(path("a.mp3")).title, l1);
    QCOMPARE(tagOf(path("b.mp3")).title, l2);
    QCOMPARE(tagOf(path("b.mp3")).year, QStringLiteral("2001"));

    // A title typed by the user keeps its length: only the ID3v1 block cuts it.
    h_->clickRow(0);
    h_->dialogAnswers.append([&](QDialog& d) {
        QLineEdit* title = child<QLineEdit>(d, "txtTit");
        title->clear();
        // The title goes in key by key, as a user would type it, so a length limit on the box
        // would show in the check that follows.
        QTest::keyClicks(title, l2);
        [&] { QCOMPARE(title->text(), l2); }();
        return save(d);
    });
    h_->window->mnuTag->trigger();
    QCOMPARE(tagOf(path("a.mp3")).title, l2);
}

// a.mp3 has the title "b", so a name composed from part 6, the title, is b.mp3, which is taken.
// The reply is no: both files stay, and b.mp3 is unchanged to the byte.
void TagRunTest::aRenameOntoAnExistingFileAsksFirst()
{
    startWith({{"a.mp3", Tags{"b"}}, {"b.mp3", Tags{"Other"}}}, false);
    const QByteArray b = readFile(path("b.mp3"));
    h_->dialogAnswers.append([this](QDialog& d) {
        composeFrom(d, {6});
        h_->fake.dialogs->answer(Button::No, "ALREADY EXISTING ... REPLACE ?");
        return save(d);
    });
    h_->window->cmdTag_Click();
    QCOMPARE(filesOnDisk(), (QStringList{"a.mp3", "b.mp3"}));
    QCOMPARE(readFile(path("b.mp3")), b);
    // With No as the default, pressing Enter without reading cannot replace a file.
    QCOMPARE(h_->fake.dialogs->asked.last().message.defaultButton, Button::No);
}

void TagRunTest::aRenameOntoAFileOnAVolumeWithoutATrash_data()
{
    QTest::addColumn<bool>("forGood");
    QTest::newRow("deleted for good after a yes") << true;
    QTest::newRow("kept after a no") << false;
}

// The trash refuses the file the new name replaces: the run offers to delete it for good,
// with No as the default, and a no leaves both files as they were.
void TagRunTest::aRenameOntoAFileOnAVolumeWithoutATrash()
{
    QFETCH(bool, forGood);
    h_->fake.platform.files = std::make_unique<NoTrashFileOperations>();
    startWith({{"a.mp3", Tags{"b"}}, {"b.mp3", Tags{"Other"}}}, false);
    const QByteArray b = readFile(path("b.mp3"));
    h_->dialogAnswers.append([this, forGood](QDialog& d) {
        composeFrom(d, {6});
        // Two questions come in this order: first whether to replace the file, then, after the
        // trash has refused it, whether to delete it for good. The yes to the first does not
        // settle the second.
        h_->fake.dialogs->answer(Button::Yes, "ALREADY EXISTING ... REPLACE ?");
        h_->fake.dialogs->answer(forGood ? Button::Yes : Button::No, "Delete it permanently?");
        return save(d);
    });
    h_->window->cmdTag_Click();
    QCOMPARE(h_->fake.dialogs->asked.last().message.defaultButton, Button::No);
    if (forGood) {
        QCOMPARE(filesOnDisk(), (QStringList{"b.mp3"}));
        // One file is left, and its title tells which: "b" belongs to the former a.mp3, while the
        // replaced file had "Other".
        QCOMPARE(tagOf(path("b.mp3")).title, QStringLiteral("b"));
    } else {
        QCOMPARE(filesOnDisk(), (QStringList{"a.mp3", "b.mp3"}));
        QCOMPARE(readFile(path("b.mp3")), b);
    }
}

// The rows cross one file with Save All and yes with no, since the question comes up on both ways
// of saving.
void TagRunTest::aNameThatBeginsWithADotAsksFirst_data()
{
    QTest::addColumn<bool>("saveAll");
    QTest::addColumn<bool>("yes");
    QTest::newRow("one file, yes") << false << true;
    QTest::newRow("one file, no") << false << false;
    QTest::newRow("save all, yes") << true << true;
    QTest::newRow("save all, no") << true << false;
}

// A composed name that begins with a dot hides the file from the list and from file
// managers: the run asks once, No as the default, and a no keeps the names as they are.
void TagRunTest::aNameThatBeginsWithADotAsksFirst()
{
    QFETCH(bool, saveAll);
    QFETCH(bool, yes);
    noPreview();
    // saveAll also decides whether the rows are checked, because the dialog offers Save All only
    // in a run over several files.
    startWith({{"a.mp3", Tags{".one"}}, {"b.mp3", Tags{".two"}}}, saveAll);
    h_->dialogAnswers.append([this, saveAll, yes](QDialog& d) {
        composeFrom(d, {6});
        h_->fake.dialogs->answer(yes ? Button::Yes : Button::No, "with a dot");
        if (!saveAll)
            return save(d);
        // This question follows the one about the dot, even after a no: the refusal keeps the old
        // names but does not call off the run, and cleanup insists that both replies are used.
        h_->fake.dialogs->answer(Button::Yes, "Apply changes to all selected files?");
        click(d, "cmdSaveAll");
        return d.result();
    });
    h_->window->cmdTag_Click();
    const QStringList hidden = saveAll ? QStringList{".one.mp3", ".two.mp3"} : QStringList{".one.mp3"};
    QVERIFY(!h_->fake.dialogs->asked.isEmpty());
    // The first question is looked at and not the last, because with Save All the question about
    // applying the changes comes after it.
    const QList<Button> defaults{h_->fake.dialogs->asked.first().message.defaultButton};
    QCOMPARE(defaults, QList<Button>{Button::No});
    QVERIFY(h_->fake.dialogs->asked.first().message.text.contains(".one.mp3"));
    // The old and the new name are checked together: after a yes only the name with the dot
    // exists, after a no only the old one. In the rows for one file b.mp3 is not part of the run,
    // so hidden holds just ".one.mp3".
    for (const QString& name : hidden) {
        QCOMPARE(QFileInfo::exists(path(name)), yes);
        QCOMPARE(QFileInfo::exists(path(name == ".one.mp3" ? "a.mp3" : "b.mp3")), !yes);
    }
    QCOMPARE(tagOf(path(yes ? ".one.mp3" : "a.mp3")).title, QStringLiteral(".one"));
}

void TagRunTest::anUnreadableFileIsPassedOverInApplyToAll()
{
    startWith({{"a.mp3", Tags{"A"}}, {"b.mp3", Tags{"B"}}, {"c.mp3", Tags{"C"}}}, true);
    // The file goes after the folder was listed, so its checked row stays and the run comes to a
    // file that is no longer there.
    QVERIFY(QFile::remove(path("b.mp3")));
    h_->dialogAnswers.append([this](QDialog& d) {
        setText(d, "txtYear", "2002");
        click(d, "chkAllYea");
        // One message names b.mp3, and the run goes on: c.mp3 behind it still gets the year.
        h_->fake.dialogs->answer(Button::Ok, "b.mp3");
        return saveAll(d, *h_);
    });
    h_->window->cmdTag_Click();
    QCOMPARE(filesOnDisk(), (QStringList{"a.mp3", "c.mp3"}));
    QCOMPARE(tagOf(path("c.mp3")).year, QStringLiteral("2002"));
    QVERIFY(h_->fake.dialogs->asked.last().message.text.contains("passed over"));
}

// The halt has to fall between two files: a.mp3 is written in full, while b.mp3 and c.mp3 keep
// every byte.
void TagRunTest::haltStopsTheRunBeforeTheNextFile()
{
    startWith({{"a.mp3", Tags{"A"}}, {"b.mp3", Tags{"B"}}, {"c.mp3", Tags{"C"}}}, true);
    const QByteArray second = readFile(path("b.mp3"));
    const QByteArray third = readFile(path("c.mp3"));
    h_->dialogAnswers.append([this](QDialog& d) {
        setText(d, "txtYear", "2003");
        click(d, "chkAllYea");
        h_->fake.dialogs->answer(Button::Yes, "Quit Processing file(s) ?");
        // The halt button is pressed once the first file is done.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(h_->window->ProgressBar1, &QProgressBar::valueChanged, h_->window.get(), [this, once](int v) {
            // Values below 1 come before any file is done. The first value of 1 or more comes
            // after a.mp3, which is the moment to press.
            if (v < 1)
                return;
            // The slot cuts its own connection first, as a later change of progress would press
            // the button again with no reply queued for it. The connection is held by a shared
            // pointer because it is known only once connect has returned, after the lambda has
            // captured it.
            QObject::disconnect(*once);
            QVERIFY(h_->window->cmdHalt->isVisible());
            h_->window->cmdHalt->click();
        });
        return saveAll(d, *h_);
    });
    h_->window->cmdTag_Click();
    QCOMPARE(tagOf(path("a.mp3")).year, QStringLiteral("2003"));
    QCOMPARE(readFile(path("b.mp3")), second);
    QCOMPARE(readFile(path("c.mp3")), third);
    QCOMPARE(h_->window->ShaPallino->property("lamp").toString(), QStringLiteral("red"));
    // As after Quit, the stop request must not outlive the run it ended.
    QVERIFY(!programState().StopRequested);
}

// a.mp3 is deleted between the run and its Undo. Undo reports it by name and still restores b.mp3.
void TagRunTest::undoPassesOverAFileThatIsGone()
{
    startWith({{"a.mp3", Tags{"A"}}, {"b.mp3", Tags{"B"}}}, true);
    h_->dialogAnswers.append([this](QDialog& d) {
        setText(d, "txtTit", "Same");
        click(d, "chkAllTit");
        return saveAll(d, *h_);
    });
    h_->window->cmdTag_Click();
    QCOMPARE(tagOf(path("b.mp3")).title, QStringLiteral("Same"));
    QVERIFY(QFile::remove(path("a.mp3")));
    h_->fake.dialogs->answer(Button::Yes, "Restore to previous");
    h_->fake.dialogs->answer(Button::Ok, "a.mp3");
    h_->window->cmdUndo_Click();
    QCOMPARE(tagOf(path("b.mp3")).title, QStringLiteral("B"));
    QCOMPARE(filesOnDisk(), QStringList{"b.mp3"});
    // The run counts as undone although one file could not be restored, so the same Undo is not
    // offered again.
    QVERIFY(!h_->window->cmdUndo->isEnabled());
}

void TagRunTest::separatorAndYearChecks()
{
    startWith({{"Band - Song.mp3", Tags{"Song", "Band"}}}, false);
    const QByteArray before = readFile(path("Band - Song.mp3"));
    h_->dialogAnswers.append([this](QDialog& d) {
        // The first separator offered is guessed from the name.
        [&] { QCOMPARE(child<QLineEdit>(d, "txtSep")->text(), QStringLiteral("-")); }();
        composeFrom(d, {3, 6});
        // The replies are queued before the text is set, because the boxes check their content as
        // it changes and the message appears inside setText.
        h_->fake.dialogs->answer(Button::Ok, QStringLiteral("Don't use the characters  \\/:*?\">"));
        setText(d, "txtSep", "a/b");
        h_->fake.dialogs->answer(Button::Ok, "Type a numeric value");
        setText(d, "txtYear", "19x9");
        [&] {
            QCOMPARE(child<QLineEdit>(d, "txtSep")->text(), QString());
            // The refused separator empties the box, and the parts are then joined by one space:
            // "Band - Song" becomes "Band Song".
            QCOMPARE(child<QPlainTextEdit>(d, "txtFile")->toPlainText(), QStringLiteral("Band Song"));
        }();
        // Cancel after all these edits has to leave the file as it was.
        click(d, "CmdCancel");
        return d.result();
    });
    h_->window->cmdTag_Click();
    QCOMPARE(readFile(path("Band - Song.mp3")), before);
}

// The files after the first are saved without a dialog being shown; whatever is left
// over from one file (a box, a list, a name) must not end up in the next one's tag or name.
void TagRunTest::saveAllKeepsEachFilesOwnFields()
{
    // Each file differs from the one before in every field; the third and fourth, saved
    // after another file without a dialog, leave empty fields the one before had filled.
    const QList<QPair<QString, Tags>> files{
        {"a.mp3", Tags{"Alpha", "Ann", "AlbA", "1991", "one", "Rock", 1}},
        {"b.mp3", Tags{"Beta", "Bob", "AlbB", "1992", "two", "Jazz", 2}},
        {"c.mp3", Tags{"Gamma", "", "AlbC", "", "", "", 0}},
        {"d.mp3", Tags{"", "Dee", "AlbD", "1994", "four", "Blues", 4}},
    };
    startWith(files, true);
    h_->dialogAnswers.append([this](QDialog& d) {
        setText(d, "txtAlb", "Common");
        click(d, "chkAllAlb");
        // The parts are, in order, genre, year, artist, album, track and title. The album was
        // typed just before, so the name already holds "Common" in place of "AlbA".
        composeFrom(d, {1, 2, 3, 4, 5, 6});
        [&] {
            QCOMPARE(child<QPlainTextEdit>(d, "txtFile")->toPlainText(),
                     QStringLiteral("Rock - 1991 - Ann - Common - 1 - Alpha"));
        }();
        return saveAll(d, *h_);
    });
    h_->window->cmdTag_Click();

    struct Expected {
        QString name, title, artist, year, comment, genre, track; // a missing track reads as 0
    };
    // An empty part falls out of the name together with its separator. c.mp3 has only album and
    // title left and becomes "Common - Gamma"; d.mp3 has no title and ends with its track, "Blues
    // - 1994 - Dee - Common - 4".
    const QList<Expected> expected{
        {"Rock - 1991 - Ann - Common - 1 - Alpha.mp3", "Alpha", "Ann", "1991", "one", "Rock", "1"},
        {"Jazz - 1992 - Bob - Common - 2 - Beta.mp3", "Beta", "Bob", "1992", "two", "Jazz", "2"},
        {"Common - Gamma.mp3", "Gamma", "", "", "", "", "0"},
        {"Blues - 1994 - Dee - Common - 4.mp3", "", "Dee", "1994", "four", "Blues", "4"},
    };
    QStringList names;
    for (const Expected& e : expected)
        names.append(e.name);
    // The files on disk come sorted by name, while the expected ones stand in the order of the
    // run.
    names.sort();
    QCOMPARE(filesOnDisk(), names);
    for (const Expected& e : expected) {
        const TagInfo t = tagOf(path(e.name));
        QCOMPARE(t.title, e.title);
        QCOMPARE(t.artist, e.artist);
        QCOMPARE(t.album, QStringLiteral("Common"));
        QCOMPARE(t.year, e.year);
        QCOMPARE(t.comment, e.comment);
        QCOMPARE(t.genre, e.genre);
        QCOMPARE(t.track, e.track);
    }
    QVERIFY(h_->checkedRows().isEmpty());
    // Each file's tag write and rename, for Undo.
    QCOMPARE(RunHistory().load().runs.value(0).steps.size(), 8);
}

// A value the dialog's lists do not hold (a genre outside the table, a track that is no
// plain number, a second value) shows in its box and stays in the file unless changed:
// a Save that changes nothing leaves the file as it was, byte for byte.
void TagRunTest::untouchedValuesSurviveSave_data()
{
    QTest::addColumn<QByteArray>("tag");
    const auto text = [](const QString& t) { return textFrameBody(t); };
    QTest::newRow("genre and track the lists lack")
        << id3v2Tag({{"TIT2", text("Song")}, {"TCON", text("Indie")}, {"TRCK", text("A1")}}, 3, 64);
    QTest::newRow("track with a total") << id3v2Tag({{"TIT2", text("Song")}, {"TRCK", text("5/14")}}, 3, 64);
    // The lengths are given because the genre holds a zero byte between its two values, at which a
    // plain C string would end: 1 encoding byte, 10 for "Soundtrack", the zero and 3 for "OST"
    // make 15.
    QTest::newRow("ID3v2.4 genre of two values")
        << id3v2Tag({{"TIT2", QByteArray("\x03Song", 5)}, {"TCON", QByteArray("\x03Soundtrack\0OST", 15)}}, 4, 64);
}

void TagRunTest::untouchedValuesSurviveSave()
{
    QFETCH(QByteArray, tag);
    // The bytes are written as given, so the comparison at the end starts from a layout the
    // program did not produce itself.
    QVERIFY(writeRaw(path("a.mp3"), tag));
    const QByteArray before = readFile(path("a.mp3"));
    startOnFolder(false);
    h_->dialogAnswers.append([](QDialog& d) { return save(d); });
    h_->window->mnuTag->trigger();
    QCOMPARE(readFile(path("a.mp3")), before);
}

// With chkCreate the direction turns round: the name fills the tag. The pattern takes artist and
// title, so "B - Two.mp3" gives "B" and "Two" although its dialog is never shown.
void TagRunTest::saveAllFillsEachFileFromItsOwnNameByThePattern()
{
    noPreview();
    const QStringList names{"A - One.mp3", "B - Two.mp3", "C - Three.mp3"};
    QList<QPair<QString, Tags>> files;
    // All files start with the same tag, none of it found in their names, so a value that was not
    // refilled, or was carried over from another file, shows up in the comparisons.
    for (const QString& n : names)
        files.append({n, Tags{"Title", "Artist", "Album", "1999", "Comment", "Jazz", 3}});
    startWith(files, true);
    h_->dialogAnswers.append([this](QDialog& d) {
        click(d, "chkCreate");
        click(d, "chkAdv");
        setText(d, "txtAdv", "$A $T");
        h_->fake.dialogs->answer(Button::Yes, "Apply changes to all selected files?");
        click(d, "cmdSaveAll");
        return d.result();
    });
    h_->window->cmdTag_Click();
    QCOMPARE(filesOnDisk(), names);
    const QStringList artists{"A", "B", "C"}, titles{"One", "Two", "Three"};
    for (int i = 0; i < names.size(); ++i) {
        const TagInfo t = tagOf(path(names[i]));
        QCOMPARE(t.artist, artists[i]);
        QCOMPARE(t.title, titles[i]);
        // What the pattern does not name stays.
        QCOMPARE(t.album, QStringLiteral("Album"));
        QCOMPARE(t.year, QStringLiteral("1999"));
        QCOMPARE(t.comment, QStringLiteral("Comment"));
        QCOMPARE(t.genre, QStringLiteral("Jazz"));
    }
}

void TagRunTest::fillingFromTheNameKeepsTheFieldsItDoesNotName()
{
    startWith({{"Band - Song.mp3", Tags{"Old", "Old band", "Album", "1999", "Comment", "Jazz", 3}}}, false);
    h_->dialogAnswers.append([](QDialog& d) {
        click(d, "chkCreate");
        // Leaves exactly parts 3 and 6 ticked, whatever state the boxes start in. A box is clicked
        // only if its state is wrong, and clicked rather than set so that the dialog reacts as it
        // does to a user.
        for (int p = 1; p <= 6; ++p) {
            QCheckBox* box = child<QCheckBox>(d, QByteArray("chkPar(" + QByteArray::number(p) + ")").constData());
            if (box->isChecked() != (p == 3 || p == 6))
                box->click();
        }
        // Split at the dash, "Band - Song" gives "Band" and "Song" without the spaces around it.
        // The fields are refilled at once, as the checks below read them before saving.
        setText(d, "txtSep", "-");
        [&] {
            QCOMPARE(child<QLineEdit>(d, "txtAut")->text(), QStringLiteral("Band"));
            QCOMPARE(child<QLineEdit>(d, "txtAlb")->text(), QStringLiteral("Album"));
        }();
        return save(d);
    });
    h_->window->mnuTag->trigger();
    const TagInfo t = tagOf(path("Band - Song.mp3"));
    QCOMPARE(t.artist, QStringLiteral("Band"));
    QCOMPARE(t.title, QStringLiteral("Song"));
    QCOMPARE(t.album, QStringLiteral("Album"));
    QCOMPARE(t.year, QStringLiteral("1999"));
    QCOMPARE(t.comment, QStringLiteral("Comment"));
    QCOMPARE(t.genre, QStringLiteral("Jazz"));
}

void TagRunTest::removeTagForAllIgnoresAnEarlierRunsSettings()
{
    noPreview();
    // An earlier Save with "Create Tag from filenames" ticked leaves that setting behind.
    startWith({{"Band - Song.mp3", Tags{"Song", "Band"}}, {"Other - Two.mp3", Tags{"Two", "Other"}},
               {"Third - Three.mp3", Tags{"Three", "Third"}}},
              false);
    h_->dialogAnswers.append([](QDialog& d) {
        click(d, "chkCreate");
        for (int p = 1; p <= 6; ++p) {
            QCheckBox* box = child<QCheckBox>(d, QByteArray("chkPar(" + QByteArray::number(p) + ")").constData());
            if (box->isChecked() != (p == 3 || p == 6))
                box->click();
        }
        setText(d, "txtSep", "-");
        return save(d);
    });
    h_->window->mnuTag->trigger();
    // Makes sure that the setting really was left behind; without it the second half of the test
    // would prove nothing.
    QCOMPARE(Get_Setting("UserDef", "chkCreate"), QStringLiteral("1"));

    h_->window->rows->rewrite(h_->window->rows->names(), QList<bool>(3, true));
    h_->dialogAnswers.append([this](QDialog& d) {
        click(d, "cmdRemove");
        click(d, "chkAllRemove");
        h_->fake.dialogs->answer(Button::Yes, "Apply changes to all selected files?");
        click(d, "cmdSaveAll");
        return d.result();
    });
    h_->window->cmdTag_Click();
    // The names hold artist and title, as in "Band - Song.mp3". If the old setting still took
    // part, the removed fields would come back filled from the name.
    for (const QString& name : filesOnDisk()) {
        const TagInfo t = tagOf(path(name));
        QCOMPARE(t.title, QString());
        QCOMPARE(t.artist, QString());
    }
}

void TagRunTest::aFailedTagWriteKeepsTheName()
{
    // A tag with no audio after it: the writer refuses it.
    QVERIFY(writeFile(path("old.mp3"), id3v2Tag({{"TIT2", textFrameBody("New")}}, 3, 32) + "no audio here"));
    const QByteArray before = readFile(path("old.mp3"));
    startOnFolder(false);
    h_->dialogAnswers.append([this](QDialog& d) {
        // The changed artist makes a tag write necessary, and the composed name asks for a rename
        // to New.mp3 as well. The refused write has to hold back the rename too, or the file would
        // bear a name from a save that failed.
        setText(d, "txtAut", "Band");
        composeFrom(d, {6});
        h_->fake.dialogs->answer(Button::Ok, "The Tag of this file could not be written");
        return save(d);
    });
    h_->window->mnuTag->trigger();
    QCOMPARE(filesOnDisk(), QStringList{"old.mp3"});
    QCOMPARE(readFile(path("old.mp3")), before);
}

void TagRunTest::editingALongTitleKeepsItWhole()
{
    const QString title = QStringLiteral("A title of fifty-seven characters that goes on and on, ok");
    // Guards the literal itself, since the last check counts on 57 characters less one.
    QCOMPARE(title.size(), 57);
    startWith({{"a.mp3", Tags{title, "Band"}}}, false);
    h_->dialogAnswers.append([](QDialog& d) {
        QLineEdit* box = child<QLineEdit>(d, "txtTit");
        box->setFocus();
        // Puts the cursor at the end and drops any selection, so Backspace takes one character and
        // not the whole title.
        box->end(false);
        QTest::keyClick(box, Qt::Key_Backspace);
        return save(d);
    });
    h_->window->mnuTag->trigger();
    QCOMPARE(tagOf(path("a.mp3")).title, title.left(56));
}

// Names from titles only: no tag is written, whatever its version or layout, and Undo
// gives back exactly the files that were there.
void TagRunTest::aRenameOnlyRunLeavesEveryTagAsItIs()
{
    noPreview();
    const auto text = [](const QString& t) { return textFrameBody(t); };
    QVERIFY(writeMp3(path("1.mp3"), Tags{"One", "Band", "", "", "", "", 0, false, true, 4}));
    QVERIFY(writeMp3(path("2.mp3"), Tags{"Two", "Band", "", "1999", "", "Rock", 2, true}));
    // The literal is split after \x03 because A is a hex digit and would be read as part of the
    // escape. The length of 4 covers the encoding byte, "A", the zero between the two values and
    // "B".
    QVERIFY(writeRaw(path("3.mp3"), id3v2Tag({{"TIT2", text("Three")}, {"TPE1", QByteArray("\x03" "A\0B", 4)}}, 4, 16)));
    QVERIFY(writeRaw(path("4.mp3"), id3v2Tag({{"TIT2", text("Four")}, {"TCON", text("Indie")}}, 3, 0)));
    QVERIFY(writeRaw(path("5.mp3"), {}, {}, id3v1Tag(Tags{"Five", "Band"})));
    // This file has no tag and so no title to make a name from; it is expected to stay 6.mp3.
    QVERIFY(writeRaw(path("6.mp3"), {}));
    const QStringList before = filesOnDisk();
    QHash<QString, QByteArray> bytes;
    // The times are kept along with the bytes, because a rename leaves the modification time alone
    // while a rewrite with the same content would change it.
    QHash<QString, QDateTime> times;
    for (const QString& name : before) {
        bytes.insert(name, readFile(path(name)));
        times.insert(name, QFileInfo(path(name)).lastModified());
    }
    startOnFolder(true);
    h_->dialogAnswers.append([this](QDialog& d) {
        composeFrom(d, {6});
        h_->fake.dialogs->answer(Button::Yes, "Apply changes to all selected files?");
        click(d, "cmdSaveAll");
        return d.result();
    });
    h_->window->cmdTag_Click();
    const QHash<QString, QString> renamed{{"1.mp3", "One.mp3"},     {"2.mp3", "Two.mp3"},  {"3.mp3", "Three.mp3"},
                                          {"4.mp3", "Four.mp3"},    {"5.mp3", "Five.mp3"}, {"6.mp3", "6.mp3"}};
    for (const QString& name : before) {
        QCOMPARE(readFile(path(renamed.value(name))), bytes.value(name));
        QCOMPARE(QFileInfo(path(renamed.value(name))).lastModified(), times.value(name));
    }

    h_->fake.dialogs->answer(Button::Yes, "Restore");
    h_->window->cmdUndo_Click();
    QCOMPARE(filesOnDisk(), before);
    for (const QString& name : before)
        QCOMPARE(readFile(path(name)), bytes.value(name));
}

// Carries two things to three files, a typed album artist and a picture taken from the folder, and
// follows them through the preview, the files and the Undo.
void TagRunTest::theFolderPictureAndAlbumArtistForAllFilesThenUndo()
{
    startWith({{"a.mp3", Tags{"A", "X"}}, {"b.mp3", Tags{"B", "Y"}}, {"c.mp3", Tags{"C", "Z"}}}, true);
    QImage img(48, 48, QImage::Format_RGB32);
    img.fill(qRgb(250, 200, 0));
    QVERIFY(img.save(path("folder.jpg"), "JPG"));
    QFile cover(path("folder.jpg"));
    QVERIFY(cover.open(QIODevice::ReadOnly));
    // The tag has to hold the bytes of folder.jpg as they are. A picture decoded and compressed
    // again would look the same and still differ here.
    const QByteArray coverBytes = cover.readAll();
    QHash<QString, QByteArray> before;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        before.insert(QString::fromLatin1(name), readFile(path(QString::fromLatin1(name))));

    // Declared outside the callbacks because it is filled while the preview is open and read after
    // the run.
    QString previewText;
    h_->dialogAnswers.append([this, &previewText](QDialog& d) {
        setText(d, "txtAlbArt", "Various");
        click(d, "chkAllAlbArt");
        // The pictures dialog opens while this callback is still running, so its answer goes to
        // the front of the queue, just before the click that opens it.
        h_->dialogAnswers.prepend([](QDialog& pictures) {
            [&] { QCOMPARE(pictures.objectName(), QStringLiteral("frmPictures")); }();
            click(pictures, "cmdFolderPic");
            click(pictures, "cmdOk");
            return pictures.result();
        });
        click(d, "cmdPictures");
        [&] { QVERIFY(!child<QLabel>(d, "imgCover")->pixmap().isNull()); }();
        click(d, "chkAllPic");
        return saveAll(d, *h_, true, [&previewText](QDialog& preview) {
            const auto* table = preview.findChild<QAbstractItemView*>();
            // Puts every cell of the plan on a line of its own. If the preview has no table the
            // loop does not start, the text stays empty and the count below fails with that text
            // shown.
            for (int r = 0; table && r < table->model()->rowCount(); ++r)
                for (int c = 0; c < table->model()->columnCount(); ++c)
                    previewText += table->model()->index(r, c).data().toString() + u'\n';
        });
    });
    h_->window->cmdTag_Click();
    QVERIFY2(previewText.count(QStringLiteral("Picture: front cover")) == 3, qPrintable(previewText));
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        const QString file = path(QString::fromLatin1(name));
        QCOMPARE(tagOf(file).albumArtist, QStringLiteral("Various"));
        const QList<Picture> pictures = readPictures(file);
        QCOMPARE(pictures.size(), 1);
        // 3 is the ID3 picture type for the front cover.
        QCOMPARE(pictures.first().type, 3);
        QCOMPARE(pictures.first().data, coverBytes);
    }

    h_->fake.dialogs->answer(Button::Yes, "Restore to previous Id3Tag info and filename(s) ...");
    h_->window->cmdUndo_Click();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(readFile(path(it.key())), it.value());
}

void TagRunTest::caseAndNamesForWindowsGoToEveryFile()
{
    // Turns on names that suit Windows, with the underscore in place of each character not allowed
    // there. It is set before the window lists the folder and the run begins.
    savePortableNames(PortableNames{true, u'_'});
    startWith({{"a.mp3", Tags{"the long and winding road"}}, {"b.mp3", Tags{"HELLO AGAIN"}},
               {"c.mp3", Tags{"what: now?"}}},
              true);
    h_->dialogAnswers.append([this](QDialog& d) {
        composeFrom(d, {6});
        QComboBox* tagCase = child<QComboBox>(d, "cboCaseTag");
        tagCase->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it for the dialog to react.
        Q_EMIT tagCase->activated(1);
        [&] {
            QCOMPARE(child<QLineEdit>(d, "txtTit")->text(), QStringLiteral("The Long and Winding Road"));
            // No For All Files box is ticked here: the case and the name rule are enough to make
            // Save All available.
            QVERIFY(child<QPushButton>(d, "cmdSaveAll")->isEnabled());
        }();
        return saveAll(d, *h_);
    });
    h_->window->cmdTag_Click();
    QCOMPARE(filesOnDisk(), (QStringList{"Hello Again.mp3", "The Long and Winding Road.mp3", "What_ Now_.mp3"}));
    // The replacement touches only the name. "what: now?" becomes "What: Now?" in the tag, colon
    // and question mark included, and "What_ Now_" on disk.
    QCOMPARE(tagOf(path("What_ Now_.mp3")).title, QStringLiteral("What: Now?"));
    QCOMPARE(tagOf(path("Hello Again.mp3")).title, QStringLiteral("Hello Again"));
}

// Tags that grow change the files' sizes and dates without renaming them: the rows show
// the files as they are after the run, and again after its Undo.
void TagRunTest::theListShowsWhatTheWritesMadeOfItsFiles()
{
    startWith({{"a.mp3", Tags{"A"}}, {"b.mp3", Tags{"B"}}}, true);
    const auto rowsShowTheFiles = [this] {
        const QList<ListedFile>& rows = h_->window->rows->files();
        QCOMPARE(rows.size(), 2);
        for (const ListedFile& row : rows) {
            const QFileInfo file(path(row.name));
            QCOMPARE(row.length, file.size());
            // The rows hold their times in UTC, so the file's local time is converted before the
            // two are compared.
            QCOMPARE(row.modified, file.lastModified().toUTC());
        }
    };
    const qint64 sizeBefore = QFileInfo(path("a.mp3")).size();
    h_->dialogAnswers.append([this](QDialog& d) {
        // 3000 characters are far more than the short title took up, so the file has to grow; the
        // size check after the run confirms it.
        setText(d, "txtTit", QString(3000, u'g'));
        click(d, "chkAllTit");
        return saveAll(d, *h_);
    });
    h_->window->cmdTag_Click();
    QVERIFY(QFileInfo(path("a.mp3")).size() > sizeBefore);
    rowsShowTheFiles();
    // A failed QCOMPARE leaves only the rowsShowTheFiles lambda, so the test has to ask for the
    // failure itself and stop.
    if (QTest::currentTestFailed())
        return;

    h_->fake.dialogs->answer(Button::Yes, "Restore to previous Id3Tag info and filename(s) ...");
    h_->window->cmdUndo_Click();
    QCOMPARE(QFileInfo(path("a.mp3")).size(), sizeBefore);
    rowsShowTheFiles();
    if (QTest::currentTestFailed())
        return;

    // One file through its own dialog (F7), then its Undo of one step.
    h_->clickRow(QStringLiteral("b.mp3"));
    h_->dialogAnswers.append([](QDialog& d) {
        setText(d, "txtTit", QString(3000, u'h'));
        return save(d);
    });
    h_->window->mnuTag_Click();
    QVERIFY(QFileInfo(path("b.mp3")).size() > sizeBefore);
    rowsShowTheFiles();
    if (QTest::currentTestFailed())
        return;
    h_->fake.dialogs->answer(Button::Yes, "Restore to previous Id3Tag info and filename(s) ...");
    h_->window->cmdUndo_Click();
    // The rows have to follow the Undo of a single file just as they followed the one for the
    // whole run.
    rowsShowTheFiles();
}

// A field edited while the pattern is ticked names the dialog's file by the pattern, as
// Save All names the others; the track total with its For All Files box goes to every
// file, the dialog's own included.
void TagRunTest::oneNamingRuleAndTheTrackTotalForAllFiles()
{
    startWith({{"a.mp3", Tags{"Alpha", "", "", "", "", "", 1}}, {"b.mp3", Tags{"Beta", "", "", "", "", "", 2}},
               {"c.mp3", Tags{"Gamma", "", "", "", "", "", 3}}},
              true);
    h_->dialogAnswers.append([this](QDialog& d) {
        composeFrom(d, {6});
        click(d, "chkAdv");
        // The pattern takes over from the parts chosen above: $K stands for the track and $T for
        // the title, so track 2 with "Beta" gives "2. Beta".
        setText(d, "txtAdv", "$K. $T");
        setText(d, "txtTrkTot", "12");
        click(d, "chkAllTot");
        // The title is changed after the pattern was set, so the name in the box has to be worked
        // out again: "1. Alpha two", and not "1. Alpha".
        setText(d, "txtTit", "Alpha two");
        [&] { QCOMPARE(child<QPlainTextEdit>(d, "txtFile")->toPlainText(), QStringLiteral("1. Alpha two")); }();
        return saveAll(d, *h_);
    });
    h_->window->cmdTag_Click();
    QCOMPARE(filesOnDisk(), (QStringList{"1. Alpha two.mp3", "2. Beta.mp3", "3. Gamma.mp3"}));
    // Only the total is shared. Each file keeps its own number in front of it: 1/12, 2/12, 3/12.
    QCOMPARE(tagOf(path("1. Alpha two.mp3")).trackText, QStringLiteral("1/12"));
    QCOMPARE(tagOf(path("2. Beta.mp3")).trackText, QStringLiteral("2/12"));
    QCOMPARE(tagOf(path("3. Gamma.mp3")).trackText, QStringLiteral("3/12"));
}

// The moc file is included after this because the class with Q_OBJECT is declared in a source file
// and not in a header.
QTEST_MAIN(TagRunTest)

#include "tag_run_test.moc"
