/*
 * Runs the main window's numbering command from end to end on small MP3 files in a scratch folder.
 * A typical test writes the files, checks some rows, queues answers for the dialogs to come,
 * clicks cmdNumera and compares names, tags or bytes on disk, often once more after Undo. The
 * answers have to be queued before the click, because the dialogs open and close within it. The
 * harness holds the window and both queues of answers, and cleanup() fails a test that leaves one
 * of them unused. Two tests build frmName by itself, to check when OK is enabled and what the
 * dialog remembers.
 */
#include "common/program_state.h"
#include "common/settings_store.h"
#include "browse/ui/file_list_rows.h"
#include "edit/ui/numbering_dialog.h"
#include "platform/qt/qt_file_operations.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"
#include "tags/read_tag.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace mp3fixture;
using Button = DialogService::Button;

namespace {

// A failed read gives a marker text, not an empty track, so a comparison that fails tells an
// unreadable file from one without a track number.
QString trackOf(const QString& path)
{
    TagInfo info;
    return readTagValues(path, info) ? info.track : QStringLiteral("<unreadable>");
}

// Answers frmName: the boxes as given, then OK (or Cancel).
std::function<int(QDialog&)> answerNumbering(bool tracks, bool names, const char* option, const QString& prefix,
                                             bool ok = true)
{
    // The closure is called later, when the dialog opens, so it captures by copy. For option that
    // copies only the pointer: pass a string literal or text that lives until the run is over.
    return [=](QDialog& dialog) {
        // The cast is unchecked, so this answer has to stand in the queue at the place where
        // frmName opens.
        auto& d = static_cast<frmName&>(dialog);
        // The dialog starts from stored settings, and a click toggles the box, so a box is clicked
        // only when its state differs from the wanted one.
        if (d.chkTrkNum->isChecked() != tracks)
            d.chkTrkNum->click();
        if (d.chkFilNam->isChecked() != names)
            d.chkFilNam->click();
        // option is looked up only when names are numbered, so a caller with names false can pass
        // an empty one. Otherwise it must be the object name of a radio button in the dialog, as
        // findChild gives null for an unknown name.
        if (names) {
            d.findChild<QRadioButton*>(QString::fromLatin1(option))->click();
            // The same text is put in front and taken away, so a name numbered before gets a new
            // number and not a second prefix: with "Trk", "Trk07) Song.mp3" can become "Trk04)
            // Song.mp3".
            d.txtStr->setText(prefix);
            d.txtStrRemove->setText(prefix);
        }
        (ok ? d.Cmdok : d.CmdCancel)->click();
        return d.result();
    };
}

// Answers the plan's preview with Apply.
std::function<int(QDialog&)> applyPreview()
{
    return [](QDialog& preview) {
        // On failure QCOMPARE leaves with a plain return, which does not compile in a lambda that
        // returns int, so it gets a void lambda of its own. A wrong name is recorded as a failure
        // and the code after it still runs.
        [&] { QCOMPARE(preview.objectName(), QStringLiteral("frmPlanPreview")); }();
        preview.findChild<QPushButton*>(QStringLiteral("cmdApply"))->click();
        return preview.result();
    };
}

} // namespace

// A volume without a trash: the trash refuses every file.
class NoTrashFileOperations : public QtFileOperations {
public:
    // Only the trash is replaced. Renaming and deleting come from QtFileOperations and work on the
    // real files in the scratch folder.
    Outcome moveToTrash(const QString&) override { return {false, QStringLiteral("No trash on this volume")}; }
};

