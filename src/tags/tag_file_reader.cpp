#include "tags/tag_file_reader.h"

#include "tags/bounded_frame_factory.h"
#include "tags/id3_text.h"
#include "tags/read_only_file.h"

#include <taglib/id3v1tag.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <algorithm>
#include <memory>

namespace {

QString fixedField(const QByteArray& block, int from, int size)
{
    QByteArray field = block.mid(from, size);
    const qsizetype zero = field.indexOf('\0');
    if (zero >= 0)
        field.truncate(zero);
    // Only blanks pad a field: a last byte A0 is a Latin-1 character of its text.
    qsizetype first = 0;
    qsizetype end = field.size();
    while (first < end && field.at(first) == ' ')
        ++first;
    while (end > first && field.at(end - 1) == ' ')
        --end;
    return QString::fromLatin1(field.mid(first, end - first));
}

QString frameText(const Id3v2RawFrame& frame, int major, const TagLib::ID3v2::Frame* parsed)
{
    const QByteArray& id = frame.id23.isEmpty() ? frame.id : frame.id23;
    const QByteArray content = frame.content(major);
    const bool readable = !frame.compressed(major) && !frame.encrypted(major);
    if (readable && id.startsWith('T') && id != "TXXX")
        return id3text::textFrameValues(content).join(u'/');
    if (readable && (id == "COMM" || id == "USLT")) {
        id3text::Comment comment;
        return id3text::parseComment(content, comment) ? comment.text : QString();
    }
    if (readable && id.startsWith('W') && id != "WXXX")
        return QString::fromLatin1(content).section(QChar(0), 0, 0);
    if (parsed)
        return QString::fromStdWString(parsed->toString().toWString());
    if (readable && (id == "TXXX" || id == "WXXX") && !content.isEmpty()) {
        const int encoding = uchar(content.at(0));
        const QStringList parts = id3text::splitStrings(content.mid(1), encoding, 2);
        return QStringLiteral("[%1] %2").arg(parts.value(0), parts.value(1));
    }
    return {};
}

void listFrames(const Id3v2Scan& scan, const TagLib::ID3v2::Tag* parsed, QList<ListedFrame>& out,
                QStringList& notes)
{
    // TagLib walks the same frames in the same order and stops at the first one it
    // cannot take; when it took them all, its parsed frames stand for ours one to one.
    const bool aligned = parsed && parsed->frameList().size() == unsigned(scan.frames.size());
    auto it = aligned ? parsed->frameList().begin() : TagLib::ID3v2::FrameList::ConstIterator();
    BoundedFrameFactory::InflateBudget budget;
    bool leftPacked = false;
    for (const Id3v2RawFrame& frame : scan.frames) {
        if (out.size() >= kMaxId3v2Frames)
            break;
        const TagLib::ID3v2::Frame* match = aligned ? *it : nullptr;
        if (frame.compressed(scan.major) && !frame.encrypted(scan.major)
            && !budget.take(unsigned(frame.storedSize))) {
            match = nullptr; // parsed without inflating: its content means nothing
            leftPacked = true;
        }
        out.append({frame.id23.isEmpty() ? frame.id : frame.id23, frameText(frame, scan.major, match)});
        if (aligned)
            ++it;
    }
    if (leftPacked)
        notes << QStringLiteral("Compressed frames beyond %1 KiB of packed data were not unpacked.")
                     .arg(BoundedFrameFactory::kInflateBudget / 1024);
}

// TagLib also finds a tag that junk pushed away from the start of the file; ours is
// the one with the same size. Only the headers are compared, so a file full of "ID3"
// costs one pass.
qint64 locateTag(ReadOnlyFile& file, const TagLib::ID3v2::Tag* parsed, qint64 searchEnd)
{
    if (!parsed)
        return -1;
    const qint64 wanted = parsed->header()->completeTagSize();
    const QByteArray area = file.bytesAt(0, std::min<qint64>(searchEnd, 1024 * 1024) + 10);
    for (qsizetype at = area.indexOf("ID3"); at >= 0 && at + 10 <= area.size(); at = area.indexOf("ID3", at + 1)) {
        if (id3v2TagSize(area.constData() + at) != wanted)
            continue;
        const Id3v2Scan probe = scanId3v2(file, at);
        if (probe.present && probe.totalSize == wanted)
            return at;
    }
    return -1;
}

bool holdsCompressedFrame(const Id3v2Scan& scan)
{
    return std::any_of(scan.frames.cbegin(), scan.frames.cend(), [&scan](const Id3v2RawFrame& frame) {
        return frame.compressed(scan.major) && !frame.encrypted(scan.major);
    });
}

} // namespace

