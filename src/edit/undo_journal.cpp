/*
 * Records what a run does to its files and hands it back for Undo. Each record method is called
 * after its change and appends a step stamped with the file's state as it then is. Old tag bytes
 * lie end to end in one store, a temporary file or, failing that, memory, and a step holds only
 * its offset and sizes. When they outgrow the limit, the store is dropped and the journal goes on
 * with names alone. tagBytesOf reads a step's bytes back, and stepStillAsLeft tells whether the
 * file was touched since.
 */
#include "edit/undo_journal.h"

#include "common/program_files.h"

#include "platform/native_path.h"
#include "tags/tag_writer.h"

#include <QDir>
#include <QTemporaryFile>

#include <sys/stat.h>

namespace {

// The file as a step leaves it: identity, size and modification time.
bool statNow(const QString& path, UndoJournal::Step& step)
{
    struct stat st {};
    // On failure the step keeps its default size, times and identity; the callers set the path
    // themselves afterwards, so it is known even then.
    if (::stat(nativePath(path).constData(), &st) != 0)
        return false;
    step.sizeAfter = qint64(st.st_size);
    // Whole nanoseconds in 64 bits: 5 s and 20 ns become 5000000020. Seconds are widened before
    // the multiplication.
    step.mtimeAfterNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    step.file = FileRef{path, quint64(st.st_dev), quint64(st.st_ino), step.sizeAfter, step.mtimeAfterNs,
                        qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    return true;
}

} // namespace

UndoJournal::UndoJournal(qint64 tagBytesLimit) : limit_(tagBytesLimit) {}
UndoJournal::~UndoJournal() = default;

std::unique_ptr<UndoJournal> UndoJournal::reopened(QList<Step> steps, const QString& bytesFile, bool namesOnly)
{
    auto journal = std::make_unique<UndoJournal>();
    journal->steps_ = std::move(steps);
    journal->namesOnly_ = namesOnly;
    if (!namesOnly && !bytesFile.isEmpty()) {
        auto file = std::make_unique<QFile>(bytesFile);
        // If the file cannot be opened, the steps still load, but tagBytesOf gives nothing for a
        // step whose old tag had bytes.
        if (file->open(QIODevice::ReadOnly)) {
            journal->storeSize_ = file->size();
            // A plain QFile is only closed with the journal, so the history's file stays; the
            // QTemporaryFile made in keep is deleted with it.
            journal->store_ = std::move(file);
        }
    }
    // Nothing more is recorded into a journal read back.
    journal->storeFailed_ = true;
    return journal;
}

bool UndoJournal::copyTagBytesTo(QIODevice& to) const
{
    if (!store_)
        return to.write(inMemory_) == inMemory_.size();
    store_->flush();
    if (!store_->seek(0))
        return false;
    qint64 left = storeSize_;
    while (left > 0) {
        // Blocks of at most 1 MiB keep a large store out of memory: 2.5 MiB goes in three reads.
        // An empty block while bytes are still due means the read failed.
        const QByteArray block = store_->read(qMin<qint64>(left, 1 << 20));
        if (block.isEmpty() || to.write(block) != block.size())
            return false;
        left -= block.size();
    }
    return true;
}

bool stepStillAsLeft(const UndoJournal::Step& step, qint64 ctimeNs)
{
    struct stat st {};
    if (::stat(nativePath(step.file.path).constData(), &st) != 0)
        return false;
    // An inode number is unique only within its device, so both are compared. Another file put at
    // the same path fails here.
    if (quint64(st.st_dev) != step.file.device || quint64(st.st_ino) != step.file.inode)
        return false;
    // The change time also catches an edit after which the old modification time was set back.
    return qint64(st.st_size) == step.sizeAfter
        && qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == step.mtimeAfterNs
        && qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec == ctimeNs;
}

QStringList UndoJournal::writtenPaths() const
{
    QStringList paths;
    for (const Step& step : steps_)
        if (step.kind == Step::Kind::TagWrite)
            paths.append(step.file.path);
    return paths;
}

void UndoJournal::clear()
{
    steps_.clear();
    store_.reset();
    inMemory_.clear();
    storeFailed_ = false;
    storeSize_ = 0;
}

// Stores `bytes` at the end and returns their offset, which holds for the file and for memory
// alike.
qint64 UndoJournal::keep(const QByteArray& bytes)
{
    if (!store_ && !storeFailed_) {
        // The program's one cache folder (~/.cache/Vardel), where its other temporary files lie.
        const QString folder = temporaryFilesFolder();
        auto file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("undo-XXXXXX")));
        if (QDir().mkpath(folder) && file->open())
            store_ = std::move(file);
        else
            storeFailed_ = true;
    }
    const qint64 at = storeSize_;
    // The size grows only after a full write, so remains of a failed one lie past the end and are
    // not counted.
    if (store_ && store_->seek(at) && store_->write(bytes) == bytes.size()) {
        storeSize_ += bytes.size();
        return at;
    }
    if (store_ && !storeFailed_) {
        // The cache folder filled up: what was kept there moves into memory.
        store_->flush();
        store_->seek(0);
        // The layout stays the same, so offsets already given out still fit: with 300 bytes moved,
        // the new ones go in at 300, the value of `at`.
        inMemory_ = store_->read(storeSize_);
        store_.reset();
        // Keeps later calls in memory; a new file would lack the earlier bytes.
        storeFailed_ = true;
    }
    inMemory_.append(bytes);
    storeSize_ = inMemory_.size();
    return at;
}

