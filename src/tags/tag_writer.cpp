#include "tags/tag_writer.h"

#include "tags/file_replacement.h"
#include "tags/in_place_write.h"
#include "tags/read_only_file.h"
#include "tags/write_io.h"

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
    const bool sound = after.tag.present && after.tag.major == plan.major && after.tag.damage.isEmpty()
        && after.tag.frames.size() == plan.frameCount && after.followingTags.isEmpty()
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

// The file at `path` as a write finds it: the file itself, one the user may write, and
// its tags.
bool readWritableFile(const QString& path, WritableFile& file, FileTags& tags, QString* error)
{
    return resolveWritableFile(path, file, error) && readFileTags(file.path, kValuesOnly, tags, error);
}

} // namespace

bool writeTagChanges(const QString& path, const TagChanges& changes, QString* error,
                     QStringList* notes, const std::function<void()>& letEventsRun, TagBytes* before)
{
    QString failure;
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    WritableFile file;
    FileTags tags;
    if (!readWritableFile(path, file, tags, &failure))
        return fail(failure);
    const TagRewrite plan = planTagRewrite(tags, changes);
    if (!plan.refusal.isEmpty())
        return fail(plan.refusal);

    const bool keepTime = changes.policy.keepModificationTime;
    // An ID3v1 block that goes takes the file's last bytes with it, which only a new file
    // can do.
    const bool dropsId3v1 = tags.v1.present && plan.id3v1.isEmpty();
    if (plan.keepFrom > 0 && plan.id3v2.size() == plan.keepFrom && plan.keepFrom <= plan.keepTo
        && plan.keepTo <= tags.fileSize && tags.fileSize == qint64(file.st.st_size) && !dropsId3v1) {
        if (!plannedTagIsSound(plan))
            return fail(QStringLiteral("The new tag did not read back as planned; the file was left unchanged."));
        if (!writeInPlace(file.name, file.st, plan.id3v2, plan.keepTo, plan.id3v1, before, &failure, letEventsRun,
                          keepTime))
            return fail(failure);
    } else {
        // The new tag outgrows the old one's space, so the file is written anew.
        const NewContent content{plan.id3v2, plan.keepFrom, plan.keepTo, plan.id3v1};
        const auto check = [&](const QString& newPath, QString* reason) {
            return checkNewFile(newPath, plan, tags, reason);
        };
        if (!replaceThroughCopy(file, tags.fileSize, content, check, before, &failure, letEventsRun, keepTime))
            return fail(failure);
    }
    if (notes)
        *notes = plan.notes;
    return true;
}

bool restoreTagBytes(const QString& path, const TagBytes& old, QString* error,
                     const std::function<void()>& letEventsRun, bool keepModificationTime)
{
    QString failure;
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!old.id3v1.isEmpty() && (old.id3v1.size() != 128 || !old.id3v1.startsWith("TAG")))
        return fail(QStringLiteral("The tag to put back is not a whole ID3v1 block."));
    WritableFile file;
    FileTags tags;
    if (!readWritableFile(path, file, tags, &failure))
        return fail(failure);
    if (tags.fileSize != qint64(file.st.st_size))
        return fail(QStringLiteral("The file changed while it was read; it was left as it is."));
    const TagLayout now = tagLayoutOf(tags);
    if (now.audioEnd - now.tagsEnd != old.audioSize)
        return fail(QStringLiteral("The file has changed since its tag was written: the audio between its tags "
                                   "is no longer as long as it was. It was left as it is."));
    if (old.id3v2.size() == now.tagsEnd && !(old.id3v1.isEmpty() && tags.v1.present)) {
        if (old.id3v2.isEmpty() && old.id3v1.isEmpty())
            return true; // no tag then, none now
        if (!writeInPlace(file.name, file.st, old.id3v2, now.audioEnd, old.id3v1, nullptr, &failure, letEventsRun,
                          keepModificationTime))
            return fail(failure);
        return true;
    }
    const NewContent content{old.id3v2, now.tagsEnd, now.audioEnd, old.id3v1};
    const qint64 size = tags.fileSize;
    const auto check = [&](const QString& newPath, QString* reason) {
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
    };
    return replaceThroughCopy(file, size, content, check, nullptr, &failure, letEventsRun, keepModificationTime)
        || fail(failure);
}
