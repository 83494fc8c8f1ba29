/*
 * Reads and writes the strings inside ID3v2 frames, where an encoding number selects Latin-1 (0),
 * UTF-16 (1 and 2) or UTF-8 (3). textFrameValues and parseComment take the encoding from the first
 * content byte and let splitStrings cut the rest at its terminators, each piece going through
 * decode. For writing, encodingFor picks an encoding that encode and terminator must then both be
 * given.
 */
#include "tags/id3_text.h"

#include <QStringDecoder>

namespace id3text {

namespace {

QString fromUtf16(const char* data, qsizetype size, bool bigEndian)
{
    QString text;
    text.reserve(size / 2);
    // An odd last byte is ignored. Code units are copied one by one, so surrogate pairs survive
    // unchanged.
    for (qsizetype i = 0; i + 1 < size; i += 2) {
        const uchar a = uchar(data[i]);
        const uchar b = uchar(data[i + 1]);
        text.append(QChar(bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a)));
    }
    return text;
}

QString stripped(QString text)
{
    // Some writers put a second byte-order mark after the first, or end the text with
    // zero characters of their own.
    while (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

} // namespace

QString decode(const char* data, qsizetype size, int encoding)
{
    switch (encoding) {
    case 0:
        // "ÿþ"/"þÿ" never start Latin-1 text: that is UTF-16 with the wrong encoding byte.
        if (size >= 2 && ((uchar(data[0]) == 0xFF && uchar(data[1]) == 0xFE)
                          || (uchar(data[0]) == 0xFE && uchar(data[1]) == 0xFF)))
            return decode(data, size, 1);
        return stripped(QString::fromLatin1(data, size));
    case 1:
        if (size >= 2 && uchar(data[0]) == 0xFE && uchar(data[1]) == 0xFF)
            return stripped(fromUtf16(data + 2, size - 2, true));
        if (size >= 2 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xFE)
            return stripped(fromUtf16(data + 2, size - 2, false));
        // Without a byte-order mark, encoding 1 is read as little-endian; encoding 2 below
        // defaults to big-endian.
        return stripped(fromUtf16(data, size, false));
    case 2:
        if (size >= 2 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xFE)
            return stripped(fromUtf16(data + 2, size - 2, false));
        return stripped(fromUtf16(data, size, true));
    case 3: {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return stripped(decoder.decode(QByteArrayView(data, size)));
    }
    // An unknown encoding number yields empty text, not an error.
    default:
        return {};
    }
}

QStringList splitStrings(const QByteArray& data, int encoding, int maxStrings)
{
    QStringList strings;
    const bool wide = encoding == 1 || encoding == 2;
    const qsizetype step = wide ? 2 : 1;
    qsizetype start = 0;
    // UTF-16 is scanned in whole code units. In 41 00 00 01 the two middle zeros belong to
    // different characters and must not count as a terminator.
    for (qsizetype i = 0; i + step <= data.size(); i += step) {
        // With maxStrings 2 the scan stops after the first terminator, and the remainder becomes
        // the second string even if it contains more.
        if (maxStrings > 0 && strings.size() == maxStrings - 1)
            break;
        const bool zero = data.at(i) == 0 && (!wide || data.at(i + 1) == 0);
        if (zero) {
            strings.append(decode(data.constData() + start, i - start, encoding));
            start = i + step;
        }
    }
    // The last piece needs no terminator. There is always at least one string, and data ending in
    // a terminator gives an extra empty one.
    strings.append(decode(data.constData() + start, data.size() - start, encoding));
    return strings;
}

QStringList textFrameValues(const QByteArray& content)
{
    if (content.isEmpty())
        return {};
    QStringList values = splitStrings(content.mid(1), uchar(content.at(0)));
    // Only trailing empty values go: "a", "", "b", "" becomes "a", "", "b".
    while (!values.isEmpty() && values.last().isEmpty())
        values.removeLast();
    return values;
}

bool parseComment(const QByteArray& content, Comment& comment)
{
    // The encoding byte and three language bytes must be present; otherwise comment is left
    // untouched.
    if (content.size() < 4)
        return false;
    const int encoding = uchar(content.at(0));
    comment.language = content.mid(1, 3);
    const QStringList parts = splitStrings(content.mid(4), encoding, 2);
    // value() returns an empty string for a missing part, so content without a terminator is all
    // description.
    comment.description = parts.value(0);
    comment.text = parts.value(1);
    return true;
}

int encodingFor(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return 1;
    }
    return 0;
}

QByteArray encode(const QString& text, int encoding)
{
    if (encoding == 0)
        return text.toLatin1();
    if (encoding == 3)
        return text.toUtf8();
    // The bytes are written low first to match this mark, whatever the host's byte order: U+20AC
    // becomes AC 20.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray terminator(int encoding)
{
    return encoding == 1 || encoding == 2 ? QByteArray(2, '\0') : QByteArray(1, '\0');
}

} // namespace id3text
