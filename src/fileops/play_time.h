#pragma once

#include <QString>

// "m:ss", or "h:mm:ss" from one hour up; a negative or unknown time reads as 0:00.
QString playTimeText(qint64 milliseconds);

// The player's time line: elapsed and total, "1:05 / 3:41".
QString playTimesText(qint64 position, qint64 duration);
