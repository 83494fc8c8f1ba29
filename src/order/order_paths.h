#pragma once

#include <QString>

// The order file every listed folder may hold.
inline constexpr QLatin1StringView OrderFileName{"vardel_x.txt"};

// `folder` + "/" + `name`, without a doubled "/" for the root. Empty when the folder is
// empty or the name is not a plain file name (empty, ".", "..", or holding a "/"): a
// name read from elsewhere must never point outside the folder.
QString fileInFolder(const QString& folder, const QString& name);

// The order file of `folder` (empty for an empty folder).
QString orderFilePath(const QString& folder);
