#include "tags/tag_writer.h"

#include "tags/genre_table.h"
#include "tags/id3_text.h"
#include "tags/read_only_file.h"
#include "tags/tag_component.h"
#include "tags/tag_values.h"

#include "platform/native_path.h"

#include <QRegularExpression>

#include <taglib/attachedpictureframe.h>
#include <taglib/generalencapsulatedobjectframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/synchronizedlyricsframe.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The writer plans from the raw frames and the values; it never shows a frame's text.
constexpr FileReadScope kValuesOnly{false, false};

// A frame of the new ID3v2.3 tag.
struct Frame23 {
    QByteArray id;
    quint16 flags = 0;
    QByteArray data;
};

QByteArray bigEndian32(quint32 v)
{
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

QByteArray syncSafe32(quint32 v)
{
    QByteArray b(4, '\0');
    b[0] = char((v >> 21) & 0x7F);
    b[1] = char((v >> 14) & 0x7F);
    b[2] = char((v >> 7) & 0x7F);
    b[3] = char(v & 0x7F);
    return b;
}

QByteArray textData(const QStringList& values)
{
    QString all = values.join(QChar(0));
    const int encoding = id3text::encodingFor(all);
    QByteArray data(1, char(encoding));
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            data += id3text::terminator(encoding);
        data += id3text::encode(values.at(i), encoding);
    }
    return data;
}

QByteArray commentData(const QByteArray& language, const QString& description, const QString& text)
{
    const int encoding = id3text::encodingFor(description + text);
    return QByteArray(1, char(encoding)) + (language + "eng").left(3)
        + id3text::encode(description, encoding) + id3text::terminator(encoding)
        + id3text::encode(text, encoding);
}

// What a put value means: nothing (remove the field) or a text to store.
std::optional<QString> storedText(const QString& value)
{
    if (value.isEmpty() || value == QString(EmptyFieldMarker))
        return std::nullopt;
    return value;
}

std::optional<QString> storedGenre(const QString& value)
{
    if (value == QLatin1String(NoGenreEntry))
        return std::nullopt;
    return storedText(value);
}

// A genre name as TCON text; text that would read as a numeric reference is escaped.
QString tconText(const QString& genre)
{
    static const QRegularExpression reference(QStringLiteral("^\\((\\d+|RX|CR)\\)"));
    return reference.match(genre).hasMatch() ? QStringLiteral("(") + genre : genre;
}

bool hasEncodingByte(const QByteArray& id)
{
    static const QList<QByteArray> ids{"WXXX", "COMM", "USLT", "SYLT", "APIC", "GEOB",
                                       "USER", "OWNE", "COMR", "IPLS"};
    return (id.startsWith('T')) || ids.contains(id);
}

class Planner {
public:
    Planner(const FileTags& tags, const TagChanges& changes) : tags_(tags), changes_(changes) {}

    TagRewrite run();

private:
    bool refuse(const QString& reason)
    {
        if (refusal_.isEmpty())
            refusal_ = reason;
        return false;
    }
    bool convertFrame(const Id3v2RawFrame& frame, QList<Frame23>& out);
    bool convertV24(const Id3v2RawFrame& frame, QList<Frame23>& out);
    bool convertV22(const Id3v2RawFrame& frame, QList<Frame23>& out);
    bool reencodeV24(const QByteArray& id, quint16 status, const QByteArray& content,
                     QList<Frame23>& out);
    void dateFrames(const QString& tdrc, bool keepYear, QList<Frame23>& out);
    QByteArray id3v1Block(const TagValues& values) const;

    const FileTags& tags_;
    const TagChanges& changes_;
    QString refusal_;
    QString oldYearFromTdrc_;
};

void Planner::dateFrames(const QString& tdrc, bool keepYear, QList<Frame23>& out)
{
    // "2004-10-12T08:30" → TYER 2004, TDAT 1210, TIME 0830: the ID3v2.3 way of the
    // same date.
    static const QRegularExpression date(
        QStringLiteral("^(\\d{4})(?:-(\\d{2})(?:-(\\d{2})(?:T(\\d{2})(?::(\\d{2}))?)?)?)?"));
    const QRegularExpressionMatch m = date.match(tdrc.trimmed());
    if (!m.hasMatch()) {
        if (keepYear)
            out.append({"TYER", 0, textData({tdrc.trimmed()})});
        return;
    }
    if (keepYear)
        out.append({"TYER", 0, textData({m.captured(1)})});
    if (!m.captured(3).isEmpty())
        out.append({"TDAT", 0, textData({m.captured(3) + m.captured(2)})});
    if (!m.captured(5).isEmpty())
        out.append({"TIME", 0, textData({m.captured(4) + m.captured(5)})});
}

