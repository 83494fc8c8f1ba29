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

// Whether a writer of ours holds a lock on the file at `path` now.
bool lockedByAnotherWriter(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

} // namespace

InPlaceWrite::~InPlaceWrite()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool InPlaceWrite::prepare(const QByteArray& targetName, const struct stat& st, const QByteArray& head, qint64 tailAt,
                           const QByteArray& tail, QString* error, bool keepTime)
{
    targetName_ = targetName;
    st_ = st;
    head_ = head;
    tail_ = tail;
    tailAt_ = tailAt;
    keepTime_ = keepTime;
    if (openForWritingElsewhere(targetName)) {
        *error = openElsewhereReason();
        return false;
    }
    // A writer of ours putting a new file in this one's place holds a lease that an open
    // for writing breaks, which makes it give up its write too: its lock is looked for
    // first, through a descriptor for reading.
    if (lockedByAnotherWriter(targetName)) {
        *error = QStringLiteral("The file changed after it was read; it was left as it is.");
        return false;
    }
    fd_ = ::open(targetName.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) {
        *error = errno == EACCES || errno == EROFS || errno == EPERM ? QStringLiteral("The file is read-only.")
                                                                     : systemError(errno);
        return false;
    }
    // A file another writer of ours is putting in this one's place waits for none of
    // this write: the lock tells the two apart.
    struct stat now {};
    if (!lockWholeFile(fd_) || ::fstat(fd_, &now) != 0 || !unchangedSince(st, now)) {
        *error = QStringLiteral("The file changed after it was read; it was left as it is.");
        return false;
    }
    appendsTail_ = tailAt == qint64(st.st_size);
    oldHead_ = QByteArray(head.size(), Qt::Uninitialized);
    oldTail_ = QByteArray(qint64(st.st_size) - tailAt, Qt::Uninitialized);
    if (!readAllAt(fd_, oldHead_.data(), oldHead_.size(), 0) || !readAllAt(fd_, oldTail_.data(), oldTail_.size(), tailAt)) {
        *error = QStringLiteral("The file could not be read before it was written; it was left as it is.");
        return false;
    }
    // Bytes already what they would become are not written: the file keeps every byte
    // and its times.
    needed_ = !(oldHead_ == head && oldTail_ == tail);
    // Only the stretch of the tag that changes is journaled and written: the header and
    // the padding after the frames usually stay as they are.
    const qint64 size = head.size();
    while (changedFrom_ < size && head.at(changedFrom_) == oldHead_.at(changedFrom_))
        ++changedFrom_;
    changedTo_ = size;
    while (changedTo_ > changedFrom_ && head.at(changedTo_ - 1) == oldHead_.at(changedTo_ - 1))
        --changedTo_;
    return true;
}

JournalEntry InPlaceWrite::journalEntry() const
{
    JournalEntry entry{targetName_, quint64(st_.st_dev), quint64(st_.st_ino), qint64(st_.st_size), {}};
    if (!tail_.isEmpty())
        entry.regions.append(JournalRegion{tailAt_, oldTail_, tail_});
    if (changedTo_ > changedFrom_) {
        const qint64 length = changedTo_ - changedFrom_;
        // Views, not copies: the entry lives no longer than this write.
        entry.regions.append(JournalRegion{changedFrom_, QByteArray::fromRawData(oldHead_.constData() + changedFrom_, length),
                                           QByteArray::fromRawData(head_.constData() + changedFrom_, length)});
    }
    return entry;
}

bool InPlaceWrite::putBack()
{
    QString ignored;
    const qint64 headSize = head_.size();
    bool restored = true;
    if (headWritten_ > 0)
        restored = writeAllAt(fd_, oldHead_.constData(), headSize, 0, &ignored) == headSize;
    if (tailLanded_ >= 0 && appendsTail_) {
        // Only a block that still ends the file can be taken away again.
        struct stat end {};
        restored = ::fstat(fd_, &end) == 0 && end.st_size == tailLanded_ + tailWritten_
            && ::ftruncate(fd_, off_t(tailLanded_)) == 0 && restored;
    } else if (tailLanded_ >= 0) {
        restored = writeAllAt(fd_, oldTail_.constData(), oldTail_.size(), tailAt_, &ignored) == oldTail_.size()
            && restored;
    }
    if (headWritten_ > 0 || tailLanded_ >= 0)
        restored = ::fdatasync(fd_) == 0 && restored;
    // Byte for byte as it was, it keeps its modification time too.
    const timespec times[2] = {{0, UTIME_OMIT}, st_.st_mtim};
    if (restored)
        ::futimens(fd_, times);
    return restored;
}

