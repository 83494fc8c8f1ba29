#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Key values of one row for each sort code. The engine compares (value, file name)
// pairs, so a value never has to carry the name and never has to be split again.

// Code E: the extension field of a file name. Blanks at both ends are removed, the last four
// characters taken, and when they hold a "." only what follows the first "." is kept. A
// field shorter than three characters gets one space, and one more when it is then still
// shorter than four ("mp3" -> "mp3 ", "b" -> "b  ", "" -> "  ").
QString extensionField(const QString& name);

// Code S: the size in decimal digits, left-padded with "0" to `width` digits. Sizes
// only order correctly as text when every key of one sort has the same width.
QString sizeKey(qint64 size, int width = 10);
// The width that keeps all `sizes` in numeric order: 10 digits, or more when a size has
// more digits (a file of 10 GB or more), so ordinary folders keep their 10-digit keys.
int sizeKeyWidth(const QList<qint64>& sizes);

// Code D: "yyyy mm dd hh mm ss" of `when` as given (24-hour clock), so that text order
// is time order.
QString dateKey(const QDateTime& when);

// Code K: the track number in decimal, left-padded with "0" to `width` digits; a longer
// number is kept whole. The width is the digit count of the widest track number of the
// list, so that tracks 8 to 12 sort 8, 9, 10, 11, 12 in a list of any length.
QString trackKey(int track, int width);
int trackKeyWidth(const QList<int>& tracks);

// Code F: the position (from 1) of each of `rowCount` rows, in their present order, after
// the row at `fromRow` moves to `toRow` (both 1-based). The moved row gets `toRow`; the
// rows between shift by one; all others keep their index. fromRow = toRow = 0 keeps
// every position. Any other pair outside 1 … rowCount gives no positions, because it
// would lose or invent a row.
std::optional<QList<qsizetype>> personalPositions(qsizetype rowCount, qsizetype fromRow,
                                                  qsizetype toRow);