Id3v1Values parseId3v1(const QByteArray& block)
{
    Id3v1Values v;
    if (block.size() != 128 || !block.startsWith("TAG"))
        return v;
    v.present = true;
    v.block = block;
    v.title = fixedField(block, 3, 30);
    v.artist = fixedField(block, 33, 30);
    v.album = fixedField(block, 63, 30);
    v.year = fixedField(block, 93, 4);
    if (block.at(125) == 0 && block.at(126) != 0) {
        v.comment = fixedField(block, 97, 28);
        v.track = uchar(block.at(126));
    } else {
        v.comment = fixedField(block, 97, 30);
    }
    v.genreNumber = uchar(block.at(127));
    return v;
}

bool readFileTags(const QString& path, const FileReadScope& scope, FileTags& out, QString* error)
{
    out = FileTags{};
    ReadOnlyFile file;
    if (!file.open(path, error))
        return false;
    out.fileSize = file.size();

    out.tag = scanId3v2(file, 0);
    // TagLib parses the tag again to describe the frames that are not plain text, to
    // inflate compressed frames and to find a tag that junk pushed away from the start.
    // A tag past the frame limit is listed from the raw walk alone: TagLib would hold
    // another copy of all of it.
    const bool needTagLib = scope.describeFrames || !out.tag.present || holdsCompressedFrame(out.tag);
    ReadOnlyStream stream(file);
    BoundedFrameFactory factory;
    std::unique_ptr<TagLib::MPEG::File> parsedFile;
    if (needTagLib && !out.tag.frameLimitReached)
        parsedFile = std::make_unique<TagLib::MPEG::File>(&stream, &factory, false);
    const TagLib::ID3v2::Tag* parsed = parsedFile && parsedFile->hasID3v2Tag() ? parsedFile->ID3v2Tag() : nullptr;
    if (!out.tag.present && parsed) {
        const qint64 at = locateTag(file, parsed, file.size());
        if (at > 0)
            out.tag = scanId3v2(file, at);
    }
    qint64 position = out.tag.present ? out.tag.offset + out.tag.totalSize : 0;
    if (out.tag.present) {
        listFrames(out.tag, parsed, out.frames, out.notes);
        for (int guard = 0; guard < 64; ++guard) {
            Id3v2Scan next = scanId3v2(file, position);
            if (!next.present)
                break;
            position += next.totalSize;
            listFrames(next, nullptr, out.frames, out.notes);
            out.followingTags.append(next);
        }
    }
    out.tagsEnd = position;
    bool limited = out.tag.frameLimitReached || out.frames.size() >= kMaxId3v2Frames;
    for (const Id3v2Scan& next : out.followingTags)
        limited = limited || next.frameLimitReached;
    if (limited)
        out.notes << QStringLiteral("Only the first %1 frames of the ID3v2 tags were read.").arg(kMaxId3v2Frames);

    if (file.size() >= 128)
        out.v1 = parseId3v1(file.bytesAt(file.size() - 128, 128));
    out.audio = probeMpegAudio(file, position, scope.measureLength);

    if (file.failed()) {
        if (error)
            *error = file.failure();
        return false;
    }
    return true;
}
