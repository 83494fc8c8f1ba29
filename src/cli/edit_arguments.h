#pragma once

#include "edit/portable_name.h"

#include "edit/name_parameters.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>

struct TagInfo;

// The arguments `name` and `fill` share: a pattern or rows, a separator, --apply and
// the paths.
struct EditArguments {
    std::optional<QString> pattern;
    std::optional<NameRows> rows;   // ticks and slots from --rows; values filled per file
    std::optional<QString> separator;
    PortableNames portable;         // --portable[=C], for composed names
    bool apply = false;
    bool help = false;
    QStringList paths;
};

// Parses `arguments` for `command`; nothing (after a message on `err`) on a usage error.
std::optional<EditArguments> parseEditArguments(const QString& command, const QStringList& arguments,
                                                QTextStream& err);

// A path as given on the command line, made absolute against the working folder: a bare
// name has a folder too, whose permissions a run checks.
QString resolvedPath(const QString& argument);

// The MP3 files a PATH stands for: the file itself, or a folder's files ending in .mp3
// (any letter case), not walking subfolders, in name order. `problem` receives the
// reason when the path cannot be used.
QStringList mp3FilesOf(const QString& path, QString* problem);

// The setting --portable or --portable=C asks for; nothing when C is not one character
// a portable name can hold.
std::optional<PortableNames> portableOption(const QString& argument);

// Rows ticked in the order of "A,T" (letters G Y A B K T), slots from the top down.
std::optional<NameRows> rowsFromLetters(const QString& letters);

// Reads the tags of every MP3 file the PATH arguments stand for, in order, handing each
// to `each`; a path that cannot be used or a tag that cannot be read goes to `fail` with
// its reason instead.
void forEachTaggedFile(const QStringList& paths, const std::function<void(const QString& path, const QString& reason)>& fail,
                       const std::function<void(const QString& path, const TagInfo& tag)>& each);