bool Planner::convertV22(const Id3v2RawFrame& frame, QList<Frame23>& out)
{
    if (frame.id23.isEmpty())
        return refuse(QStringLiteral("Frame %1 of the ID3v2.2 tag has no ID3v2.3 counterpart.")
                          .arg(QString::fromLatin1(frame.id)));
    if (frame.id == "PIC") {
        // ID3v2.2 names the image format with three letters where ID3v2.3 has a MIME type.
        if (frame.data.size() < 5)
            return refuse(QStringLiteral("The picture frame of the ID3v2.2 tag is damaged."));
        const QByteArray format = frame.data.mid(1, 3).toLower();
        const QByteArray mime = format == "jpg" ? QByteArray("image/jpeg") : "image/" + format;
        out.append({"APIC", 0, frame.data.left(1) + mime + '\0' + frame.data.mid(4)});
        return true;
    }
    out.append({frame.id23, 0, frame.data});
    return true;
}

bool Planner::reencodeV24(const QByteArray& id, quint16 status, const QByteArray& content,
                          QList<Frame23>& out)
{
    const int encoding = content.isEmpty() ? 0 : uchar(content.at(0));
    // Latin-1 and UTF-16 mean the same in ID3v2.3. An encoding byte that no version
    // defines cannot be converted; other readers still make sense of such text, so the
    // frame is kept exactly as it was rather than emptied.
    if (encoding < 2 || encoding > 3) {
        out.append({id, status, content});
        return true;
    }
    const QByteArray rest = content.mid(1);
    if (id.startsWith('T')) {
        out.append({id, status, textData(id3text::splitStrings(rest, encoding))});
        return true;
    }
    if (id == "WXXX") {
        const QStringList parts = id3text::splitStrings(rest, encoding, 2);
        const int enc = id3text::encodingFor(parts.value(0));
        out.append({id, status, QByteArray(1, char(enc)) + id3text::encode(parts.value(0), enc)
                                    + id3text::terminator(enc) + parts.value(1).toLatin1()});
        return true;
    }
    if (id == "COMM" || id == "USLT") {
        id3text::Comment c;
        if (!id3text::parseComment(content, c))
            return refuse(QStringLiteral("Frame %1 is damaged.").arg(QString::fromLatin1(id)));
        out.append({id, status, commentData(c.language, c.description, c.text)});
        return true;
    }
    // Pictures, objects and synchronised lyrics: TagLib knows their layout; have it
    // store their texts as UTF-16, which ID3v2.3 accepts.
    TagLib::ID3v2::Header header;
    header.setMajorVersion(4);
    const QByteArray raw = id + syncSafe32(quint32(content.size())) + QByteArray(2, '\0') + content;
    std::unique_ptr<TagLib::ID3v2::Frame> parsed(TagLib::ID3v2::FrameFactory::instance()->createFrame(
        TagLib::ByteVector(raw.constData(), unsigned(raw.size())), &header));
    bool converted = false;
    if (auto* p = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(parsed.get())) {
        p->setTextEncoding(TagLib::String::UTF16);
        converted = true;
    } else if (auto* g = dynamic_cast<TagLib::ID3v2::GeneralEncapsulatedObjectFrame*>(parsed.get())) {
        g->setTextEncoding(TagLib::String::UTF16);
        converted = true;
    } else if (auto* s = dynamic_cast<TagLib::ID3v2::SynchronizedLyricsFrame*>(parsed.get())) {
        s->setTextEncoding(TagLib::String::UTF16);
        converted = true;
    }
    if (!converted)
        return refuse(QStringLiteral("Frame %1 uses a text encoding that ID3v2.3 lacks and "
                                     "cannot be converted.").arg(QString::fromLatin1(id)));
    const TagLib::ByteVector rendered = parsed->render();
    if (rendered.size() <= 10)
        return refuse(QStringLiteral("Frame %1 could not be converted.").arg(QString::fromLatin1(id)));
    out.append({id, status, QByteArray(rendered.data() + 10, qsizetype(rendered.size()) - 10)});
    return true;
}

