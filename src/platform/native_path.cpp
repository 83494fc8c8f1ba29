/*
 * Converts paths between file system bytes and QString without losing bytes that are not valid
 * UTF-8. pathFromNative stores each such byte as a lone low surrogate, and nativePath turns it
 * back into the byte, so both depend on the same offset and on isRawByte. For example, byte E9 in
 * "caf\xe9.mp3" becomes U+DCE9 and returns as E9.
 */
#include "platform/native_path.h"

namespace {

constexpr char16_t RawByteBase = 0xDC00;

bool isRawByte(const QString& s, qsizetype i)
{
    const char16_t c = s.at(i).unicode();
    if (c < 0xDC80 || c > 0xDCFF)
        return false;
    // A low surrogate after a high one is half of a real character, not a raw byte.
    return i == 0 || !s.at(i - 1).isHighSurrogate();
}

// Length of the valid UTF-8 sequence starting at p (0 when it is not one).
int validSequence(const unsigned char* p, qsizetype left)
{
    const unsigned char b = p[0];
    int n;
    char32_t min;
    char32_t cp;
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2; min = 0x80; cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3; min = 0x800; cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4; min = 0x10000; cp = b & 0x07;
    } else {
        return 0;
    }
    if (left < n)
        return 0;
    for (int k = 1; k < n; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past Unicode's end. E0 80 AF, for instance,
    // decodes to 0x2F, below the three-byte minimum 0x800, so its bytes are kept raw.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

QString pathFromNative(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size && p[i] < 0x80)
        ++i;
    if (i == size)
        return QString::fromLatin1(bytes);

    QString out = QString::fromLatin1(bytes.constData(), i);
    out.reserve(size);
    while (i < size) {
        const int n = validSequence(p + i, size - i);
        if (n == 0) {
            out.append(QChar(char16_t(RawByteBase + p[i])));
            // Advances by one byte only, since a valid sequence may start right after the bad one.
            ++i;
        } else {
            out.append(QString::fromUtf8(bytes.constData() + i, n));
            i += n;
        }
    }
    return out;
}

QByteArray nativePath(const QString& path)
{
    if (!hasRawBytes(path))
        return path.toUtf8();
    QByteArray out;
    // Three bytes per UTF-16 unit is the most UTF-8 needs; a surrogate pair takes four for two
    // units.
    out.reserve(path.size() * 3);
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isRawByte(path, i))
            continue;
        // Encodes the text since the last raw byte as one piece, so surrogate pairs stay whole.
        out.append(QStringView(path).mid(start, i - start).toUtf8());
        out.append(char(path.at(i).unicode() - RawByteBase));
        start = i + 1;
    }
    out.append(QStringView(path).mid(start).toUtf8());
    return out;
}

bool hasRawBytes(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i)
        if (isRawByte(path, i))
            return true;
    return false;
}

QString shownPath(const QString& path)
{
    if (!hasRawBytes(path))
        return path;
    QString out = path;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (isRawByte(path, i))
            out[i] = QChar(QChar::ReplacementCharacter);
    return out;
}
