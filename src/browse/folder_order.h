#pragma once

#include <QList>
#include <QStringList>

// The order in which the names of one folder are listed, walked, searched and exported:
// the list's collation (the user's locale, letter case ignored) with numbers by value, so
// "track 2" comes before "track 10"; names equal under it (two spellings of one name)
// keep a fixed order by their text. Never the file system's own order, which on most
// Linux file systems follows a hash of the name.

// The present indexes of `names` in folder order.
QList<qsizetype> folderOrder(const QStringList& names);

// `names` put in folder order.
void sortInFolderOrder(QStringList& names);
