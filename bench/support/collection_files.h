#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Files as music collections hold them, for the benchmarks: pictures of 0-30 KiB, Latin-1
// and UTF-16 text, LAME CBR with an Info header, VBR with a Xing header, old CBR and VBR
// without any header.
namespace collection {

// `count` distinct files made with TagLib in `scratch`; empty when one could not be made.
// With `frames` each holds that many MPEG frames (about 418 bytes each), else a few dozen.
QList<QByteArray> templates(const QString& scratch, int count, int frames = 0);

// Writes `count` files into `folder` (created), each a copy of one of `kinds`, named as a
// collection names them ("00042 Café del Mar - Blue in Green.mp3", accented and upper-case
// names among them), in a shuffled order, with last-write times spread over twenty years.
// Returns the names, empty on failure.
QStringList writeFolder(const QString& folder, int count, const QList<QByteArray>& kinds, quint32 seed);

} // namespace collection