QByteArray UndoJournal::bytesAt(qint64 at, qint64 size) const
{
    if (!store_)
        return inMemory_.mid(at, size);
    store_->flush();
    if (!store_->seek(at))
        return {};
    return store_->read(size);
}

void UndoJournal::recordTagWrite(const QString& path, const TagBytes& before, const QList<FieldChange>& changes,
                                 const FileRef& found)
{
    Step step;
    step.found = found;
    step.kind = Step::Kind::TagWrite;
    statNow(path, step);
    step.file.path = path;
    step.changes = changes;
    // A total exactly at the limit is still kept: with a limit of 100 and 90 stored, a tag of 10
    // fits and one of 11 does not.
    if (!namesOnly_ && storeSize_ + before.id3v2.size() + before.id3v1.size() > limit_) {
        // Past the limit no old tag is kept, not even those kept so far: a run is taken
        // back whole or by its names alone.
        namesOnly_ = true;
        store_.reset();
        inMemory_.clear();
        storeFailed_ = true;
        storeSize_ = 0;
        // The old offsets point into a store that is gone; -1 makes tagBytesOf return nothing for
        // them.
        for (Step& s : steps_)
            s.bytesAt = -1;
    }
    if (!namesOnly_)
        step.bytesAt = keep(before.id3v2 + before.id3v1);
    step.id3v2Size = before.id3v2.size();
    step.id3v1Size = before.id3v1.size();
    step.audioSize = before.audioSize;
    steps_.append(step);
}

void UndoJournal::recordRename(const QString& from, const QString& to, const QString& trashed, const FileRef& found)
{
    Step step;
    step.found = found;
    step.kind = Step::Kind::Rename;
    statNow(to, step);
    step.file.path = to;
    step.fromPath = from;
    step.trashedPath = trashed;
    steps_.append(step);
}

void UndoJournal::recordCopy(const QString& copy)
{
    Step step;
    step.kind = Step::Kind::Copy;
    statNow(copy, step);
    step.file.path = copy;
    steps_.append(step);
}

void UndoJournal::recordTrash(const FileRef& before)
{
    Step step;
    step.kind = Step::Kind::Trash;
    // The file has left its path and cannot be looked up there, so its state before stands in for
    // the state after.
    step.file = before;
    step.found = before;
    step.sizeAfter = before.size;
    step.mtimeAfterNs = before.mtimeNs;
    steps_.append(step);
}

void UndoJournal::keepFirst(qsizetype count)
{
    // Stored tag bytes are not cut, so the offsets of the remaining steps stay right.
    if (count < steps_.size())
        steps_.resize(count);
}

std::optional<TagBytes> UndoJournal::tagBytesOf(const Step& step) const
{
    if (step.kind != Step::Kind::TagWrite || step.bytesAt < 0)
        return std::nullopt;
    const QByteArray bytes = bytesAt(step.bytesAt, step.id3v2Size + step.id3v1Size);
    // A short read gives no tag at all rather than a truncated one that Undo would write.
    if (bytes.size() != step.id3v2Size + step.id3v1Size)
        return std::nullopt;
    TagBytes t;
    t.id3v2 = bytes.left(step.id3v2Size);
    t.id3v1 = bytes.mid(step.id3v2Size);
    t.audioSize = step.audioSize;
    return t;
}
