#pragma once

#include <QString>
#include <QTextStream>

// What the commands print.

// Flushes `out`. When standard output did not take all of it (a full disk, a closed
// pipe), says so on `err` (as `command`'s message; none for the program's own) and
// returns 1; otherwise `status`.
int finishOutput(const QString& command, QTextStream& out, QTextStream& err, int status);
