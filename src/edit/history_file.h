#pragma once

#include <QByteArray>
#include <QString>

// A lock of a folder's files shared by the processes that change them: taken on a file
// "lock" in the folder, released when the object goes. A reader shares it; a writer
// waits until it has it alone.
class FolderLock {
public:
    FolderLock(const QString& folder, bool exclusive);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return fd_ >= 0; }
    const QString& error() const { return error_; }

private:
    int fd_ = -1;
    QString error_;
};

// Replaces `path` with `bytes` so that a crash leaves the old file or the new one, never
// a part: written beside it, synced, renamed over it, and the folder synced. Returns
// the reason when it could not be done (the old file is then as it was).
QString writeFileDurably(const QString& path, const QByteArray& bytes);
