/*
 * Turns raw ID3v2 picture frames into Picture values and maps picture types to names and back.
 * Both file readers, one going through the general tag reader and one scanning the leading tag,
 * hand their frames to pictureOfFrame, which gets the plain bytes from plainContent and then walks
 * them field by field. A frame that fails at either stage gives nullopt and is passed over, so one
 * bad frame does not hide the others.
 */
#include "tags/picture.h"

#include "tags/id3_text.h"
#include "tags/read_only_file.h"
#include "tags/tag_file_reader.h"

#include <array>

#include <zlib.h>

namespace {

// A picture larger than this is not unpacked from a compressed frame: a few bytes of
// deflate can claim to unpack to gigabytes.
constexpr qsizetype kMaxInflatedPicture = 64 * 1024 * 1024;

// The index is the picture type, so the order is fixed: entry 3 is "front". With too few names the
// array would still compile and end in null pointers.
constexpr std::array<const char*, kLastPictureType + 1> kTypeNames = {
    "other", "icon", "other-icon", "front", "back", "leaflet", "media", "lead-artist", "artist",
    "conductor", "band", "composer", "lyricist", "location", "recording", "performance", "video",
    "fish", "illustration", "band-logo", "publisher-logo"};

// The frame's content with compression undone; nothing for an encrypted frame or one
// that does not unpack within the bound.
std::optional<QByteArray> plainContent(const Id3v2RawFrame& frame, int major)
{
    if (frame.encrypted(major))
        return std::nullopt;
    if (!frame.compressed(major))
        return frame.content(major);
    // ID3v2.3 puts the unpacked size first; ID3v2.4 has a group byte, then the size.
    qsizetype at = 0;
    // Finds where the deflate data starts; the stored size is skipped, not used. A grouped ID3v2.3
    // frame gives 4 + 1 = 5, an ID3v2.4 frame with a length but no group gives 4.
    if (major == 3)
        at = 4;
    else {
        if (frame.grouped(major))
            ++at;
        if (frame.hasDataLength(major))
            at += 4;
    }
    if (major == 3 && frame.grouped(major))
        ++at;
    if (at > frame.data.size())
        return std::nullopt;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(frame.data.constData() + at));
    z.avail_in = uInt(frame.data.size() - at);
    int status = Z_OK;
    while (status == Z_OK) {
        const qsizetype have = out.size();
        if (have >= kMaxInflatedPicture)
            break;
        // Room grows from 64 KiB by doubling up to the bound. The resize after inflate cuts off
        // the unused part, so out.size() is the number of bytes unpacked so far.
        out.resize(std::min<qsizetype>(kMaxInflatedPicture, std::max<qsizetype>(64 * 1024, have * 2)));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + have);
        z.avail_out = uInt(out.size() - have);
        status = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - qsizetype(z.avail_out));
        // With input left, this status only means that the output was full, so the loop goes on
        // with more room. With no input left the stream is cut short and the loop ends.
        if (status == Z_BUF_ERROR && z.avail_in > 0)
            status = Z_OK;
    }
    inflateEnd(&z);
    // Hitting the bound, truncated input and damaged data all end here without Z_STREAM_END, so a
    // partial picture is not returned.
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// Where the text that starts at `from` ends in `encoding`: the index of its terminator,
// -1 when there is none.
qsizetype terminatorAt(const QByteArray& bytes, qsizetype from, int encoding)
{
    if (encoding == 1 || encoding == 2) {
        // Steps by whole UTF-16 units: in 41 00 00 00 the terminator is at index 2, while a
        // bytewise search would stop at 1.
        for (qsizetype i = from; i + 1 < bytes.size(); i += 2) {
            if (bytes.at(i) == 0 && bytes.at(i + 1) == 0)
                return i;
        }
        return -1;
    }
    return bytes.indexOf('\0', from);
}

} // namespace

QString pictureMimeOf(const QByteArray& data)
{
    if (data.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (data.startsWith(QByteArray("\x89PNG\r\n\x1A\n", 8)))
        return QStringLiteral("image/png");
    return {};
}

std::optional<Picture> pictureOfFrame(const Id3v2RawFrame& frame, int major)
{
    if (frame.id23 != "APIC")
        return std::nullopt;
    const std::optional<QByteArray> content = plainContent(frame, major);
    if (!content || content->size() < 2)
        return std::nullopt;
    const QByteArray& c = *content;
    const int encoding = uchar(c.at(0));
    if (encoding > 3)
        return std::nullopt;
    Picture p;
    qsizetype at = 1;
    if (major == 2) {
        // Six bytes are the least that fit: encoding, three format letters, type and a one-byte
        // terminator.
        if (c.size() < 6)
            return std::nullopt;
        const QByteArray format = c.mid(1, 3).toLower();
        p.mime = format == "jpg" ? QStringLiteral("image/jpeg") : QStringLiteral("image/") + QString::fromLatin1(format);
        at = 4;
    } else {
        const qsizetype end = c.indexOf('\0', 1);
        if (end < 0)
            return std::nullopt;
        p.mime = QString::fromLatin1(c.mid(1, end - 1));
        at = end + 1;
    }
    if (at >= c.size())
        return std::nullopt;
    // The type byte is kept as it stands, so it can exceed kLastPictureType; pictureTypeName()
    // then gives "". For encoding 0 and "image/png" the MIME ends at index 10, the type is at 11
    // and the description starts at 12.
    p.type = uchar(c.at(at++));
    const qsizetype end = terminatorAt(c, at, encoding);
    if (end < 0)
        return std::nullopt;
    p.description = id3text::decode(c.constData() + at, end - at, encoding);
    p.data = c.mid(end + id3text::terminator(encoding).size());
    return p;
}

QList<Picture> readPictures(const QString& path, QString* error)
{
    FileTags tags;
    if (!readFileTags(path, FileReadScope{false, false}, tags, error))
        return {};
    QList<Picture> pictures;
    for (const Id3v2RawFrame& f : std::as_const(tags.tag.frames)) {
        if (std::optional<Picture> p = pictureOfFrame(f, tags.tag.major))
            pictures.append(std::move(*p));
    }
    return pictures;
}

std::optional<Picture> frontCover(const QString& path)
{
    ReadOnlyFile file;
    if (!file.open(path))
        return std::nullopt;
    const Id3v2Scan tag = scanId3v2(file, 0);
    if (!tag.present || file.failed())
        return std::nullopt;
    std::optional<Picture> other;
    for (const Id3v2RawFrame& f : tag.frames) {
        if (f.id23 != "APIC")
            continue;
        std::optional<Picture> p = pictureOfFrame(f, tag.major);
        // A type 3 picture wins even when a type 0 one came earlier, so the search runs on after
        // storing a fallback.
        if (p && p->type == 3)
            return p;
        if (p && p->type == 0 && !other)
            other = std::move(p);
    }
    return other;
}

QString pictureTypeName(int type)
{
    return type >= 0 && type <= kLastPictureType ? QString::fromLatin1(kTypeNames[size_t(type)]) : QString();
}

int pictureTypeOf(const QString& name)
{
    const QString n = name.trimmed().toLower();
    for (int t = 0; t <= kLastPictureType; ++t) {
        if (n == QLatin1String(kTypeNames[size_t(t)]))
            return t;
    }
    bool ok = false;
    const int number = n.toInt(&ok);
    // ok has to be tested because toInt() gives 0 for text that is no number, and 0 is a valid
    // type. "21" gives -1.
    return ok && number >= 0 && number <= kLastPictureType ? number : -1;
}
