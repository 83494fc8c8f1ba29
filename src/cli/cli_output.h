#pragma once

#include <QString>
#include <QTextStream>

// What the commands print. Values from files (names, tag texts) are outside input: they
// are escaped so that none can forge another file's line or reach the terminal as an
// escape sequence.

// A value as one field of a tab-separated plan line: \\ \t \n \r \xHH.
QString planField(const QString& value);
// A path or file name as printed, in a plan or a message: its bytes that are not UTF-8
// as U+FFFD, its control characters escaped as in a plan field.
QString printedPath(const QString& path);
// Whether standard output is a terminal, where CSV lines get their control characters
// other than CR and LF escaped.
bool standardOutputIsTerminal();

// Flushes `out`. When standard output did not take all of it (a full disk, a closed
// pipe), says so on `err` (as `command`'s message; none for the program's own) and
// returns 1; otherwise `status`.
int finishOutput(const QString& command, QTextStream& out, QTextStream& err, int status);
