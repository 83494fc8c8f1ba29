#pragma once

#include "tags/tag_writer.h"
#include "tags/write_io.h"

#include <QByteArray>
#include <QString>

#include <functional>

// What a write makes of a file: `head` in place of its bytes [0, keepFrom), then its
// bytes [keepFrom, keepTo) as they are, then `tail` in place of the rest.
struct NewContent {
    QByteArray head;
    qint64 keepFrom = 0;
    qint64 keepTo = 0;
    QByteArray tail;
};

// Writes `content` into a new file next to `file`, given the old one's permissions,
// owner and extended attributes, reads it back with `check`, and renames it over the
// old one; the old file's size must still be `expectedSize`. `before` receives the old
// file's bytes that the new one replaced. With `keepTime` the new file gets the old
// one's modification time.
bool replaceThroughCopy(const WritableFile& file, qint64 expectedSize, const NewContent& content,
                        const std::function<bool(const QString& newPath, QString* error)>& check,
                        TagBytes* before, QString* error, const std::function<void()>& letEventsRun,
                        bool keepTime = false);