bool Planner::convertV24(const Id3v2RawFrame& frame, QList<Frame23>& out)
{
    const QByteArray& id = frame.id;
    const QString name = QString::fromLatin1(id);
    quint16 status = 0;
    if (frame.flags & 0x4000) status |= 0x8000;
    if (frame.flags & 0x2000) status |= 0x4000;
    if (frame.flags & 0x1000) status |= 0x2000;

    const bool grouped = frame.grouped(4);
    const bool encrypted = frame.encrypted(4);
    const bool compressed = frame.compressed(4);
    const bool dataLength = frame.hasDataLength(4);
    const QByteArray& d = frame.data;
    qsizetype at = 0;
    const int extra = (grouped ? 1 : 0) + (encrypted ? 1 : 0) + (dataLength ? 4 : 0);
    if (d.size() < extra)
        return refuse(QStringLiteral("Frame %1 is damaged.").arg(name));
    const char group = grouped ? d.at(at++) : 0;
    const char method = encrypted ? d.at(at++) : 0;
    quint32 length = 0;
    if (dataLength) {
        const auto* p = reinterpret_cast<const uchar*>(d.constData() + at);
        length = (quint32(p[0] & 0x7F) << 21) | (quint32(p[1] & 0x7F) << 14) | (quint32(p[2] & 0x7F) << 7)
            | quint32(p[3] & 0x7F);
        at += 4;
    }
    QByteArray payload = d.mid(at);

    if (encrypted) {
        if (hasEncodingByte(id))
            return refuse(QStringLiteral("Frame %1 is encrypted and cannot be converted to ID3v2.3.").arg(name));
        if (compressed && !dataLength)
            return refuse(QStringLiteral("Frame %1 is damaged.").arg(name));
        // ID3v2.3 orders the extra bytes: decompressed size, encryption method, group.
        QByteArray data;
        quint16 format = 0x0040;
        if (compressed) {
            data += bigEndian32(length);
            format |= 0x0080;
        }
        data += method;
        if (grouped) {
            data += group;
            format |= 0x0020;
        }
        out.append({id, quint16(status | format), data + payload});
        return true;
    }
    if (compressed) {
        if (!dataLength)
            return refuse(QStringLiteral("Frame %1 is compressed without a usable size.").arg(name));
        if (!hasEncodingByte(id)) {
            QByteArray data = bigEndian32(length);
            quint16 format = 0x0080;
            if (grouped) {
                data += group;
                format |= 0x0020;
            }
            out.append({id, quint16(status | format), data + payload});
            return true;
        }
        // Its text encoding cannot be checked without inflating it, which is not done
        // on data that could unpack to any size.
        return refuse(QStringLiteral("Frame %1 is compressed and cannot be converted to ID3v2.3.").arg(name));
    }
    if (!hasEncodingByte(id)) {
        out.append({id, quint16(status | (grouped ? 0x0020 : 0)), grouped ? group + payload : payload});
        return true;
    }
    if (grouped) {
        QList<Frame23> one;
        if (!reencodeV24(id, status, payload, one))
            return false;
        Frame23 f = one.first();
        f.flags |= 0x0020;
        f.data.prepend(group);
        out.append(f);
        return true;
    }
    return reencodeV24(id, status, payload, out);
}

bool Planner::convertFrame(const Id3v2RawFrame& frame, QList<Frame23>& out)
{
    switch (tags_.tag.major) {
    case 3:
        out.append({frame.id, frame.flags, frame.data});
        return true;
    case 2:
        return convertV22(frame, out);
    default:
        return convertV24(frame, out);
    }
}

QByteArray Planner::id3v1Block(const TagValues& v) const
{
    auto field = [](const QString& text, int size) {
        QByteArray bytes = text.toLatin1().left(size);
        bytes.append(QByteArray(size - bytes.size(), '\0'));
        return bytes;
    };
    QByteArray block("TAG");
    block += field(v.title, 30);
    block += field(v.artist, 30);
    block += field(v.album, 30);
    block += field(v.year, 4);
    const int track = v.track >= 1 && v.track <= 255 ? v.track : 0;
    if (track > 0) {
        block += field(v.comment, 28);
        block += '\0';
        block += char(track);
    } else {
        block += field(v.comment, 30);
    }
    const int genre = v.genre.isEmpty() ? -1 : genreNumberForName(v.genre);
    block += char(genre < 0 ? 255 : genre);
    return block;
}

