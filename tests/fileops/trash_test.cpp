// Delete and "Yes, replace" put files in the desktop's trash as a new account has it: a
// home folder without ~/.local/share, names that are not UTF-8, a file on another volume.
// The program's own file operations are used (no test double for the trash).
#include "common/program_state.h"
#include "edit/quiet_run.h"
#include "edit/run_apply.h"
#include "edit/undo_journal.h"
#include "platform/qt/desktop_file_operations.h"
#include "fileops/ui/file_commands.h"
#include "platform/native_path.h"
#include "support/fuse_view.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Button = DialogService::Button;

namespace {
bool exists(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray bytesOf(const QByteArray& path)
{
    QFile f;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "<missing>";
    return f.readAll();
}
} // namespace

class TrashTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A fresh account: nothing below the home folder yet. Set before anything asks
        // for the home folder, which is then remembered for the process.
        QVERIFY(home_.isValid());
        qputenv("HOME", QFile::encodeName(home_.path()));
        qunsetenv("XDG_DATA_HOME");
        trash_ = QFile::encodeName(home_.path()) + "/.local/share/Trash";
    }

    void init()
    {
        h_ = std::make_unique<MainWindowHarness>();
        qputenv("XDG_CACHE_HOME", QFile::encodeName(h_->env.scratch() + "/cache"));
        // The music lies on the home folder's volume, as it usually does.
        folder_ = home_.path() + QStringLiteral("/Music %1").arg(++round_);
        QVERIFY(QDir().mkpath(folder_));
    }
    void cleanup()
    {
        QVERIFY2(h_->fake.dialogs->allAnswered(), "a queued answer was not asked for");
        h_.reset();
    }

    void deleteOnAFreshAccount()
    {
        const QByteArray raw = nativePath(folder_) + "/caf\xe9.mp3";
        QVERIFY(mp3fixture::writeMp3(folder_ + "/a.mp3", mp3fixture::Tags{"A"}));
        QVERIFY(mp3fixture::writeNativeFile(raw, bytesOf(nativePath(folder_) + "/a.mp3")));
        const QByteArray a = bytesOf(nativePath(folder_) + "/a.mp3");
        h_->startOn(folder_);
        for (const QString& name : {QStringLiteral("a.mp3"), pathFromNative("caf\xe9.mp3")}) {
            h_->clickRow(name);
            h_->fake.dialogs->answer(Button::Yes, "trash");
            h_->window->SFDelete_Click();
            QVERIFY2(!h_->rows().contains(name), qPrintable(shownPath(name)));
        }
        QCOMPARE(bytesOf(trash_ + "/files/a.mp3"), a);
        QVERIFY(exists(trash_ + "/files/caf\xe9.mp3"));
        // The name's own bytes, percent-encoded, say where the file came from.
        QVERIFY(bytesOf(trash_ + "/info/caf\xe9.mp3.trashinfo").contains("%E9.mp3"));
        // Nothing of the trash inside the music folder.
        QCOMPARE(QDir(folder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void moveReplacingSendsTheOldFileToTheTrash()
    {
        const QString other = folder_ + "/other";
        QVERIFY(QDir().mkpath(other));
        QVERIFY(mp3fixture::writeMp3(folder_ + "/b.mp3", mp3fixture::Tags{"new"}));
        QVERIFY(mp3fixture::writeFile(other + "/b.mp3", "old"));
        const QByteArray moving = bytesOf(nativePath(folder_) + "/b.mp3");
        h_->startOn(folder_);
        h_->clickRow("b.mp3");
        h_->fake.dialogs->answerPicker(other);
        h_->fake.dialogs->answer(Button::Yes, "ALREADY EXISTING");
        h_->window->moveTo();
        QCOMPARE(bytesOf(nativePath(other) + "/b.mp3"), moving);
        QCOMPARE(h_->rows(), QStringList());
        QCOMPARE(bytesOf(trash_ + "/files/b.mp3"), QByteArray("old"));
    }

    // A rename that replaced a file sent it to the trash; Undo puts the renamed file back
    // and brings the replaced one out of the trash. Where the trash no longer holds it,
    // Undo says which file stays away.
    void undoBringsAReplacedFileBackFromTheTrash_data()
    {
        QTest::addColumn<bool>("emptied");
        QTest::newRow("still in the trash") << false;
        QTest::newRow("trash emptied meanwhile") << true;
    }
    void undoBringsAReplacedFileBackFromTheTrash()
    {
        QFETCH(bool, emptied);
        // A name of its own: the trash keeps what other tests put there.
        const QString replaced = QStringLiteral("replaced %1").arg(round_);
        const QByteArray inTrash = trash_ + "/files/" + QFile::encodeName(replaced) + ".mp3";
        const QByteArray info = trash_ + "/info/" + QFile::encodeName(replaced) + ".mp3.trashinfo";
        const QString a = folder_ + "/a.mp3";
        const QString b = folder_ + "/" + replaced + ".mp3";
        QVERIFY(mp3fixture::writeMp3(a, mp3fixture::Tags{"A"}));
        QVERIFY(mp3fixture::writeMp3(b, mp3fixture::Tags{"B"}, mp3fixture::Audio{mp3fixture::Audio::Kind::Cbr, 30}));
        const QByteArray aBytes = bytesOf(nativePath(a));
        const QByteArray bBytes = bytesOf(nativePath(b));
        RunPlan plan;
        plan.files.append(planEditedFile(*fileRefOf(a), {}, {}, replaced));
        checkNewNames(plan);
        QVERIFY(plan.files[0].replacesOther);
        DesktopFileOperations files;
        QuietRunView quiet;
        RunServices services{quiet, files, quiet, [](const QString&) { return true; }};
        UndoJournal journal;
        const RunOutcome out = applyPlan(plan, services, &journal);
        QVERIFY2(out.problems.isEmpty(), qPrintable(passedOverLines(out.problems).join('\n')));
        QCOMPARE(bytesOf(nativePath(b)), aBytes);
        QVERIFY(exists(inTrash));
        if (emptied)
            QCOMPARE(::unlink(inTrash.constData()), 0);

        const UndoOutcome undone = undoJournal(journal, services);
        QCOMPARE(bytesOf(nativePath(a)), aBytes);
        if (emptied) {
            QCOMPARE(undone.failures.size(), 1);
            QVERIFY2(undone.failures[0].contains(replaced + ".mp3: ") && undone.failures[0].contains("trash"),
                     qPrintable(undone.failures[0]));
            QVERIFY(!exists(nativePath(b)));
        } else {
            QVERIFY2(undone.failures.isEmpty(), qPrintable(undone.failures.join('\n')));
            QCOMPARE(bytesOf(nativePath(b)), bBytes);
            QVERIFY(!exists(inTrash));
            QVERIFY(!exists(info));
        }
        ::unlink(info.constData());
    }

    void aFileOnAnotherVolumeGoesToThatVolumesTrash()
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
            QSKIP("this system has no FUSE");
        // A volume of its own (the desktop keeps no trash on tmpfs, so FUSE serves).
        const QString behind = h_->env.scratch() + "/behind";
        const QString volume = h_->env.scratch() + "/volume";
        QVERIFY(QDir().mkpath(behind + "/Music"));
        FuseView view(behind, volume);
        QVERIFY2(view.mounted(), qPrintable(view.error()));
        const QString music = volume + "/Music";
        QVERIFY(mp3fixture::writeMp3(music + "/c.mp3", mp3fixture::Tags{"C"}));
        h_->startOn(music);
        h_->clickRow("c.mp3");
        h_->fake.dialogs->answer(Button::Yes, "trash");
        h_->window->SFDelete_Click();
        const QByteArray volumeTrash = QFile::encodeName(volume) + "/.Trash-" + QByteArray::number(::getuid());
        const bool there = exists(volumeTrash + "/files/c.mp3") && exists(volumeTrash + "/info/c.mp3.trashinfo");
        const QStringList left = QDir(music).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        h_.reset();
        view.unmount();
        QVERIFY(there);
        QCOMPARE(left, QStringList());
        h_ = std::make_unique<MainWindowHarness>();
    }

private:
    QTemporaryDir home_;
    QByteArray trash_;
    std::unique_ptr<MainWindowHarness> h_;
    QString folder_;
    int round_ = 0;
};

QTEST_MAIN(TrashTest)
#include "trash_test.moc"
