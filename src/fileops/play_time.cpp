/*
 * Turns milliseconds into clock text by whole-number division, so a started second is dropped:
 * 65999 reads as 1:05.
 */
#include "fileops/play_time.h"

QString playTimeText(qint64 milliseconds)
{
    const qint64 seconds = milliseconds > 0 ? milliseconds / 1000 : 0;
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds / 60) % 60;
    const qint64 s = seconds % 60;
    // Minutes get a leading zero only behind an hour: 3661000 gives 1:01:01, 61000 gives 1:01.
    const QString mmss = QStringLiteral("%1:%2").arg(h > 0 ? QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) : QString::number(m))
                             .arg(s, 2, 10, QLatin1Char('0'));
    return h > 0 ? QString::number(h) + u':' + mmss : mmss;
}

QString playTimesText(qint64 position, qint64 duration)
{
    return playTimeText(position) + QStringLiteral(" / ") + playTimeText(duration);
}
