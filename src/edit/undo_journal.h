#pragma once

#include "edit/edit_plan.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct TagBytes;
class QFile;
class QIODevice;

// What the last run changed, step by step, so that Undo can take it back last step
// first: each tag write with the bytes of the tag it replaced, each rename with the name
// it replaced. Files a run left unchanged have no step. The old tags' bytes wait in a
// file of the cache folder (a run over many files with pictures would hold too much in
// memory), removed with the journal.
class UndoJournal {
public:
    struct Step {
        // Copy: a copy the run made (undone by sending it to the trash while it is as made);
        // Trash: a file the run sent to the trash (undone by bringing it back).
        enum class Kind { TagWrite, Rename, Copy, Trash };
        Kind kind = Kind::TagWrite;
        FileRef file;          // the file as the step left it: its path then, its identity
                               // and its change time
        QString fromPath;      // a rename: the name before
        QString trashedPath;   // a rename that replaced a file: where that file was, which
                               // went to the trash
        qint64 sizeAfter = 0;  // a tag write: the file's size and modification time after it,
        qint64 mtimeAfterNs = 0;  // so that a later change by anyone else is noticed
        QList<FieldChange> changes;  // a tag write: the fields it changed
        qint64 bytesAt = -1;   // a tag write: where the old tag's bytes are kept
        qint64 id3v2Size = 0;  // … as the ID3v2 tag, then the ID3v1 block
        qint64 id3v1Size = 0;
        qint64 audioSize = 0;  // the audio between them, which the write kept
        FileRef found;         // the file as the run found it, where known: an Undo of this
                               // run that brings it back so lets an older run's Undo follow
    };

    // Past this many bytes of old tags a run keeps only its names: the files it renamed,
    // moved, copied or sent to the trash can still be taken back, its tags cannot.
    static constexpr qint64 kTagBytesLimit = qint64(256) * 1024 * 1024;

    explicit UndoJournal(qint64 tagBytesLimit = kTagBytesLimit);
    ~UndoJournal();
    // A journal kept in the history: its steps, and the old tags' bytes in `bytesFile`
    // (none for a run that kept only its names).
    static std::unique_ptr<UndoJournal> reopened(QList<Step> steps, const QString& bytesFile, bool namesOnly);
    UndoJournal(const UndoJournal&) = delete;
    UndoJournal& operator=(const UndoJournal&) = delete;

    bool isEmpty() const { return steps_.isEmpty(); }
    // The files whose tags the steps wrote, as the steps left them (names included).
    QStringList writtenPaths() const;
    const QList<Step>& steps() const { return steps_; }
    void clear();

    // A tag write of `file` (its path) that replaced the tag bytes `before`.
    void recordTagWrite(const QString& path, const TagBytes& before, const QList<FieldChange>& changes,
                        const FileRef& found = {});
    // A rename of the file now at `to` from `from`; `trashed` when it replaced a file
    // that went to the trash (the file's path before).
    void recordRename(const QString& from, const QString& to, const QString& trashed = {}, const FileRef& found = {});
    // A copy made at `copy`.
    void recordCopy(const QString& copy);
    // The file `before` (as it was just before) went to the trash.
    void recordTrash(const FileRef& before);
    // The run's old tags passed the limit: only its names are kept.
    bool namesOnly() const { return namesOnly_; }
    // The old tags' bytes as one block, for the history to keep; false when they
    // cannot be read back.
    bool copyTagBytesTo(QIODevice& to) const;
    qint64 tagBytesSize() const { return storeSize_; }
    // Only the first `count` steps stay (those an Undo that was halted did not reach).
    void keepFirst(qsizetype count);

    // The old tag bytes of a tag-write step; nothing when they cannot be read back.
    std::optional<TagBytes> tagBytesOf(const Step& step) const;

private:
    qint64 keep(const QByteArray& bytes);
    QByteArray bytesAt(qint64 at, qint64 size) const;

    QList<Step> steps_;
    std::unique_ptr<QFile> store_;  // the old tags' bytes
    QByteArray inMemory_;            // used when no file can be made in the cache folder
    bool storeFailed_ = false;
    qint64 storeSize_ = 0;
    qint64 limit_ = kTagBytesLimit;
    bool namesOnly_ = false;
};

// Whether the file of `step` is still as the step left it: same identity, size,
// modification and change time (`ctimeNs` when Undo itself changed it since).
bool stepStillAsLeft(const UndoJournal::Step& step, qint64 ctimeNs);
