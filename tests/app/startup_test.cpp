/*
 * Runs whole starts and shutdowns of the program through MainWindowHarness, with fakes for the
 * dialogs, the sound, the player and the guard against a second copy. A test first fills the
 * settings store and queues the answers to expected dialogs, then calls start, and afterwards
 * compares the window, programState() and the store. Closing writes the folder and the sort order
 * back, so checks on stored values come after close(). Where one harness starts twice, the old
 * window is removed and the program state reset in between, so that the second start depends on
 * what was stored.
 */
#include "common/program_state.h"
#include "common/settings_store.h"
#include "app/ui/language_choice.h"
#include "browse/ui/file_list_rows.h"
#include "platform/native_path.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"
#include "tags/write_journal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Makes an answer for dialogAnswers that presses the button with the given object name. The lambda
// keeps the pointer and not a copy of the text, so the name must live until the dialog opens, as a
// string literal does.
std::function<int(QDialog&)> clickLanguage(const char* button)
{
    return [button](QDialog& d) {
        auto* b = d.findChild<QPushButton*>(QString::fromLatin1(button));
        if (!b) {
            // qFail records the failure but does not leave the lambda, so a result has to be
            // returned by hand to let the dialog end.
            QTest::qFail("not the language dialog", __FILE__, __LINE__);
            return int(QDialog::Rejected);
        }
        // click() runs the connected slots before it returns, so the result of the dialog is
        // already set on the next line.
        b->click();
        return d.result();
    };
}
} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstRunAsksTheLanguage();
    void escapeInTheLanguageDialogChoosesEnglish();
    void secondCopyWithoutCommandLineEndsAtOnce();
    void secondCopyWithCommandLineHandsItOver();
    void startsWithoutSoundOutput();
    void normalStartAndShutdownKeepTheFolder();
    void commandLineOpensTheFilesFolderWithoutRow();
    void emptyStoredOrderReadsAsNameOrder();
    void folderWhoseNameIsNotUtf8IsOpenedAgain();
    void restartedCopyMakesTheRowCurrentWithoutReadingIt();
    void smallWorkAreaPutsTheWindowInTheCorner();
    void languageChangeRetranslatesTheWindow();
    void shutdownRemovesTemporaryFiles();
    void helpOpensAtContentsAndF1AtTheWindowsTopic();
    void startPutsBackAFileLeftHalfWritten();
};

void StartupTest::firstRunAsksTheLanguage()
{
    MainWindowHarness h;
    // No language is seeded in this test, so the start has to ask; the answer is queued beforehand
    // because the dialog runs inside start().
    h.dialogAnswers.append(clickLanguage("cmdIT"));
    QVERIFY(h.start());
    QCOMPARE(programState().LanguageCode, QString("IT"));
    QCOMPARE(programState().MessageSection, QString("msgIT"));
    QCOMPARE(Get_Setting("UserDef", "Language"), QString("IT"));
    QVERIFY(programState().HelpFile.endsWith("Vardel_IT.html"));
    // The window speaks Italian from the shipped catalogue.
    QVERIFY(h.window->chkAll->text() != QString("All/None"));
    QVERIFY(!h.window->chkAll->text().isEmpty());
    QVERIFY(h.window->isVisible());
    QCOMPARE(h.window->windowTitle(), QString(" Vardel"));
    QCOMPARE(h.window->size(), QSize(780, 560));
}

void StartupTest::escapeInTheLanguageDialogChoosesEnglish()
{
    MainWindowHarness h;
    // Italian is set beforehand so that English at the end can come only from Escape and not from
    // a value that was there already.
    programState().LanguageCode = "IT";
    h.dialogAnswers.append([](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    });
    QVERIFY(h.start());
    QCOMPARE(programState().LanguageCode, QString("EN"));
    QCOMPARE(Get_Setting("UserDef", "Language"), QString("EN"));
    QCOMPARE(h.window->chkAll->text(), QString("All/None"));
}

void StartupTest::secondCopyWithoutCommandLineEndsAtOnce()
{
    MainWindowHarness h;
    h.seedLanguage();
    h.fake.guard->running = true;
    QVERIFY(!h.start());
    QVERIFY(h.fake.dialogs->asked.isEmpty());
    // The fallback "none" comes back when the key is absent, which shows that the copy that ended
    // stored no folder.
    QCOMPARE(Get_Setting("UserDef", "Path", "none"), QString("none"));
}

