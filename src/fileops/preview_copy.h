#pragma once

#include <QString>

// Copies a listed file to the preview copy. The listed file is opened for reading only,
// so a preview never changes or locks it. Replaces an older copy; a copy that could not be
// finished is removed. Returns an empty text on success, else the system's reason with the file it concerns.
QString makePreviewCopy(const QString& listedFile, const QString& copyPath);
