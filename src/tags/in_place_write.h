#pragma once

#include "tags/tag_writer.h"
#include "tags/write_journal.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/stat.h>

// Writes `head` over the file's first bytes, which it replaces byte for byte in size,
// and `tail` (an ID3v1 block, or nothing) over the old one at `tailAt`, or after the
// audio when `tailAt` is the file's size: the file keeps its inode, links, owner,
// permissions and extended attributes, and the bytes between them are not touched.
// What was overwritten is kept in memory and put back when a step fails, and in the
// crash journal until the write has been read back (write_journal.h); `before`
// receives it on success. Bytes that are already what they would become are not
// written at all. With `keepTime` the file keeps its modification time.
bool writeInPlace(const QByteArray& targetName, const struct stat& st, const QByteArray& head, qint64 tailAt,
                  const QByteArray& tail, TagBytes* before, QString* error,
                  const std::function<void()>& letEventsRun, bool keepTime = false);

// The same write in steps, so that a batch of them shares its journal and its syncs:
// prepare() opens the file and reads what the write replaces; the caller journals
// journalEntry() of every write that is needed() and makes the journal durable; write()
// puts the bytes in; the caller makes them durable (failSync() when that failed); and
// finish() reads them back and keeps the time. A step that fails after bytes went in
// puts the old ones back; damaged() says when even that failed, and the journal must
// stay for the next start.
class InPlaceWrite {
public:
    InPlaceWrite() = default;
    ~InPlaceWrite();
    InPlaceWrite(const InPlaceWrite&) = delete;
    InPlaceWrite& operator=(const InPlaceWrite&) = delete;

    bool prepare(const QByteArray& targetName, const struct stat& st, const QByteArray& head, qint64 tailAt,
                 const QByteArray& tail, QString* error, bool keepTime);
    bool needed() const { return needed_; }
    // Its bytes point into this object: valid while it lives.
    JournalEntry journalEntry() const;
    bool write(QString* error);
    bool failSync(int errorNumber, QString* error);
    bool finish(QString* error);
    bool damaged() const { return damaged_; }

    int descriptor() const { return fd_; }
    dev_t device() const { return st_.st_dev; }
    FileIdentity identity() const { return FileIdentity{quint64(st_.st_dev), quint64(st_.st_ino)}; }
    // The bytes the write replaced.
    TagBytes before() const;

private:
    bool putBack();
    bool failWith(const QString& reason, QString* error);

    QByteArray targetName_;
    struct stat st_ {};
    QByteArray head_;
    QByteArray tail_;
    qint64 tailAt_ = 0;
    bool keepTime_ = false;
    bool appendsTail_ = false;
    bool needed_ = false;
    bool damaged_ = false;
    int fd_ = -1;
    QByteArray oldHead_;
    QByteArray oldTail_;
    // Where the tail went, and how much of it: an appended block lands wherever the
    // file ends by then.
    qint64 tailLanded_ = -1;
    qint64 tailWritten_ = 0;
    qint64 headWritten_ = 0;
    // The bytes of the head that differ from the old ones: [changedFrom_, changedTo_).
    qint64 changedFrom_ = 0;
    qint64 changedTo_ = 0;
};
