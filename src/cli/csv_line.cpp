/*
 * Joins fields into one CSV record without a line end, quoting only the fields for which
 * needsQuotes asks it.
 */
#include "cli/csv_line.h"

namespace {

bool needsQuotes(const QString& field)
{
    // front() and back() below need at least one character; an empty field is written as nothing
    // between its commas.
    if (field.isEmpty())
        return false;
    if (field.front() == u' ' || field.back() == u' ')
        return true;
    for (const QChar c : field) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\n' || u == u'\r')
            return true;
    }
    return false;
}

} // namespace

QString csvLine(const QStringList& fields)
{
    // One pass over each field into one buffer: a listing of many files builds a line
    // for each.
    qsizetype size = fields.size();
    for (const QString& f : fields)
        size += f.size() + 2;
    QString line;
    line.reserve(size);
    bool first = true;
    for (const QString& f : fields) {
        if (!first)
            line += u',';
        first = false;
        if (!needsQuotes(f)) {
            line += f;
            continue;
        }
        line += u'"';
        for (const QChar c : f) {
            // The field 5" disc comes out as "5"" disc", outer quotes included.
            if (c == u'"')
                line += u'"';
            line += c;
        }
        line += u'"';
    }
    return line;
}
