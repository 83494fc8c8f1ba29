// A dialog-by-dialog tag run works on the files it took when it started: a name a later
// file of the run holds is not taken from it, Reload takes the file as it is now, and a
// hand-over from a later start waits until the run is over.
#include "common/program_state.h"
#include "browse/ui/file_list_rows.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"
#include "support/tag_dialog_driver.h"
#include "tags/read_tag.h"

#include <QDir>
#include <QTest>

using namespace mp3fixture;
using Button = DialogService::Button;

class TagRunIdentityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        h_ = std::make_unique<MainWindowHarness>();
        folder_ = h_->env.scratch() + "/music";
        QVERIFY(QDir().mkpath(folder_));
    }
    void cleanup()
    {
        QVERIFY2(h_->fake.dialogs->allAnswered(), "a queued answer was not asked for");
        QVERIFY2(h_->dialogAnswers.isEmpty(), "a tag dialog that was expected did not open");
        h_.reset();
    }

    // a.mp3 (title "b") is to be named from its title while b.mp3, the run's second file,
    // still holds that name: a.mp3 keeps its name, b.mp3 is neither asked about nor sent
    // to the trash, and the second dialog opens on the real b.mp3.
    void aNameALaterFileOfTheRunHoldsIsNotTakenFromIt()
    {
        QVERIFY(writeMp3(path("a.mp3"), Tags{"b"}));
        QVERIFY(writeMp3(path("b.mp3"), Tags{"x"}));
        start(true);
        const QByteArray b = readFile(path("b.mp3"));
        h_->dialogAnswers.append([this](QDialog& d) {
            composeFrom(d, {6});
            h_->fake.dialogs->answer(Button::Ok, "another file of this run");
            return save(d);
        });
        h_->dialogAnswers.append([](QDialog& d) {
            [&] {
                QCOMPARE(child<QLineEdit>(d, "txtName")->text(), QStringLiteral("b.mp3"));
                QCOMPARE(child<QLineEdit>(d, "txtTit")->text(), QStringLiteral("x"));
            }();
            click(d, "CmdCancel");
            return d.result();
        });
        h_->window->cmdTag_Click();
        QCOMPARE(QDir(folder_).entryList(QDir::Files, QDir::Name), (QStringList{"a.mp3", "b.mp3"}));
        QCOMPARE(readFile(path("b.mp3")), b);
    }

    // The file changed outside the program while its dialog was open; Reload shows it as
    // it is now, and Save writes the typed value to it.
    void reloadTakesTheFileAsItIsNow()
    {
        QVERIFY(writeMp3(path("a.mp3"), Tags{"Old"}));
        start(false);
        h_->dialogAnswers.append([this](QDialog& d) {
            [&] { QVERIFY(writeMp3(path("a.mp3"), Tags{"Outside", "Band"})); }();
            click(d, "cmdReload");
            [&] { QCOMPARE(child<QLineEdit>(d, "txtTit")->text(), QStringLiteral("Outside")); }();
            setText(d, "txtTit", "Mine");
            return save(d);
        });
        h_->window->cmdTag_Click();
        TagInfo written;
        QVERIFY(readTagInfo(path("a.mp3"), written));
        QCOMPARE(written.title, QStringLiteral("Mine"));
        QCOMPARE(written.artist, QStringLiteral("Band"));
    }

    // A later start hands over a file of another folder while the tag dialog is open: the
    // dialog's values go to its own file, and the handed file opens after the run.
    void aHandOverWaitsForTheRun()
    {
        QVERIFY(writeMp3(path("a.mp3"), Tags{"Old"}));
        const QString other = h_->env.scratch() + "/other";
        QVERIFY(QDir().mkpath(other));
        QVERIFY(writeMp3(other + "/b2.mp3", Tags{"Other"}));
        start(false);
        h_->dialogAnswers.append([this, other](QDialog& d) {
            h_->fake.guard->open(other + "/b2.mp3");
            [&] { QCOMPARE(programState().CurrentFolder, folder_); }();
            setText(d, "txtTit", "Mine");
            return save(d);
        });
        h_->window->cmdTag_Click();
        TagInfo written;
        QVERIFY(readTagInfo(path("a.mp3"), written));
        QCOMPARE(written.title, QStringLiteral("Mine"));
        QTRY_COMPARE(programState().CurrentFolder, other);
        QCOMPARE(programState().CurrentFileName, QStringLiteral("b2.mp3"));
    }

private:
    void start(bool checkAll)
    {
        h_->startOn(folder_);
        h_->clickRow(0);
        if (checkAll)
            h_->window->rows->rewrite(h_->window->rows->names(), QList<bool>(h_->rows().size(), true));
    }
    QString path(const QString& name) const { return QDir(folder_).filePath(name); }

    std::unique_ptr<MainWindowHarness> h_;
    QString folder_;
};

QTEST_MAIN(TagRunIdentityTest)
#include "tag_run_identity_test.moc"
