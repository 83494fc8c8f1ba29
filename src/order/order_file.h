#pragma once

#include <QString>
#include <QStringList>

// The order file of a folder: one file name per line, in list order, each line ended by
// CR LF, UTF-8 without byte-order mark. It keeps the personal order and the result of a
// slow tag sort between visits.

// Writes `names` to `file`, replacing it only once the whole text is written, so a failed
// write leaves the previous file as it was. A name holding a line break cannot be one
// line; it is written as an empty line, which names no file, so that file simply follows
// the listed ones on the next load. False (and nothing changed) when `file` is empty or
// cannot be written; callers ignore it, as a read-only folder just keeps no order.
bool Salva_Ordine(const QString& file, const QStringList& names);

// `names` in the order stored in `file`. Unchanged when `file` is empty or unreadable,
// or `rowCount` <= 0. Of `names`, the first `rowCount` are ordered (any further ones stay
// after them, as they were). Line j (from 1, empty lines counted) gives position j to the
// first of those rows with exactly that name (letter case counts); when several lines
// name a row, the last one wins. Rows no line names follow all named rows, in file-name
// order.
QStringList applyOrderFile(const QString& file, const QStringList& names, int rowCount);
