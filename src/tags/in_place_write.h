#pragma once

#include "tags/tag_writer.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/stat.h>

// Writes `head` over the file's first bytes, which it replaces byte for byte in size,
// and `tail` (an ID3v1 block, or nothing) over the old one at `tailAt`, or after the
// audio when `tailAt` is the file's size: the file keeps its inode, links, owner,
// permissions and extended attributes, and the bytes between them are not touched.
// What was overwritten is kept in memory and put back when a step fails, and in the
// crash journal until the write has been read back (write_journal.h); `before`
// receives it on success. Bytes that are already what they would become are not
// written at all. With `keepTime` the file keeps its modification time.
bool writeInPlace(const QByteArray& targetName, const struct stat& st, const QByteArray& head, qint64 tailAt,
                  const QByteArray& tail, TagBytes* before, QString* error,
                  const std::function<void()>& letEventsRun, bool keepTime = false);
