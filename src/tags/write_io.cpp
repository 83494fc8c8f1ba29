/*
 * Wraps the POSIX calls a tag write is built from, so that short transfers and interrupted calls
 * are handled in one place. The read and write loops go on until the whole range is done or a call
 * fails, and the positioned ones leave the descriptor's offset alone. The other helpers decide
 * whether a file may be touched: resolving its path fills a WritableFile, whose stat can later be
 * held against a fresh one, while locks and leases tell whether someone else has the file open.
 */
#include "tags/write_io.h"

#include "platform/native_path.h"

#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QString systemError(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// `error` is written only on failure and must not be null; bytes already written by then stay in
// the file.
bool writeAll(int fd, const char* data, qint64 size, QString* error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = systemError(errno);
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

qint64 writeAllAt(int fd, const char* data, qint64 size, qint64 position, QString* error)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), off_t(position + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = systemError(errno);
            return done;
        }
        // A return of 0 sets no errno and would keep this loop turning forever, so it is reported
        // as EIO.
        if (n == 0) {
            *error = systemError(EIO);
            return done;
        }
        done += n;
    }
    return done;
}

// `pieces` is taken by value because the loop moves the bases and lengths of its entries forward.
// Callers leave empty pieces out: a call with nothing but empty ones returns 0, which counts as a
// failure here.
qint64 writePiecesAt(int fd, std::vector<iovec> pieces, qint64 position, QString* error)
{
    std::size_t first = 0;
    qint64 written = 0;
    while (first < pieces.size()) {
        // The system rejects a call with more than IOV_MAX pieces; the rest go out in later
        // rounds.
        const int count = int(std::min<std::size_t>(pieces.size() - first, IOV_MAX));
        const ssize_t n = ::pwritev(fd, pieces.data() + first, count, off_t(position + written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = systemError(n < 0 ? errno : EIO);
            return written;
        }
        written += n;
        // Past the pieces that went out whole, into the one that went out in part.
        for (std::size_t done = std::size_t(n); done > 0;) {
            // With pieces of 8, 4 and 100 bytes and n = 10, the first is passed whole, and the
            // second moves on by 2 with 2 bytes left to write.
            iovec& piece = pieces[first];
            if (done < piece.iov_len) {
                piece.iov_base = static_cast<char*>(piece.iov_base) + done;
                piece.iov_len -= done;
                done = 0;
            } else {
                done -= piece.iov_len;
                ++first;
            }
        }
    }
    return written;
}

bool readAllAt(int fd, char* out, qint64 size, qint64 position)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size_t(size - done), off_t(position + done));
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means the file ends before the range does; `out` may then be partly filled.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void startWriteback(int fd)
{
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

std::vector<int> syncEach(const std::vector<SyncTarget>& targets)
{
    std::vector<int> errors(targets.size(), 0);
    // Syncs at once let the file system commit them together and the disk flush its cache
    // once for several of them.
    constexpr std::size_t kThreads = 16;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // The atomic counter hands each index to one thread only, so the threads write to separate
        // elements of `errors` and need no lock.
        for (std::size_t i = next++; i < targets.size(); i = next++) {
            const SyncTarget& t = targets[i];
            int rc;
            do
                rc = t.metadata ? ::fsync(t.fd) : ::fdatasync(t.fd);
            while (rc != 0 && errno == EINTR);
            if (rc != 0)
                errors[i] = errno;
        }
    };
    // The calling thread works too, so 5 targets start 4 helpers and 40 start 15; the test for 0
    // keeps the unsigned subtraction from wrapping when there are no targets.
    const std::size_t helpers = std::min(kThreads, targets.size()) > 0 ? std::min(kThreads, targets.size()) - 1 : 0;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    // `work` refers to locals of this function, so every helper must end before it returns.
    for (std::thread& t : threads)
        t.join();
    return errors;
}

bool lockWholeFile(int fd)
{
    // Zeroed start and length cover the file to its end, however far it grows, and this kind of
    // lock requires l_pid to be 0.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

QByteArray randomNameSuffix()
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix;
    // sizeof counts the closing NUL, so 1 is taken off; bounded() excludes its limit, giving
    // indexes 0 to 61.
    for (int i = 0; i < 6; ++i)
        suffix += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return suffix;
}

bool unchangedSince(const struct stat& then, const struct stat& now)
{
    return now.st_dev == then.st_dev && now.st_ino == then.st_ino && now.st_size == then.st_size
        && now.st_mtim.tv_sec == then.st_mtim.tv_sec && now.st_mtim.tv_nsec == then.st_mtim.tv_nsec
        && now.st_ctim.tv_sec == then.st_ctim.tv_sec && now.st_ctim.tv_nsec == then.st_ctim.tv_nsec;
}

bool resolveWritableFile(const QString& path, WritableFile& file, QString* error)
{
    if (path.isEmpty()) {
        *error = QStringLiteral("The file does not exist.");
        return false;
    }
    // Work on the file itself, not on a link to it: the rename must replace the file.
    // The name stays bytes throughout, so a name that is not valid UTF-8 is written too.
    char* resolved = ::realpath(nativePath(path).constData(), nullptr);
    if (!resolved) {
        *error = errno == ENOENT ? QStringLiteral("The file does not exist.") : systemError(errno);
        return false;
    }
    file.name = QByteArray(resolved);
    std::free(resolved);
    file.path = pathFromNative(file.name);
    if (::stat(file.name.constData(), &file.st) != 0) {
        *error = systemError(errno);
        return false;
    }
    if (!S_ISREG(file.st.st_mode)) {
        *error = QStringLiteral("Not a regular file.");
        return false;
    }
    // The mode bits are tested separately because access() lets the superuser write even a file of
    // mode 0444.
    if ((file.st.st_mode & 0222) == 0 || ::access(file.name.constData(), W_OK) != 0) {
        *error = QStringLiteral("The file is read-only.");
        return false;
    }
    return true;
}

bool openForWritingElsewhere(const QByteArray& name)
{
    // O_NONBLOCK keeps the open from waiting, as it would on a FIFO without a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    // A read lease is refused while anyone holds the file open for writing.
    bool busy = false;
    // The lease is only a probe and is given up at once. A writable descriptor held by this
    // process counts too, so the question has to be asked before opening the file for writing.
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    else
        busy = errno == EAGAIN;
    ::close(fd);
    return busy;
}

QString openElsewhereReason()
{
    return QStringLiteral("Another program has the file open for writing (a download or a recording in progress?); "
                          "it was left as it is.");
}
