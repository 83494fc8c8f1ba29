#include "tags/tag_writer.h"

#include "tags/file_replacement.h"
#include "tags/in_place_write.h"
#include "tags/read_only_file.h"
#include "tags/write_io.h"
#include "tags/write_journal.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <map>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The writer plans from the raw frames and the values; it never shows a frame's text.
constexpr FileReadScope kValuesOnly{false, false};

// Reads the new file back: the tag must be the one planned, the audio where it was.
bool checkNewFile(const QString& tempPath, const TagRewrite& plan, const FileTags& before, QString* error)
{
    FileTags after;
    QString readError;
    if (!readFileTags(tempPath, kValuesOnly, after, &readError)) {
        *error = readError;
        return false;
    }
    const qint64 shift = qint64(plan.id3v2.size()) - plan.keepFrom;
    // A file whose tags were removed has none.
    const bool tagAsPlanned = plan.id3v2.isEmpty()
        ? !after.tag.present
        : after.tag.present && after.tag.major == plan.major && after.tag.damage.isEmpty()
            && after.tag.frames.size() == plan.frameCount;
    const bool sound = tagAsPlanned && after.followingTags.isEmpty()
        && after.audio.found && after.audio.firstFrameOffset == before.audio.firstFrameOffset + shift
        && after.audio.frames == before.audio.frames && after.v1.present == !plan.id3v1.isEmpty();
    if (!sound)
        *error = QStringLiteral("The new file did not read back as planned; the file was left unchanged.");
    return sound;
}

// Whether the planned tag reads as what the plan meant, before it goes near the file.
bool plannedTagIsSound(const TagRewrite& plan)
{
    const Id3v2Scan scan = scanId3v2(plan.id3v2, 0, plan.keepTo - plan.keepFrom + plan.id3v1.size());
    return scan.present && scan.major == plan.major && scan.damage.isEmpty() && scan.frames.size() == plan.frameCount
        && scan.totalSize == plan.id3v2.size() && (plan.id3v1.isEmpty() || plan.id3v1.size() == 128);
}

// Where the leading ID3v2 tags end and the ID3v1 block (or the end of the file)
// begins: what a write replaces and what it keeps.
struct TagLayout {
    qint64 tagsEnd = 0;
    qint64 audioEnd = 0;
};

TagLayout tagLayoutOf(const FileTags& tags)
{
    TagLayout layout;
    layout.tagsEnd = tags.tag.present && tags.tag.offset == 0 ? tags.tagsEnd : 0;
    layout.audioEnd = tags.v1.present ? tags.fileSize - 128 : tags.fileSize;
    return layout;
}

} // namespace

namespace {

// A group's bounds: the bytes of its new files (the free space a run needs beyond the
// files themselves, for the group being copied and the one landing), the bytes of its
// crash journal, and the files it holds open. A group costs its journal's sync and one
// sync per file and per folder, none of which the next group's copying waits for.
constexpr qint64 kGroupCopyBytes = qint64(64) << 20;
constexpr qint64 kGroupJournalBytes = qint64(32) << 20;
constexpr int kGroupFiles = 1024;

int groupFileLimit()
{
    // An in-place write holds one descriptor until its group is written, a new file two
    // (three while it lands), and two groups are open at once.
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kGroupFiles;
    // The soft limit is often kept low for programs that still use select(); this one
    // does not, and may go up to what the system allows.
    const rlim_t wanted = rlim_t(kGroupFiles) * 6 + 64;
    if (limit.rlim_cur < wanted && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    return int(std::clamp<qint64>((qint64(limit.rlim_cur) - 64) / 6, 1, kGroupFiles));
}

// Runs `work` on a thread of its own while events run here, so that a long sync does not
// freeze a window.
template<typename Work>
auto whileEventsRun(Work work, const std::function<void()>& letEventsRun)
{
    if (!letEventsRun)
        return work();
    auto result = std::async(std::launch::async, std::move(work));
    while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        letEventsRun();
    return result.get();
}

} // namespace

struct WriteBatch::Item {
    Done done;
    Outcome out;
    bool failed = false;
    QByteArray name;
    std::unique_ptr<InPlaceWrite> inPlace;
    std::unique_ptr<CopyReplacement> copy;