TagRewrite Planner::run()
{
    TagRewrite plan;
    const Id3v2Scan& tag = tags_.tag;
    if (tag.present && tag.offset != 0)
        refuse(QStringLiteral("The ID3v2 tag does not begin the file."));
    if (tag.present && !tag.damage.isEmpty())
        refuse(tag.damage.first());
    for (const Id3v2Scan& next : tags_.followingTags) {
        if (!next.frames.isEmpty() || !next.damage.isEmpty())
            refuse(QStringLiteral("The file holds a second ID3v2 tag right after the first."));
    }
    // A tag written into a file without audio would make it look like an MP3.
    if (!tags_.audio.found)
        refuse(QStringLiteral("The file holds no MPEG audio."));
    if (!refusal_.isEmpty()) {
        plan.refusal = refusal_;
        return plan;
    }
    if (tag.emptyFrames > 0) {
        QStringList ids;
        for (const QByteArray& id : tag.emptyFrameIds)
            ids << QString::fromLatin1(id);
        plan.notes << QStringLiteral("%1 empty frame(s) (%2) carried no data and were left out.")
                          .arg(tag.emptyFrames)
                          .arg(ids.join(QStringLiteral(", ")) + (tag.emptyFrames > ids.size() ? QStringLiteral(", …") : QString()));
    }

    const TagValues current = tagValuesOf(tags_);
    TagValues updated = current;

    // The new frames for the fields that change; nullopt removes the field.
    struct Field {
        bool changes = false;
        std::optional<Frame23> frame;
        bool placed = false;
    };
    Field title, artist, album, year, genre, track, comment;
    auto setText = [](Field& f, const std::optional<QString>& put, const QByteArray& id,
                      QString& updatedValue, bool genreField) {
        if (!put)
            return;
        f.changes = true;
        const std::optional<QString> stored = genreField ? storedGenre(*put) : storedText(*put);
        updatedValue = stored.value_or(QString());
        if (stored)
            f.frame = Frame23{id, 0, textData({genreField ? tconText(*stored) : *stored})};
    };
    setText(title, changes_.title, "TIT2", updated.title, false);
    setText(artist, changes_.artist, "TPE1", updated.artist, false);
    setText(album, changes_.album, "TALB", updated.album, false);
    setText(year, changes_.year, "TYER", updated.year, false);
    setText(genre, changes_.genre, "TCON", updated.genre, true);

    // The comment keeps the language of the frame it replaces.
    QByteArray commentLanguage = "eng";
    const Id3v2RawFrame* firstComment = nullptr;
    for (const Id3v2RawFrame& f : tag.frames) {
        id3text::Comment c;
        if (f.id23 == "COMM" && id3text::parseComment(f.content(tag.major), c) && c.description.isEmpty()) {
            firstComment = &f;
            if (c.language.size() == 3)
                commentLanguage = c.language;
            break;
        }
    }
    if (changes_.comment) {
        comment.changes = true;
        const std::optional<QString> stored = storedText(*changes_.comment);
        updated.comment = stored.value_or(QString());
        if (stored)
            comment.frame = Frame23{"COMM", 0, commentData(commentLanguage, QString(), *stored)};
    }
    if (changes_.track) {
        track.changes = true;
        updated.track = std::max(0, *changes_.track);
        if (updated.track > 0) {
            // A total ("3/12") stays with the new number.
            QString text = QString::number(updated.track);
            for (const Id3v2RawFrame& f : tag.frames) {
                if (f.id23 == "TRCK") {
                    const QString old = id3text::textFrameValues(f.content(tag.major)).join(u'/');
                    const qsizetype slash = old.indexOf(u'/');
                    if (slash >= 0)
                        text += old.mid(slash);
                    break;
                }
            }
            track.frame = Frame23{"TRCK", 0, textData({text})};
        }
    }

    auto fieldFor = [&](const Id3v2RawFrame& f) -> Field* {
        const QByteArray& id = f.id23;
        if (id == "TIT2") return &title;
        if (id == "TPE1") return &artist;
        if (id == "TALB") return &album;
        if (id == "TYER" || id == "TDRC") return &year;
        if (id == "TCON") return &genre;
        if (id == "TRCK") return &track;
        if (id == "COMM" && firstComment) {
            id3text::Comment c;
            if (id3text::parseComment(f.content(tag.major), c) && c.description.isEmpty()
                && c.language == commentLanguage)
                return &comment;
        }
        return nullptr;
    };

    QList<Frame23> frames;
    bool hasTdat = false;
    for (const Id3v2RawFrame& f : tag.frames)
        hasTdat = hasTdat || f.id23 == "TDAT";
    for (const Id3v2RawFrame& f : tag.frames) {
        Field* field = fieldFor(f);
        if (field && field->changes) {
            if (field == &year && f.id23 == "TDRC" && !hasTdat) {
                // The day and time of a replaced recording date stay when the year does.
                const QString tdrc = id3text::textFrameValues(f.content(tag.major)).value(0);
                if (updated.year == yearPart(tdrc)) {
                    QList<Frame23> date;
                    dateFrames(tdrc, false, date);
                    frames += date;
                    hasTdat = true;
                }
            }
            if (!field->placed && field->frame)
                frames.append(*field->frame);
            field->placed = true;
            continue;
        }
        if (tag.major == 4 && f.id == "TDRC" && !f.compressed(4) && !f.encrypted(4)) {
            dateFrames(id3text::textFrameValues(f.content(4)).value(0), true, frames);
            continue;
        }
        if (!convertFrame(f, frames))
            break;
    }
    if (!refusal_.isEmpty()) {
        plan.refusal = refusal_;
        return plan;
    }
    // Fields the tag did not have yet go in front, in the usual order.
    QList<Frame23> added;
    for (Field* f : {&title, &artist, &album, &year, &genre, &track, &comment}) {
        if (f->changes && !f->placed && f->frame)
            added.append(*f->frame);
    }
    frames = added + frames;

    QByteArray body;
    for (const Frame23& f : frames) {
        body += f.id + bigEndian32(quint32(f.data.size()));
        body += char(f.flags >> 8);
        body += char(f.flags & 0xFF);
        body += f.data;
    }
    // A tag that fits the old one's space takes exactly that space, so it can be written
    // in place. Otherwise the new tag gets at least 2 KiB of padding, rounded up to a
    // whole 4 KiB, so that the next edits of a title or a track fit in place.
    const qint64 oldBody = tag.present ? tags_.tagsEnd - 10 : 0;
    const qint64 padding = body.size() <= oldBody
        ? oldBody - body.size()
        : (10 + body.size() + 2048 + 4095) / 4096 * 4096 - 10 - body.size();
    if (body.size() + padding >= (qint64(1) << 28)) {
        plan.refusal = QStringLiteral("The new ID3v2 tag would be too large.");
        return plan;
    }
    body.append(QByteArray(padding, '\0'));
    plan.id3v2 = QByteArray("ID3\x03\x00\x00", 6) + syncSafe32(quint32(body.size())) + body;
    plan.id3v1 = id3v1Block(updated);
    plan.keepFrom = tag.present ? tags_.tagsEnd : 0;
    plan.keepTo = tags_.v1.present ? tags_.fileSize - 128 : tags_.fileSize;
    plan.frameCount = int(frames.size());
    return plan;
}

