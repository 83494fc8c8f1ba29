#pragma once

#include <QString>
#include <QTextStream>

// Run by every command before it writes or lists tags: files that a writer killed
// between its two writes left half-written are put back as they were, each named on
// `err`.
void putBackInterruptedWrites(const QString& command, QTextStream& err);
