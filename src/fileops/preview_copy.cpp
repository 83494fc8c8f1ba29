/*
 * Copies one file to another path with plain system calls, 64 KiB at a time, and reports a failure
 * as text. The old copy is unlinked first, then the source is opened, the new copy is created and
 * the loop runs until read returns 0. An error only ends the loop, so that both descriptors are
 * closed before the half-made copy is removed.
 */
#include "fileops/preview_copy.h"

#include "platform/native_path.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The system's reason and the file it concerns: the listed file or the copy.
QString reasonOf(int error, const QString& path) { return QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(": ") + shownPath(path); }

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take fewer bytes than it was given, so the rest is offered again.
        data += written;
        size -= written;
    }
    return true;
}
} // namespace

QString makePreviewCopy(const QString& listedFile, const QString& copyPath)
{
    const QByteArray target = nativePath(copyPath);
    // O_EXCL below refuses a name that is taken; an old copy that is already missing is fine.
    if (::unlink(target.constData()) != 0 && errno != ENOENT)
        return reasonOf(errno, copyPath);
    const int in = ::open(nativePath(listedFile).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return reasonOf(errno, listedFile);
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        // Closing the source may change errno, so the reason is kept first.
        const int error = errno;
        ::close(in);
        return reasonOf(error, copyPath);
    }
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    int error = 0;
    QString failedPath = copyPath;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            failedPath = listedFile;
            break;
        }
        if (got == 0)
            break;
        if (!writeAll(out, buffer.constData(), got)) {
            error = errno;
            break;
        }
    }
    ::close(in);
    // A full disk may only show when the data is written out.
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(target.constData());
        return reasonOf(error, failedPath);
    }
    return {};
}
