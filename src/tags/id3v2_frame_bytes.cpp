/*
 * Builds the bytes of new ID3v2 frames. The data functions pick one text encoding for the whole
 * frame, as its single encoding byte demands, and put the encoded text behind it. That data goes
 * into a TagFrame, which renderedFrame() puts behind a header laid out for the version. Both steps
 * need the same `major`, since the data differs by version too.
 */
#include "tags/id3v2_frame_bytes.h"

#include "tags/id3_text.h"

#include <QHash>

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
    // Seven bits go into each byte, so 257 becomes 00 00 02 01; bits above the 28th are lost, so
    // renderedFrameHeader() checks the size first.
    QByteArray b(4, '\0');
    b[0] = char((v >> 21) & 0x7F);
    b[1] = char((v >> 14) & 0x7F);
    b[2] = char((v >> 7) & 0x7F);
    b[3] = char(v & 0x7F);
    return b;
}

QByteArray id3v22IdFor(const QByteArray& id23)
{
    // The table of id3v23IdForV22() turned round for the ids listed here, built on the first call;
    // other ids give an empty result.
    static const QHash<QByteArray, QByteArray> ids = [] {
        QHash<QByteArray, QByteArray> reverse;
        for (const char* id22 : {"TT2", "TP1", "TP2", "TAL", "TYE", "TCO", "TRK", "TPA", "TCM", "COM", "PIC",
                                 "TDA", "TIM", "TOR", "IPL"})
            reverse.insert(id3v23IdForV22(id22), id22);
        return reverse;
    }();
    return ids.value(id23);
}

int newTextEncoding(int major, const QString& text)
{
    return major == 4 ? 3 : id3text::encodingFor(text);
}

QByteArray textFrameData(int major, const QStringList& values)
{
    const int encoding = newTextEncoding(major, values.join(QChar(0)));
    QByteArray data(1, char(encoding));
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            data += id3text::terminator(encoding);
        data += id3text::encode(values.at(i), encoding);
    }
    return data;
}

QByteArray commentFrameData(int major, const QByteArray& language, const QString& description, const QString& text)
{
    const int encoding = newTextEncoding(major, description + text);
    // An empty language becomes "eng", and a longer one is cut to the three bytes the frame has
    // for it.
    return QByteArray(1, char(encoding)) + (language + "eng").left(3) + id3text::encode(description, encoding)
        + id3text::terminator(encoding) + id3text::encode(text, encoding);
}

QByteArray pictureFrameData(int major, const Picture& picture)
{
    const int encoding = newTextEncoding(major, picture.description);
    const QString mime = pictureMimeOf(picture.data);
    QByteArray data;
    data.reserve(64 + 2 * picture.description.size() + picture.data.size());
    data.append(char(encoding));
    if (major == 2)
        data += mime == u"image/png" ? QByteArray("PNG") : QByteArray("JPG");
    else
        data += mime.toLatin1() + '\0';
    data += char(picture.type);
    data += id3text::encode(picture.description, encoding) + id3text::terminator(encoding);
    data += picture.data;
    return data;
}

QByteArray renderedFrameHeader(int major, const TagFrame& frame)
{
    const qint64 size = frame.data.size();
    QByteArray bytes;
    if (major == 2) {
        // Three bytes hold the size, so 16777215 is the largest; the top byte that mid(1) drops
        // below is then zero.
        if (size >= (qint64(1) << 24))
            return {};
        bytes = frame.id + bigEndian32(quint32(size)).mid(1);
    } else {
        // The 28 bits of a sync-safe size set the limit, for ID3v2.3 as well, though its field has
        // 32.
        if (size >= (qint64(1) << 28))
            return {};
        bytes = frame.id + (major == 4 ? syncSafe32(quint32(size)) : bigEndian32(quint32(size)));
        bytes += char(frame.flags >> 8);
        bytes += char(frame.flags & 0xFF);
    }
    return bytes;
}

QByteArray renderedFrame(int major, const TagFrame& frame)
{
    const QByteArray header = renderedFrameHeader(major, frame);
    return header.isEmpty() ? header : header + frame.data;
}
