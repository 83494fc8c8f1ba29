/*
 * Renames one file through the main window and checks the outcome on disk, in the list, in the
 * program state and in the undo data. A test prepares its folders, calls start() to open the
 * folder and make Song.mp3 the current file, queues what the user types and answers, and then
 * triggers the rename. Answers must be queued first, in the order the questions come, because the
 * rename asks them before it returns. Where a rename must not happen, an undo journal planted
 * beforehand has to survive it.
 */
#include "common/program_state.h"
#include "browse/ui/file_list_rows.h"
#include "edit/run_history.h"
#include "edit/undo_journal.h"
#include "platform/qt/qt_file_operations.h"
#include "support/main_window_harness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>
#include <QTreeWidget>

using Button = DialogService::Button;

class SingleFileRenameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Song.mp3 is the file the tests rename; Zed.mp3 is the bystander, or the name already taken.
    // The window is not opened here, so that a test can still add folders or change the platform
    // before start().
    void init()
    {
        h_ = std::make_unique<MainWindowHarness>();
        folder_ = h_->env.scratch() + "/music";
        MainWindowHarness::makeFiles(folder_, {"Song.mp3", "Zed.mp3"});
        QVERIFY(QDir().mkpath(folder_ + "/sub"));
    }
    void cleanup()
    {
        QVERIFY2(h_->fake.dialogs->allAnswered(), "a queued answer was not asked for");
        h_.reset();
    }

    // The order on disk and the order of the rows are separate columns because they can differ.
    // After typing "song", files() puts Zed.mp3 first, since capitals sort before small letters
    // there, while the list must show song.mp3 first.
    void renames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("onDisk");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("extension appended") << "song" << QStringList{"Zed.mp3", "song.mp3"}
                                            << QStringList{"song.mp3", "Zed.mp3"};
        QTest::newRow("upper-case extension kept") << "Song.MP3" << QStringList{"Song.MP3", "Zed.mp3"}
                                                   << QStringList{"Song.MP3", "Zed.mp3"};
        QTest::newRow("blanks around removed") << "  New.mp3 " << QStringList{"New.mp3", "Zed.mp3"}
                                               << QStringList{"New.mp3", "Zed.mp3"};
    }
    void renames()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, onDisk);
        QFETCH(QStringList, rows);
        start();
        h_->fake.dialogs->answerInput(typed);
        QTest::keyClick(h_->window->ListInput, Qt::Key_F2);
        QCOMPARE(h_->fake.dialogs->asked.constLast().kind, QStringLiteral("rename"));
        QCOMPARE(h_->fake.dialogs->asked.constLast().message.text, QStringLiteral("Song.mp3"));
        QCOMPARE(files(folder_), onDisk);
        QCOMPARE(h_->rows(), rows);
        QVERIFY(h_->window->cmdUndo->isEnabled());
        // One rename must be stored as one run with a single step, which holds the old path that
        // Undo needs.
        const QList<HistoryRun> runs = RunHistory().load().runs;
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().steps.size(), 1);
        QCOMPARE(runs.first().steps.at(0).fromPath, folder_ + "/Song.mp3");
        // Undo gives the file its old name (and folder) back.
        h_->fake.dialogs->answer(Button::Yes, "Restore");
        h_->window->cmdUndo_Click();
        QCOMPARE(files(folder_), (QStringList{"Song.mp3", "Zed.mp3"}));
        QCOMPARE(files(folder_ + "/sub"), QStringList{});
    }

    // "AC/DC" is a band, not a folder: a name cannot hold "/", even where a folder "AC"
    // exists. A path is read as one only from the root or the home folder.
    void aSlashInANameIsRefusedAndAPathFromHomeMoves()
    {
        QVERIFY(QDir().mkpath(folder_ + "/AC"));
        start();
        h_->fake.dialogs->answerInput(QStringLiteral("AC/DC - Thunder"));
        // Answers the message that refuses the slash. Song.mp3 stays where it is, so the second
        // rename below still starts from it.
        h_->fake.dialogs->answer(Button::Ok, "\"/\"");
        h_->window->SFRename_Click();
        QCOMPARE(files(folder_), (QStringList{"Song.mp3", "Zed.mp3"}));
        QCOMPARE(files(folder_ + "/AC"), QStringList{});

        const QString home = h_->env.scratch() + "/home";
        QVERIFY(QDir().mkpath(home + "/Music"));
        // HOME is changed only around this one rename and put back before the checks: a failing
        // QCOMPARE returns at once and would leave the changed value to the tests that follow.
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home));
        h_->fake.dialogs->answerInput(QStringLiteral("~/Music/New"));
        h_->window->SFRename_Click();
        qputenv("HOME", oldHome);
        QCOMPARE(files(home + "/Music"), QStringList{"New.mp3"});
        QCOMPARE(files(folder_), QStringList{"Zed.mp3"});
    }

    // The file leaves the open folder, so its row must go too and only Zed.mp3 stays listed.
    void anAbsolutePathMovesTheFile()
    {
        const QString elsewhere = h_->env.scratch() + "/other";
        QVERIFY(QDir().mkpath(elsewhere));
        start();
        h_->fake.dialogs->answerInput(elsewhere + "/New.mp3");
        h_->window->SFRename_Click();
        QCOMPARE(files(elsewhere), QStringList{"New.mp3"});
        QCOMPARE(h_->rows(), QStringList{"Zed.mp3"});
    }

    // A plain rename cannot cross file systems, so the file has to get there, and back again on
    // Undo, in another way. Comparing st_dev makes sure that the two folders really are on
    // different file systems; otherwise the test is skipped.
    void aPathOnAnotherFileSystemAndBack()
    {
        // /dev/shm is a tmpfs on Linux systems.
        const QString shm = QStringLiteral("/dev/shm");
        struct stat a {}, b {};
        if (::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(folder_).constData(), &b) != 0 || a.st_dev == b.st_dev)
            QSKIP("/dev/shm is missing or on the scratch folder's file system");
        // The process id keeps test runs that go on at the same time out of each other's folder.
        const QString elsewhere = shm + QStringLiteral("/vardel-rename-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(elsewhere));
        start();
        h_->fake.dialogs->answerInput(elsewhere + "/New.mp3");
        h_->window->SFRename_Click();
        // Both listings are taken first and compared only after the folder is removed. A failing
        // QCOMPARE returns from the test and would leave the folder behind, outside the scratch
        // area.
        const QStringList moved = files(elsewhere);
        h_->fake.dialogs->answer(Button::Yes, "Restore");
        h_->window->cmdUndo_Click();
        const QStringList after = files(elsewhere);
        QDir(elsewhere).removeRecursively();
        QCOMPARE(moved, QStringList{"New.mp3"});
        QCOMPARE(after, QStringList{});
        QCOMPARE(files(folder_), (QStringList{"Song.mp3", "Zed.mp3"}));
    }

    // An empty optional stands for a cancelled box, unlike a text of blanks, which is trimmed to
    // nothing. "Song" becomes Song.mp3 once the extension is added, and that is the name the file
    // already has.
    void nothingHappens_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("cancel") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QStringLiteral("  "));
        QTest::newRow("unchanged") << std::optional<QString>(QStringLiteral("Song.mp3"));
        QTest::newRow("same file after .mp3") << std::optional<QString>(QStringLiteral("Song"));
    }
    // No message is queued, only the typed text. The planted journal shows that the rename stopped
    // before it touched the undo data.
    void nothingHappens()
    {
        QFETCH(std::optional<QString>, answer);
        start();
        seedEarlierRun();
        h_->fake.dialogs->answerInput(answer);
        h_->window->SFRename_Click();
        QCOMPARE(files(folder_), (QStringList{"Song.mp3", "Zed.mp3"}));
        QVERIFY(earlierRunKept());
    }

    // Each row gives the typed name, the button pressed on the message that follows, and a piece
    // of text that belongs to that message. The 300 letters go beyond the 255 that the message
    // names, and "Held" turns into Held.mp3, which the test creates as a folder.
    void aFailedRenameKeepsThePreviousUndoTable_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Button>("answer");
        QTest::addColumn<QString>("told");
        QTest::newRow("target exists, No") << "Zed.mp3" << Button::No << "Zed.mp3";
        QTest::newRow("name too long") << QString(300, u'n') << Button::Ok << "255";
        QTest::newRow("folder missing") << "nowhere/x.mp3" << Button::Ok << "nowhere";
        // Only a file is ever replaced: a folder at the name is refused, not trashed.
        QTest::newRow("a folder holds the name") << "Held" << Button::Ok << "A folder has this name";
    }
    void aFailedRenameKeepsThePreviousUndoTable()
    {
        QFETCH(QString, typed);
        QFETCH(Button, answer);
        QFETCH(QString, told);
        // The folder gets a subfolder so that the check at the end can tell whether its contents
        // are still there. files() lists no folders, so Held.mp3 does not show up in the
        // comparison.
        QVERIFY(QDir().mkpath(folder_ + "/Held.mp3/inside"));
        start();
        seedEarlierRun();
        h_->fake.dialogs->answerInput(typed);
        h_->fake.dialogs->answer(answer, told);
        h_->window->SFRename_Click();
        QVERIFY(QFileInfo(folder_ + "/Held.mp3/inside").isDir());
        QCOMPARE(files(folder_), (QStringList{"Song.mp3", "Zed.mp3"}));
        QCOMPARE(h_->rows(), (QStringList{"Song.mp3", "Zed.mp3"}));
        QVERIFY(earlierRunKept());
    }

    // A later start hands over a file of another folder while the box is open (a
    // double-click in the file manager): the typed name goes to the file the box was
    // opened for, and the other folder opens once the rename is done.
    void aHandOverWhileTheBoxIsOpenWaitsForTheRename()
    {
        const QString other = h_->env.scratch() + "/other";
        MainWindowHarness::makeFiles(other, {"b2.mp3"});
        start();
        // Runs while the rename box is open. It captures by reference, which works because the box
        // opens and closes inside SFRename_Click(), while the locals of this test still exist.
        h_->fake.dialogs->whileNextIsOpen = [&] {
            h_->fake.guard->open(other + "/b2.mp3");
            // The folder must not change yet, or the typed name could reach a file of the other
            // folder.
            QCOMPARE(programState().CurrentFolder, folder_);
        };
        h_->fake.dialogs->answerInput(QStringLiteral("Intro"));
        h_->window->SFRename_Click();
        QCOMPARE(files(folder_), (QStringList{"Intro.mp3", "Zed.mp3"}));
        QCOMPARE(files(other), QStringList{"b2.mp3"});
        // value(0) gives a default element when a list is empty, so a missing run fails the
        // comparison instead of reading past the end.
        QCOMPARE(RunHistory().load().runs.value(0).steps.value(0).fromPath, folder_ + "/Song.mp3");
        // The other folder is opened only after the rename, so this check keeps handling events
        // until the change arrives or the time is up.
        QTRY_COMPARE(programState().CurrentFolder, other);
        QCOMPARE(h_->rows(), QStringList{"b2.mp3"});
    }

    void thePlayerFollowsTheNewName()
    {
        start();
        // The click in start() has already asked for Song.mp3 to be played. Without this check the
        // test could not show that the request moved from the old path to the new one.
        QCOMPARE(programState().PlayRequest, folder_ + "/Song.mp3");
        h_->fake.dialogs->answerInput(QStringLiteral("Other"));
        h_->window->SFRename_Click();
        QCOMPARE(programState().CurrentFilePath, folder_ + "/Other.mp3");
        QCOMPARE(programState().PlayRequest, folder_ + "/Other.mp3");
        // The panel names the file by its new name.
        QCOMPARE(h_->window->txtFil->text(), QStringLiteral("Other.mp3"));
        // The box was placed over the row, right of the list's left edge.
        const QPoint listAt = h_->window->ListInput->viewport()->mapToGlobal(QPoint(0, 0));
        QCOMPARE(h_->fake.dialogs->lastRenameBoxAt.x(), listAt.x() + 22);
    }

    // Yes renames the file to .Song.mp3, No leaves it as Song.mp3.
    void aNameThatHidesTheFileIsAskedFirst_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::newRow("yes") << Button::Yes;
        QTest::newRow("no") << Button::No;
    }
    void aNameThatHidesTheFileIsAskedFirst()
    {
        QFETCH(Button, answer);
        start();
        h_->fake.dialogs->answerInput(QStringLiteral(".Song"));
        h_->fake.dialogs->answer(answer, "begins with a dot");
        h_->window->SFRename_Click();
        // No is the default button, so a hasty Enter does not hide the file.
        QCOMPARE(h_->fake.dialogs->asked.constLast().message.defaultButton, Button::No);
        // Names that begin with a dot are missing from a listing without QDir::Hidden, so files()
        // would not show the renamed file.
        const QStringList all = QDir(folder_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(all, answer == Button::Yes ? (QStringList{".Song.mp3", "Zed.mp3"}) : (QStringList{"Song.mp3", "Zed.mp3"}));
    }

    // On a volume without a trash the file replaced cannot be kept: it goes for good
    // after a second yes, or both files stay.
    void replacingWithoutATrash_data()
    {
        QTest::addColumn<Button>("answer");
        QTest::newRow("yes deletes the old file") << Button::Yes;
        QTest::newRow("no keeps both") << Button::No;
    }
    void replacingWithoutATrash()
    {
        QFETCH(Button, answer);
        h_->fake.platform.files = std::make_unique<QtFileOperations>(); // a file system without a trash
        // The two files get different contents, since after a replacement the name Zed.mp3 alone
        // does not tell which of them is left.
        QVERIFY(writeFile(folder_ + "/Song.mp3", "song"));
        QVERIFY(writeFile(folder_ + "/Zed.mp3", "zed"));
        start();
        h_->fake.dialogs->answerInput(QStringLiteral("Zed"));
        // Two questions come in turn: first whether to replace Zed.mp3 at all, then whether it may
        // be deleted for good. Only the second answer varies between the data rows.
        h_->fake.dialogs->answer(Button::Yes, "ALREADY EXISTING");
        h_->fake.dialogs->answer(answer, "permanently");
        h_->window->SFRename_Click();
        QCOMPARE(h_->fake.dialogs->asked.constLast().message.defaultButton, Button::No);
        if (answer == Button::Yes) {
            QCOMPARE(files(folder_), QStringList{"Zed.mp3"});
            QCOMPARE(contentOf(folder_ + "/Zed.mp3"), QByteArray("song"));
            // One row for the one file left, and it is the current file.
            QCOMPARE(h_->rows(), QStringList{"Zed.mp3"});
            QCOMPARE(programState().CurrentFileName, QStringLiteral("Zed.mp3"));
            QCOMPARE(programState().CurrentFilePath, folder_ + "/Zed.mp3");
        } else {
            QCOMPARE(files(folder_), (QStringList{"Song.mp3", "Zed.mp3"}));
            QCOMPARE(contentOf(folder_ + "/Zed.mp3"), QByteArray("zed"));
            QCOMPARE(h_->rows(), (QStringList{"Song.mp3", "Zed.mp3"}));
        }
        // Nothing half-done is left beside them.
        QCOMPARE(QDir(folder_).entryList(QDir::Files | QDir::Hidden).size(), files(folder_).size());
    }

private:
    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    // A file that cannot be opened gives a marker text, which differs from both contents and from
    // an empty file.
    static QByteArray contentOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The journal of an earlier run, which a rename that does not happen leaves alone.
    static void seedEarlierRun()
    {
        // The two paths need not exist, because this journal is only looked at and never undone.
        programState().UndoTable = std::make_unique<UndoJournal>();
        programState().UndoTable->recordRename(QStringLiteral("/earlier"), QStringLiteral("/earlier-now"));
    }
    // The count alone would not be enough: a rename that started a fresh journal would also leave
    // one step, but with the path of Song.mp3 in it.
    static bool earlierRunKept()
    {
        const auto& journal = programState().UndoTable;
        return journal && journal->steps().size() == 1 && journal->steps().at(0).fromPath == QStringLiteral("/earlier");
    }
    // Clicking the row makes Song.mp3 the current file, which is the one the rename works on. Call
    // it after the folders are prepared and before the answers are queued.
    void start()
    {
        h_->startOn(folder_);
        h_->clickRow(QStringLiteral("Song.mp3"));
        QCOMPARE(programState().CurrentFileName, QStringLiteral("Song.mp3"));
    }
    // Leaves out folders and hidden files and sorts by letter case, so expected lists put Zed.mp3
    // before song.mp3.
    static QStringList files(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    std::unique_ptr<MainWindowHarness> h_;
    QString folder_;
};

// The tests open real widgets, which need the application object that QTEST_MAIN creates.
QTEST_MAIN(SingleFileRenameTest)
#include "single_file_rename_test.moc"
