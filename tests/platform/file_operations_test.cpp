/*
 * Runs QtFileOperations against real files and checks both the outcome it returns and what is left
 * on disk. Each test builds its files in the scratch folder of its own TestEnvironment, performs
 * the operation, then lists the folder with hidden files included, so a forgotten temporary file
 * would show. Failures are brought about for real, by a process limit on file size or by a
 * callback that halts the copy. Moves between volumes use a FUSE mount or /dev/shm, and those
 * tests are skipped where the system has none.
 */
#include "platform/qt/qt_file_operations.h"
#include "support/fuse_view.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// True only if every byte was accepted; a short write counts as a failure.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The marker text keeps a file that cannot be opened apart from an empty one, which gives an empty
// array.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// While it lives, no file may grow past `bytes`: a write beyond fails as on a full disk.
class FileSizeLimit {
public:
    // The limit holds for the whole process, so files larger than it have to be written before the
    // object is made.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        // By default SIGXFSZ ends the process. Ignored, it lets the write return with an error
        // that the code under test can report.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit before_{};
    void (*oldHandler_)(int) = nullptr;
};

// Tells whether two paths lie on the same file system. A path that cannot be read gives 0.
dev_t deviceOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(0);
}

} // namespace

class FileOperationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFailedCopyLeavesNothingBehind()
    {
        TestEnvironment env;
        const QString folder = env.scratch();
        // 256 KiB against a limit of 64 KiB: the copy can begin, but fails after about a quarter.
        const QByteArray big(256 * 1024, 'a');
        QVERIFY(write(folder + "/source.mp3", big));
        QVERIFY(write(folder + "/old.mp3", "old"));
        QtFileOperations files;
        FileOperations::Outcome fresh, replacing;
        {
            // The inner block ends the limit before the checks, so they and the cleanup run under
            // normal conditions.
            FileSizeLimit limit(64 * 1024);
            fresh = files.copy(folder + "/source.mp3", folder + "/new.mp3", false);
            // Replacing is allowed here, so the failure comes from the size limit and not from the
            // file already there.
            replacing = files.copy(folder + "/source.mp3", folder + "/old.mp3", true);
        }
        QVERIFY(!fresh.ok);
        QVERIFY(!fresh.error.isEmpty());
        QVERIFY(!replacing.ok);
        // No partial copy, no temporary file, and the file that was to be replaced intact.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"old.mp3", "source.mp3"}));
        QCOMPARE(contentOf(folder + "/old.mp3"), QByteArray("old"));
    }

    // Copy is told not to replace, while move has no such switch and has to refuse by itself. Each
    // target holds text different from the source, so an overwrite would show in its content.
    void copyAndMoveNeverReplaceUnasked()
    {
        TestEnvironment env;
        const QString folder = env.scratch();
        QVERIFY(write(folder + "/a.mp3", "a"));
        QVERIFY(write(folder + "/b.mp3", "b"));
        QVERIFY(QDir().mkpath(folder + "/sub"));
        QVERIFY(write(folder + "/sub/a.mp3", "other"));
        QtFileOperations files;
        QVERIFY(!files.copy(folder + "/a.mp3", folder + "/b.mp3", false).ok);
        QVERIFY(!files.move(folder + "/a.mp3", folder + "/sub/a.mp3").ok);
        QCOMPARE(contentOf(folder + "/b.mp3"), QByteArray("b"));
        QCOMPARE(contentOf(folder + "/sub/a.mp3"), QByteArray("other"));
        QVERIFY(files.move(folder + "/b.mp3", folder + "/sub/b.mp3").ok);
        QCOMPARE(contentOf(folder + "/sub/b.mp3"), QByteArray("b"));
        QVERIFY(!QFile::exists(folder + "/b.mp3"));
        // b.mp3 was moved away just before, so this removes a file that is not there, which has to
        // be reported with an error text.
        const FileOperations::Outcome gone = files.removeFile(folder + "/b.mp3");
        QVERIFY(!gone.ok);
        QVERIFY(!gone.error.isEmpty());
    }

    // The mount shows the folder "behind" as a volume of its own, so a file put there beforehand
    // is already present on it.
    void copyAndMoveOntoAFuseVolume()
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
            QSKIP("this system has no FUSE");
        TestEnvironment env;
        const QString folder = env.scratch();
        QVERIFY(QDir().mkpath(folder + "/behind"));
        QVERIFY(write(folder + "/a.mp3", "a"));
        QVERIFY(write(folder + "/b.mp3", "b"));
        QVERIFY(write(folder + "/behind/there.mp3", "there"));
        const QString fuse = folder + "/fuse";
        FuseView view(folder + "/behind", fuse);
        QVERIFY2(view.mounted(), qPrintable(view.error()));
        QtFileOperations files;
        // Onto the volume from another one, within it, and never over a file it holds.
        const FileOperations::Outcome copied = files.copy(folder + "/a.mp3", fuse + "/a.mp3", false);
        QVERIFY2(copied.ok, qPrintable(copied.error));
        // A plain rename cannot cross from one mounted file system to another, so the content has
        // to be copied and the source removed; the last check of this test looks for that removal.
        const FileOperations::Outcome moved = files.move(folder + "/b.mp3", fuse + "/b.mp3");
        QVERIFY2(moved.ok, qPrintable(moved.error));
        const FileOperations::Outcome renamed = files.rename(fuse + "/b.mp3", fuse + "/c.mp3");
        QVERIFY2(renamed.ok, qPrintable(renamed.error));
        QVERIFY(!files.copy(folder + "/a.mp3", fuse + "/there.mp3", false).ok);
        // Source and target are on the same volume here, and the refusal has to hold there too.
        // c.mp3 stays in the listing below, so the refused move has not lost its source.
        QVERIFY(!files.move(fuse + "/c.mp3", fuse + "/there.mp3").ok);
        QCOMPARE(QDir(fuse).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"a.mp3", "c.mp3", "there.mp3"}));
        QCOMPARE(contentOf(fuse + "/c.mp3"), QByteArray("b"));
        QCOMPARE(contentOf(fuse + "/there.mp3"), QByteArray("there"));
        QVERIFY(!QFile::exists(folder + "/b.mp3"));
    }

    // As a file manager's copy: the copy has the source's modification time. The copy
    // tells how far it got, and a halt leaves nothing behind.
    void aCopyKeepsTheModificationTimeAndCanBeHalted()
    {
        TestEnvironment env;
        const QString folder = env.scratch();
        // Three MiB and five bytes, 3145733 in all: large enough to be reported in several steps,
        // and no round size, so a lost remainder would show in the content.
        const QByteArray big(3 * 1024 * 1024 + 5, 'm');
        QVERIFY(write(folder + "/a.mp3", big));
        // The first entry is the access time and the second the modification time. Both lie far in
        // the past, so a copy stamped with the current time cannot match.
        const struct timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(folder + "/a.mp3").constData(), times, 0) == 0);
        QtFileOperations files;
        QList<qint64> told;
        const FileOperations::Outcome copied = files.copy(folder + "/a.mp3", folder + "/b.mp3", false,
                                                          [&told](qint64 done, qint64 total) {
                                                              told.append(done);
                                                              // Returning false halts the copy, so a wrong total
                                                              // makes it fail and the check of copied.ok catches
                                                              // it.
                                                              return total == 3 * 1024 * 1024 + 5;
                                                          });
        QVERIFY2(copied.ok, qPrintable(copied.error));
        QCOMPARE(contentOf(folder + "/b.mp3"), big);
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(folder + "/b.mp3").constData(), &st) == 0);
        QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1100000000));
        // The last report has to be the full size, with at least one other report before it.
        QCOMPARE(told.constLast(), qint64(big.size()));
        QVERIFY(told.size() >= 2);

        // Refuses at the first report. The listing below must then hold neither c.mp3 nor a
        // temporary file.
        const FileOperations::Outcome halted
            = files.copy(folder + "/a.mp3", folder + "/c.mp3", false, [](qint64, qint64) { return false; });
        QVERIFY(!halted.ok);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"a.mp3", "b.mp3"}));
    }

    void aMoveToAnotherVolumeKeepsTimesAndAttributes()
    {
        TestEnvironment env;
        const QString folder = env.scratch();
        QString elsewhere = QStringLiteral("/dev/shm");
        // Without a second device the move would be a plain rename, which keeps times and
        // attributes by itself and would prove nothing. If /dev/shm is absent its device is 0, and
        // the test for writing leads to the skip.
        if (deviceOf(elsewhere) == deviceOf(folder) || !QFileInfo(elsewhere).isWritable())
            QSKIP("no second file system at /dev/shm");
        // The X's are replaced to make a unique name, and the folder is removed when the object
        // goes.
        QTemporaryDir target(elsewhere + "/vardel-move-XXXXXX");
        QVERIFY(target.isValid());
        const QByteArray source = QFile::encodeName(folder + "/a.mp3");
        QVERIFY(write(folder + "/a.mp3", "music"));
        const struct timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
        QVERIFY(::utimensat(AT_FDCWD, source.constData(), times, 0) == 0);
        // The value is one byte long, with no closing zero; the length 1 is checked again after
        // the move.
        QVERIFY(::setxattr(source.constData(), "user.vardel.rating", "5", 1, 0) == 0);
        QtFileOperations files;
        const FileOperations::Outcome moved = files.move(folder + "/a.mp3", target.path() + "/a.mp3");
        QVERIFY2(moved.ok, qPrintable(moved.error));
        const QByteArray arrived = QFile::encodeName(target.path() + "/a.mp3");
        struct stat st {};
        // The times are read before anything opens the file, since reading its content could
        // change the access time.
        QVERIFY(::stat(arrived.constData(), &st) == 0);
        QCOMPARE(qint64(st.st_atim.tv_sec), qint64(1000000000));
        QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1100000000));
        char rating[8] = {};
        // getxattr returns the length of the value, or -1 if the attribute did not come along.
        QCOMPARE(::getxattr(arrived.constData(), "user.vardel.rating", rating, sizeof rating), ssize_t(1));
        QCOMPARE(rating[0], '5');
    }
};

QTEST_GUILESS_MAIN(FileOperationsTest)
#include "file_operations_test.moc"
