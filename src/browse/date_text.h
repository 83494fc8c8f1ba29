#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// A file's date and time as the desktop writes it: the locale's short date-time form, in
// the local time zone. An invalid time gives "".
//
// Make one DateTimeTexts for a list of many rows: converting to local time through the C
// library looks at the zone file again for every value, which costs more than the rest of a
// row together.
class DateTimeTexts {
public:
    DateTimeTexts(); // the system's locale and time zone
    DateTimeTexts(const QLocale& locale, const QTimeZone& zone);
    QString text(const QDateTime& when) const;

private:
    QLocale locale_;
    QTimeZone zone_;
    bool useZone_ = false; // false: the zone disagrees with the C library's local time
};

QString dateTimeText(const QDateTime& when);
