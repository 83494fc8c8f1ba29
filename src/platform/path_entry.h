#pragma once

#include <QByteArray>
#include <QString>

// What stands at a path, asked of the file system itself (names are bytes: a name that
// is not UTF-8 is asked about as it is). The one place the program tells whether a name
// is taken, whether two paths name one file, and whether what holds a name may be
// replaced.

enum class EntryKind {
    None,    // nothing holds the name
    File,    // a regular file, or a link to one
    Folder,  // a folder, or a link to one
    Other,   // anything else: a device, a pipe, a socket, a link to nothing
};

EntryKind entryKindAt(const QString& path);

// Whether anything holds the name, a link to nothing included.
bool entryExists(const QString& path);

// Two paths of one file: another name of it (a hard link, a letter case a file system
// ignores), a folder reached through a link.
bool sameFile(const QString& a, const QString& b);

// A name of the program's own for a file on its way (a copy being written, a file
// waiting for its new name): ".vardel-" and six letters or digits, 14 bytes whatever the
// file's own name, so that a name near the file system's limit of 255 bytes is moved,
// copied and renamed as any other. The path returned is free when it is returned.
QString temporaryPathIn(const QString& folder);
// The same name as a pattern for mkostemp(), in the folder of `path` (as bytes; the
// working folder for a bare name): that folder and ".vardel-XXXXXX".
QByteArray temporaryPatternBeside(const QByteArray& path);