    bool fail(const QString& reason)
    {
        failed = true;
        out.error = reason;
        return false;
    }
    // Whether its bytes wait for the group's sync.
    bool awaitsSync() const { return !failed && (copy || (inPlace && inPlace->needed())); }
    int descriptor() const { return copy ? copy->descriptor() : inPlace->descriptor(); }
    dev_t device() const { return copy ? copy->device() : inPlace->device(); }
};

WriteBatch::WriteBatch(std::function<void()> letEventsRun)
    : letEventsRun_(std::move(letEventsRun)), fileLimit_(groupFileLimit())
{
}

WriteBatch::~WriteBatch()
{
    flush();
}

void WriteBatch::add(const QString& path, const TagChanges& changes, Done done)
{
    auto item = std::make_unique<Item>();
    item->done = std::move(done);
    Item& it = *item;
    auto queue = [&] {
        items_.push_back(std::move(item));
        if (int(items_.size()) >= fileLimit_ || copyBytes_ >= kGroupCopyBytes
            || journalBytes_ >= kGroupJournalBytes)
            seal();
    };
    WritableFile file;
    FileTags tags;
    QString failure;
    if (!resolveWritableFile(path, file, &failure)) {
        it.fail(failure);
        return queue();
    }
    // The same file twice: the first write goes in before the second is planned.
    if (inFlight(file.name) || std::any_of(items_.cbegin(), items_.cend(), [&file](const auto& pending) {
            return pending->name == file.name;
        })) {
        flush();
        if (!resolveWritableFile(path, file, &failure)) {
            it.fail(failure);
            return queue();
        }
    }
    it.name = file.name;
    if (!readFileTags(file.path, kValuesOnly, tags, &failure)) {
        it.fail(failure);
        return queue();
    }
    const TagRewrite plan = planTagRewrite(tags, changes);
    if (!plan.refusal.isEmpty()) {
        it.fail(plan.refusal);
        return queue();
    }
    place(std::move(item), file, tags, plan, changes.policy.keepModificationTime,
          [&](const QString& newPath, QString* reason) { return checkNewFile(newPath, plan, tags, reason); });
}

void WriteBatch::addRestore(const QString& path, const TagBytes& old, bool keepModificationTime, Done done)
{
    auto item = std::make_unique<Item>();
    item->done = std::move(done);
    const auto failed = [&](const QString& reason) {
        item->fail(reason);
        items_.push_back(std::move(item));
    };
    if (!old.id3v1.isEmpty() && (old.id3v1.size() != 128 || !old.id3v1.startsWith("TAG")))
        return failed(QStringLiteral("The tag to put back is not a whole ID3v1 block."));
    WritableFile file;
    FileTags tags;
    QString failure;
    if (!resolveWritableFile(path, file, &failure))
        return failed(failure);
    if (inFlight(file.name) || std::any_of(items_.cbegin(), items_.cend(), [&file](const auto& pending) {
            return pending->name == file.name;
        })) {
        flush();
        if (!resolveWritableFile(path, file, &failure))
            return failed(failure);
    }
    item->name = file.name;
    if (!readFileTags(file.path, kValuesOnly, tags, &failure))
        return failed(failure);
    if (tags.fileSize != qint64(file.st.st_size))
        return failed(QStringLiteral("The file changed while it was read; it was left as it is."));
    const TagLayout now = tagLayoutOf(tags);
    if (now.audioEnd - now.tagsEnd != old.audioSize)
        return failed(QStringLiteral("The file has changed since its tag was written: the audio between its tags "
                                     "is no longer as long as it was. It was left as it is."));
    if (old.id3v2.isEmpty() && old.id3v1.isEmpty() && now.tagsEnd == 0 && !tags.v1.present) {
        items_.push_back(std::move(item));  // no tag then, none now
        return;
    }
    TagRewrite plan;
    plan.id3v2 = old.id3v2;
    plan.id3v1 = old.id3v1;
    plan.keepFrom = now.tagsEnd;
    plan.keepTo = now.audioEnd;
    place(std::move(item), file, tags, plan, keepModificationTime, [&](const QString& newPath, QString* reason) {
        ReadOnlyFile copy;
        if (!copy.open(newPath, reason))
            return false;
        const qint64 tailAt = copy.size() - old.id3v1.size();
        const bool sound = copy.size() == old.id3v2.size() + old.audioSize + old.id3v1.size()
            && copy.bytesAt(0, old.id3v2.size()) == old.id3v2 && copy.bytesAt(tailAt, old.id3v1.size()) == old.id3v1
            && !copy.failed();
        if (!sound)
            *reason = QStringLiteral("The new file did not read back as planned; the file was left unchanged.");
        return sound;
    }, false);
}

void WriteBatch::place(std::unique_ptr<Item> item, const WritableFile& file, const FileTags& tags,
                       const TagRewrite& plan, bool keepTime,
                       const std::function<bool(const QString& newPath, QString* error)>& check, bool planned)
{
    Item& it = *item;
    QString failure;
    auto queue = [&] {
        items_.push_back(std::move(item));
        if (int(items_.size()) >= fileLimit_ || copyBytes_ >= kGroupCopyBytes
            || journalBytes_ >= kGroupJournalBytes)
            seal();
    };
    // An ID3v1 block that goes takes the file's last bytes with it, which only a new file
    // can do.
    const bool dropsId3v1 = tags.v1.present && plan.id3v1.isEmpty();
    if (plan.keepFrom > 0 && plan.id3v2.size() == plan.keepFrom && plan.keepFrom <= plan.keepTo
        && plan.keepTo <= tags.fileSize && tags.fileSize == qint64(file.st.st_size) && !dropsId3v1) {
        // A tag put back is the file's own of before, read as it was.
        if (planned && !plannedTagIsSound(plan)) {
            it.fail(QStringLiteral("The new tag did not read back as planned; the file was left unchanged."));
            return queue();
        }
        if (letEventsRun_)
            letEventsRun_();
        it.inPlace = std::make_unique<InPlaceWrite>();
        if (!it.inPlace->prepare(file.name, file.st, plan.id3v2, plan.keepTo, plan.id3v1, &failure, keepTime)) {
            it.fail(failure);
            return queue();
        }
        if (it.inPlace->needed())
            journalBytes_ += 2 * (plan.id3v2.size() + plan.id3v1.size());
        // Copies a killed writer left behind go whichever way the folder's files are
        // written.
        const QByteArray folder = file.name.left(file.name.lastIndexOf('/'));
        if (!clearedFolders_.contains(folder)) {
            clearedFolders_.insert(folder);
            removeStaleWriteCopies(folder);
        }
    } else {
        // The new tag outgrows the old one's space, so the file is written anew.
        const NewContent content{plan.id3v2, plan.keepFrom, plan.keepTo, plan.id3v1};
        // Copies a killed writer left behind are looked for once per folder and batch.
        const QByteArray folder = file.name.left(file.name.lastIndexOf('/'));
        const bool clearFolder = !clearedFolders_.contains(folder);
        if (clearFolder)
            clearedFolders_.insert(folder);
        it.copy = std::make_unique<CopyReplacement>();
        if (!it.copy->prepare(file, tags.fileSize, content, check, &failure, letEventsRun_, keepTime, clearFolder)) {
            it.fail(failure);
            return queue();
        }
        copyBytes_ += content.head.size() + (content.keepTo - content.keepFrom) + content.tail.size();
    }
    it.out.notes = plan.notes;
    queue();
}

struct WriteBatch::Landing {
    std::vector<std::unique_ptr<Item>> items;
    WriteJournal journal;
    QString journalFolder;
    std::future<void> landed;
};

namespace {

// Lands a sealed group, on a thread of its own: nothing here runs events or reaches
// program-wide state.
void landGroup(std::vector<std::unique_ptr<WriteBatch::Item>>& items, WriteJournal& journal,
               const QString& journalFolder)
{
    QString failure;
    // One durability point for the group: the new files and the bytes written in place,
    // each file's own, on a few threads at once.
    std::vector<WriteBatch::Item*> waiting;
    std::vector<SyncTarget> targets;
    for (const auto& item : items) {
        if (item->awaitsSync()) {
            waiting.push_back(item.get());
            targets.push_back({item->descriptor(), item->copy != nullptr});
        }
    }
    const std::vector<int> syncErrors = syncEach(targets);
    for (size_t i = 0; i < waiting.size(); ++i) {
        WriteBatch::Item& item = *waiting[i];
        if (syncErrors[i] == 0)
            continue;
        if (item.inPlace)
            item.inPlace->failSync(syncErrors[i], &failure);
        else
            failure = systemError(syncErrors[i]);
        item.fail(failure);
    }

    // Read back in place; the new files take their old ones' places.
    std::map<QByteArray, int> folders;
    std::vector<std::pair<int, QByteArray>> replacedFiles;  // a folder and the old file's hidden name in it
    for (const auto& item : items) {
        if (item->failed || (!item->inPlace && !item->copy))
            continue;
        if (item->inPlace) {
            if (item->inPlace->needed() && !item->inPlace->finish(&failure))
                item->fail(failure);
            else
                item->out.before = item->inPlace->before();
            continue;
        }
        if (!item->copy->commit(&failure, {})) {
            item->fail(failure);
            continue;
        }
        item->out.before = item->copy->replaced();
        folders.try_emplace(item->name.left(item->name.lastIndexOf('/')), item->copy->folderDescriptor());
        const int folder = ::dup(item->copy->folderDescriptor());
        if (folder >= 0)
            replacedFiles.emplace_back(folder, item->copy->takeOldFileName());
    }
    bool damaged = false;
    for (const auto& item : items)
        damaged = damaged || (item->inPlace && item->inPlace->damaged());
    // The replaced files go before their folders are synced, so that one sync makes both
    // the new names and the removals durable: a cut of the power after this leaves no
    // copy of ours behind. A writer killed before it leaves them under our hidden names,
    // which the next write in their folder (or the next recovery) removes.
    for (const auto& [folder, name] : replacedFiles) {
        if (!name.isEmpty())
            ::unlinkat(folder, name.constData(), 0);
        ::close(folder);
    }
    for (const auto& [name, fd] : folders)
        ::fsync(fd);
    // A file whose old tag could not be put back keeps the journal for the next start.
    if (!damaged)
        journal.finish();
    // Journals kept for a later try no longer speak for the files written in place now.
    QList<FileIdentity> landed;
    for (const auto& item : items) {
        if (!item->failed && item->inPlace && item->inPlace->needed())
            landed.append(item->inPlace->identity());
    }
    if (!landed.isEmpty())
        markWritesLanded(journalFolder, landed);
}

} // namespace

void WriteBatch::flush()
{
    seal();
    land();
}

bool WriteBatch::inFlight(const QByteArray& name) const
{
    if (!landing_)
        return false;
    return std::any_of(landing_->items.cbegin(), landing_->items.cend(),
                       [&name](const auto& item) { return item->name == name; });
}

void WriteBatch::seal()
{
    if (items_.empty())
        return;
    // The group before lands first: its new files were synced while this one's were
    // written.
    land();
    auto landing = std::make_unique<Landing>();
    std::vector<std::unique_ptr<Item>>& items = landing->items;
    items.swap(items_);
    copyBytes_ = 0;
    journalBytes_ = 0;
    QString failure;

    // The crash journal of every in-place write, made durable once, before the first
    // byte of any of them goes in.
    QList<JournalEntry> entries;
    for (const auto& item : items) {
        if (item->awaitsSync() && item->inPlace)
            entries.append(item->inPlace->journalEntry());
    }
    WriteJournal& journal = landing->journal;
    landing->journalFolder = writeJournalFolder();
    // Made durable on a thread of its own, as the syncs below are.
    const QString& journalFolder = landing->journalFolder;
    const auto journaled = [&] { return entries.isEmpty() || journal.begin(journalFolder, entries, &failure); };
    if (!whileEventsRun(journaled, letEventsRun_)) {
        for (const auto& item : items) {
            if (item->awaitsSync() && item->inPlace)
                item->fail(QStringLiteral("%1. The file was left as it is.").arg(failure));
        }
    }
    int sinceEvents = 0;
    for (const auto& item : items) {
        if (item->awaitsSync() && item->inPlace) {
            if (item->inPlace->write(&failure))
                startWriteback(item->inPlace->descriptor());
            else
                item->fail(failure);
        }
        if (letEventsRun_ && ++sinceEvents % 32 == 0)
            letEventsRun_();
    }
    Landing* l = landing.get();
    l->landed = std::async(std::launch::async, [l] { landGroup(l->items, l->journal, l->journalFolder); });
    landing_ = std::move(landing);
}

void WriteBatch::land()
{
    if (!landing_)
        return;
    std::unique_ptr<Landing> landing = std::move(landing_);
    if (letEventsRun_) {
        while (landing->landed.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            letEventsRun_();
    }
    landing->landed.get();

    std::vector<std::pair<Done, Outcome>> outcomes;
    for (auto& item : landing->items) {
        item->out.written = !item->failed;
        if (item->failed)
            item->out.notes.clear();
        outcomes.emplace_back(std::move(item->done), std::move(item->out));
    }
    landing.reset();
    for (const auto& [done, out] : outcomes) {
        if (done)
            done(out);
    }
}

bool writeTagChanges(const QString& path, const TagChanges& changes, QString* error,
                     QStringList* notes, const std::function<void()>& letEventsRun, TagBytes* before)
{
    WriteBatch::Outcome out;
    {
        WriteBatch batch(letEventsRun);
        batch.add(path, changes, [&out](const WriteBatch::Outcome& o) { out = o; });
        batch.flush();
    }
    if (!out.written) {
        if (error)
            *error = out.error;
        return false;
    }
    if (notes)
        *notes = out.notes;
    if (before)
        *before = out.before;
    return true;
}

bool restoreTagBytes(const QString& path, const TagBytes& old, QString* error,
                     const std::function<void()>& letEventsRun, bool keepModificationTime)
{
    WriteBatch::Outcome out;
    {
        WriteBatch batch(letEventsRun);
        batch.addRestore(path, old, keepModificationTime, [&out](const WriteBatch::Outcome& o) { out = o; });
        batch.flush();
    }
    if (!out.written && error)
        *error = out.error;
    return out.written;
}
