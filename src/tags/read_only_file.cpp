#include "tags/read_only_file.h"

#include "platform/native_path.h"
#include "tags/id3v2_scan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tag and the first frames of nearly every file fit here; larger tags (pictures)
// grow the kept head on demand.
constexpr qint64 kInitialHead = 16 * 1024;
constexpr qint64 kTail = 4 * 1024;
// Beyond this a tag is read in passing rather than kept.
constexpr qint64 kHeadCap = 64 * 1024 * 1024;
// Read with the tag: the first frames after it (the VBR header, the frame check of the
// tag reader and the audio probe's first look).
constexpr qint64 kAfterTag = 8 * 1024;
// When no more than this lies between what is read of the head and the end of the file,
// the rest is read in the same call: one system call and one run of the disk instead of a
// second read of the tail (ID3v1, APE) a few KiB further on.
constexpr qint64 kReadThrough = 32 * 1024;

// Where a read of the head that ends at `end` should end instead.
qint64 throughToEnd(qint64 end, qint64 size)
{
    return size - end <= kReadThrough ? size : end;
}

} // namespace

ReadOnlyFile::~ReadOnlyFile()
{
    close();
}

bool ReadOnlyFile::open(const QString& path, QString* error)
{
    close();
    encodedName_ = nativePath(path);
    failed_ = false;
    failure_.clear();
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file given");
        return false;
    }
    int fd;
    do {
        fd = ::open(encodedName_.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // A folder, FIFO or device named like an MP3: reading it could block forever.
        if (error)
            *error = QStringLiteral("Not a regular file");
        ::close(fd);
        return false;
    }
    // O_NONBLOCK only kept a FIFO or device from blocking the open itself. Reads of a
    // regular file ignore it, so it stays: clearing it would cost two more system calls
    // per file. A file system that does honour it gets it cleared on its first EAGAIN.
    fd_ = fd;
    size_ = st.st_size;

    // Most files are read in one or two calls: the first few KiB, and then, when the ID3v2
    // tag there is larger (a picture), the rest of the tag with the frames after it.
    keepHead(throughToEnd(std::min(size_, kInitialHead), size_));
    if (!failed_ && headSize_ >= 10 && headSize_ < size_) {
        const qint64 tag = id3v2TagSize(head_.get());
        if (tag > 0 && tag + kAfterTag > headSize_)
            keepHead(throughToEnd(tag + kAfterTag, size_));
    }
    if (failed_) {
        if (error)
            *error = failure_;
        close();
        return false;
    }
    return true;
}

void ReadOnlyFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
    head_.reset();
    headSize_ = 0;
    headCapacity_ = 0;
    tail_.reset();
    tailStart_ = -1;
}

void ReadOnlyFile::noteFailure(int errorNumber)
{
    failed_ = true;
    failure_ = QString::fromLocal8Bit(std::strerror(errorNumber));
}

bool ReadOnlyFile::clearNonBlocking()
{
    const int flags = ::fcntl(fd_, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) && ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool ReadOnlyFile::readDirect(qint64 position, char* out, qint64 length, qint64* got)
{
    *got = 0;
    while (*got < length) {
        const ssize_t n = ::pread(fd_, out + *got, size_t(length - *got), off_t(position + *got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN && clearNonBlocking())
                continue;
            noteFailure(errno);
            return false;
        }
        if (n == 0)
            break; // the file shrank under us: report what is there
        *got += n;
    }
    return true;
}

void ReadOnlyFile::keepHead(qint64 end)
{
    end = std::min({end, size_, kHeadCap});
    if (fd_ < 0 || end <= headSize_)
        return;
    if (end > headCapacity_) {
        const qint64 capacity = std::min(std::max(end, headCapacity_ * 2), std::min(size_, kHeadCap));
        std::unique_ptr<char[]> grown(new char[size_t(capacity)]);
        if (headSize_ > 0)
            std::memcpy(grown.get(), head_.get(), size_t(headSize_));
        head_ = std::move(grown);
        headCapacity_ = capacity;
    }
    qint64 got = 0;
    if (readDirect(headSize_, head_.get() + headSize_, end - headSize_, &got))
        headSize_ += got;
}

const char* ReadOnlyFile::keptBytes(qint64 position, qint64 length)
{
    if (fd_ < 0 || position < 0 || length < 0)
        return nullptr;
    if (position + length <= headSize_)
        return head_.get() + position;
    if (tailStart_ < 0 && position >= size_ - kTail && position >= headSize_)
        loadTail();
    if (tailStart_ >= 0 && position >= tailStart_ && position + length <= size_)
        return tail_.get() + (position - tailStart_);
    return nullptr;
}

bool ReadOnlyFile::loadTail()
{
    tailStart_ = std::max(headSize_, size_ - kTail);
    tail_.reset(new char[size_t(size_ - tailStart_)]);
    qint64 got = 0;
    if (!readDirect(tailStart_, tail_.get(), size_ - tailStart_, &got) || got != size_ - tailStart_) {
        tail_.reset();
        tailStart_ = -1;
        return false;
    }
    return true;
}

qint64 ReadOnlyFile::readAt(qint64 position, char* out, qint64 length)
{
    if (fd_ < 0 || position < 0 || length < 0)
        return -1;
    if (position >= size_ || length == 0)
        return 0;
    length = std::min(length, size_ - position);
    if (const char* kept = keptBytes(position, length)) {
        std::memcpy(out, kept, size_t(length));
        return length;
    }
    qint64 got = 0;
    if (!readDirect(position, out, length, &got))
        return -1;
    return got;
}

QByteArray ReadOnlyFile::bytesAt(qint64 position, qint64 length)
{
    if (position < 0 || length <= 0 || position >= size_)
        return {};
    length = std::min(length, size_ - position);
    QByteArray bytes(length, Qt::Uninitialized);
    const qint64 got = readAt(position, bytes.data(), length);
    bytes.truncate(std::max<qint64>(0, got));
    return bytes;
}

TagLib::FileName ReadOnlyStream::name() const
{
    return file_.encodedName().constData();
}

TagLib::ByteVector ReadOnlyStream::readBlock(unsigned long length)
{
    const qint64 available = std::max<qint64>(0, file_.size() - position_);
    const qint64 wanted = std::min<qint64>(qint64(length), available);
    if (wanted <= 0)
        return {};
    // A block that starts inside the kept head and runs past it is the body of the
    // ID3v2 tag: keep it, the raw frame scan reads it again. Blocks of a search that
    // walks through the file are only passed on.
    if (position_ < file_.keptHead())
        file_.keepHead(position_ + wanted);
    if (const char* kept = file_.keptBytes(position_, wanted)) {
        position_ += wanted;
        return TagLib::ByteVector(kept, static_cast<unsigned int>(wanted));
    }
    TagLib::ByteVector block(static_cast<unsigned int>(wanted), '\0');
    const qint64 got = file_.readAt(position_, block.data(), wanted);
    if (got <= 0)
        return {};
    if (got < wanted)
        block.resize(static_cast<unsigned int>(got));
    position_ += got;
    return block;
}

void ReadOnlyStream::seek(long offset, Position p)
{
    qint64 base = 0;
    if (p == Current)
        base = position_;
    else if (p == End)
        base = file_.size();
    position_ = std::max<qint64>(0, base + offset);
}
