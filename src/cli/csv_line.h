#pragma once

#include <QString>
#include <QStringList>

// One CSV record: fields separated by commas; a field holding a comma, a double quote,
// a line break or blanks at either end is put in double quotes, with its double quotes
// doubled.
QString csvLine(const QStringList& fields);
