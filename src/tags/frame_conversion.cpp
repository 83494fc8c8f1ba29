#include "tags/frame_conversion.h"

#include "tags/id3_text.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <taglib/attachedpictureframe.h>
#include <taglib/generalencapsulatedobjectframe.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/synchronizedlyricsframe.h>

#include <memory>

namespace {

quint32 bigEndianAt(const QByteArray& bytes, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

bool hasEncodingByte(const QByteArray& id)
{
    static const QList<QByteArray> ids{"WXXX", "COMM", "USLT", "SYLT", "APIC", "GEOB",
                                       "USER", "OWNE", "COMR", "IPLS"};
    return (id.startsWith('T')) || ids.contains(id);
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool convertsWithoutLoss(const QByteArray& textContent)
{
    return textContent.isEmpty() || uchar(textContent.at(0)) != 3 || isValidUtf8(QByteArrayView(textContent).sliced(1));
}

void id3v23DateFrames(const QString& tdrc, bool keepYear, QList<TagFrame>& out)
{
    // "2004-10-12T08:30" → TYER 2004, TDAT 1210, TIME 0830: the ID3v2.3 way of the
    // same date.
    static const QRegularExpression date(
        QStringLiteral("^(\\d{4})(?:-(\\d{2})(?:-(\\d{2})(?:T(\\d{2})(?::(\\d{2}))?)?)?)?"));
    const QRegularExpressionMatch m = date.match(tdrc.trimmed());
    if (!m.hasMatch()) {
        if (keepYear)
            out.append({"TYER", 0, textFrameData(3, {tdrc.trimmed()})});
        return;
    }
    if (keepYear)
        out.append({"TYER", 0, textFrameData(3, {m.captured(1)})});
    if (!m.captured(3).isEmpty())
        out.append({"TDAT", 0, textFrameData(3, {m.captured(3) + m.captured(2)})});
    if (!m.captured(5).isEmpty())
        out.append({"TIME", 0, textFrameData(3, {m.captured(4) + m.captured(5)})});
}

bool FrameConverter::convertV22(const Id3v2RawFrame& frame, QList<TagFrame>& out)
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

bool FrameConverter::reencodeV24(const QByteArray& id, quint16 status, const QByteArray& content,
                                 QList<TagFrame>& out)
{
    const int encoding = content.isEmpty() ? 0 : uchar(content.at(0));
    // ID3v2.3 readers show the first of several NUL-separated values only; the frames
    // that name people list them with "/" there.
    static const QList<QByteArray> slashLists{"TPE1", "TCOM", "TEXT", "TOLY", "TOPE"};
    if (slashLists.contains(id) && encoding <= 3 && !(encoding == 3 && !isValidUtf8(content.mid(1)))) {
        QStringList values = id3text::splitStrings(content.mid(1), encoding);
        values.removeAll(QString());
        if (values.size() > 1) {
            out.append({id, status, textFrameData(3, {values.join(u'/')})});
            return true;
        }
    }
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
        if (encoding == 3 && !isValidUtf8(rest))
            return keep();
        out.append({id, status, textFrameData(3, id3text::splitStrings(rest, encoding))});
        return true;
    }
    if (id == "WXXX") {
        const QStringList parts = id3text::splitStrings(rest, encoding, 2);
        if ((encoding == 3 && !isValidUtf8(rest)) || id3text::encodingFor(parts.value(1)) != 0)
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
        if (encoding == 3 && !isValidUtf8(content.mid(4)))
            return keep();
        out.append({id, status, commentFrameData(3, c.language, c.description, c.text)});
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

bool FrameConverter::convertV24(const Id3v2RawFrame& frame, QList<TagFrame>& out)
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
        QList<TagFrame> one;
        if (!reencodeV24(id, status, payload, one))
            return false;
        TagFrame f = one.first();
        f.flags |= 0x0020;
        f.data.prepend(group);
        out.append(f);
        return true;
    }
    return reencodeV24(id, status, payload, out);
}


bool FrameConverter::toV24(const TagFrame& v23, QList<TagFrame>& out)
{
    // The frames ID3v2.4 renamed; the others it dropped (TYER, TDAT, TIME, TRDA, TSIZ,
    // RVAD, EQUA) are kept as they are, which a reader skips rather than misreads. The
    // year and date are merged into TDRC before frames come here.
    QByteArray id = v23.id;
    if (id == "TORY")
        id = "TDOR";
    else if (id == "IPLS")
        id = "TIPL";
    const quint16 f = v23.flags;
    quint16 flags = quint16(((f & 0x8000) ? 0x4000 : 0) | ((f & 0x4000) ? 0x2000 : 0) | ((f & 0x2000) ? 0x1000 : 0));
    const bool compressed = f & 0x0080;
    const bool encrypted = f & 0x0040;
    const bool grouped = f & 0x0020;
    const QByteArray& d = v23.data;
    // ID3v2.3 puts the unpacked size, the encryption method and the group after the
    // header in that order; ID3v2.4 the group, the method and the size (sync-safe).
    const qsizetype extra = (compressed ? 4 : 0) + (encrypted ? 1 : 0) + (grouped ? 1 : 0);
    if (d.size() < extra)
        return refuse(QStringLiteral("Frame %1 is damaged.").arg(QString::fromLatin1(v23.id)));
    qsizetype at = 0;
    quint32 unpacked = 0;
    if (compressed) {
        unpacked = bigEndianAt(d, 0);
        at += 4;
        if (unpacked >= (quint32(1) << 28))
            return refuse(QStringLiteral("Frame %1 is too large for ID3v2.4.").arg(QString::fromLatin1(v23.id)));
    }
    const char method = encrypted ? d.at(at++) : 0;
    const char group = grouped ? d.at(at++) : 0;
    QByteArray data;
    if (grouped) {
        data += group;
        flags |= 0x0040;
    }
    if (encrypted) {
        data += method;
        flags |= 0x0004;
    }
    if (compressed) {
        data += syncSafe32(unpacked);
        flags |= 0x0008 | 0x0001;
    }
    out.append({id, flags, data + d.mid(at)});
    return true;
}

bool FrameConverter::convert(const Id3v2RawFrame& frame, QList<TagFrame>& out)
{
    if (from_ == to_) {
        // Unsynchronisation was undone when the tag was read, and the tag is written
        // without it.
        out.append({frame.id, quint16(from_ == 4 ? frame.flags & ~0x0002 : from_ == 2 ? 0 : frame.flags), frame.data});
        return true;
    }
    if (from_ == 2 && to_ == 3)
        return convertV22(frame, out);
    if (from_ == 4 && to_ == 3)
        return convertV24(frame, out);
    if (to_ == 4 && (from_ == 2 || from_ == 3)) {
        QList<TagFrame> v23;
        if (from_ == 2) {
            if (!convertV22(frame, v23))
                return false;
        } else {
            v23.append({frame.id, frame.flags, frame.data});
        }
        for (const TagFrame& f : std::as_const(v23)) {
            if (!toV24(f, out))
                return false;
        }
        return true;
    }
    return refuse(QStringLiteral("An ID3v2.%1 tag cannot be written as ID3v2.%2.").arg(from_).arg(to_));
}

QString id3v24Date(const QString& year, const QString& ddmm, const QString& hhmm)
{
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    const QString y = year.trimmed();
    if (!fourDigits.match(y).hasMatch())
        return y;
    const QString d = ddmm.trimmed();
    if (!fourDigits.match(d).hasMatch())
        return y;
    QString date = y + u'-' + d.mid(2, 2) + u'-' + d.left(2);
    const QString t = hhmm.trimmed();
    if (fourDigits.match(t).hasMatch())
        date += u'T' + t.left(2) + u':' + t.mid(2, 2);
    return date;
}
