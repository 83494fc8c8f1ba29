#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text inside ID3v2 frames: an encoding byte (0 Latin-1, 1 UTF-16 with byte-order mark,
// 2 UTF-16BE, 3 UTF-8) followed by strings ended by a zero character.
namespace id3text {

// One string in `encoding`, without its terminator. UTF-16 without a byte-order mark is
// read as little-endian, as the Windows programs that write it mean it.
QString decode(const char* data, qsizetype size, int encoding);

// Splits `data` at the zero terminators of `encoding` (one zero byte, or an aligned
// pair for UTF-16). The last string needs no terminator.
QStringList splitStrings(const QByteArray& data, int encoding, int maxStrings = -1);

// The values of a text frame (T???): the strings after the encoding byte, without
// empty trailing ones.
QStringList textFrameValues(const QByteArray& content);

struct Comment {
    QByteArray language;
    QString description;
    QString text;
};
// A COMM (or USLT) frame. False when the content is too short to hold one.
bool parseComment(const QByteArray& content, Comment& comment);

// The encoding byte an ID3v2.3 frame should use for `text`: 0 when it fits Latin-1,
// else 1 (UTF-16 with byte-order mark).
int encodingFor(const QString& text);
// `text` in encoding 0 (Latin-1), 1 (UTF-16 with byte-order mark) or 3 (UTF-8).
QByteArray encode(const QString& text, int encoding);
QByteArray terminator(int encoding);

} // namespace id3text
