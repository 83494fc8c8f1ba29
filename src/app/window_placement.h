#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <QString>

#include <optional>

// Centres a window in the work area, never above or left of the area's corner.
QPoint placeWindow(const QRect& workArea, const QSize& window);

// The main window's size and state as the settings keep them between runs.
struct StoredWindow {
    std::optional<QSize> size; // the size of the normal (not maximised) window
    bool maximized = false;
    QString screen;            // the name of the screen it was on
};
StoredWindow loadStoredWindow();
void saveStoredWindow(const StoredWindow& window);

// The size the main window opens with: the stored one when there is one, else the
// minimum; never larger than the work area, and never smaller than the minimum.
QSize openingSize(const std::optional<QSize>& stored, QSize minimum, QSize workArea);
