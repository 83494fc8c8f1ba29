#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/uio.h>

#include <vector>

// Small pieces the tag writer's two ways of writing share.

// The system's reason for `errorNumber`.
QString systemError(int errorNumber);

// Writes all `size` bytes at the descriptor's position; false with a reason.
bool writeAll(int fd, const char* data, qint64 size, QString* error);
// Writes `size` bytes at `position`; returns how many were written (all of them unless
// *error was set).
qint64 writeAllAt(int fd, const char* data, qint64 size, qint64 position, QString* error);
// Writes the bytes of `pieces`, one after the other, at `position` with as few calls as
// the system allows; returns how many were written (all of them unless *error was set).
qint64 writePiecesAt(int fd, std::vector<iovec> pieces, qint64 position, QString* error);
// Reads exactly `size` bytes at `position`.
bool readAllAt(int fd, char* out, qint64 size, qint64 position);

// Starts the kernel's writeback of the file's dirty bytes without waiting for it, so
// that the sync that makes them durable later waits for less.
void startWriteback(int fd);

// What makes one file of a group durable: its data alone (a file written in place,
// whose size and blocks did not change in ways its data needs) or data and metadata
// (a new file, whose owner, mode and attributes must reach the disk with it).
struct SyncTarget {
    int fd = -1;
    bool metadata = false;
};
// Makes each target durable, several at a time on a few threads of their own: each
// file's own bytes, never the rest of the file system's. Returns, per target, 0 or
// the error of its sync.
std::vector<int> syncEach(const std::vector<SyncTarget>& targets);

// Takes an open-file-description lock on the whole file without waiting. It conflicts
// with every other open of the file, in this process too, and the kernel drops it when
// its holder dies: a file of ours that nobody holds was left behind.
bool lockWholeFile(int fd);

// Six random letters and digits, for a name of our own in a folder.
QByteArray randomNameSuffix();

// Whether `now` is still the file `then` described: anyone who changed it, even keeping
// its size and modification time (a chmod, a tool that restores the time), changed its
// ctime.
bool unchangedSince(const struct stat& then, const struct stat& now);

// Whether another program has the file open for writing right now, as a download or a
// recording in progress has: anything written at the end it had when it was read would
// land inside that program's data. Only the file's owner (or the superuser) can be told;
// for other files, and on file systems that cannot tell, the answer is no.
bool openForWritingElsewhere(const QByteArray& name);

// The reason a write gives when openForWritingElsewhere() says so.
QString openElsewhereReason();

// A file that a write may change: the file itself (not a link to it), a regular file
// the user may write.
struct WritableFile {
    QByteArray name;   // the resolved path as the file system knows it
    QString path;
    struct stat st {};
};

// Resolves `path` to the file it names; false with a reason when that is no regular
// file the user may write.
bool resolveWritableFile(const QString& path, WritableFile& file, QString* error);