void StartupTest::secondCopyWithCommandLineHandsItOver()
{
    {
        MainWindowHarness second;
        second.seedLanguage();
        second.fake.guard->running = true;
        const QString folder = second.env.scratch() + "/music";
        MainWindowHarness::makeFiles(folder, {"a.mp3"});
        QVERIFY(!second.start(folder + "/a.mp3"));
        QCOMPARE(second.fake.guard->handedOver, QStringList{folder + "/a.mp3"});
        QCOMPARE(Get_Setting("UserDef", "Path", "none"), QString("none"));
    }

    // The running copy opens the folder of the path handed over and makes the file
    // current; a file of the folder on display becomes current at once.
    MainWindowHarness h;
    const QString first = h.env.scratch() + "/first";
    const QString other = h.env.scratch() + "/other";
    MainWindowHarness::makeFiles(first, {"x.mp3"});
    QVERIFY(QDir().mkpath(other));
    // These files carry real tags, because the title box is compared further down.
    QVERIFY(mp3fixture::writeMp3(other + "/a.mp3", mp3fixture::Tags{"A"}));
    QVERIFY(mp3fixture::writeMp3(other + "/b.mp3", mp3fixture::Tags{"B"}));
    h.startOn(first);
    // The callback the program gave to the guard. Calling an empty std::function would throw, so
    // it is checked first; calling it then plays the part of a second copy handing over a path.
    QVERIFY(bool(h.fake.guard->open));
    h.fake.guard->open(other + "/b.mp3");
    QCOMPARE(programState().CurrentFolder, other);
    QCOMPARE(programState().CurrentFileName, QString("b.mp3"));
    QCOMPARE(h.window->txtTit->text().trimmed().endsWith("B"), true);
    h.fake.guard->open(other + "/a.mp3");
    QCOMPARE(programState().CurrentFileName, QString("a.mp3"));
    // Both rows are still there: opening a.mp3 from the folder on display moved the current row
    // and did not narrow the list.
    QCOMPARE(h.rows(), (QStringList{"a.mp3", "b.mp3"}));
}

void StartupTest::startsWithoutSoundOutput()
{
    // A tag editor runs without a sound output; only Play needs one, and says so.
    MainWindowHarness h;
    h.seedLanguage();
    const QString folder = h.env.scratch() + "/music";
    MainWindowHarness::makeFiles(folder, {"a.mp3"});
    Save_Setting("UserDef", "Path", folder);
    // Has to be set before the start, since the test is about a program that finds no output while
    // starting.
    h.fake.sound->present = false;
    QVERIFY(h.start());
    QVERIFY(h.window->isVisible());
    QCOMPARE(h.fake.dialogs->asked.size(), 0);
    QCOMPARE(h.processEnds, 0);
    h.clickRow("a.mp3");
    // Queued before the click, as the message appears while click() is still running. The empty
    // player history then shows that Play stopped before it reached the player.
    h.fake.dialogs->answer(DialogService::Button::Ok, "No sound output");
    h.window->CmdPlay->click();
    QVERIFY(h.fake.player->history.isEmpty());
    QVERIFY(h.fake.dialogs->allAnswered());
}

void StartupTest::normalStartAndShutdownKeepTheFolder()
{
    MainWindowHarness h;
    h.seedLanguage();
    const QString folder = h.env.scratch() + "/Rock & Roll";
    // c.txt must be left out and c.MP3 listed, so the ending is compared without regard to case.
    MainWindowHarness::makeFiles(folder, {"b.mp3", "A.mp3", "c.txt", "c.MP3"});
    Save_Setting("UserDef", "Path", folder);
    Save_Setting("UserDef", "swOrd", "A");
    QVERIFY(h.start());
    QCOMPARE(programState().CurrentFolder, folder);
    // While the program runs the store holds no folder.
    QCOMPARE(Get_Setting("UserDef", "Path", "none"), QString("none"));
    QCOMPARE(h.rows(), QStringList({"A.mp3", "b.mp3", "c.MP3"}));
    QVERIFY(h.window->mnuOrdName->isChecked());
    QCOMPARE(h.window->CboURL->currentText(), folder);

    h.close();
    QCOMPARE(h.processEnds, 1);
    QCOMPARE(Get_Setting("UserDef", "Path"), folder);
    QCOMPARE(Get_Setting("UserDef", "swOrd"), QString("A"));
    QCOMPARE(Get_Setting("UserDef", "iTyp"), QString("0"));
    // The fallback "x" tells a missing key from one stored empty: an empty result means that
    // close() did write the key.
    QCOMPARE(Get_Setting("UserDef", "OrdFile", "x"), QString());
    QCOMPARE(Get_Setting("UserDef", "chkAllTit"), QString("0"));
    QCOMPARE(Get_Setting("URL", "0"), folder);
    QVERIFY(programState().StopRequested);
}