QString systemError(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

bool writeAll(int fd, const char* data, qint64 size, QString* error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = systemError(errno);
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// What a write makes of a file: `head` in place of its bytes [0, keepFrom), then its
// bytes [keepFrom, keepTo) as they are, then `tail` in place of the rest.
struct NewContent {
    QByteArray head;
    qint64 keepFrom = 0;
    qint64 keepTo = 0;
    QByteArray tail;
};

// Writes the new file (already created as `fd`).
bool writeNewFile(int fd, ReadOnlyFile& source, const NewContent& content, QString* error,
                  const std::function<void()>& letEventsRun)
{
    if (!writeAll(fd, content.head.constData(), content.head.size(), error))
        return false;
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    int sinceEvents = 0;
    for (qint64 at = content.keepFrom; at < content.keepTo;) {
        const qint64 want = std::min<qint64>(buffer.size(), content.keepTo - at);
        const qint64 got = source.readAt(at, buffer.data(), want);
        if (got != want) {
            *error = source.failed() ? source.failure() : QStringLiteral("The file changed while it was read.");
            return false;
        }
        if (!writeAll(fd, buffer.constData(), got, error))
            return false;
        at += got;
        if (letEventsRun && ++sinceEvents == 16) {
            sinceEvents = 0;
            letEventsRun();
        }
    }
    if (!writeAll(fd, content.tail.constData(), content.tail.size(), error))
        return false;
    if (::fsync(fd) != 0) {
        *error = systemError(errno);
        return false;
    }
    return true;
}

// Gives the new file `to` the extended attributes of `from` (user attributes, POSIX
// ACLs, security labels). An attribute that cannot be set refuses the write, unless
// the new file already holds the same value (a label the system gave it).
bool copyExtendedAttributes(int from, int to, QString* error)
{
    ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize < 0) {
        if (errno == ENOTSUP)
            return true; // the file system keeps none
        *error = QStringLiteral("Cannot list the file's extended attributes: %1").arg(systemError(errno));
        return false;
    }
    QByteArray names;
    for (int attempt = 0; listSize > 0 && attempt < 4; ++attempt) {
        names.resize(listSize);
        const ssize_t got = ::flistxattr(from, names.data(), size_t(names.size()));
        if (got >= 0) {
            names.truncate(got);
            break;
        }
        if (errno != ERANGE) {
            *error = QStringLiteral("Cannot list the file's extended attributes: %1").arg(systemError(errno));
            return false;
        }
        listSize = ::flistxattr(from, nullptr, 0);
        names.clear();
    }
    auto valueOf = [](int fd, const char* name, QByteArray& value) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
            if (size < 0)
                return false;
            value.resize(size);
            const ssize_t got = size == 0 ? 0 : ::fgetxattr(fd, name, value.data(), size_t(size));
            if (got >= 0) {
                value.truncate(got);
                return true;
            }
            if (errno != ERANGE)
                return false;
        }
        return false;
    };
    for (qsizetype at = 0; at < names.size();) {
        const qsizetype zero = names.indexOf('\0', at);
        const qsizetype end = zero < 0 ? names.size() : zero;
        const QByteArray name = names.mid(at, end - at);
        at = end + 1;
        if (name.isEmpty())
            continue;
        QByteArray value;
        if (!valueOf(from, name.constData(), value)) {
            if (errno == ENODATA)
                continue; // removed meanwhile
            *error = QStringLiteral("Cannot read the file's extended attribute %1: %2")
                         .arg(QString::fromLatin1(name), systemError(errno));
            return false;
        }
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(value.size()), 0) == 0)
            continue;
        const int setError = errno;
        QByteArray present;
        if (valueOf(to, name.constData(), present) && present == value)
            continue;
        *error = QStringLiteral("The file's extended attribute %1 cannot be kept: %2")
                     .arg(QString::fromLatin1(name), systemError(setError));
        return false;
    }
    return true;
}

