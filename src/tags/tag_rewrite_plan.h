#pragma once

#include "tags/tag_file_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The values a write changes; a value left unset keeps what the file holds. An empty
// text, the Empty-field marker, the genre "[none]" and track 0 remove the field.
struct TagChanges {
    std::optional<QString> title, artist, album, year, comment, genre;
    std::optional<int> track;
};

// The new ID3v2.3 tag and ID3v1.1 block for a file read as `tags`, or the reason why
// its tag cannot be rewritten without losing something.
struct TagRewrite {
    QByteArray id3v2;      // complete tag, header and padding included
    QByteArray id3v1;      // 128 bytes
    qint64 keepFrom = 0;   // the old file's bytes [keepFrom, keepTo) stay as they are
    qint64 keepTo = 0;
    QString refusal;       // empty when the rewrite is possible
    int frameCount = 0;
    QStringList notes;     // what the new tag leaves out that the old one had, and why
};

TagRewrite planTagRewrite(const FileTags& tags, const TagChanges& changes);
