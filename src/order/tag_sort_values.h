#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Called between files of a long run: `done` of `total` files handled so far. The caller
// lets pending events run and updates its progress display; false asks the run to stop.
using OrderProgress = std::function<bool(int done, int total)>;

// The sort values of tag code `code` (T H B Y G C K) of every file `folder`/`names[i]`,
// read through the tag component, on several threads (tags/tag_read_pool.h). A file whose
// tag cannot be read gets "", so it sorts first. Track numbers are zero-padded to the
// digits of the widest track number. `progress` is called every few milliseconds and
// once at the end with the number of files read so far. False when `progress` asked to
// stop; `values` is then incomplete.
bool readTagSortValues(const QString& code, const QString& folder, const QStringList& names,
                       const OrderProgress& progress, QStringList& values);
