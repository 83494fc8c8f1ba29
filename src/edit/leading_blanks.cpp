/*
 * Counts the leading spaces and returns what follows; text of spaces alone comes out empty.
 */
#include "edit/leading_blanks.h"

QString withoutLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    return text.mid(i);
}
