#include "browse/date_text.h"

#include "common/program_state.h"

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

// The locale whose month and day names a date takes: the system's, unless the program
// speaks another language.
QLocale namesLocale(const QLocale& system, const QString& languageCode)
{
    const QLocale::Language wanted = languageCode == QLatin1String("IT") ? QLocale::Italian
        : languageCode == QLatin1String("EN")                            ? QLocale::English
                                                                         : system.language();
    return wanted == system.language() ? system : QLocale(wanted);
}
} // namespace

DateTimeTexts::DateTimeTexts()
    : DateTimeTexts(QLocale::system(), QTimeZone::systemTimeZone(), programState().LanguageCode)
{
}

DateTimeTexts::DateTimeTexts(const QLocale& locale, const QTimeZone& zone, const QString& languageCode)
    : names_(namesLocale(locale, languageCode)),
      format_(locale.dateTimeFormat(QLocale::ShortFormat)),
      zone_(zone),
      useZone_(agreesWithLocalTime(zone))
{
}

QString DateTimeTexts::text(const QDateTime& when) const
{
    if (!when.isValid())
        return {};
    return names_.toString(useZone_ ? when.toTimeZone(zone_) : when.toLocalTime(), format_);
}

QString dateTimeText(const QDateTime& when)
{
    if (!when.isValid())
        return {};
    const QLocale system = QLocale::system();
    return namesLocale(system, programState().LanguageCode)
        .toString(when.toLocalTime(), system.dateTimeFormat(QLocale::ShortFormat));
}