// The folder part of a path in bytes ("." for a bare name).
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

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
    const bool sound = after.tag.present && after.tag.major == 3 && after.tag.damage.isEmpty()
        && after.tag.frames.size() == plan.frameCount && after.followingTags.isEmpty()
        && after.audio.found && after.audio.firstFrameOffset == before.audio.firstFrameOffset + shift
        && after.audio.frames == before.audio.frames && after.v1.present;
    if (!sound)
        *error = QStringLiteral("The new file did not read back as planned; the file was left unchanged.");
    return sound;
}

// Whether `now` is still the file `then` described: anyone who changed it, even keeping
// its size and modification time (a chmod, a tool that restores the time), changed its
// ctime.
bool unchangedSince(const struct stat& then, const struct stat& now)
{
    return now.st_dev == then.st_dev && now.st_ino == then.st_ino && now.st_size == then.st_size
        && now.st_mtim.tv_sec == then.st_mtim.tv_sec && now.st_mtim.tv_nsec == then.st_mtim.tv_nsec
        && now.st_ctim.tv_sec == then.st_ctim.tv_sec && now.st_ctim.tv_nsec == then.st_ctim.tv_nsec;
}

// Writes `size` bytes at `position`; returns how many were written (all of them unless
// *error was set).
qint64 writeAllAt(int fd, const char* data, qint64 size, qint64 position, QString* error)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), off_t(position + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *error = systemError(errno);
            return done;
        }
        if (n == 0) {
            *error = systemError(EIO);
            return done;
        }
        done += n;
    }
    return done;
}

