#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Centres a window in the work area, never above or left of the area's corner.
QPoint placeWindow(const QRect& workArea, const QSize& window);
