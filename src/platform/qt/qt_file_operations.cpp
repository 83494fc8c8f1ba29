#include "platform/qt/qt_file_operations.h"

#include "platform/native_path.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Names need not be valid UTF-8 (platform/native_path.h), and Qt's file classes would turn
// such a name into another one: every path reaches the file system as its own bytes.

namespace {
FileOperations::Outcome fail(const QString& reason) { return {false, reason}; }
FileOperations::Outcome failErrno(int error) { return fail(QString::fromLocal8Bit(std::strerror(error))); }
FileOperations::Outcome done() { return {true, {}}; }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
} // namespace

FileOperations::Outcome QtFileOperations::rename(const QString& from, const QString& to)
{
    const QByteArray source = nativePath(from);
    const QByteArray target = nativePath(to);
    struct stat s {};
    if (::lstat(source.constData(), &s) != 0)
        return failErrno(errno);
    struct stat t {};
    const bool targetThere = ::lstat(target.constData(), &t) == 0;
    // A change of letter case alone, on a file system that ignores case, is a rename of
    // the file onto itself, not a replacement.
    if (targetThere && !sameFile(s, t))
        return failErrno(EEXIST);
    if (!targetThere) {
        // Nothing may appear at the target between the test and the rename.
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return done();
        if (errno != EINVAL && errno != ENOSYS)
            return failErrno(errno);
    }
    if (::rename(source.constData(), target.constData()) != 0)
        return failErrno(errno);
    return done();
}

FileOperations::Outcome QtFileOperations::copy(const QString& from, const QString& to, bool replace)
{
    const int sourceFd = ::open(nativePath(from).constData(), O_RDONLY | O_CLOEXEC);
    if (sourceFd < 0)
        return failErrno(errno);
    QFile source;
    if (!source.open(sourceFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(sourceFd);
        return fail(source.errorString());
    }
    const QByteArray target = nativePath(to);
    struct stat t {};
    if (!replace && ::lstat(target.constData(), &t) == 0)
        return failErrno(EEXIST);
    // Written beside the target and moved into place, so a failed copy leaves no
    // half-written file and never damages the file it would replace.
    QByteArray temp = target + ".XXXXXX";
    const int targetFd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (targetFd < 0)
        return failErrno(errno);
    QFile out;
    if (!out.open(targetFd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(targetFd);
        ::unlink(temp.constData());
        return fail(out.errorString());
    }
    const auto abandon = [&](const QString& reason) {
        out.close();
        ::unlink(temp.constData());
        return fail(reason);
    };
    struct stat s {};
    if (::fstat(sourceFd, &s) == 0)
        ::fchmod(targetFd, s.st_mode & 07777);
    QByteArray block;
    while (!(block = source.read(1 << 20)).isEmpty()) {
        if (out.write(block) != block.size())
            return abandon(out.errorString());
    }
    if (source.error() != QFileDevice::NoError)
        return abandon(source.errorString());
    if (!out.flush() || ::fsync(targetFd) != 0)
        return abandon(QString::fromLocal8Bit(std::strerror(errno)));
    out.close();
    const int moved = replace ? ::rename(temp.constData(), target.constData())
                              : ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (moved != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return failErrno(error);
    }
    return done();
}

FileOperations::Outcome QtFileOperations::move(const QString& from, const QString& to)
{
    const QByteArray source = nativePath(from);
    const QByteArray target = nativePath(to);
    struct stat s {};
    if (::lstat(source.constData(), &s) != 0)
        return failErrno(errno);
    struct stat t {};
    if (::lstat(target.constData(), &t) == 0)
        return failErrno(EEXIST);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return done();
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the no-replace rename; the target was absent just now.
        if (::rename(source.constData(), target.constData()) == 0)
            return done();
    }
    if (errno != EXDEV)
        return failErrno(errno);
    // Another file system: the copy must be whole before the source may go.
    const Outcome copied = copy(from, to, false);
    if (!copied.ok)
        return copied;
    struct stat c {};
    if (::lstat(target.constData(), &c) != 0 || c.st_size != s.st_size) {
        ::unlink(target.constData());
        return fail(QStringLiteral("The copy on the other volume is incomplete; the file was left where it was."));
    }
    if (::unlink(source.constData()) != 0) {
        const int error = errno;
        // Both names would hold the file: the copy goes, the original stays.
        ::unlink(target.constData());
        return failErrno(error);
    }
    return done();
}

FileOperations::Outcome QtFileOperations::removeFile(const QString& path)
{
    if (::unlink(nativePath(path).constData()) != 0)
        return failErrno(errno);
    return done();
}

FileOperations::Outcome QtFileOperations::moveToTrash(const QString& path)
{
    // Known limit: Qt's trash takes the path as text, so a name that is not UTF-8 fails
    // here with the reason below rather than reaching another file.
    if (hasRawBytes(path))
        return failErrno(EILSEQ);
    QFile f(path);
    if (!f.exists())
        return fail(QStringLiteral("No such file or directory"));
    if (!f.moveToTrash())
        return fail(f.errorString().isEmpty() ? QStringLiteral("The trash cannot take this file")
                                              : f.errorString());
    return done();
}

bool QtFileOperations::canWriteFolder(const QString& folder)
{
    QByteArray probe = nativePath(folder) + "/.vardel_write_test_XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}
