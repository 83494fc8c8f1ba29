#pragma once

#include "tags/id3v2_scan.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A picture of a tag (an APIC frame, PIC in ID3v2.2).
struct Picture {
    int type = 3;          // the APIC picture type; 3 is the front cover
    QString mime;          // "image/jpeg", "image/png", …
    QString description;
    QByteArray data;

    bool operator==(const Picture&) const = default;
};

// One change to a file's pictures. Put replaces every picture of picture.type by this
// one, or adds it where the file has none of that type; Remove takes away the pictures
// of picture.type, or, when picture.data is given, the one picture equal to `picture`
// (a file may hold several of a type). Every other picture and frame stays as it is.
struct PictureEdit {
    enum class Kind { Put, Remove } kind = Kind::Put;
    Picture picture;

    bool operator==(const PictureEdit&) const = default;
};

// The pictures of the file's ID3v2 tag in their order; empty with `error` set when the
// file cannot be read. A frame that cannot be read (encrypted, damaged) is left out.
QList<Picture> readPictures(const QString& path, QString* error = nullptr);

// The front cover (type 3) of the file's leading ID3v2 tag, or else its first picture
// of type 0 ("other"), which many taggers use for the cover; nothing when it has
// neither or cannot be read. Reads only the tag, never the audio, for a panel that
// shows the cover of the current file.
std::optional<Picture> frontCover(const QString& path);

// The picture an APIC (or ID3v2.2 PIC) frame holds; nothing when it cannot be read.
std::optional<Picture> pictureOfFrame(const Id3v2RawFrame& frame, int major);

// "image/jpeg" or "image/png" after the bytes' own signature; "" for anything else,
// which is never written into a tag.
QString pictureMimeOf(const QByteArray& data);

// The highest picture type ID3v2 defines (20, the publisher's logo).
inline constexpr int kLastPictureType = 20;

// The short English name of a picture type ("front", "back", "artist", …), as the
// command line takes it and names extracted files; "" for a type ID3v2 does not define.
QString pictureTypeName(int type);
// The type of a name pictureTypeName() gives, or of its number ("3"); -1 when neither.
int pictureTypeOf(const QString& name);
