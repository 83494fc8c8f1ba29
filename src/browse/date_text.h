#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// A file's date and time as the desktop writes it: the locale's short date-time form, in
// the local time zone. An invalid time gives "".
//
// The layout (order, separators, clock) is the system locale's; month and day names are
// in the program's language where the system locale speaks another one (a system without
// a locale set writes "18 Dec 2026", which in an Italian window reads "18 dic 2026").
//
// Make one DateTimeTexts for a list of many rows: converting to local time through the C
// library looks at the zone file again for every value, which costs more than the rest of a
// row together.
class DateTimeTexts {
public:
    DateTimeTexts(); // the system's locale and time zone, the program's language
    DateTimeTexts(const QLocale& locale, const QTimeZone& zone, const QString& languageCode = {});
    QString text(const QDateTime& when) const;

private:
    QLocale names_;   // month and day names
    QString format_;  // the system locale's short date-time form
    QTimeZone zone_;
    bool useZone_ = false; // false: the zone disagrees with the C library's local time
};

QString dateTimeText(const QDateTime& when);
