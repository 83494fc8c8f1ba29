/*
 * Guards a folder's files with a lock between processes and replaces single files whole.
 * writeFileDurably takes no lock itself, so a caller that needs one holds a FolderLock around the
 * call.
 */
#include "edit/history_file.h"

#include "platform/native_path.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

FolderLock::FolderLock(const QString& folder, bool exclusive)
{
    const QByteArray path = nativePath(QDir(folder).filePath(QStringLiteral("lock")));
    // Close-on-exec matters here: a program started meanwhile would inherit the descriptor and
    // keep the lock after this object has gone.
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        // A reader of a folder not made yet, or one it may not write, reads without it.
        error_ = QString::fromLocal8Bit(path) + QStringLiteral(": ") + systemReason(errno);
        return;
    }
    while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
        if (errno == EINTR)
            continue;
        error_ = QString::fromLocal8Bit(path) + QStringLiteral(": ") + systemReason(errno);
        ::close(fd_);
        // Makes held() false and keeps the destructor from closing the same number again.
        fd_ = -1;
        return;
    }
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString writeFileDurably(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = nativePath(path);
    // In the target's own folder, as rename cannot cross file systems. mkostemp writes the real
    // name over the X's.
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return path + QStringLiteral(": ") + systemReason(errno);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    int error = 0;
    while (left > 0 && error == 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as a full disk instead of
            // looping for ever.
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        p += n;
        left -= n;
    }
    // Must come before the rename, or a crash could leave the new name on data that never reached
    // the disk.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.constData());
        return path + QStringLiteral(": ") + systemReason(error);
    }
    // Makes the rename itself last. A failure here is not reported, as the new file is already in
    // place.
    const int dir = ::open(nativePath(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}
