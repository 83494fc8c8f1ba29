#include "tags/tag_rewrite_plan.h"

#include "tags/genre_table.h"
#include "tags/id3_text.h"
#include "tags/tag_component.h"
#include "tags/tag_values.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <taglib/attachedpictureframe.h>
#include <taglib/generalencapsulatedobjectframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/synchronizedlyricsframe.h>

#include <memory>

namespace {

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

bool isUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Whether the text of a frame reads without loss (UTF-8 that is UTF-8 throughout).
bool convertsWithoutLoss(const QByteArray& textContent)
{
    return textContent.isEmpty() || uchar(textContent.at(0)) != 3 || isUtf8(QByteArrayView(textContent).sliced(1));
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
    // Text that does not convert without loss stays as it was too: Latin-1 bytes in a
    // frame marked UTF-8 are common, and would come out as U+FFFD.
    const auto keep = [&] {
        out.append({id, status, content});
        return true;
    };
    if (id.startsWith('T')) {
        if (encoding == 3 && !isUtf8(rest))
            return keep();
        out.append({id, status, textData(id3text::splitStrings(rest, encoding))});
        return true;
    }
    if (id == "WXXX") {
        const QStringList parts = id3text::splitStrings(rest, encoding, 2);
        if ((encoding == 3 && !isUtf8(rest)) || id3text::encodingFor(parts.value(1)) != 0)
            return keep();
        const int enc = id3text::encodingFor(parts.value(0));
        out.append({id, status, QByteArray(1, char(enc)) + id3text::encode(parts.value(0), enc)
                                    + id3text::terminator(enc) + parts.value(1).toLatin1()});
        return true;
    }
    if (id == "COMM" || id == "USLT") {
        id3text::Comment c;
        if (!id3text::parseComment(content, c))
            return refuse(QStringLiteral("Frame %1 is damaged.").arg(QString::fromLatin1(id)));
        if (encoding == 3 && !isUtf8(content.mid(4)))
            return keep();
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
    // TagLib empties a text it cannot decode; a frame it does not render back as it
    // was is kept as it was.
    if (parsed) {
        const TagLib::ByteVector same = parsed->render();
        if (same.size() <= 10 || QByteArray(same.data() + 10, qsizetype(same.size()) - 10) != content)
            return keep();
    }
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
        if (tag.major == 4 && f.id == "TDRC" && !f.compressed(4) && !f.encrypted(4)
            && convertsWithoutLoss(f.content(4))) {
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
    // ID3v1.1 gives the last two of an ID3v1.0 comment's 30 characters to the track: a
    // comment that only the ID3v1 block held goes into the new tag whole then.
    const bool v11 = updated.track >= 1 && updated.track <= 255;
    if (!comment.changes && !firstComment && v11 && updated.comment.size() > 28) {
        comment.changes = true;
        comment.frame = Frame23{"COMM", 0, commentData(commentLanguage, QString(), updated.comment)};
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

} // namespace

TagRewrite planTagRewrite(const FileTags& tags, const TagChanges& changes)
{
    return Planner(tags, changes).run();
}
