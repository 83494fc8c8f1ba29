/*
 * Runs Move to, Copy to, Delete and the folder list's commands through the main window, then
 * checks the files on disk, the listed rows and the current file. Before each test init() builds a
 * fresh harness with two mp3 files in folder_, an empty other_ and a trash that is a plain folder.
 * A test calls startOn() to make one file current, queues the dialog answers in the order they
 * will be asked, and calls the command, which returns when it is done. cleanup() fails the test if
 * a queued answer was never asked for.
 */
#include "common/program_state.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/folder_list_box.h"
#include "fileops/ui/file_commands.h"
#include "fileops/ui/preview_player.h"
#include "platform/qt/qt_file_operations.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using Button = DialogService::Button;

namespace {

// The trash is a folder of the test's own; with `noTrash` the volume has none.
class FolderTrash : public QtFileOperations {
public:
    // Keeps a reference to the flag, so a test can take the trash away after the object was handed
    // to the platform.
    FolderTrash(const QString& folder, bool& noTrash) : folder_(folder), noTrash_(noTrash) { QDir().mkpath(folder); }
    Outcome moveToTrash(const QString& path) override
    {
        // Fails before touching anything, so the file stays where it was.
        if (noTrash_)
            return {false, QStringLiteral("No trash on this volume")};
        const QString target = folder_ + u'/' + QFileInfo(path).fileName();
        // QFile::rename() does not overwrite, so an older file of the same name in the trash has
        // to go first.
        QFile::remove(target);
        return QFile::rename(path, target) ? Outcome{true, {}} : Outcome{false, QStringLiteral("trash failed")};
    }

private:
    QString folder_;
    bool& noTrash_;
};

// A copy that takes its time: it tells its progress in steps from the thread it runs on
// until it is halted, and copies for real when it is not.
class SlowCopy : public QtFileOperations {
public:
    // Takes at least 100 * 20 ms = 2 seconds before the real copy begins, which leaves time to
    // halt it from the window. A halt returns before the real copy is called, so no target file
    // has been made by then.
    Outcome copy(const QString& from, const QString& to, bool replace, const CopyProgress& progress) override
    {
        // Noted so that the test can see the copy did not run on the window's thread.
        thread = QThread::currentThread();
        for (int step = 1; step <= 100; ++step) {
            QThread::msleep(20);
            // The callback may be empty; when there is one, false from it means halt.
            if (progress && !progress(step, 100))
                return {false, QStringLiteral("Halted")};
        }
        return QtFileOperations::copy(from, to, replace, progress);
    }
    QThread* thread = nullptr;
};

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    // The marker text tells a missing file from an empty one in a comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

dev_t deviceOf(const QString& path)
{
    struct stat st {};
    // Gives 0 when the path cannot be examined. Two paths with different numbers lie on different
    // file systems, where a plain rename between them is impossible.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(0);
}

} // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        h_ = std::make_unique<MainWindowHarness>();
        // The value from before the test is kept for cleanup(), and the cache goes into the
        // scratch folder meanwhile.
        oldCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(h_->env.scratch() + "/cache"));
        // The test object lives through all tests, so the flag a former test set has to be cleared
        // here.
        noTrash_ = false;
        // Put in place before startOn() is called, so the window works with this trash from its
        // first command on.
        h_->fake.platform.files = std::make_unique<FolderTrash>(h_->env.scratch() + "/trash", noTrash_);
        folder_ = h_->env.scratch() + "/music";
        other_ = h_->env.scratch() + "/other";
        QVERIFY(QDir().mkpath(folder_));
        QVERIFY(QDir().mkpath(other_));
        QVERIFY(mp3fixture::writeMp3(folder_ + "/a.mp3", mp3fixture::Tags{"A"}));
        QVERIFY(mp3fixture::writeMp3(folder_ + "/b.mp3", mp3fixture::Tags{"B"}));
    }
    void cleanup()
    {
        QVERIFY2(h_->fake.dialogs->allAnswered(), "a queued answer was not asked for");
        h_.reset();
        // qgetenv() gives a null array for a variable that was not set and an empty one for a
        // variable set to nothing; each state is restored as it was.
        if (oldCache_.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", oldCache_);
    }

    void moveOntoItselfChangesNothing()
    {
        startOn("a.mp3");
        h_->fake.dialogs->answerPicker(folder_);
        h_->window->moveTo();
        QCOMPARE(files(folder_), (QStringList{"a.mp3", "b.mp3"}));
        // Not reloaded: the current file stays current.
        QCOMPARE(programState().CurrentFileName, QStringLiteral("a.mp3"));
        // The picked folder is remembered even though nothing had to be moved.
        QCOMPARE(programState().SaveFolder, folder_);
        QVERIFY(h_->fake.dialogs->asked.constFirst().message.title.endsWith(" a.mp3"));
    }

    void moveIntoItsOwnFolderReachedThroughALink()
    {
        // ~/Music is a link to /data/Music, and the picker gives the resolved folder.
        const QString real = h_->env.scratch() + "/data";
        QVERIFY(QDir().rename(folder_, real));
        // The link takes the old name of the folder, so folder_ and real are two paths to the same
        // files. Compared as text they differ, and a.mp3 would look like another file standing in
        // the way.
        QVERIFY(QFile::link(real, folder_));
        const QByteArray a = contentOf(real + "/a.mp3");
        startOn("a.mp3");
        h_->fake.dialogs->answerPicker(real);
        h_->window->moveTo();
        QCOMPARE(files(real), (QStringList{"a.mp3", "b.mp3"}));
        QCOMPARE(contentOf(real + "/a.mp3"), a);
        QCOMPARE(h_->rows(), (QStringList{"a.mp3", "b.mp3"}));
        QCOMPARE(programState().CurrentFileName, QStringLiteral("a.mp3"));
        // Had the target been taken for another file and replaced, the song itself would have
        // landed in the trash.
        QVERIFY(files(h_->env.scratch() + "/trash").isEmpty());
    }

    void replacingFromAReadOnlyVolumeKeepsTheOldFile()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a volume of the test's own needs root");
        // The listed folder lies on a volume the file cannot leave (mounted read-only), so
        // the move to another volume can copy but never remove the original.
        const QString volume = h_->env.scratch() + "/ro";
        QVERIFY(QDir().mkpath(volume));
        const QByteArray mountPoint = QFile::encodeName(volume);
        // Mounted writable at first, since the test file has to be written before the volume is
        // made read-only by the second mount.
        QVERIFY(::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=4m") == 0);
        QVERIFY(mp3fixture::writeMp3(volume + "/a.mp3", mp3fixture::Tags{"A"}));
        QVERIFY(::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        const QByteArray moving = contentOf(volume + "/a.mp3");
        QVERIFY(mp3fixture::writeFile(other_ + "/a.mp3", "old"));
        h_->startOn(volume);
        h_->clickRow("a.mp3");
        h_->fake.dialogs->answerPicker(other_);
        h_->fake.dialogs->answer(Button::Yes, "ALREADY EXISTING");
        h_->fake.dialogs->answer(Button::Ok, "could not be moved");
        h_->window->moveTo();
        // The results are taken while the volume is mounted and compared after it is gone. A
        // failing QCOMPARE returns at once, and placed before the unmount it would leave the
        // volume behind.
        const QByteArray stillThere = contentOf(volume + "/a.mp3");
        const QStringList listed = h_->rows();
        // The window goes before the volume whose folder it lists is unmounted.
        h_->window.reset();
        ::umount2(mountPoint.constData(), MNT_DETACH);
        QCOMPARE(stillThere, moving);
        QCOMPARE(contentOf(other_ + "/a.mp3"), QByteArray("old"));
        // Hidden files are listed too, so that a leftover temporary or set-aside file would show.
        QCOMPARE(QDir(other_).entryList(QDir::Files | QDir::Hidden), QStringList{"a.mp3"});
        QVERIFY(files(h_->env.scratch() + "/trash").isEmpty());
        QCOMPARE(listed, QStringList{"a.mp3"});
    }

    void moveOntoAReadOnlyFile_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void moveOntoAReadOnlyFile()
    {
        QFETCH(bool, replace);
        QVERIFY(mp3fixture::writeFile(other_ + "/a.mp3", "old"));
        // The file itself cannot be written, but moving it away needs write permission on its
        // folder only, so the replacement can still succeed.
        QVERIFY(QFile::setPermissions(other_ + "/a.mp3", QFileDevice::ReadOwner));
        const QByteArray moving = contentOf(folder_ + "/a.mp3");
        startOn("a.mp3");
        h_->fake.dialogs->answerPicker(other_);
        h_->fake.dialogs->answer(replace ? Button::Yes : Button::No, "ALREADY EXISTING");
        h_->window->moveTo();
        if (replace) {
            QCOMPARE(contentOf(other_ + "/a.mp3"), moving);
            QCOMPARE(h_->rows(), QStringList{"b.mp3"});
            // The replaced file is kept in the trash with its old content.
            QCOMPARE(contentOf(h_->env.scratch() + "/trash/a.mp3"), QByteArray("old"));
        } else {
            QCOMPARE(contentOf(other_ + "/a.mp3"), QByteArray("old"));
            QCOMPARE(h_->rows(), (QStringList{"a.mp3", "b.mp3"}));
            QCOMPARE(programState().CurrentFileName, QStringLiteral("a.mp3"));
        }
    }

    // On a volume without a trash the file replaced cannot be kept: it goes for good after
    // a second yes, or both files stay where they were.
    void moveReplacingWithoutATrash_data()
    {
        QTest::addColumn<bool>("forGood");
        QTest::newRow("yes deletes the old file") << true;
        QTest::newRow("no keeps both") << false;
    }
    void moveReplacingWithoutATrash()
    {
        QFETCH(bool, forGood);
        noTrash_ = true;
        QVERIFY(mp3fixture::writeFile(other_ + "/a.mp3", "old"));
        const QByteArray moving = contentOf(folder_ + "/a.mp3");
        startOn("a.mp3");
        h_->fake.dialogs->answerPicker(other_);
        h_->fake.dialogs->answer(Button::Yes, "ALREADY EXISTING");
        // This second question follows the yes to replacing, because the old file could not go to
        // the trash.
        h_->fake.dialogs->answer(forGood ? Button::Yes : Button::No, "permanently");
        h_->window->moveTo();
        // Checks the last question, the one about deleting for good: pressing Enter without
        // reading must not destroy a file.
        QCOMPARE(h_->fake.dialogs->asked.constLast().message.defaultButton, Button::No);
        if (forGood) {
            QCOMPARE(contentOf(other_ + "/a.mp3"), moving);
            QCOMPARE(h_->rows(), QStringList{"b.mp3"});
        } else {
            QCOMPARE(contentOf(other_ + "/a.mp3"), QByteArray("old"));
            QCOMPARE(contentOf(folder_ + "/a.mp3"), moving);
            QCOMPARE(h_->rows(), (QStringList{"a.mp3", "b.mp3"}));
        }
        QCOMPARE(QDir(other_).entryList(QDir::Files | QDir::Hidden), QStringList{"a.mp3"});
        QVERIFY(files(h_->env.scratch() + "/trash").isEmpty());
    }

    void aLongNameIsShortInThePickerTitle()
    {
        // The name has 54 characters with its extension; the title is expected to show the first
        // 42 of them, followed by a space and two dots.
        const QString longName = QString(50, u'x') + ".mp3";
        QVERIFY(mp3fixture::writeMp3(folder_ + "/" + longName, {}));
        startOn(longName);
        // An empty path is the picker being cancelled, so the folder still holds its three files
        // at the end.
        h_->fake.dialogs->answerPicker(QString());
        h_->window->moveTo();
        QVERIFY(h_->fake.dialogs->asked.constFirst().message.title.endsWith(u' ' + QString(42, u'x') + " .."));
        QCOMPARE(files(folder_).size(), 3);
    }

    void aFailedMoveIsToldAndNotReloaded()
    {
        startOn("a.mp3");
        h_->fake.dialogs->answerPicker(h_->env.scratch() + "/no such folder");
        h_->fake.dialogs->answer(Button::Ok, "could not be moved");
        h_->window->moveTo();
        QCOMPARE(files(folder_), (QStringList{"a.mp3", "b.mp3"}));
        QCOMPARE(programState().CurrentFileName, QStringLiteral("a.mp3"));
    }

    void moveAcrossFileSystems()
    {
        // /dev/shm is a tmpfs on Linux systems; where the scratch folder shares its file
        // system, a tmpfs of our own is mounted when that is allowed.
        QString elsewhere;
        bool mounted = false;
        const QString shm = QStringLiteral("/dev/shm");
        if (QFileInfo(shm).isWritable() && deviceOf(shm) != deviceOf(folder_)) {
            // The process number in the name keeps two runs at the same time out of each other's
            // folder.
            elsewhere = QDir(shm).filePath(QStringLiteral("vardel-move-%1").arg(QCoreApplication::applicationPid()));
            QVERIFY(QDir().mkpath(elsewhere));
        } else {
            elsewhere = h_->env.scratch() + "/tmpfs";
            QVERIFY(QDir().mkpath(elsewhere));
            mounted = ::mount("tmpfs", QFile::encodeName(elsewhere).constData(), "tmpfs", 0, "size=4m") == 0;
            if (!mounted)
                QSKIP("no second file system: /dev/shm shares the scratch folder's and a tmpfs cannot be mounted");
        }
        const QByteArray moving = contentOf(folder_ + "/a.mp3");
        startOn("a.mp3");
        h_->fake.dialogs->answerPicker(elsewhere);
        h_->window->moveTo();
        // Read before the clean-up, which comes before the checks so that a failing one leaves
        // neither a mount nor a folder behind.
        const QByteArray arrived = contentOf(elsewhere + "/a.mp3");
        QFile::remove(elsewhere + "/a.mp3");
        if (mounted)
            ::umount(QFile::encodeName(elsewhere).constData());
        else
            QDir(elsewhere).removeRecursively();
        QCOMPARE(arrived, moving);
        QCOMPARE(files(folder_), QStringList{"b.mp3"});
        QCOMPARE(h_->rows(), QStringList{"b.mp3"});
    }

    void copyWithinTheFolderProposesCopyOf()
    {
        startOn("a.mp3");
        // With the save folder equal to the file's own folder, the plain name would be the file
        // itself, so "Copy of a" is proposed. copyElsewhere() shows the other case, where the name
        // stays "a".
        programState().SaveFolder = folder_;
        h_->fake.dialogs->answerNewFile(folder_ + "/Copy of a");
        h_->window->copyTo();
        const auto& asked = h_->fake.dialogs->asked.constLast();
        QCOMPARE(asked.kind, QStringLiteral("new"));
        // For a new file the recorded text is the proposed path, and the recorded title holds the
        // filter list.
        QCOMPARE(asked.message.text, folder_ + "/Copy of a");
        QCOMPARE(asked.message.title, QStringLiteral("*.mp3 (*.mp3);;All Files (*)"));
        // The copy landed in the listed folder, so it appears in the rows. "Copy of a" follows "b"
        // although a capital C sorts before small letters by character code.
        QCOMPARE(h_->rows(), (QStringList{"a.mp3", "b.mp3", "Copy of a.mp3"}));
        QCOMPARE(contentOf(folder_ + "/Copy of a.mp3"), contentOf(folder_ + "/a.mp3"));
    }

    void copyElsewhere_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("created");
        // Filters are counted from 1: the first is *.mp3, the second all files. The extension is
        // added for the first filter alone, and only to a name that has none.
        QTest::newRow("all files, no extension") << "plain" << 2 << "plain";
        QTest::newRow("mp3 filter adds it") << "plain" << 1 << "plain.mp3";
        QTest::newRow("extension kept") << "x.ogg" << 1 << "x.ogg";
    }
    void copyElsewhere()
    {
        QFETCH(QString, chosen);
        QFETCH(int, filter);
        QFETCH(QString, created);
        startOn("a.mp3");
        programState().SaveFolder = other_;
        h_->fake.dialogs->answerNewFile(other_ + "/" + chosen, filter);
        h_->window->copyTo();
        QCOMPARE(h_->fake.dialogs->asked.constLast().message.text, other_ + "/a");
        QCOMPARE(files(other_), QStringList{created});
        QCOMPARE(h_->rows(), (QStringList{"a.mp3", "b.mp3"}));
    }

    // The window stays alive while a copy runs: it shows the copy's progress and halts it
    // on request, and a halted copy leaves nothing and says nothing.
    void copyRunsBesideTheWindowAndHalts()
    {
        // The platform's pointer owns the object from the next line on; the plain pointer is kept
        // to read the thread after the copy.
        auto* slow = new SlowCopy;
        h_->fake.platform.files.reset(slow);
        startOn("a.mp3");
        programState().SaveFolder = other_;
        h_->fake.dialogs->answerNewFile(other_ + "/x.mp3");
        bool halted = false;
        int shownAt = -1;
        // Fires about half-way through the two seconds of SlowCopy. It can fire at all only
        // because copyTo() keeps the event loop running while it waits for the copy.
        QTimer::singleShot(1000, h_->window.get(), [&] {
            auto* box = h_->window->findChild<QProgressDialog*>(QStringLiteral("frmCopy"));
            // A failing check leaves just this function, not the test. The flag `halted` then
            // stays false and is caught after copyTo() returns.
            QVERIFY(box);
            QVERIFY(box->isVisible());
            shownAt = box->value();
            auto* halt = box->findChild<QPushButton*>(QStringLiteral("cmdHalt"));
            QVERIFY(halt);
            halt->click();
            halted = true;
        });
        h_->window->copyTo();
        QVERIFY(halted);
        // The box showed real progress before the halt: at 20 ms a step, some value up to about 50
        // of 100.
        QVERIFY(shownAt > 0);
        QVERIFY(slow->thread && slow->thread != QThread::currentThread());
        QCOMPARE(files(other_), QStringList{});
        QCOMPARE(h_->fake.dialogs->asked.size(), 1); // the picker, and no error box
    }

    void copyOntoAnExistingFileAsks()
    {
        startOn("a.mp3");
        programState().SaveFolder = folder_;
        const QByteArray b = contentOf(folder_ + "/b.mp3");
        h_->fake.dialogs->answerNewFile(folder_ + "/b.mp3");
        h_->fake.dialogs->answer(Button::No, "ALREADY EXISTING");
        h_->window->copyTo();
        // After a no the existing file is untouched; the same copy is then asked for again and
        // answered with yes.
        QCOMPARE(contentOf(folder_ + "/b.mp3"), b);
        h_->fake.dialogs->answerNewFile(folder_ + "/b.mp3");
        h_->fake.dialogs->answer(Button::Yes, "ALREADY EXISTING");
        h_->window->copyTo();
        QCOMPARE(contentOf(folder_ + "/b.mp3"), contentOf(folder_ + "/a.mp3"));
        QCOMPARE(QDir(folder_).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.mp3", "b.mp3"}));
        // The file replaced goes to the trash, as Move to's and a rename's do.
        QCOMPARE(contentOf(h_->env.scratch() + "/trash/b.mp3"), b);
    }

    // Copy to onto a file on a volume without a trash: the file replaced goes for good
    // after a second yes, or stays as it was and no copy is left.
    void copyReplacingWithoutATrash_data()
    {
        QTest::addColumn<bool>("forGood");
        QTest::newRow("yes deletes the old file") << true;
        QTest::newRow("no keeps it") << false;
    }
    void copyReplacingWithoutATrash()
    {
        QFETCH(bool, forGood);
        noTrash_ = true;
        QVERIFY(mp3fixture::writeFile(other_ + "/a.mp3", "old"));
        const QByteArray copied = contentOf(folder_ + "/a.mp3");
        startOn("a.mp3");
        h_->fake.dialogs->answerNewFile(other_ + "/a.mp3");
        h_->fake.dialogs->answer(Button::Yes, "ALREADY EXISTING");
        h_->fake.dialogs->answer(forGood ? Button::Yes : Button::No, "permanently");
        h_->window->copyTo();
        QVERIFY(h_->fake.dialogs->allAnswered());
        QCOMPARE(h_->fake.dialogs->asked.constLast().message.defaultButton, Button::No);
        QCOMPARE(contentOf(other_ + "/a.mp3"), forGood ? copied : QByteArray("old"));
        QCOMPARE(contentOf(folder_ + "/a.mp3"), copied);
        // Neither answer may leave a second file, not even a hidden one, beside the target.
        QCOMPARE(QDir(other_).entryList(QDir::Files | QDir::Hidden), QStringList{"a.mp3"});
        QVERIFY(files(h_->env.scratch() + "/trash").isEmpty());
    }

    // A later start hands over another file while the picker is open: the copy is made
    // of the file the command was started on; the handed file is made current after.
    void copyWhileAHandOverArrivesCopiesTheCapturedFile()
    {
        MainWindowHarness::makeFiles(other_, {"b2.mp3"}, "other file");
        startOn("a.mp3");
        programState().SaveFolder = other_;
        // Runs while the picker is open, after the command has started but before a target is
        // chosen.
        h_->fake.dialogs->whileNextIsOpen = [&] { h_->fake.guard->open(other_ + "/b2.mp3"); };
        h_->fake.dialogs->answerNewFile(other_ + "/kept");
        h_->window->copyTo();
        QCOMPARE(contentOf(other_ + "/kept.mp3"), contentOf(folder_ + "/a.mp3"));
        // Waits with a time limit, since the handed file may become current only when later events
        // are handled.
        QTRY_COMPARE(programState().CurrentFolder, other_);
        QCOMPARE(programState().CurrentFileName, QStringLiteral("b2.mp3"));
    }

    // Only a file is ever replaced: a folder at the target's name is refused with the
    // reason, for Move to and Copy to alike, and stays as it was.
    void aFolderAtTheTargetIsNeverReplaced_data()
    {
        QTest::addColumn<bool>("move");
        QTest::newRow("move") << true;
        QTest::newRow("copy") << false;
    }
    void aFolderAtTheTargetIsNeverReplaced()
    {
        QFETCH(bool, move);
        // The folder holds another one inside, so the check below can tell that its content
        // survived as well.
        QVERIFY(QDir().mkpath(other_ + "/a.mp3/inside"));
        startOn("a.mp3");
        programState().SaveFolder = other_;
        if (move)
            h_->fake.dialogs->answerPicker(other_);
        else
            h_->fake.dialogs->answerNewFile(other_ + "/a.mp3");
        // The refusal is the one box expected: no question about replacing comes first.
        h_->fake.dialogs->answer(Button::Ok, "A folder has this name");
        move ? h_->window->moveTo() : h_->window->copyTo();
        QVERIFY(QFileInfo(other_ + "/a.mp3/inside").isDir());
        QCOMPARE(files(folder_), (QStringList{"a.mp3", "b.mp3"}));
        // Looks for entries of any kind, because files() lists files alone and would miss a folder
        // moved to the trash.
        QVERIFY(QDir(h_->env.scratch() + "/trash").isEmpty());
    }

    void deleteWhileThePreviewHoldsTheFile()
    {
        startOn("a.mp3");
        // Playing makes the preview hold the file. The delete has to stop the player and let go of
        // the file, as the checks after it show.
        h_->window->preview->playPause();
        QCOMPARE(h_->window->preview->PlayLoaded(), folder_ + "/a.mp3");
        QCOMPARE(h_->fake.player->playState(), MediaPlayer::Playing);
        h_->fake.dialogs->answer(Button::Yes, "trash");
        h_->window->SFDelete_Click();
        QVERIFY(h_->window->preview->PlayLoaded().isEmpty());
        QCOMPARE(h_->fake.player->playState(), MediaPlayer::Stopped);
        QCOMPARE(files(folder_), QStringList{"b.mp3"});
        QCOMPARE(h_->rows(), QStringList{"b.mp3"});
        QVERIFY(QFile::exists(h_->env.scratch() + "/trash/a.mp3"));
    }

    void deleteDeclinedKeepsTheFile()
    {
        startOn("a.mp3");
        h_->fake.dialogs->answer(Button::No, "trash");
        h_->window->SFDelete_Click();
        QCOMPARE(h_->rows(), (QStringList{"a.mp3", "b.mp3"}));
    }

    void deleteWithoutATrash_data()
    {
        QTest::addColumn<bool>("forGood");
        QTest::newRow("yes deletes") << true;
        QTest::newRow("no keeps") << false;
    }
    void deleteWithoutATrash()
    {
        QFETCH(bool, forGood);
        noTrash_ = true;
        startOn("a.mp3");
        h_->fake.dialogs->answer(Button::Yes, "trash");
        // Asked only after the yes to the first question, when the trash turned out not to take
        // the file.
        h_->fake.dialogs->answer(forGood ? Button::Yes : Button::No, "permanently");
        h_->window->SFDelete_Click();
        const QStringList left = forGood ? QStringList{"b.mp3"} : QStringList{"a.mp3", "b.mp3"};
        QCOMPARE(h_->rows(), left);
        // The question's default is No.
        QCOMPARE(h_->fake.dialogs->asked.constLast().message.defaultButton, Button::No);
    }

    void deleteOfAFileThatIsGoneSaysSo()
    {
        startOn("a.mp3");
        // Removed behind the window's back, so the row is still listed when the command starts.
        // The message is followed by a list without it.
        QVERIFY(QFile::remove(folder_ + "/a.mp3"));
        h_->fake.dialogs->answer(Button::Ok, "no longer exists");
        h_->window->SFDelete_Click();
        QCOMPARE(h_->rows(), QStringList{"b.mp3"});
    }

    void exploreAndOpenTheFolderList()
    {
        // Made before the window starts on the folder, so that the folder list has it as its last
        // entry.
        QVERIFY(QDir().mkpath(folder_ + "/sub"));
        startOn("a.mp3");
        frmMain& w = *h_->window;
        // Explore with Alt+E opens the listed folder.
        // Sent alone: QTest would send the Alt key first, as an event the key table
        // cannot tell from this one.
        QKeyEvent altE(QEvent::KeyPress, Qt::Key_E, Qt::AltModifier, QStringLiteral("e"));
        QApplication::sendEvent(w.ListInput, &altE);
        QCOMPARE(h_->fake.shell->opened, QStringList{folder_});
        const int sub = w.Dir1->count() - 1;
        QCOMPARE(w.Dir1->entryPath(sub), folder_ + "/sub");
        // Selecting the row does not open the folder; the two menu commands below act on the
        // selected entry.
        w.Dir1->setCurrentRow(sub);
        w.mnuDirExpl->trigger();
        QCOMPARE(h_->fake.shell->opened.constLast(), folder_ + "/sub");
        // The default action of the popup menu is Open and not Explore.
        QCOMPARE(w.DIRPOPUP->defaultAction(), w.mnuDirOpen);
        w.mnuDirOpen->trigger();
        QCOMPARE(programState().CurrentFolder, folder_ + "/sub");
    }

private:
    // Lists folder_ and clicks the row of `current`, then checks that the click made it the
    // current file. Tests that need a certain SaveFolder set it after this call.
    void startOn(const QString& current)
    {
        h_->startOn(folder_);
        h_->clickRow(current);
        QCOMPARE(programState().CurrentFileName, current);
    }
    // Subfolders and hidden files are left out and the names are sorted, so a result can be
    // compared with a fixed list.
    static QStringList files(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    std::unique_ptr<MainWindowHarness> h_;
    QString folder_, other_;
    QByteArray oldCache_;
    bool noTrash_ = false;
};

QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
