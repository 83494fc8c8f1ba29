#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// A file's date and time as the desktop writes it (the locale's short date-time form), in
// local time. Pass the locale in when writing many rows; QLocale::system() is not free.
QString dateTimeText(const QDateTime& when, const QLocale& locale = QLocale::system());
