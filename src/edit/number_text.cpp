#include "edit/number_text.h"

#include <QRegularExpression>

bool isNumberText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[ \\t]*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)[ \\t]*$"));
    // Only the digits 0-9: other scripts' digits would not read as a number to a user of
    // the list.
    for (const QChar c : text)
        if (c.isDigit() && (c < u'0' || c > u'9'))
            return false;
    return number.match(text).hasMatch();
}

bool isDigitsOnly(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
