// The main window as a Linux desktop user expects it: commands that act on files only
// where there is a file, the row under a right click, the menu key, a key and a pause
// picture for Play, Tab among visible controls, columns that fit, the typed path opened
// as typed, and a change of language reaching every open window.
#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "common/settings_store.h"
#include "browse/ui/drive_list_box.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/folder_list_box.h"
#include "search/ui/file_search_controller.h"
#include "search/ui/search_window.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

class WindowHabitsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        h_ = std::make_unique<MainWindowHarness>();
        folder_ = h_->env.scratch() + "/music";
        album_ = folder_ + "/album";
        QVERIFY(QDir().mkpath(album_));
        QVERIFY(mp3fixture::writeMp3(album_ + "/a.mp3", mp3fixture::Tags{"Alpha", {}, {}, {}, {}, {}, 3}));
        QVERIFY(mp3fixture::writeMp3(album_ + "/b.mp3", mp3fixture::Tags{"Beta", {}, {}, {}, {}, {}, 4}));
    }
    void cleanup()
    {
        QVERIFY2(h_->fake.dialogs->allAnswered(), "a queued answer was not asked for");
        h_.reset();
    }

    void anEmptyListOffersNothingThatActsOnFiles()
    {
        h_->startOn(album_);
        frmMain& w = *h_->window;
        h_->clickRow("a.mp3");
        w.chkAll->click();
        QVERIFY(w.cmdNumera->isEnabled());
        // Up, to a folder without MP3 files.
        w.cmdUp->click();
        QCOMPARE(programState().CurrentFolder, folder_);
        QCOMPARE(h_->rows(), QStringList());
        for (QWidget* b : std::initializer_list<QWidget*>{w.cmdTag, w.cmdNumera, w.cmdSort, w.cmdTagSmall, w.CmdPlay})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(!w.mnuTag->isEnabled());
        QVERIFY(programState().CurrentFilePath.isEmpty());
        // F7 opens no tag dialog for the file left behind (an unexpected dialog fails).
        QTest::keyClick(w.ListInput, Qt::Key_F7);
        const QByteArray a = mp3fixture::readFile(album_ + "/a.mp3");
        QCOMPARE(mp3fixture::readFile(album_ + "/a.mp3"), a);
    }

    void aRightClickMakesTheRowCurrentFirst()
    {
        h_->startOn(album_);
        frmMain& w = *h_->window;
        h_->clickRow("a.mp3");
        const QRect b = w.ListInput->visualRect(w.ListInput->model()->index(1, 0));
        QTest::mousePress(w.ListInput->viewport(), Qt::RightButton, {}, QPoint(b.left() + 60, b.center().y()));
        QVERIFY(w.SFPOPUP->isVisible());
        w.SFPOPUP->hide();
        QCOMPARE(programState().CurrentFileName, QString("b.mp3"));
        QVERIFY(w.txtTit->text().endsWith("Beta"));
    }

    void theMenuKeyAndShiftF10OpenThePopup()
    {
        h_->startOn(album_);
        frmMain& w = *h_->window;
        h_->clickRow("b.mp3");
        w.ListInput->setFocus();
        QTest::keyClick(w.ListInput, Qt::Key_Menu);
        QVERIFY(w.SFPOPUP->isVisible());
        w.SFPOPUP->hide();
        QTest::keyClick(w.ListInput, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(w.SFPOPUP->isVisible());
        w.SFPOPUP->hide();
        QCOMPARE(programState().CurrentFileName, QString("b.mp3"));

        // The entries show the keys that do the same from the window.
        const QList<std::pair<QAction*, QKeySequence>> shown{
            {w.mnuPlay, QKeySequence(Qt::ALT | Qt::Key_P)},  {w.mnuExpl, QKeySequence(Qt::ALT | Qt::Key_E)},
            {w.mnuMove, QKeySequence(Qt::ALT | Qt::Key_M)},  {w.mnuSave, QKeySequence(Qt::ALT | Qt::Key_S)},
            {w.SFRename, QKeySequence(Qt::Key_F2)},          {w.SFDelete, QKeySequence(Qt::ALT | Qt::Key_Delete)},
            {w.mnuDirExpl, QKeySequence(Qt::ALT | Qt::Key_E)},
        };
        for (const auto& [entry, key] : shown)
            QCOMPARE(entry->shortcut(), key);
        // Such a key pressed in the list acts once.
        h_->fake.dialogs->answerPicker(QString());
        press(w.ListInput, Qt::Key_M, Qt::AltModifier, QStringLiteral("m"));
        QCOMPARE(h_->fake.dialogs->asked.size(), 1);
        QCOMPARE(h_->fake.dialogs->asked.constFirst().kind, QStringLiteral("folder"));
    }

    void playHasAKeyAPausePictureAndAStopBeside()
    {
        QVERIFY(QDir().mkpath(h_->env.scratch() + "/cache"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(h_->env.scratch() + "/cache"));
        h_->startOn(album_);
        frmMain& w = *h_->window;
        h_->clickRow("a.mp3");
        // The name line is no black bar while it names nothing.
        QVERIFY(!w.txtPlay->styleSheet().contains("black"));
        QVERIFY(!w.cmdStop->isEnabled());
        altP(w);
        QCOMPARE(h_->fake.player->playState(), MediaPlayer::Playing);
        QVERIFY(w.CmdPlay->property("playing").toBool());
        QVERIFY(w.txtPlay->styleSheet().contains("black"));
        QVERIFY(w.cmdStop->isVisible() && w.cmdStop->isEnabled());
        altP(w);
        QCOMPARE(h_->fake.player->playState(), MediaPlayer::Paused);
        QVERIFY(!w.CmdPlay->property("playing").toBool());
        w.cmdStop->click();
        QVERIFY(h_->fake.player->fileName().isEmpty());
        QVERIFY(!w.cmdStop->isEnabled());
        QVERIFY(!w.txtPlay->styleSheet().contains("black"));
    }

    void tabNeverStopsOnTheHiddenButton()
    {
        h_->startOn(album_);
        frmMain& w = *h_->window;
        QVERIFY(!(w.cmdTrucco->focusPolicy() & Qt::TabFocus));
        // The program still parks the focus there after a button.
        w.parkFocus();
        QCOMPARE(w.focusWidget(), w.cmdTrucco);
    }

    void theColumnsShareTheListsWidth()
    {
        h_->startOn(album_);
        frmMain& w = *h_->window;
        w.resize(frmMain::DesignSize);
        QCoreApplication::processEvents();
        QHeaderView* header = w.ListInput->header();
        QVERIFY2(header->length() <= w.ListInput->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(header->length()).arg(w.ListInput->viewport()->width())));
        QVERIFY(!w.ListInput->horizontalScrollBar()->isVisible());
        const QFontMetrics metrics(w.ListInput->font());
        QVERIFY(header->sectionSize(2) >= metrics.horizontalAdvance(h_->cellText(0, 2)));
        QVERIFY(header->sectionSize(0) >= metrics.horizontalAdvance(QStringLiteral("a.mp3")));
        // Also a size in bytes and the captions in Italian.
        QVERIFY(header->sectionSize(1) > metrics.horizontalAdvance(QStringLiteral("1023 bytes")));
        w.ListInput->model()->setHeaderData(1, Qt::Horizontal, QStringLiteral("Dimensione del file"));
        QVERIFY(header->sectionSize(1) > header->fontMetrics().horizontalAdvance(QStringLiteral("Dimensione del file")));
        QVERIFY(header->length() <= w.ListInput->viewport()->width());
    }

    void enterOpensWhatWasTypedUnlessTheCompletionWasTaken()
    {
        // The history holds a folder below the one the user types.
        const QString big = folder_ + "/big2000";
        QVERIFY(QDir().mkpath(big));
        QVERIFY(mp3fixture::writeMp3(big + "/c.mp3", mp3fixture::Tags{"C"}));
        QVERIFY(mp3fixture::writeMp3(folder_ + "/d.mp3", mp3fixture::Tags{"D"}));
        Save_Setting("URL", "0", big);
        const QString start = h_->env.scratch() + "/start";
        QVERIFY(QDir().mkpath(start));
        QVERIFY(mp3fixture::writeMp3(start + "/s.mp3", mp3fixture::Tags{"S"}));
        h_->startOn(start);
        frmMain& w = *h_->window;
        QLineEdit* box = w.CboURL->lineEdit();
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, folder_);
        // The box offers the rest of the history entry, selected.
        QCOMPARE(box->text(), big + "/");
        press(box, Qt::Key_Return, {}, QStringLiteral("\r"));
        QCOMPARE(programState().CurrentFolder, folder_);
        QCOMPARE(h_->rows(), QStringList{"d.mp3"});

        // Taking the completion (End) and Enter opens it.
        box->clear();
        QTest::keyClicks(box, folder_ + "/b");
        QCOMPARE(box->text(), big + "/");
        QTest::keyClick(box, Qt::Key_End);
        press(box, Qt::Key_Return, {}, QStringLiteral("\r"));
        QCOMPARE(programState().CurrentFolder, big);

        // The beginning of a name typed, which is no folder: Enter opens the folder offered
        // instead of emptying the box.
        QVERIFY(w.Dir1->setPath(start));
        QCOMPARE(programState().CurrentFolder, start);
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, folder_ + "/bi");
        QCOMPARE(box->text(), big + "/");
        QCOMPARE(box->selectedText(), QStringLiteral("g2000/"));
        press(box, Qt::Key_Return, {}, QStringLiteral("\r"));
        QCOMPARE(programState().CurrentFolder, big);
        QCOMPARE(h_->rows(), QStringList{"c.mp3"});
        QVERIFY(!box->text().isEmpty());
    }

    // F4 goes to the path box from anywhere, also from the drive list, whose own F4
    // would open its list of drives.
    void f4FromTheDriveListGoesToThePathBox()
    {
        h_->startOn(album_);
        frmMain& w = *h_->window;
        w.activateWindow();
        w.Drive1->setFocus();
        QTest::keyClick(w.Drive1, Qt::Key_F4);
        QVERIFY(!w.Drive1->view()->isVisible());
        // The window's focus is in the path box (the window itself need not be active).
        QVERIFY(w.focusWidget() == w.CboURL || w.CboURL->isAncestorOf(w.focusWidget()));
    }

    void aChangeOfLanguageReachesEveryOpenWindow()
    {
        h_->startOn(album_);
        frmMain& w = *h_->window;
        h_->clickRow("a.mp3");
        // The Search window, opened once and kept while hidden.
        h_->dialogAnswers.append([](QDialog&) { return int(QDialog::Rejected); });
        w.cmdSearch->click();
        frmFileSearch* search = w.search->window();
        QVERIFY(search);
        QCOMPARE(search->windowTitle(), QString("Search"));
        h_->dialogAnswers.append([](QDialog& d) {
            d.findChild<QPushButton*>("cmdIT")->click();
            return int(QDialog::Accepted);
        });
        QTest::keyClick(w.ListInput, Qt::Key_F12);
        QCOMPARE(programState().MessageSection, QString("msgIT"));
        QCOMPARE(search->windowTitle(), Get_Message(451, "Search"));
        QVERIFY(search->windowTitle() != QLatin1String("Search"));
        // The main window's texts that once stayed English.
        QCOMPARE(w.LabTag->text(), Get_Message(20604, "Tag Edit & Rename"));
        QCOMPARE(w.ListInput->model()->headerData(0, Qt::Horizontal).toString(), Get_Message(191, "Filename"));
        QCOMPARE(w.ListInput->model()->headerData(2, Qt::Horizontal).toString(), Get_Message(51, "Date"));
        QVERIFY(w.LabCount->text().startsWith("2 " + Get_Message(20601, "Files") + " - 0 "));
        QVERIFY(w.txtTrk->text().startsWith(Get_Message(211, "Track") + " 3"));
        for (const QString& english : {QString("Tag Edit & Rename"), QString("Filename"), QString("Track 3")})
            QVERIFY(w.LabTag->text() != english && w.txtTrk->text() != english);
    }

private:
    // Sent alone: QTest would send the Alt key first, as an event the key table cannot
    // tell from this one.
    static void altP(frmMain& w) { press(w.ListInput, Qt::Key_P, Qt::AltModifier, QStringLiteral("p")); }
    // A key press of its own time, as the window system gives each.
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {})
    {
        static quint64 time = 1000;
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        event.setTimestamp(++time);
        QApplication::sendEvent(target, &event);
    }

    std::unique_ptr<MainWindowHarness> h_;
    QString folder_, album_;
};

QTEST_MAIN(WindowHabitsTest)
#include "window_habits_test.moc"
