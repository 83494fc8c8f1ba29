#include "platform/qt/qt_file_operations.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// While it lives, no file may grow past `bytes`: a write beyond fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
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

} // namespace

class FileOperationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFailedCopyLeavesNothingBehind()
    {
        TestEnvironment env;
        const QString folder = env.scratch();
        const QByteArray big(256 * 1024, 'a');
        QVERIFY(write(folder + "/source.mp3", big));
        QVERIFY(write(folder + "/old.mp3", "old"));
        QtFileOperations files;
        FileOperations::Outcome fresh, replacing;
        {
            FileSizeLimit limit(64 * 1024);
            fresh = files.copy(folder + "/source.mp3", folder + "/new.mp3", false);
            replacing = files.copy(folder + "/source.mp3", folder + "/old.mp3", true);
        }
        QVERIFY(!fresh.ok);
        QVERIFY(!fresh.error.isEmpty());
        QVERIFY(!replacing.ok);
        // No partial copy, no temporary file, and the file that was to be replaced intact.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{"old.mp3", "source.mp3"}));
        QCOMPARE(contentOf(folder + "/old.mp3"), QByteArray("old"));
    }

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
        const FileOperations::Outcome gone = files.removeFile(folder + "/b.mp3");
        QVERIFY(!gone.ok);
        QVERIFY(!gone.error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(FileOperationsTest)
#include "file_operations_test.moc"
