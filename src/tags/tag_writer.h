#pragma once

#include "tags/tag_rewrite_plan.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// A file's tag bytes as they were before a write: enough to put that tag back exactly.
struct WritableFile;

struct TagBytes {
    QByteArray id3v2;      // the leading ID3v2 tag(s), header to end of padding; empty when none
    QByteArray id3v1;      // the 128-byte ID3v1 block; empty when none
    qint64 audioSize = 0;  // the bytes between them, which a write never changes
};

// Writes `changes` into the file at `path`, with the tag versions its policy asks for.
// Nothing is written when the new tags are byte for byte the old ones. A new tag that
// fits the old tag's space is written over it in place, the ID3v1 block over the old one
// (or after the audio): the
// file keeps its inode, links, owner, permissions and extended attributes, the audio is
// not touched, and the bytes are read back. A larger tag goes into a new file written
// next to it, given the old one's permissions, owner and extended attributes (POSIX ACLs
// included), and renamed over it once complete and checked; a hard-linked file is
// refused then. A failure leaves the file as it was (or says that its tag may be
// damaged when the old tag could not be put back). False with a reason when the write
// was refused or failed; `notes` receives what the new tag left out (frames that
// carried nothing). `letEventsRun` is called while a large file is copied and once more
// just before the file is written or replaced; a file changed by then by anyone else is
// left as that change made it. `before` receives (on success only) the file's tag bytes
// as they were just before this write, for restoreTagBytes().
bool writeTagChanges(const QString& path, const TagChanges& changes, QString* error,
                     QStringList* notes = nullptr, const std::function<void()>& letEventsRun = {},
                     TagBytes* before = nullptr);

// Puts `old` back in place of the file's current leading ID3v2 tag and ID3v1 block,
// keeping the bytes between them, so that a file written since `old` was taken is byte
// for byte what it was (given nobody else changed it). Refused, the file untouched,
// when the bytes between the current tags are not old.audioSize long. Written in place
// when the old tag takes the current one's space, with the same safety as an in-place
// write; otherwise (a tag that shrinks or vanishes, an ID3v1 block to remove) through
// the same checked copy as a write whose tag grows. With `keepModificationTime` the file
// keeps the modification time it has now, as a write under that policy does.
bool restoreTagBytes(const QString& path, const TagBytes& old, QString* error,
                     const std::function<void()>& letEventsRun = {}, bool keepModificationTime = false);

// The tag writes of a run, in groups that share their syncs. Each file is planned and
// prepared as it is added: a tag that fits is read for the crash journal, a tag that
// grows gets its new file written beside the old one and read back. A group (bounded
// in files and in the bytes of its new files, so that a run never needs much more free
// space than two groups) is then written at once: the crash journal of all its in-place
// writes made durable in one sync, the in-place bytes written, the new files and those
// bytes made durable (each file's own sync), the in-place writes read back, and
// the new files checked against the old ones and put in their places. The syncs cover
// exactly the group's files and folders, never the rest of the file system; a group
// lands on a thread of its own while the next one is copied. Every guarantee
// of writeTagChanges() holds for each file; a file's failure touches no other.
class WriteBatch {
public:
    struct Outcome {
        bool written = false;
        QString error;
        QStringList notes;
        TagBytes before;
    };
    using Done = std::function<void(const Outcome&)>;

    // `letEventsRun` is called while new files are copied and between the files of a
    // group.
    explicit WriteBatch(std::function<void()> letEventsRun = {});
    // Writes what is still pending.
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Adds a write; `done` receives its outcome once its group has been written (within
    // this call, a later one, or flush()), in the order the writes were added.
    void add(const QString& path, const TagChanges& changes, Done done);
    // Adds the return of the tag bytes `old` to the file, as restoreTagBytes() puts
    // them back, in the group of the other writes.
    void addRestore(const QString& path, const TagBytes& old, bool keepModificationTime, Done done);
    // Writes the pending group now, and waits until every group has landed.
    void flush();
    bool isEmpty() const { return items_.empty(); }

    struct Item;
    struct Landing;

private:
    // Writes the pending group's bytes in place and sends it off to land (synced, put in
    // place, read back) on a thread of its own, once the group before it has landed: the
    // next group's new files are written meanwhile.
    void seal();
    // Waits for the group in flight and hands out its outcomes.
    void land();
    bool inFlight(const QByteArray& name) const;
    void place(std::unique_ptr<Item> item, const WritableFile& file, const FileTags& tags,
               const TagRewrite& plan, bool keepTime,
               const std::function<bool(const QString& newPath, QString* error)>& check, bool planned = true);

    std::function<void()> letEventsRun_;
    std::vector<std::unique_ptr<Item>> items_;
    qint64 copyBytes_ = 0;
    qint64 journalBytes_ = 0;
    int fileLimit_ = 0;
    QSet<QByteArray> clearedFolders_;  // where no copy of a killed writer is left
    std::unique_ptr<Landing> landing_;  // the group in flight
};
