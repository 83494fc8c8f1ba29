/*
 * Drives the main window through whole runs of tagging or renaming and then takes them back with
 * Undo. Each test writes its files, calls start() to show the folder, queues what the dialogs and
 * questions shall be answered, and only then triggers the command. Results are read from disk,
 * often byte by byte, so that an Undo which restores a title but not the rest of the file fails.
 * init() and cleanup() give each test its own harness and check that no queued answer is left
 * over.
 */
#include "common/program_state.h"
#include "common/settings_store.h"
#include "browse/ui/file_list_rows.h"
#include "support/main_window_harness.h"
#include "support/tag_dialog_driver.h"
#include "support/mp3_fixture.h"
#include "tags/read_tag.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mp3fixture;
using Button = DialogService::Button;

namespace {

// A failed read gives a marker text, so it cannot pass for a file with an empty title.
QString titleOf(const QString& path)
{
    TagInfo info;
    return readTagValues(path, info) ? info.title : QStringLiteral("<unreadable>");
}

} // namespace

// Undo takes a run back step by step, last step first, and touches only what the run
// changed.
class UndoRunTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        h_ = std::make_unique<MainWindowHarness>();
        folder_ = h_->env.scratch() + "/music";
        QVERIFY(QDir().mkpath(folder_));
        // Save All asks its question instead of showing the plan.
        Save_Setting(QStringLiteral("UserDef"), QStringLiteral("PreviewRuns"), QStringLiteral("0"));
    }
    void cleanup()
    {
        // A question or dialog that never came up leaves its answer in the queue. Without these
        // checks a test could pass although a step it relies on was skipped.
        QVERIFY2(h_->fake.dialogs->allAnswered(), "a queued answer was not asked for");
        QVERIFY2(h_->dialogAnswers.isEmpty(), "a dialog that was expected did not open");
        h_.reset();
    }

    // a.mp3 takes the name x.mp3, and b.mp3 then the name a.mp3 that a left free.
    void chainedRenamesAreTakenBackLastFirst()
    {
        // The different audio makes the two files differ in content, so the byte comparisons below
        // can tell which file carries which name.
        QVERIFY(writeMp3(path("a.mp3"), Tags{"x"}, Audio{Audio::Kind::Cbr, 30}));
        QVERIFY(writeMp3(path("b.mp3"), Tags{"a"}, Audio{Audio::Kind::Cbr, 50}));
        const QByteArray a = readFile(path("a.mp3")), b = readFile(path("b.mp3"));
        start(true);
        // Queued before cmdTag_Click(), because the dialog opens and is answered within that call.
        h_->dialogAnswers.append([this](QDialog& d) {
            click(d, "OptParName");
            for (int p = 1; p <= 6; ++p) {
                auto* box = child<QCheckBox>(d, QByteArray("chkPar(" + QByteArray::number(p) + ")").constData());
                // Leaves only box 6 ticked, whatever was ticked before, so the new name is made of
                // the title alone: "x" gives x.mp3 and "a" gives a.mp3. A real click is used, so
                // the dialog's own click handling runs too.
                if (box->isChecked() != (p == 6))
                    box->click();
            }
            // The question comes up while cmdSaveAll is being clicked, so its answer has to be
            // waiting by then.
            h_->fake.dialogs->answer(Button::Yes, "Apply changes to all selected files?");
            click(d, "cmdSaveAll");
            return d.result();
        });
        h_->window->cmdTag_Click();
        QCOMPARE(files(), (QStringList{"a.mp3", "x.mp3"}));
        QCOMPARE(readFile(path("x.mp3")), a);
        QCOMPARE(readFile(path("a.mp3")), b);

        h_->fake.dialogs->answer(Button::Yes, "Restore");
        h_->window->cmdUndo_Click();
        const QString asked = h_->fake.dialogs->asked.constLast().message.text;
        QVERIFY2(asked.contains("The last run changed 2 file(s):") && asked.contains("New names: 2"), qPrintable(asked));
        // Only the reverse order works. a.mp3 must first go back to b.mp3; until then the name
        // a.mp3 is taken, and x.mp3 cannot return to it.
        QCOMPARE(files(), (QStringList{"a.mp3", "b.mp3"}));
        QCOMPARE(readFile(path("a.mp3")), a);
        QCOMPARE(readFile(path("b.mp3")), b);
        // A run can be taken back once; after that there is nothing left to undo.
        QVERIFY(!h_->window->cmdUndo->isEnabled());
    }

    // A dialog cancelled later does not take the last run's Undo away.
    void cancellingADialogKeepsTheLastRunsUndo()
    {
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            QVERIFY(writeMp3(path(name), Tags{"T", "", "", "1970"}));
        start(true);
        h_->dialogAnswers.append([this](QDialog& d) {
            child<QLineEdit>(d, "txtYear")->setText("1980");
            // Ticking this box carries the year to the other files as well, and the loop below
            // expects 1980 in each of them.
            click(d, "chkAllYea");
            h_->fake.dialogs->answer(Button::Yes, "Apply changes to all selected files?");
            click(d, "cmdSaveAll");
            return d.result();
        });
        h_->window->cmdTag_Click();
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            QCOMPARE(yearOf(name), QStringLiteral("1980"));

        h_->clickRow(1);
        // Opens a dialog that saves nothing. It must not replace the stored run of three files
        // with an empty one.
        h_->dialogAnswers.append([](QDialog& d) {
            d.reject();
            return d.result();
        });
        h_->window->mnuTag->trigger();
        QVERIFY(h_->window->cmdUndo->isEnabled());
        h_->fake.dialogs->answer(Button::Yes, "Restore");
        h_->window->cmdUndo_Click();
        // The question says which run it takes back: its files, how many, and what changed.
        const QString asked = h_->fake.dialogs->asked.constLast().message.text;
        QVERIFY2(asked.contains("The last run changed 3 file(s):\na.mp3, b.mp3, c.mp3\nNew tags: 3"), qPrintable(asked));
        // No file was renamed, so the question has to leave out the line on names instead of
        // showing a zero.
        QVERIFY2(!asked.contains("New names"), qPrintable(asked));
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            QCOMPARE(yearOf(name), QStringLiteral("1970"));
    }

    // A file whose dialog was cancelled is no step of the run: Undo leaves it as it is.
    void undoLeavesACancelledFileAlone()
    {
        QVERIFY(writeMp3(path("a.mp3"), Tags{"A", "", "", "", "", "", 0, false, true, 4}));
        // The literal is split after \x03 because B is a hex digit and would otherwise be read as
        // part of the escape. The lengths are given because the genre text holds a zero byte, at
        // which a plain C string would end: 1 + 10 + 1 + 3 = 15 bytes.
        QVERIFY(writeRaw(path("b.mp3"), id3v2Tag({{"TIT2", QByteArray("\x03" "B", 2)},
                                                  {"TCON", QByteArray("\x03Soundtrack\0OST", 15)}},
                                                 4, 32)));
        const QByteArray a = readFile(path("a.mp3")), b = readFile(path("b.mp3"));
        start(true);
        h_->dialogAnswers.append([](QDialog& d) {
            child<QLineEdit>(d, "txtTit")->setText("A2");
            click(d, "cmdSave");
            return d.result();
        });
        // The answers are used in the order they were queued: the first dialog belongs to a.mp3
        // and is saved, the second to b.mp3 and is cancelled after an edit.
        h_->dialogAnswers.append([](QDialog& d) {
            child<QLineEdit>(d, "txtTit")->setText("B2");
            click(d, "CmdCancel");
            return d.result();
        });
        h_->window->cmdTag_Click();
        QCOMPARE(titleOf(path("a.mp3")), QStringLiteral("A2"));
        QCOMPARE(readFile(path("b.mp3")), b);

        h_->fake.dialogs->answer(Button::Yes, "Restore");
        h_->window->cmdUndo_Click();
        QCOMPARE(readFile(path("a.mp3")), a);
        // b.mp3 was equal to its old bytes before the Undo as well, so this catches an Undo that
        // writes to a file the run never changed.
        QCOMPARE(readFile(path("b.mp3")), b);
    }

    // A file changed by someone else after the run keeps that change; it is named.
    void aFileChangedSinceTheRunIsLeftAsItIs()
    {
        QVERIFY(writeMp3(path("a.mp3"), Tags{"A"}));
        start(false);
        h_->dialogAnswers.append([](QDialog& d) {
            child<QLineEdit>(d, "txtTit")->setText("A2");
            click(d, "cmdSave");
            return d.result();
        });
        h_->window->mnuTag->trigger();
        QVERIFY(QFile::remove(path("a.mp3")));
        QVERIFY(writeMp3(path("a.mp3"), Tags{"Someone else's"}));
        // The run's only file is no longer as it left it: nothing is asked, nothing taken back.
        h_->fake.dialogs->answer(Button::Ok, "No run can be taken back");
        h_->window->cmdUndo_Click();
        QCOMPARE(titleOf(path("a.mp3")), QStringLiteral("Someone else's"));
        // Undo is switched off even though nothing was restored, since the run has no file left
        // that could be taken back.
        QVERIFY(!h_->window->cmdUndo->isEnabled());
    }

private:
    QString path(const QString& name) const { return QDir(folder_).filePath(name); }
    // Sorted by name, so the expected lists do not depend on the order in which the file system
    // returns entries.
    QStringList files() const { return QDir(folder_).entryList(QDir::Files, QDir::Name); }
    QString yearOf(const char* name) const
    {
        TagInfo info;
        return readTagValues(path(QString::fromLatin1(name)), info) ? info.year : QStringLiteral("<unreadable>");
    }
    // Call it after the files are written, as the list is filled from the folder here. With
    // checkAll the rows are rewritten under the same names with one set check mark per row, so
    // that cmdTag_Click() takes them all; without it only the first row is clicked.
    void start(bool checkAll)
    {
        h_->startOn(folder_);
        h_->clickRow(0);
        if (checkAll)
            h_->window->rows->rewrite(h_->window->rows->names(), QList<bool>(h_->rows().size(), true));
    }

    std::unique_ptr<MainWindowHarness> h_;
    QString folder_;
};

// The tests open real windows and dialogs, so they need the full GUI application object.
QTEST_MAIN(UndoRunTest)
#include "undo_run_test.moc"
