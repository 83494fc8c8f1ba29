#pragma once

#include <QString>
#include <QtGlobal>

// The size text of the file list, the information panel, the sort pass and the search
// list: "1023 bytes" below one kilobyte, otherwise whole kilobytes rounded up with "."
// between thousands ("1.464.844 K").
//
// With a path, the length of that file is used and `size` is ignored; a path that names no
// existing file (or names a folder) gives "". Without a path, `size` is used, and 0 or a
// negative size gives "".
QString Format_Size(const QString& path, qint64 size = 0);

// The same for callers that already hold the length (no path; 0 or negative gives "").
QString sizeText(qint64 size);

// As sizeText, with the word for "bytes" given by the caller, so that a list of thousands of
// rows looks the word up once.
QString sizeText(qint64 size, const QString& bytesWord);

// The word after a length below one kilobyte, in the current language.
QString bytesWord();
