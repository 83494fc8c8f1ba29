#pragma once

#include "tags/picture.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A frame of a tag about to be written, in the terms of the tag's version: a
// three-letter id and no flags in ID3v2.2, the flag layout of ID3v2.3 or ID3v2.4 else.
// `data` is what follows the frame header, the extra bytes its flags announce included,
// never unsynchronised.
struct TagFrame {
    QByteArray id;
    quint16 flags = 0;
    QByteArray data;
};

// The id that the ID3v2.3 frame `id23` has in ID3v2.2; "" when it has none.
QByteArray id3v22IdFor(const QByteArray& id23);

// The encoding byte a new frame of version `major` uses for `text`: UTF-8 in ID3v2.4,
// else Latin-1 where the text fits it and UTF-16 with a byte-order mark where not.
int newTextEncoding(int major, const QString& text);

// The data of a text frame holding `values`, of a comment frame, and of a picture
// frame, written as version `major` writes new frames.
QByteArray textFrameData(int major, const QStringList& values);
QByteArray commentFrameData(int major, const QByteArray& language, const QString& description, const QString& text);
QByteArray pictureFrameData(int major, const Picture& picture);

// A frame header and data as version `major` stores them; empty when the data is too
// large for a frame of that version.
QByteArray renderedFrame(int major, const TagFrame& frame);
// The header alone that renderedFrame() puts before the frame's data; empty when the
// frame is too large for the version.
QByteArray renderedFrameHeader(int major, const TagFrame& frame);

// Sizes as ID3v2 writes them.
QByteArray bigEndian32(quint32 v);
QByteArray syncSafe32(quint32 v);
