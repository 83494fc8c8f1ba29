#pragma once

#include "tags/tag_writer.h"
#include "tags/write_io.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>

// What a write makes of a file: `head` in place of its bytes [0, keepFrom), then its
// bytes [keepFrom, keepTo) as they are, then `tail` in place of the rest.
struct NewContent {
    QByteArray head;
    qint64 keepFrom = 0;
    qint64 keepTo = 0;
    QByteArray tail;
};

// A replacement through a copy in two steps, so that a batch of them shares one sync:
// prepare() writes the new file beside the old one (not synced), gives it the old one's
// permissions, owner and extended attributes and reads it back with `check`; once the
// caller has made it durable, commit() makes it take the old file's place, as long as
// the old file is still the one read. The folder's entry is left for the caller to sync
// (folderDescriptor()). A new file not committed goes with the object.
class CopyReplacement {
public:
    CopyReplacement() = default;
    ~CopyReplacement();
    CopyReplacement(const CopyReplacement&) = delete;
    CopyReplacement& operator=(const CopyReplacement&) = delete;

    // `clearFolder`: first remove the hidden copies a killed writer left in the folder
    // (a batch does it once per folder).
    bool prepare(const WritableFile& file, qint64 expectedSize, const NewContent& content,
                 const std::function<bool(const QString& newPath, QString* error)>& check, QString* error,
                 const std::function<void()>& letEventsRun, bool keepTime, bool clearFolder = true);
    bool commit(QString* error, const std::function<void()>& letEventsRun);

    int descriptor() const { return fd_; }
    int folderDescriptor() const { return dirFd_; }
    dev_t device() const { return file_.st.st_dev; }
    // The old file's bytes that the new one replaced.
    const TagBytes& replaced() const { return replaced_; }
    // After commit(): the hidden name the old file has in the folder until it is
    // removed. Taking it leaves the removal to the caller.
    QByteArray takeOldFileName() { return std::exchange(oldName_, QByteArray()); }

private:
    WritableFile file_;
    TagBytes replaced_;
    QByteArray folder_;
    QByteArray baseName_;
    int dirFd_ = -1;
    int fd_ = -1;
    QByteArray name_;   // the new file's hidden name while it has one
    QByteArray oldName_;
    bool keepName_ = false;
};

// Removes the copies of ours in `folder` that a writer killed meanwhile left, durably.
void removeStaleWriteCopies(const QByteArray& folder);

// Writes `content` into a new file next to `file`, given the old one's permissions,
// owner and extended attributes, reads it back with `check`, and renames it over the
// old one; the old file's size must still be `expectedSize`. `before` receives the old
// file's bytes that the new one replaced. With `keepTime` the new file gets the old
// one's modification time.
bool replaceThroughCopy(const WritableFile& file, qint64 expectedSize, const NewContent& content,
                        const std::function<bool(const QString& newPath, QString* error)>& check,
                        TagBytes* before, QString* error, const std::function<void()>& letEventsRun,
                        bool keepTime = false);
