#pragma once

#include <QByteArray>
#include <QString>

// File names on Linux are bytes, not text: a collection copied from an old system holds
// names such as "caf\xe9.mp3" that are not valid UTF-8. The program keeps every path as a
// QString in which each byte that is not part of valid UTF-8 stands as the lone surrogate
// U+DC00 + byte, so that the exact bytes come back when the file system is asked. Qt's own
// file classes would turn such a name into a different, non-existent one: every call that
// reaches the file system with a path the program did not make itself goes through
// nativePath().

// The path's own bytes, for open(), stat(), rename() and the order file.
QByteArray nativePath(const QString& path);
// The path for the bytes the file system gave; nativePath() gives them back unchanged.
QString pathFromNative(const QByteArray& bytes);
// True when the path holds bytes that are not valid UTF-8.
bool hasRawBytes(const QString& path);
// The path as it can be shown: each raw byte becomes U+FFFD.
QString shownPath(const QString& path);