bool readAllAt(int fd, char* out, qint64 size, qint64 position)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size_t(size - done), off_t(position + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Whether the planned tag reads as what the plan meant, before it goes near the file.
bool plannedTagIsSound(const TagRewrite& plan)
{
    const Id3v2Scan scan = scanId3v2(plan.id3v2, 0, plan.keepTo - plan.keepFrom + plan.id3v1.size());
    return scan.present && scan.major == 3 && scan.damage.isEmpty() && scan.frames.size() == plan.frameCount
        && scan.totalSize == plan.id3v2.size() && plan.id3v1.size() == 128;
}

// Writes `head` over the file's first bytes, which it replaces byte for byte in size,
// and `tail` (an ID3v1 block, or nothing) over the old one at `tailAt`, or after the
// audio when `tailAt` is the file's size: the file keeps its inode, links, owner,
// permissions and extended attributes, and the bytes between them are not touched.
// What was overwritten is kept in memory and put back when a step fails; `before`
// receives it on success.
bool writeInPlace(const QByteArray& targetName, const struct stat& st, const QByteArray& head, qint64 tailAt,
                  const QByteArray& tail, TagBytes* before, QString* error,
                  const std::function<void()>& letEventsRun)
{
    if (letEventsRun)
        letEventsRun();
    const int fd = ::open(targetName.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *error = errno == EACCES || errno == EROFS || errno == EPERM ? QStringLiteral("The file is read-only.")
                                                                     : systemError(errno);
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat now {};
    if (::fstat(fd, &now) != 0 || !unchangedSince(st, now)) {
        *error = QStringLiteral("The file changed after it was read; it was left as it is.");
        return false;
    }
    const qint64 headSize = head.size();
    const qint64 tailSize = tail.size();
    const bool appendsTail = tailAt == qint64(st.st_size);
    QByteArray oldHead(headSize, Qt::Uninitialized);
    QByteArray oldTail(qint64(st.st_size) - tailAt, Qt::Uninitialized);
    if (!readAllAt(fd, oldHead.data(), headSize, 0) || !readAllAt(fd, oldTail.data(), oldTail.size(), tailAt)) {
        *error = QStringLiteral("The file could not be read before it was written; it was left as it is.");
        return false;
    }

    qint64 tailWritten = 0;
    qint64 headWritten = 0;
    QString ignored;
    auto putBack = [&] {
        bool restored = true;
        if (headWritten > 0)
            restored = writeAllAt(fd, oldHead.constData(), headSize, 0, &ignored) == headSize;
        if (tailWritten > 0) {
            if (appendsTail)
                restored = ::ftruncate(fd, off_t(st.st_size)) == 0 && restored;
            else
                restored = writeAllAt(fd, oldTail.constData(), oldTail.size(), tailAt, &ignored) == oldTail.size()
                    && restored;
        }
        if (headWritten > 0 || tailWritten > 0)
            restored = ::fdatasync(fd) == 0 && restored;
        return restored;
    };
    auto failWith = [&](const QString& reason) {
        const bool touched = headWritten > 0 || tailWritten > 0;
        if (!touched)
            *error = QStringLiteral("%1. The file was left as it was.").arg(reason);
        else if (putBack())
            *error = QStringLiteral("%1. The old tag was put back.").arg(reason);
        else
            *error = QStringLiteral("%1. The audio was not touched, but the file's tag may be damaged.").arg(reason);
        return false;
    };

    // The ID3v1 block first: appending it is the one step that needs new space on the
    // disk, and it fails before the tag at the start is touched.
    QString failure;
    tailWritten = writeAllAt(fd, tail.constData(), tailSize, tailAt, &failure);
    if (tailWritten != tailSize)
        return failWith(QStringLiteral("The tag could not be written: %1").arg(failure));
    headWritten = writeAllAt(fd, head.constData(), headSize, 0, &failure);
    if (headWritten != headSize)
        return failWith(QStringLiteral("The tag could not be written: %1").arg(failure));
    if (::fdatasync(fd) != 0)
        return failWith(QStringLiteral("The tag could not be saved to the disk: %1").arg(systemError(errno)));

    QByteArray back(headSize, Qt::Uninitialized);
    QByteArray backTail(tailSize, Qt::Uninitialized);
    if (!readAllAt(fd, back.data(), headSize, 0) || !readAllAt(fd, backTail.data(), tailSize, tailAt) || back != head
        || backTail != tail)
        return failWith(QStringLiteral("The tag did not read back as it was written"));
    if (before)
        *before = TagBytes{oldHead, oldTail, tailAt - headSize};
    return true;
}

// A file that a write may change: the file itself (not a link to it), a regular file
// the user may write.
struct WritableFile {
    QByteArray name;   // the resolved path as the file system knows it
    QString path;
    struct stat st {};
};

bool resolveWritableFile(const QString& path, WritableFile& file, QString* error)
{
    if (path.isEmpty()) {
        *error = QStringLiteral("The file does not exist.");
        return false;
    }
    // Work on the file itself, not on a link to it: the rename must replace the file.
    // The name stays bytes throughout, so a name that is not valid UTF-8 is written too.
    char* resolved = ::realpath(nativePath(path).constData(), nullptr);
    if (!resolved) {
        *error = errno == ENOENT ? QStringLiteral("The file does not exist.") : systemError(errno);
        return false;
    }
    file.name = QByteArray(resolved);
    std::free(resolved);
    file.path = pathFromNative(file.name);
    if (::stat(file.name.constData(), &file.st) != 0) {
        *error = systemError(errno);
        return false;
    }
    if (!S_ISREG(file.st.st_mode)) {
        *error = QStringLiteral("Not a regular file.");
        return false;
    }
    if ((file.st.st_mode & 0222) == 0 || ::access(file.name.constData(), W_OK) != 0) {
        *error = QStringLiteral("The file is read-only.");
        return false;
    }
    return true;
}

// Writes `content` into a new file next to `file`, given the old one's permissions,
// owner and extended attributes, reads it back with `check`, and renames it over the
// old one; the old file's size must still be `expectedSize`. `before` receives the old
// file's bytes that the new one replaced.
bool replaceThroughCopy(const WritableFile& file, qint64 expectedSize, const NewContent& content,
                        const std::function<bool(const QString& newPath, QString* error)>& check,
                        TagBytes* before, QString* error, const std::function<void()>& letEventsRun)
{
    const struct stat& st = file.st;
    // The new file would be separate from the old one's other names.
    if (st.st_nlink > 1) {
        *error = QStringLiteral("The new tag does not fit the space of the old one, and the file has "
                                "other hard links, which a rewrite would separate from it.");
        return false;
    }
    ReadOnlyFile source;
    if (!source.open(file.path, error))
        return false;
    if (source.size() != expectedSize) {
        *error = QStringLiteral("The file changed while it was read.");
        return false;
    }
    TagBytes replaced{source.bytesAt(0, content.keepFrom), source.bytesAt(content.keepTo, expectedSize - content.keepTo),
                      content.keepTo - content.keepFrom};
    if (source.failed()) {
        *error = source.failure();
        return false;
    }

    const QByteArray folderName = folderOf(file.name);
    QByteArray tempName = folderName + "/.vardel-write-XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("Cannot create a file in the folder: %1").arg(systemError(errno));
        return false;
    }
    const QString tempPath = pathFromNative(tempName);
    auto discard = [&](const QString& reason) {
        ::unlink(tempName.constData());
        *error = reason;
        return false;
    };

    QString failure;
    bool written = writeNewFile(fd, source, content, &failure, letEventsRun);
    if (written && ::fchmod(fd, st.st_mode & 07777) != 0) {
        failure = systemError(errno);
        written = false;
    }
    if (written && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
        // Keep the owner where allowed; a user may at least keep the file's group.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), st.st_gid);
    }
    // After the owner and mode: an ACL set before a chmod would be narrowed by it.
    if (written && !copyExtendedAttributes(source.descriptor(), fd, &failure))
        written = false;
    if (::close(fd) != 0 && written) {
        failure = systemError(errno);
        written = false;
    }
    if (!written)
        return discard(failure);
    if (!check(tempPath, &failure))
        return discard(failure);

    if (letEventsRun)
        letEventsRun();
    // Anyone who changed the file meanwhile keeps their change; the write is refused.
    struct stat now {};
    if (::stat(file.name.constData(), &now) != 0 || !unchangedSince(st, now))
        return discard(QStringLiteral("The file changed while it was written; it was left as it is."));
    if (::rename(tempName.constData(), file.name.constData()) != 0)
        return discard(systemError(errno));
    const int dir = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (before)
        *before = std::move(replaced);
    return true;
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

TagRewrite planTagRewrite(const FileTags& tags, const TagChanges& changes)
{
    return Planner(tags, changes).run();
}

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
    if (!resolveWritableFile(path, file, &failure))
        return fail(failure);

    FileTags tags;
    if (!readFileTags(file.path, kValuesOnly, tags, &failure))
        return fail(failure);
    const TagRewrite plan = planTagRewrite(tags, changes);
    if (!plan.refusal.isEmpty())
        return fail(plan.refusal);

    if (plan.keepFrom > 0 && plan.id3v2.size() == plan.keepFrom && plan.keepFrom <= plan.keepTo
        && plan.keepTo <= tags.fileSize && tags.fileSize == qint64(file.st.st_size)) {
        if (!plannedTagIsSound(plan))
            return fail(QStringLiteral("The new tag did not read back as planned; the file was left unchanged."));
        if (!writeInPlace(file.name, file.st, plan.id3v2, plan.keepTo, plan.id3v1, before, &failure, letEventsRun))
            return fail(failure);
    } else {
        // The new tag outgrows the old one's space, so the file is written anew.
        const NewContent content{plan.id3v2, plan.keepFrom, plan.keepTo, plan.id3v1};
        const auto check = [&](const QString& newPath, QString* reason) {
            return checkNewFile(newPath, plan, tags, reason);
        };
        if (!replaceThroughCopy(file, tags.fileSize, content, check, before, &failure, letEventsRun))
            return fail(failure);
    }
    if (notes)
        *notes = plan.notes;
    return true;
}

bool restoreTagBytes(const QString& path, const TagBytes& old, QString* error,
                     const std::function<void()>& letEventsRun)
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
    if (!resolveWritableFile(path, file, &failure))
        return fail(failure);
    FileTags tags;
    if (!readFileTags(file.path, kValuesOnly, tags, &failure))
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
        if (!writeInPlace(file.name, file.st, old.id3v2, now.audioEnd, old.id3v1, nullptr, &failure, letEventsRun))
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
    return replaceThroughCopy(file, size, content, check, nullptr, &failure, letEventsRun) || fail(failure);
}
