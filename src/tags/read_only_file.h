#pragma once

#include <QByteArray>
#include <QString>

#include <taglib/tiostream.h>

#include <memory>

// A regular file opened for reading only. The start of the file (where the ID3v2 tag
// and the first MPEG frames live) and its last bytes (ID3v1, APE footer) are read once
// and kept, so the tag parser and the audio probe do not go back to the disk for the
// same blocks. Opening never writes: desktop indexers and players' folder watchers
// treat a file closed after a read-write open as changed.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // False with a reason when the path cannot be opened or is not a regular file.
    bool open(const QString& path, QString* error = nullptr);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    qint64 size() const { return size_; }
    // The path as the file system knows it (bytes, not necessarily UTF-8).
    const QByteArray& encodedName() const { return encodedName_; }
    int descriptor() const { return fd_; }

    // Copies up to `length` bytes at `position` into `out`; fewer at the end of the
    // file. Returns the number copied, or -1 after a read error (failed() then holds).
    qint64 readAt(qint64 position, char* out, qint64 length);
    QByteArray bytesAt(qint64 position, qint64 length);
    bool failed() const { return failed_; }
    QString failure() const { return failure_; }

    // Keeps [0, end) in memory from now on (bounded by the file size and a cap), so
    // that later reads of a tag at the start cost no system call.
    void keepHead(qint64 end);
    qint64 keptHead() const { return headSize_; }

    // The bytes [position, position + length) without a copy when they are kept (the
    // last few KiB are brought in on first use), else null. Valid until the next
    // keepHead() or close().
    const char* keptBytes(qint64 position, qint64 length);

private:
    bool readDirect(qint64 position, char* out, qint64 length, qint64* got);
    bool clearNonBlocking();
    void noteFailure(int errorNumber);

    int fd_ = -1;
    qint64 size_ = 0;
    QByteArray encodedName_;
    bool loadTail();

    // Plain buffers: a zero-filled vector would cost a memset per file for nothing.
    std::unique_ptr<char[]> head_;  // bytes [0, headSize_)
    qint64 headSize_ = 0;
    qint64 headCapacity_ = 0;
    std::unique_ptr<char[]> tail_;  // bytes [tailStart_, size_)
    qint64 tailStart_ = -1;
    bool failed_ = false;
    QString failure_;
};

// TagLib's view of a ReadOnlyFile. Every write operation is refused.
class ReadOnlyStream : public TagLib::IOStream {
public:
    explicit ReadOnlyStream(ReadOnlyFile& file) : file_(file) {}

    TagLib::FileName name() const override;
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long = 0, unsigned long = 0) override {}
    void removeBlock(unsigned long = 0, unsigned long = 0) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return file_.isOpen(); }
    void seek(long offset, Position p = Beginning) override;
    void clear() override {}
    long tell() const override { return long(position_); }
    long length() override { return long(file_.size()); }
    void truncate(long) override {}

private:
    ReadOnlyFile& file_;
    qint64 position_ = 0;
};
