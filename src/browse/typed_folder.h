#pragma once

#include <QString>
#include <QStringList>

// The folder a path typed by the user stands for, as a shell reads it: "~" and "~/…" lie
// in the home folder, a relative path lies below `base`, "." and ".." are resolved. A box
// shows a folder whose name is not UTF-8 with U+FFFD in place of its raw bytes; such a
// text stands for the folder of `rawFolders` that shows so. Empty text stays empty.
QString resolveTypedFolder(const QString& typed, const QString& base, const QStringList& rawFolders = {});
