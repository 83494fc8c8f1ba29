#pragma once

#include <QString>
#include <optional>

// Folder and name parts of a path, split at the last "/".
//
// Split_Folder: the text before the last "/", without trailing slashes. A path whose only
// separators lead it ("/a.mp3", "//a.mp3") lies in the root, so its folder is "/": a listed
// folder never ends in "/" except the root itself. Nothing when the text holds no "/"
// (callers keep the value they had).
std::optional<QString> Split_Folder(const QString& path);

// Split_Name: leading slashes removed, then the text after the last "/" (empty when the
// path ends with one), or the whole text when there is none.
QString Split_Name(const QString& path);

// folder + "/" + name with exactly one "/" between them, also when the folder is the root
// "/" or ends in "/" and when the name starts with "/". An empty folder gives the name.
QString joinPath(const QString& folder, const QString& name);
