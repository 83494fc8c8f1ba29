#include "tags/in_place_write.h"

#include "tags/write_io.h"
#include "tags/write_journal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Appends `bytes` at whatever end the file has by then; returns how many went out, and
// where the first of them landed in `landed`. Another program's bytes added meanwhile
// are never overwritten.
qint64 appendAll(int fd, const QByteArray& bytes, qint64* landed, QString* error)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0) {
        *error = systemError(errno);
        return 0;
    }
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = systemError(n < 0 ? errno : EIO);
            break;
        }
        if (done == 0)
            *landed = qint64(::lseek(fd, 0, SEEK_CUR)) - n;
        done += n;
    }
    ::fcntl(fd, F_SETFL, flags);
    return done;
}

} // namespace

bool writeInPlace(const QByteArray& targetName, const struct stat& st, const QByteArray& head, qint64 tailAt,
                  const QByteArray& tail, TagBytes* before, QString* error,
                  const std::function<void()>& letEventsRun, bool keepTime)
{
    if (letEventsRun)
        letEventsRun();
    if (openForWritingElsewhere(targetName)) {
        *error = openElsewhereReason();
        return false;
    }
    const int fd = ::open(targetName.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *error = errno == EACCES || errno == EROFS || errno == EPERM ? QStringLiteral("The file is read-only.")
                                                                     : systemError(errno);
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    const QString changed = QStringLiteral("The file changed after it was read; it was left as it is.");
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !unchangedSince(st, now)) {
        *error = changed;
        return false;
    }
    const qint64 headSize = head.size();
    const qint64 tailSize = tail.size();
    const bool appendsTail = tailAt == qint64(st.st_size);
    const qint64 sizeAfter = appendsTail ? tailAt + tailSize : qint64(st.st_size);
    QByteArray oldHead(headSize, Qt::Uninitialized);
    QByteArray oldTail(qint64(st.st_size) - tailAt, Qt::Uninitialized);
    if (!readAllAt(fd, oldHead.data(), headSize, 0) || !readAllAt(fd, oldTail.data(), oldTail.size(), tailAt)) {
        *error = QStringLiteral("The file could not be read before it was written; it was left as it is.");
        return false;
    }
    if (oldHead == head && oldTail == tail) {
        // Nothing to change: the file keeps every byte and its times.
        if (before)
            *before = TagBytes{oldHead, oldTail, tailAt - headSize};
        return true;
    }

    // Saved and made durable before the first byte goes in: a writer killed between its
    // two writes leaves the journal, and the next start puts the file back with it.
    JournalEntry entry{targetName, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), {}};
    if (tailSize > 0)
        entry.regions.append(JournalRegion{tailAt, oldTail, tail});
    if (headSize > 0)
        entry.regions.append(JournalRegion{0, oldHead, head});
    WriteJournal journal;
    QString failure;
    if (!journal.begin(writeJournalFolder(), {entry}, &failure)) {
        *error = QStringLiteral("%1. The file was left as it is.").arg(failure);
        return false;
    }

    // Where the tail went, and how much of it: an appended block lands wherever the file
    // ends by then.
    qint64 tailLanded = -1;
    qint64 tailWritten = 0;
    qint64 headWritten = 0;
    QString ignored;
    auto putBack = [&] {
        bool restored = true;
        if (headWritten > 0)
            restored = writeAllAt(fd, oldHead.constData(), headSize, 0, &ignored) == headSize;
        if (tailLanded >= 0 && appendsTail) {
            // Only a block that still ends the file can be taken away again.
            struct stat end {};
            restored = ::fstat(fd, &end) == 0 && end.st_size == tailLanded + tailWritten
                && ::ftruncate(fd, off_t(tailLanded)) == 0 && restored;
        } else if (tailLanded >= 0) {
            restored = writeAllAt(fd, oldTail.constData(), oldTail.size(), tailAt, &ignored) == oldTail.size()
                && restored;
        }
        if (headWritten > 0 || tailLanded >= 0)
            restored = ::fdatasync(fd) == 0 && restored;
        // Byte for byte as it was, it keeps its modification time too.
        const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        if (restored)
            ::futimens(fd, times);
        return restored;
    };
    auto failWith = [&](const QString& reason) {
        const bool touched = headWritten > 0 || tailLanded >= 0;
        if (!touched)
            *error = QStringLiteral("%1. The file was left as it was.").arg(reason);
        else if (putBack())
            *error = QStringLiteral("%1. The old tag was put back.").arg(reason);
        else {
            // The journal stays, and the next start tries again.
            *error = QStringLiteral("%1. The audio was not touched, but the file's tag may be damaged.").arg(reason);
            return false;
        }
        journal.finish();
        return false;
    };

    // The last look before the first byte goes in: a file that grew or changed since it
    // was read is another program's, and the block written at the end it had then would
    // land on that program's bytes.
    if (::fstat(fd, &now) != 0 || !unchangedSince(st, now)) {
        journal.finish();
        *error = changed;
        return false;
    }
    // The ID3v1 block first: appending it is the one step that needs new space on the
    // disk, and it fails before the tag at the start is touched.
    if (appendsTail && tailSize > 0) {
        // Appended, it can never land on bytes another program added meanwhile.
        tailWritten = appendAll(fd, tail, &tailLanded, &failure);
        if (tailWritten != tailSize)
            return failWith(QStringLiteral("The tag could not be written: %1").arg(failure));
        if (tailLanded != tailAt)
            return failWith(QStringLiteral("Another program wrote to the file while its tag was written"));
    } else if (tailSize > 0) {
        tailWritten = writeAllAt(fd, tail.constData(), tailSize, tailAt, &failure);
        if (tailWritten > 0)
            tailLanded = tailAt;
        if (tailWritten != tailSize)
            return failWith(QStringLiteral("The tag could not be written: %1").arg(failure));
    }
    headWritten = writeAllAt(fd, head.constData(), headSize, 0, &failure);
    if (headWritten != headSize)
        return failWith(QStringLiteral("The tag could not be written: %1").arg(failure));
    if (::fdatasync(fd) != 0)
        return failWith(QStringLiteral("The tag could not be saved to the disk: %1").arg(systemError(errno)));

    QByteArray back(headSize, Qt::Uninitialized);
    QByteArray backTail(tailSize, Qt::Uninitialized);
    if (!readAllAt(fd, back.data(), headSize, 0) || !readAllAt(fd, backTail.data(), tailSize, tailAt) || back != head
        || backTail != tail)
        return failWith(QStringLiteral("The tag did not read back as it was written"));
    if (::fstat(fd, &now) != 0 || now.st_size != sizeAfter)
        return failWith(QStringLiteral("Another program wrote to the file while its tag was written"));
    const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    if (keepTime && ::futimens(fd, times) != 0)
        return failWith(QStringLiteral("The file's modification time could not be kept: %1").arg(systemError(errno)));
    journal.finish();
    if (before)
        *before = TagBytes{oldHead, oldTail, tailAt - headSize};
    return true;
}
