#pragma once

#include "tags/picture.h"
#include "tags/tag_file_reader.h"
#include "tags/tag_frames.h"
#include "tags/write_policy.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The values a write changes; a value left unset keeps what the file holds. An empty
// text, the Empty-field marker, the genre "[none]" and track 0 remove the field.
struct TagChanges {
    std::optional<QString> title, artist, album, year, comment, genre;
    std::optional<int> track;
    std::optional<QString> albumArtist, composer;   // TPE2, TCOM
    std::optional<QString> disc;                    // the TPOS text ("1/2")
    std::optional<QString> trackText;               // the whole TRCK text ("5/14"); wins over `track`
    QList<PictureEdit> pictures;                    // applied in order
    QList<FrameEdit> frames;                        // single frames set or removed
    bool removeTags = false;                        // no ID3v2 tag and no ID3v1 block at all
    WritePolicy policy;
};

// The new ID3v2 tag and ID3v1 block for a file read as `tags`, or the reason why its
// tag cannot be rewritten without losing something. Every frame the changes do not
// touch keeps its stored bytes where the tag keeps its version.
struct TagRewrite {
    QByteArray id3v2;      // complete tag, header and padding included
    QByteArray id3v1;      // 128 bytes; empty when the file is to have none
    int major = 3;         // the new tag's version
    qint64 keepFrom = 0;   // the old file's bytes [keepFrom, keepTo) stay as they are
    qint64 keepTo = 0;
    QString refusal;       // empty when the rewrite is possible
    int frameCount = 0;
    QStringList notes;     // what the new tag leaves out that the old one had, and why
};

TagRewrite planTagRewrite(const FileTags& tags, const TagChanges& changes);