// The private slots are the tests, run one by one by QTest; a slot whose name ends in _data
// supplies rows to the slot of the same name without it. The tests share h_ and folder_, which
// init() sets up afresh, so no files or answers pass from one test to the next.
class NumberingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The folder lies in the scratch directory of the harness, so the harness has to be made
    // first. The folder starts empty and the window is not yet on it: that is left to startOn().
    void init()
    {
        h_ = std::make_unique<MainWindowHarness>();
        folder_ = h_->env.scratch() + "/music";
        QVERIFY(QDir().mkpath(folder_));
    }
    // Both checks read the harness and so come before the reset. They make a queued answer an
    // expectation: a test that queues a preview or a question also proves that it was asked.
    void cleanup()
    {
        QVERIFY2(h_->fake.dialogs->allAnswered(), "a queued answer was not asked for");
        QVERIFY2(h_->dialogAnswers.isEmpty(), "a dialog that was expected did not open");
        h_.reset();
    }

    // A numbered name that belongs to a file outside the run, on a volume without a trash:
    // after the yes to replace, the file that had the name goes for good only after a yes
    // of its own (No the default).
    void aNameOfAFileOutsideTheRunOnAVolumeWithoutATrash()
    {
        // Put in place before the run, so that the replaced file cannot go to the trash and the
        // second question comes up.
        h_->fake.platform.files = std::make_unique<NoTrashFileOperations>();
        // Each file has its own name as title, so the three differ in their bytes and the
        // comparison at the end can tell which of them ended up as "Trk1) a.mp3".
        for (const QString n : {"Trk1) a.mp3", "a.mp3", "b.mp3"})
            QVERIFY(writeMp3(path(n), Tags{n}));
        // "Trk1) a.mp3" stays unchecked and so outside the run, but it holds the name that "a.mp3"
        // is to get as number 1.
        startChecked({"a.mp3", "b.mp3"});
        const QByteArray a = mp3fixture::readFile(path("a.mp3"));
        h_->dialogAnswers.append(answerNumbering(false, true, "OptStr", "Trk"));
        h_->dialogAnswers.append(applyPreview());
        h_->fake.dialogs->answer(Button::Yes, "ALREADY EXISTING ... REPLACE ?");
        h_->fake.dialogs->answer(Button::Yes, "Delete it permanently?");
        h_->window->cmdNumera->click();
        // Three files have become two: the old "Trk1) a.mp3" is gone and "a.mp3" has its name. The
        // bytes compared below prove that it is not the old file that stayed.
        QVERIFY2(files() == (QStringList{"Trk1) a.mp3", "Trk2) b.mp3"}), qPrintable(files().join(u'|')));
        QVERIFY(!h_->fake.dialogs->asked.isEmpty());
        QCOMPARE(h_->fake.dialogs->asked.last().message.defaultButton, Button::No);
        QCOMPARE(mp3fixture::readFile(path("Trk1) a.mp3")), a);
    }

    // A numbered name that begins with a dot hides the file from the list and from file
    // managers: the run asks once before the preview, No the default, and a no keeps
    // those files' names.
    void aNameThatBeginsWithADotAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void aNameThatBeginsWithADotAsksFirst()
    {
        QFETCH(bool, yes);
        start({"a.mp3", "b.mp3"}, {"a.mp3", "b.mp3"});
        h_->dialogAnswers.append(answerNumbering(false, true, "OptStr", "."));
        h_->fake.dialogs->answer(yes ? Button::Yes : Button::No, "with a dot");
        // Queued for the no as well: the run goes on to the preview after either answer, and
        // cleanup() would report a preview that did not open.
        h_->dialogAnswers.append(applyPreview());
        h_->window->cmdNumera->click();
        QVERIFY(!h_->fake.dialogs->asked.isEmpty());
        const auto& question = h_->fake.dialogs->asked.first().message;
        QCOMPARE(question.defaultButton, Button::No);
        QVERIFY2(question.text.contains(".1) a.mp3") && question.text.contains(".2) b.mp3"), qPrintable(question.text));
        // files() leaves hidden entries out, and on Unix a leading dot hides a file, so the folder
        // is listed here with QDir::Hidden.
        const QStringList all = QDir(folder_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(all, yes ? (QStringList{".1) a.mp3", ".2) b.mp3"}) : (QStringList{"a.mp3", "b.mp3"}));
    }

    // The width of the number follows the rows listed, not those checked: ten rows give two
    // digits, "Trk01)", though only four files are numbered.
    void namesOfFourCheckedOfTenThenUndo()
    {
        // The names stand in the order of the list, so they get 1 to 4 in turn. An old number, "07
        // - ", and an old prefix with its number, "Trk07) ", are taken off first; "Live. " has no
        // number and stays part of the name.
        const QStringList checked{"07 - Song.mp3", "Live. Song.mp3", "Song.mp3", "Trk07) Song.mp3"};
        QStringList all = checked;
        for (int i = 1; i <= 6; ++i)
            all.append(QStringLiteral("x%1.mp3").arg(i));
        start(all, checked);
        h_->dialogAnswers.append(answerNumbering(false, true, "OptStr", "Trk"));
        h_->dialogAnswers.append(applyPreview());
        h_->window->cmdNumera->click();
        const QStringList expected{"Trk01) Song.mp3", "Trk02) Live. Song.mp3", "Trk03) Song.mp3", "Trk04) Song.mp3"};
        QStringList onDisk = expected;
        for (int i = 1; i <= 6; ++i)
            onDisk.append(QStringLiteral("x%1.mp3").arg(i));
        QCOMPARE(h_->rows(), onDisk);
        // The list is by name, the last renamed file selected, no row checked.
        QCOMPARE(programState().SortCode, QStringLiteral("A"));
        QCOMPARE(programState().CurrentFileName, QStringLiteral("Trk04) Song.mp3"));
        QVERIFY(h_->checkedRows().isEmpty());
        QVERIFY(h_->window->cmdUndo->isEnabled());
        QVERIFY(h_->window->cmdHalt->isHidden());
        // The prefix typed in the dialog is stored by the run, for the next dialog to start from.
        QCOMPARE(Get_Setting("UserDef", "strNam"), QStringLiteral("Trk"));

        // Undo asks before it restores, so its answer too is queued before the call.
        h_->fake.dialogs->answer(Button::Yes, "Restore");
        h_->window->cmdUndo_Click();
        // files() lists by name, while all is in the order it was built, so it is sorted before
        // the two are compared.
        QCOMPARE(files(), sorted(all));
    }

    void tracksOnlyThenUndo()
    {
        const QStringList names{"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"};
        // The tracks run down from 9 to 5, so no file holds the number the run will give it, and a
        // file that was skipped would show.
        for (int i = 0; i < names.size(); ++i)
            QVERIFY(writeMp3(path(names[i]), Tags{"T", "", "", "", "", "", 9 - i}));
        startChecked({"b.mp3", "c.mp3", "d.mp3", "e.mp3"});
        // Only the numbering dialog gets an answer: a run that changes track numbers alone is
        // expected to open no preview.
        h_->dialogAnswers.append(answerNumbering(true, false, "", {}));
        h_->window->cmdNumera->click();
        QCOMPARE(files(), names);
        // "a.mp3" is unchecked and keeps its 9. Counting starts at the first checked row, so
        // "b.mp3" gets 1 and not 2.
        const QStringList tracks{"9", "1", "2", "3", "4"};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(trackOf(path(names[i])), tracks[i]);

        h_->fake.dialogs->answer(Button::Yes, "Restore");
        h_->window->cmdUndo_Click();
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(trackOf(path(names[i])), QString::number(9 - i));
    }

    void aCollidingNameAsksAndNoKeepsBoth()
    {
        // "b.mp3" numbered first would become "1) b.mp3", which exists unchecked.
        start({"1) b.mp3", "b.mp3", "c.mp3"}, {"b.mp3", "c.mp3"});
        h_->dialogAnswers.append(answerNumbering(false, true, "OptNum", {}));
        h_->dialogAnswers.append(applyPreview());
        h_->fake.dialogs->answer(Button::No, "1) b.mp3");
        h_->window->cmdNumera->click();
        // "b.mp3" keeps its name after the no, yet its number is used up: "c.mp3" becomes 2, not
        // 1.
        QCOMPARE(files(), (QStringList{"1) b.mp3", "2) c.mp3", "b.mp3"}));
    }

    void aNameTooLongForTheFileSystemIsPassedOver()
    {
        // 250 letters and ".mp3" make 254 characters, just within the usual limit of 255 for a
        // name. "Trk2) " in front adds 6, and 260 no longer fit.
        const QString longName = QString(250, u'x') + ".mp3";
        start({"a.mp3", longName}, {"a.mp3", longName});
        h_->dialogAnswers.append(answerNumbering(false, true, "OptStr", "Trk"));
        h_->dialogAnswers.append(applyPreview());
        // Told once, at the end of the run; the other file is numbered.
        h_->fake.dialogs->answer(Button::Ok, "255");
        h_->window->cmdNumera->click();
        QCOMPARE(files(), (QStringList{"Trk1) a.mp3", longName}));
    }

    void removeNumbers()
    {
        // The leading "0 1 - " goes as a whole, the blank between the digits included. "Plain.mp3"
        // is checked but has no number to lose, and "x.mp3" is not checked.
        start({"0 1 - Song.mp3", "Plain.mp3", "x.mp3"}, {"0 1 - Song.mp3", "Plain.mp3"});
        h_->dialogAnswers.append(answerNumbering(false, true, "OptNoNum", {}));
        h_->dialogAnswers.append(applyPreview());
        h_->window->cmdNumera->click();
        QCOMPARE(files(), (QStringList{"Plain.mp3", "Song.mp3", "x.mp3"}));
    }

    void cancelChangesNothing()
    {
        start({"a.mp3", "b.mp3"}, {"a.mp3", "b.mp3"});
        QVERIFY(!h_->window->cmdUndo->isEnabled());
        // Both boxes are ticked before Cancel, so a run that went ahead would show in the names
        // and in the tracks, which start() has set to 7.
        h_->dialogAnswers.append(answerNumbering(true, true, "OptStr", "Trk", false));
        h_->window->cmdNumera->click();
        QCOMPARE(files(), (QStringList{"a.mp3", "b.mp3"}));
        QCOMPARE(trackOf(path("a.mp3")), QStringLiteral("7"));
        // Nothing was done, and there was nothing before to undo.
        QVERIFY(!h_->window->cmdUndo->isEnabled());
        QVERIFY(h_->window->cmdHalt->isHidden());

        // Cancel in the preview writes nothing either.
        h_->dialogAnswers.append(answerNumbering(true, true, "OptStr", "Trk"));
        h_->dialogAnswers.append([](QDialog& preview) {
            preview.findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
            return preview.result();
        });
        h_->window->cmdNumera->click();
        QCOMPARE(files(), (QStringList{"a.mp3", "b.mp3"}));
        QCOMPARE(trackOf(path("a.mp3")), QStringLiteral("7"));
        QVERIFY(!h_->window->cmdUndo->isEnabled());
    }

    // The first file takes the name the second has, and the second the first's: both
    // get there, nothing is replaced, and Undo swaps them back. (Two files listed: one
    // digit.)
    void namesSwappedWithinTheRun()
    {
        // With this setting at "0" the run is expected to show no preview, so only the numbering
        // dialog is answered below.
        Save_Setting(QStringLiteral("UserDef"), QStringLiteral("PreviewRuns"), QStringLiteral("0"));
        // Title and length of audio both differ between the two files, so their bytes tell them
        // apart once the names have changed hands.
        QVERIFY(writeMp3(path("Trk1) Song.mp3"), Tags{"One"}, Audio{Audio::Kind::Cbr, 30}));
        QVERIFY(writeMp3(path("Trk2) Song.mp3"), Tags{"Two"}, Audio{Audio::Kind::Cbr, 50}));
        const QByteArray one = readFile(path("Trk1) Song.mp3")), two = readFile(path("Trk2) Song.mp3"));
        h_->startOn(folder_);
        // The rows are put in reverse order, so "Trk2) Song.mp3" comes first. Without its old
        // prefix it is "Song.mp3" and as number 1 becomes "Trk1) Song.mp3", a name still held by
        // the second row.
        h_->window->rows->rewrite({"Trk2) Song.mp3", "Trk1) Song.mp3"}, {true, true});
        h_->clickRow(0);
        h_->dialogAnswers.append(answerNumbering(false, true, "OptStr", "Trk"));
        h_->window->cmdNumera->click();
        // The same two names as before the run, so this shows only that no file was lost; the swap
        // itself is proved by the bytes.
        QCOMPARE(files(), (QStringList{"Trk1) Song.mp3", "Trk2) Song.mp3"}));
        QCOMPARE(readFile(path("Trk1) Song.mp3")), two);
        QCOMPARE(readFile(path("Trk2) Song.mp3")), one);

        h_->fake.dialogs->answer(Button::Yes, "Restore");
        h_->window->cmdUndo_Click();
        QCOMPARE(readFile(path("Trk1) Song.mp3")), one);
        QCOMPARE(readFile(path("Trk2) Song.mp3")), two);
    }

    void okEnabling()
    {
        // Declared before the dialog, so that frmName reads fresh settings when it is built and
        // the environment outlives it.
        TestEnvironment env;
        frmName d;
        // Fresh settings: nothing ticked, "Prefix with this string" with "Trk".
        QVERIFY(!d.Cmdok->isEnabled());
        QVERIFY(!d.Frame1->isEnabled());
        QVERIFY(d.OptStr->isChecked());
        QCOMPARE(d.txtStr->text(), QStringLiteral("Trk"));
        QVERIFY(d.chkRemove->isChecked());
        d.chkTrkNum->click();
        QVERIFY(d.Cmdok->isEnabled());
        d.chkTrkNum->click();
        QVERIFY(!d.Cmdok->isEnabled());
        d.chkFilNam->click();
        QVERIFY(d.Frame1->isEnabled());
        QVERIFY(d.Cmdok->isEnabled());
        // An empty prefix and no prefix to remove: nothing to put or take.
        d.txtStr->clear();
        d.txtStrRemove->clear();
        QVERIFY(!d.Cmdok->isEnabled());
        // Text to remove is enough by itself: OK is enabled again although the prefix to add is
        // still empty.
        d.txtStrRemove->setText(QStringLiteral("x"));
        QVERIFY(d.Cmdok->isEnabled());
        // Unticking the box takes its text out of account: the "x" is still there, but nothing is
        // left to do.
        d.chkRemove->click();
        QVERIFY(!d.txtStrRemove->isEnabled());
        QVERIFY(!d.Cmdok->isEnabled());
        // Plain numbers need no text, so OK is enabled while both prefixes are out of use.
        d.OptNum->click();
        QVERIFY(!d.txtStr->isEnabled());
        QVERIFY(d.Cmdok->isEnabled());
        d.OptStr->click();
        // Unticked a few steps above, the box is ticked again after the way through OptNum and
        // back to OptStr.
        QVERIFY(d.chkRemove->isChecked());
        QVERIFY(d.txtStr->isEnabled());
        // Track numbers alone need no prefix.
        d.chkFilNam->click();
        d.chkTrkNum->click();
        QVERIFY(d.Cmdok->isEnabled());
        d.CmdCancel->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void theNextDialogStartsFromTheLastAnswer()
    {
        TestEnvironment env;
        {
            frmName d;
            d.chkFilNam->click();
            d.txtStr->setText(QStringLiteral("CD"));
            d.Cmdok->click();
        }
        // The first dialog is destroyed by now, so what this one shows can only have come through
        // the settings that OK stored. env spans both dialogs and keeps those settings.
        frmName again;
        QVERIFY(again.chkFilNam->isChecked());
        QVERIFY(!again.chkTrkNum->isChecked());
        QCOMPARE(again.txtStr->text(), QStringLiteral("CD"));
        QVERIFY(again.OptStr->isChecked());
        QVERIFY(again.Cmdok->isEnabled());
    }

private:
    QString path(const QString& name) const { return QDir(folder_).filePath(name); }
    QStringList files() const { return QDir(folder_).entryList(QDir::Files, QDir::Name); }
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }
    // The files are written before the window opens the folder, so that the list has them. All get
    // title "T" and track 7, the value that tests look for when nothing may have changed.
    void start(const QStringList& names, const QStringList& checked)
    {
        for (const QString& n : names)
            QVERIFY(writeMp3(path(n), Tags{"T", "", "", "", "", "", 7}));
        startChecked(checked);
    }
    // Rows are checked by rewriting the whole list with one mark for each row. The marks follow
    // the order of the rows, so the order of checked does not matter.
    void startChecked(const QStringList& checked)
    {
        h_->startOn(folder_);
        const QStringList rows = h_->window->rows->names();
        QList<bool> marks;
        for (const QString& r : rows)
            marks.append(checked.contains(r));
        h_->window->rows->rewrite(rows, marks);
        h_->clickRow(0);
        // Catches a name in checked that the list does not have: it would match no row, and the
        // test would run with fewer files than it means to.
        QCOMPARE(h_->checkedRows().size(), checked.size());
        QVERIFY(h_->window->cmdNumera->isEnabled());
    }

    std::unique_ptr<MainWindowHarness> h_;
    QString folder_;
};

QTEST_MAIN(NumberingTest)
#include "numbering_test.moc"
