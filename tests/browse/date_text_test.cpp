/*
 * Checks that a UTC moment becomes short-format local date and time text, both through
 * DateTimeTexts and through the free function dateTimeText. initTestCase pins the local zone to
 * Rome, and Qt Test runs it before the other slots, so wall-clock values can be written out in the
 * rows. A slot ending in _data fills the table that the slot of the same name then reads row by
 * row.
 */
#include "browse/date_text.h"

#include <QTest>

#include <ctime>

// The local zone is the test's own: set before anything asks for local time.
class DateTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void localTime_data();
    void localTime();
    void zoneThatDisagreesIsNotUsed();
    void invalidTimeGivesNothing();
    void namesFollowTheProgramsLanguage_data();
    void namesFollowTheProgramsLanguage();
};

void DateTextTest::initTestCase()
{
    // Changing the environment is not enough by itself: tzset makes the C library read TZ again,
    // in case a zone was already cached.
    qputenv("TZ", "Europe/Rome");
    ::tzset();
}

void DateTextTest::localTime_data()
{
    QTest::addColumn<QDateTime>("utc");
    QTest::addColumn<QDateTime>("local"); // the same moment on the wall clock in Rome

    // Rome is one hour ahead of UTC in January and two in July, so the same 12:00 becomes 13:00
    // and then 14:00. A fixed offset would fail one of these two rows.
    QTest::newRow("winter") << QDateTime(QDate(2001, 1, 15), QTime(12, 0), Qt::UTC)
                            << QDateTime(QDate(2001, 1, 15), QTime(13, 0));
    QTest::newRow("summer") << QDateTime(QDate(2001, 7, 15), QTime(12, 0), Qt::UTC)
                            << QDateTime(QDate(2001, 7, 15), QTime(14, 0));
    QTest::newRow("across midnight") << QDateTime(QDate(2020, 12, 31), QTime(23, 30), Qt::UTC)
                                     << QDateTime(QDate(2021, 1, 1), QTime(0, 30));
    QTest::newRow("unreadable file's time")
        << QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC)
        << QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC).toLocalTime();
}

void DateTextTest::localTime()
{
    QFETCH(QDateTime, utc);
    // Without a time spec a QDateTime is local time, so its clock reading is formatted as it
    // stands.
    QFETCH(QDateTime, local);
    const QLocale c = QLocale::c();
    const QString expected = c.toString(local, QLocale::ShortFormat);
    QCOMPARE(DateTimeTexts(c, QTimeZone::systemTimeZone()).text(utc), expected);
    QCOMPARE(DateTimeTexts(c, QTimeZone("Europe/Rome")).text(utc), expected);
    QCOMPARE(DateTimeTexts().text(utc), QLocale::system().toString(local, QLocale::ShortFormat));
    QCOMPARE(dateTimeText(utc), QLocale::system().toString(local, QLocale::ShortFormat));
}

void DateTextTest::zoneThatDisagreesIsNotUsed()
{
    // 12:00 UTC is 21:00 in Tokyo but 14:00 in Rome. The text must say 14:00 although Tokyo was
    // passed in, and an invalid zone must lead to the same result.
    const QDateTime utc(QDate(2001, 7, 15), QTime(12, 0), Qt::UTC);
    const QString rome =
        QLocale::c().toString(QDateTime(QDate(2001, 7, 15), QTime(14, 0)), QLocale::ShortFormat);
    QCOMPARE(DateTimeTexts(QLocale::c(), QTimeZone("Asia/Tokyo")).text(utc), rome);
    QCOMPARE(DateTimeTexts(QLocale::c(), QTimeZone()).text(utc), rome);
}

void DateTextTest::invalidTimeGivesNothing()
{
    QCOMPARE(DateTimeTexts().text(QDateTime()), QString());
    QCOMPARE(dateTimeText(QDateTime()), QString());
}

void DateTextTest::namesFollowTheProgramsLanguage_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    // The layout stays the system's; only the names change language.
    QTest::newRow("no locale, Italian window") << QLocale::c() << "IT" << "15 lug 2001 14:00:00";
    QTest::newRow("no locale, English window") << QLocale::c() << "EN" << "15 Jul 2001 14:00:00";
    QTest::newRow("no locale, language not chosen yet") << QLocale::c() << "" << "15 Jul 2001 14:00:00";
    // This layout and the German one below are all digits, so the window's language has no name to
    // change.
    QTest::newRow("Italian desktop, English window") << QLocale(QLocale::Italian, QLocale::Italy) << "EN"
                                                     << "15/07/01 14:00";
    QTest::newRow("German desktop, Italian window") << QLocale(QLocale::German, QLocale::Germany) << "IT"
                                                    << "15.07.01 14:00";
}

void DateTextTest::namesFollowTheProgramsLanguage()
{
    QFETCH(QLocale, system);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    const QDateTime utc(QDate(2001, 7, 15), QTime(12, 0), Qt::UTC);
    QCOMPARE(DateTimeTexts(system, QTimeZone("Europe/Rome"), language).text(utc), expected);
}

QTEST_GUILESS_MAIN(DateTextTest)
#include "date_text_test.moc"
