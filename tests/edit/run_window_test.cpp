/*
 * Drives the main window over three small MP3 files and sends it keys and clicks in the middle of
 * a numbering or a Save All. Each test arms a one-shot hook on the progress bar and queues its
 * dialog answers before it starts the run, because the checks follow directly after the call that
 * starts it. The files are then read back from disk, the run is undone through the window, and the
 * tags are compared with the values written at the start.
 */
#include "common/program_state.h"
#include "common/settings_store.h"
#include "browse/ui/file_list_rows.h"
#include "edit/ui/numbering_dialog.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"
#include "tags/read_tag.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

using namespace mp3fixture;
using Button = DialogService::Button;

// While a run goes on, the window answers, but keys and clicks that would change files or
// the list are held back: the run changes exactly the files it took when it started, and
// Undo takes back exactly that run.
class RunWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        h_ = std::make_unique<MainWindowHarness>();
        folder_ = h_->env.scratch() + "/music";
        QVERIFY(QDir().mkpath(folder_));
        Save_Setting(QStringLiteral("UserDef"), QStringLiteral("PreviewRuns"), QStringLiteral("0"));
        // Year 1970 and track 9 are the values the tests look for after Undo. A numbering of three
        // files gives 1 to 3, so a 9 can only be the old track.
        for (const QString& n : names_)
            QVERIFY(writeMp3(path(n), Tags{n, "", "", "1970", "", "", 9}));
        h_->startOn(folder_);
        h_->clickRow(0);
    }
    void cleanup()
    {
        QVERIFY2(h_->fake.dialogs->allAnswered(), "a queued answer was not asked for");
        QVERIFY2(h_->dialogAnswers.isEmpty(), "a dialog that was expected did not open");
        h_.reset();
    }

    // Delete (Alt+D) and Rename (F2) while a numbering writes its tracks.
    void deleteAndRenameDuringANumbering()
    {
        h_->window->rows->rewrite(names_, {true, true, true});
        h_->clickRow(0);
        afterFirstFile([this] {
            QTest::keyClick(h_->window->ListInput, Qt::Key_D, Qt::AltModifier);
            QTest::keyClick(h_->window->ListInput, Qt::Key_F2);
        });
        h_->dialogAnswers.append([](QDialog& dialog) {
            auto& d = static_cast<frmName&>(dialog);
            // click() toggles, so it is used only where a box is not yet in the wanted state: the
            // first one on, the second one off.
            if (!d.chkTrkNum->isChecked())
                d.chkTrkNum->click();
            if (d.chkFilNam->isChecked())
                d.chkFilNam->click();
            d.Cmdok->click();
            return d.result();
        });
        h_->window->cmdNumera->click();
        QCOMPARE(files(), names_);
        for (int i = 0; i < names_.size(); ++i)
            QCOMPARE(valuesOf(names_[i]).track, QString::number(i + 1));
        undoAll();
        for (const QString& n : names_)
            QCOMPARE(valuesOf(n).track, QStringLiteral("9"));
    }

    // A click on another row while Save All works through two checked files: the two
    // are written, the clicked one is not.
    void aClickDuringSaveAll()
    {
        // The flags follow the order of names_: a.mp3 and b.mp3 are checked, c.mp3 is not and must
        // keep 1970.
        h_->window->rows->rewrite(names_, {true, true, false});
        h_->clickRow(0);
        afterFirstFile([this] {
            QTest::mouseClick(h_->window->ListInput->viewport(), Qt::LeftButton, {},
                              h_->window->rows->rowRect(3).center());
            QTest::keyClick(h_->window->ListInput, Qt::Key_F2);
            QTest::keyClick(h_->window->ListInput, Qt::Key_F5);
        });
        h_->dialogAnswers.append([this](QDialog& d) {
            d.findChild<QLineEdit*>("txtYear")->setText("1980");
            d.findChild<QAbstractButton*>("chkAllYea")->click();
            h_->fake.dialogs->answer(Button::Yes, "Apply changes to all selected files?");
            d.findChild<QAbstractButton*>("cmdSaveAll")->click();
            return d.result();
        });
        h_->window->cmdTag_Click();
        QCOMPARE(files(), names_);
        QCOMPARE(valuesOf("a.mp3").year, QStringLiteral("1980"));
        QCOMPARE(valuesOf("b.mp3").year, QStringLiteral("1980"));
        QCOMPARE(valuesOf("c.mp3").year, QStringLiteral("1970"));
        undoAll();
        for (const QString& n : names_)
            QCOMPARE(valuesOf(n).year, QStringLiteral("1970"));
    }

private:
    // Runs `act` once, as soon as the run has finished its first file.
    void afterFirstFile(std::function<void()> act)
    {
        // connect() returns its handle only after the lambda is built, so the lambda holds a
        // shared pointer that is filled in afterwards.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(h_->window->ProgressBar1, &QProgressBar::valueChanged, h_->window.get(),
                                 [once, act](int v) {
                                     // A value of 0 means that no file is done yet.
                                     if (v < 1)
                                         return;
                                     // Disconnected before act() runs, so progress reported while
                                     // the keys are handled cannot start it a second time.
                                     QObject::disconnect(*once);
                                     act();
                                 });
    }
    // The answer is queued before the click that asks for it. A failed QVERIFY here leaves only
    // this helper: the calling test goes on, though it is marked as failed.
    void undoAll()
    {
        QVERIFY(h_->window->cmdUndo->isEnabled());
        h_->fake.dialogs->answer(Button::Yes, "Restore");
        h_->window->cmdUndo_Click();
    }
    QString path(const QString& name) const { return QDir(folder_).filePath(name); }
    QStringList files() const { return QDir(folder_).entryList(QDir::Files, QDir::Name); }
    TagInfo valuesOf(const QString& name) const
    {
        TagInfo t;
        readTagValues(path(name), t);
        return t;
    }

    // Kept in name order, as files() sorts, since the two lists are compared directly. The
    // position also gives the expected track: a.mp3 gets 1, c.mp3 gets 3.
    const QStringList names_{"a.mp3", "b.mp3", "c.mp3"};
    std::unique_ptr<MainWindowHarness> h_;
    QString folder_;
};

QTEST_MAIN(RunWindowTest)
#include "run_window_test.moc"