bool InPlaceWrite::failWith(const QString& reason, QString* error)
{
    const bool touched = headWritten_ > 0 || tailLanded_ >= 0;
    if (!touched) {
        *error = QStringLiteral("%1. The file was left as it was.").arg(reason);
    } else if (putBack()) {
        *error = QStringLiteral("%1. The old tag was put back.").arg(reason);
    } else {
        // The journal stays, and the next start tries again.
        *error = QStringLiteral("%1. The audio was not touched, but the file's tag may be damaged.").arg(reason);
        damaged_ = true;
    }
    return false;
}

bool InPlaceWrite::write(QString* error)
{
    // The last look before the first byte goes in: a file that grew or changed since it
    // was read is another program's, and the block written at the end it had then would
    // land on that program's bytes.
    struct stat now {};
    if (::fstat(fd_, &now) != 0 || !unchangedSince(st_, now)) {
        *error = QStringLiteral("The file changed after it was read; it was left as it is.");
        return false;
    }
    QString failure;
    const qint64 tailSize = tail_.size();
    // The ID3v1 block first: appending it is the one step that needs new space on the
    // disk, and it fails before the tag at the start is touched.
    if (appendsTail_ && tailSize > 0) {
        // Appended, it can never land on bytes another program added meanwhile.
        tailWritten_ = appendAll(fd_, tail_, &tailLanded_, &failure);
        if (tailWritten_ != tailSize)
            return failWith(QStringLiteral("The tag could not be written: %1").arg(failure), error);
        if (tailLanded_ != tailAt_)
            return failWith(QStringLiteral("Another program wrote to the file while its tag was written"), error);
    } else if (tailSize > 0) {
        tailWritten_ = writeAllAt(fd_, tail_.constData(), tailSize, tailAt_, &failure);
        if (tailWritten_ > 0)
            tailLanded_ = tailAt_;
        if (tailWritten_ != tailSize)
            return failWith(QStringLiteral("The tag could not be written: %1").arg(failure), error);
    }
    const qint64 changed = changedTo_ - changedFrom_;
    headWritten_ = writeAllAt(fd_, head_.constData() + changedFrom_, changed, changedFrom_, &failure);
    if (headWritten_ != changed)
        return failWith(QStringLiteral("The tag could not be written: %1").arg(failure), error);
    return true;
}

bool InPlaceWrite::failSync(int errorNumber, QString* error)
{
    return failWith(QStringLiteral("The tag could not be saved to the disk: %1").arg(systemError(errorNumber)), error);
}

bool InPlaceWrite::finish(QString* error)
{
    const qint64 headSize = head_.size();
    const qint64 tailSize = tail_.size();
    QByteArray back(headSize, Qt::Uninitialized);
    QByteArray backTail(tailSize, Qt::Uninitialized);
    if (!readAllAt(fd_, back.data(), headSize, 0) || !readAllAt(fd_, backTail.data(), tailSize, tailAt_) || back != head_
        || backTail != tail_)
        return failWith(QStringLiteral("The tag did not read back as it was written"), error);
    const qint64 sizeAfter = appendsTail_ ? tailAt_ + tailSize : qint64(st_.st_size);
    struct stat now {};
    if (::fstat(fd_, &now) != 0 || now.st_size != sizeAfter)
        return failWith(QStringLiteral("Another program wrote to the file while its tag was written"), error);
    const timespec times[2] = {{0, UTIME_OMIT}, st_.st_mtim};
    if (keepTime_ && ::futimens(fd_, times) != 0)
        return failWith(QStringLiteral("The file's modification time could not be kept: %1").arg(systemError(errno)),
                        error);
    return true;
}

TagBytes InPlaceWrite::before() const { return TagBytes{oldHead_, oldTail_, tailAt_ - head_.size()}; }

bool writeInPlace(const QByteArray& targetName, const struct stat& st, const QByteArray& head, qint64 tailAt,
                  const QByteArray& tail, TagBytes* before, QString* error,
                  const std::function<void()>& letEventsRun, bool keepTime)
{
    if (letEventsRun)
        letEventsRun();
    InPlaceWrite write;
    if (!write.prepare(targetName, st, head, tailAt, tail, error, keepTime))
        return false;
    if (write.needed()) {
        // Saved and made durable before the first byte goes in: a writer killed between
        // its two writes leaves the journal, and the next start puts the file back with it.
        WriteJournal journal;
        QString failure;
        if (!journal.begin(writeJournalFolder(), {write.journalEntry()}, &failure)) {
            *error = QStringLiteral("%1. The file was left as it is.").arg(failure);
            return false;
        }
        bool done = write.write(error);
        if (done && ::fdatasync(write.descriptor()) != 0)
            done = write.failSync(errno, error);
        done = done && write.finish(error);
        if (done || !write.damaged())
            journal.finish();
        if (!done)
            return false;
        markWritesLanded(writeJournalFolder(), {write.identity()});
    }
    if (before)
        *before = write.before();
    return true;
}
