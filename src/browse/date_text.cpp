#include "browse/date_text.h"

namespace {
// The zone is used only where it gives the same offsets as the C library's local time
// (a TZ setting that QTimeZone does not know, for example, would not).
bool agreesWithLocalTime(const QTimeZone& zone)
{
    if (!zone.isValid())
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int monthsAgo : {0, 6}) {
        const QDateTime probe = now.addMonths(-monthsAgo);
        if (probe.toTimeZone(zone).offsetFromUtc() != probe.toLocalTime().offsetFromUtc())
            return false;
    }
    return true;
}
} // namespace

DateTimeTexts::DateTimeTexts() : DateTimeTexts(QLocale::system(), QTimeZone::systemTimeZone()) {}

DateTimeTexts::DateTimeTexts(const QLocale& locale, const QTimeZone& zone)
    : locale_(locale), zone_(zone), useZone_(agreesWithLocalTime(zone))
{
}

QString DateTimeTexts::text(const QDateTime& when) const
{
    if (!when.isValid())
        return {};
    return locale_.toString(useZone_ ? when.toTimeZone(zone_) : when.toLocalTime(),
                            QLocale::ShortFormat);
}

QString dateTimeText(const QDateTime& when)
{
    if (!when.isValid())
        return {};
    return QLocale::system().toString(when.toLocalTime(), QLocale::ShortFormat);
}
