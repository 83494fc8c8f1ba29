#include "browse/date_text.h"

QString dateTimeText(const QDateTime& when, const QLocale& locale)
{
    if (!when.isValid())
        return {};
    return locale.toString(when.toLocalTime(), QLocale::ShortFormat);
}