void StartupTest::commandLineOpensTheFilesFolderWithoutRow()
{
    MainWindowHarness h;
    h.seedLanguage();
    Save_Setting("UserDef", "swOrd", "S");
    const QString folder = h.env.scratch() + "/Music";
    MainWindowHarness::makeFiles(folder, {"a.mp3", "b.mp3"});
    QVERIFY(h.start(folder + "/a.mp3"));
    QCOMPARE(programState().CurrentFolder, folder);
    // The stored order S is not taken over in a start with a path; the state holds no order at
    // all.
    QVERIFY(programState().SortCode.isEmpty());
    QVERIFY(!programState().RestartMode);
    QCOMPARE(h.window->rows->count(), 2);
    h.close();
    // The start with a path left the stored order unused, not erased: the next plain start
    // orders by it again.
    QCOMPARE(Get_Setting("UserDef", "swOrd", "x"), QString("S"));
    // The store is what carries over: with the window gone and the state reset, the S found below
    // must have been read from it.
    h.window.reset();
    resetProgramState();
    QVERIFY(h.start());
    QCOMPARE(programState().SortCode, QStringLiteral("S"));
    QVERIFY(h.window->mnuOrdSize->isChecked());
}

void StartupTest::folderWhoseNameIsNotUtf8IsOpenedAgain()
{
    MainWindowHarness h;
    // The single byte E9 is no valid UTF-8 at the end of a name, so an ordinary conversion to
    // QString would lose it.
    const QByteArray raw = QFile::encodeName(h.env.scratch()) + "/caf\xe9";
    // The folder is made with the system call, which takes the bytes as they are; going through a
    // QString would already rely on the conversion under test.
    QVERIFY(::mkdir(raw.constData(), 0755) == 0);
    const QString folder = pathFromNative(raw);
    // The folder a lost byte would lead to instead.
    MainWindowHarness::makeFiles(h.env.scratch() + "/caf", {"other.mp3"});
    const int fd = ::open((raw + "/song.mp3").constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    h.startOn(folder);
    // Paths are compared as bytes in this test, because the bytes are what the system needs to
    // find the folder again.
    QCOMPARE(nativePath(programState().CurrentFolder), raw);
    h.close();
    // Read from the disk, as the next start reads it, not from the process's own copy of
    // the store: a line added to the file makes the store read it again.
    {
        QFile f(settingsFilePath());
        QVERIFY(f.open(QIODevice::Append));
        f.write("\n");
    }
    QCOMPARE(nativePath(Get_Setting("UserDef", "Path")), raw);
    QCOMPARE(nativePath(Get_Setting("URL", "0")), raw);

    // The next start opens that folder, not a neighbour whose name lost the byte.
    h.window.reset();
    resetProgramState();
    QVERIFY(h.start());
    QCOMPARE(nativePath(programState().CurrentFolder), raw);
    // The two folders hold different files, so the list itself tells which was opened: song.mp3
    // here, other.mp3 in the neighbour.
    QCOMPARE(h.rows(), QStringList{"song.mp3"});
    QCOMPARE(nativePath(h.window->CboURL->itemText(0)), raw);
}

void StartupTest::emptyStoredOrderReadsAsNameOrder()
{
    // What earlier versions stored after a start with a path.
    MainWindowHarness h;
    h.seedLanguage();
    const QString folder = h.env.scratch() + "/Music";
    MainWindowHarness::makeFiles(folder, {"b.mp3", "A.mp3"});
    Save_Setting("UserDef", "Path", folder);
    Save_Setting("UserDef", "swOrd", "");
    QVERIFY(h.start());
    QCOMPARE(programState().SortCode, QStringLiteral("A"));
    QVERIFY(h.window->mnuOrdName->isChecked());
    QCOMPARE(h.rows(), QStringList({"A.mp3", "b.mp3"}));
}

void StartupTest::restartedCopyMakesTheRowCurrentWithoutReadingIt()
{
    MainWindowHarness h;
    h.seedLanguage();
    const QString folder = h.env.scratch() + "/Music";
    MainWindowHarness::makeFiles(folder, {"a.mp3", "b b.mp3", "c.mp3"});
    QVERIFY(h.start(folder + "/b b.mp3 *X##"));
    // Rows count from 1 here: "b b.mp3" is the second of three names.
    QCOMPARE(programState().CurrentRow, 2);
    QCOMPARE(h.focusedRowText(), QString("b b.mp3"));
    QVERIFY(!programState().RestartMode);
    // Nothing of that file was read or shown.
    QVERIFY(h.window->txtFil->text().isEmpty());
    // The first click on it does not read it either.
    h.clickRow(QString("b b.mp3"));
    QVERIFY(h.window->txtFil->text().isEmpty());
    // The mode was off after the start and is on after this click, so a click on the row the
    // restart chose differs from one on another row.
    QVERIFY(programState().RestartMode);
    // Another row is read as usual.
    h.clickRow(QString("c.mp3"));
    h.clickRow(QString("c.mp3"));
    QCOMPARE(h.window->txtFil->text(), QString("c.mp3"));
}

void StartupTest::smallWorkAreaPutsTheWindowInTheCorner()
{
    MainWindowHarness h;
    h.seedLanguage();
    // The window of 780 by 560 is larger than this area in both directions. Centring would put it
    // at 10 - 70 = -60 and 20 - 40 = -20, partly outside, so the corner of the area is used.
    h.options.workArea = [] { return std::optional<QRect>(QRect(10, 20, 640, 480)); };
    QVERIFY(h.start());
    QCOMPARE(h.window->pos(), QPoint(10, 20));
}

void StartupTest::languageChangeRetranslatesTheWindow()
{
    MainWindowHarness h;
    h.seedLanguage("EN");
    QVERIFY(h.start());
    const QString englishTip = h.window->cmdTag->toolTip();
    QCOMPARE(englishTip, QString(" Tag & Rename "));
    h.dialogAnswers.append(clickLanguage("cmdIT"));
    // The key goes to the list and not to the window, so F12 has to work while a child widget
    // receives the keys.
    QTest::keyClick(h.window->ListInput, Qt::Key_F12);
    QCOMPARE(programState().LanguageCode, QString("IT"));
    QVERIFY(h.window->cmdTag->toolTip() != englishTip);
    QCOMPARE(h.window->cmdTagSmall->toolTip(), h.window->cmdTag->toolTip());
    QVERIFY(programState().HelpFile.endsWith("Vardel_IT.html"));
}

void StartupTest::shutdownRemovesTemporaryFiles()
{
    MainWindowHarness h;
    h.seedLanguage();
    QVERIFY(h.start());
    // Both files are created empty, since nothing in this test plays or reads a song. Without them
    // the checks after close() would pass even if nothing were removed.
    for (const QString& f : {programState().PlayTempFile, programState().ReadTempFile}) {
        QFile file(f);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    h.close();
    QVERIFY(!QFile::exists(programState().PlayTempFile));
    QVERIFY(!QFile::exists(programState().ReadTempFile));
}

void StartupTest::helpOpensAtContentsAndF1AtTheWindowsTopic()
{
    MainWindowHarness h;
    h.seedLanguage("IT");
    QVERIFY(h.start());
    h.window->cmdHelp->click();
    auto* browser = h.window->findChild<QTextBrowser*>("HelpBrowser");
    QVERIFY(browser && browser->window()->isVisible());
    QCOMPARE(browser->source().fileName(), QString("Vardel_IT.html"));
    QCOMPARE(browser->source().fragment(), QString("contents"));
    QTest::keyClick(h.window->ListInput, Qt::Key_F1);
    // The same browser object is asked again: F1 moved the open help window to another topic and
    // did not need a new one.
    QCOMPARE(browser->source().fragment(), QString("101"));
    // Closing the program closes the help window too.
    h.close();
    // The pointer is still used after close(), so the help window may be hidden by then but not
    // yet deleted.
    QVERIFY(!browser->window()->isVisible());
}

void StartupTest::startPutsBackAFileLeftHalfWritten()
{
    MainWindowHarness h;
    h.seedLanguage();
    // A writer was killed after the first of its two writes into this file.
    const QString file = h.env.scratch() + "/song.mp3";
    // 100 + 1000 + 128 bytes make 1228, and the last part begins at 1100. Small letters stand for
    // the old content and capitals for the new, so a mixed file is easy to tell.
    const QByteArray before = QByteArray(100, 'h') + QByteArray(1000, 'm') + QByteArray(128, 'v');
    MainWindowHarness::makeFiles(h.env.scratch(), {"song.mp3"}, before);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The entry names the file by path, device, inode and size, then gives each region as offset,
    // old bytes and new bytes. The region at the end comes first because it is the one written
    // before the interruption.
    JournalEntry entry{QFile::encodeName(file), quint64(st.st_dev), quint64(st.st_ino), before.size(),
                       {JournalRegion{1100, QByteArray(128, 'v'), QByteArray(128, 'V')},
                        JournalRegion{0, QByteArray(100, 'h'), QByteArray(100, 'H')}}};
    {
        // The journal object goes away after begin() with no call that reports the writes as done,
        // as when a process is killed. The record left in the folder is what the start has to
        // find.
        WriteJournal journal;
        QString error;
        QVERIFY2(journal.begin(writeJournalFolder(), {entry}, &error), qPrintable(error));
    }
    QFile half(file);
    // Writes just the region at 1100; the first 100 bytes stay old. The size does not change, so
    // the length alone would not show that the file is half written.
    QVERIFY(half.open(QIODevice::ReadWrite) && half.seek(1100) && half.write(QByteArray(128, 'V')) == 128);
    half.close();

    QVERIFY(h.start());
    // Opened afresh after the start, so the comparison sees what is on the disk: the old bytes are
    // back at 1100 and the rest is unchanged.
    QVERIFY(half.open(QIODevice::ReadOnly));
    QCOMPARE(half.readAll(), before);
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
