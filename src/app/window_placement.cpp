/*
 * Works out the main window's opening size and position and keeps its shape in the settings.
 * Start-up loads the stored shape, passes its size through openingSize and centres the result with
 * placeWindow. Shutdown writes the shape back.
 */
#include "app/window_placement.h"

#include "common/settings_store.h"

QPoint placeWindow(const QRect& workArea, const QSize& window)
{
    int left = (workArea.width() - window.width()) / 2 + workArea.left();
    // A window wider than the area overhangs on the right only: 1200 in an area of 1000 starting
    // at 100 gives 0, raised to 100.
    if (left < workArea.left())
        left = workArea.left();
    int top = (workArea.height() - window.height()) / 2 + workArea.top();
    if (top < workArea.top())
        top = workArea.top();
    return {left, top};
}

namespace {
const QString UserDef = QStringLiteral("UserDef");
}

StoredWindow loadStoredWindow()
{
    StoredWindow stored;
    const int width = Get_Setting_Int(UserDef, QStringLiteral("WinWidth"), 0);
    const int height = Get_Setting_Int(UserDef, QStringLiteral("WinHeight"), 0);
    // One missing or non-positive dimension leaves the whole size unset.
    if (width > 0 && height > 0)
        stored.size = QSize(width, height);
    stored.maximized = Get_Setting_Bool(UserDef, QStringLiteral("WinMaximized"), false);
    stored.screen = Get_Setting(UserDef, QStringLiteral("WinScreen"));
    return stored;
}

void saveStoredWindow(const StoredWindow& window)
{
    if (window.size) {
        Save_Setting(UserDef, QStringLiteral("WinWidth"), QString::number(window.size->width()));
        Save_Setting(UserDef, QStringLiteral("WinHeight"), QString::number(window.size->height()));
    }
    Save_Setting(UserDef, QStringLiteral("WinMaximized"), settingText(window.maximized));
    Save_Setting(UserDef, QStringLiteral("WinScreen"), window.screen);
}

QSize openingSize(const std::optional<QSize>& stored, QSize minimum, QSize workArea)
{
    QSize size = stored.value_or(minimum);
    if (workArea.width() > 0 && workArea.height() > 0)
        size = size.boundedTo(workArea);
    // Applied last, so the minimum wins over a smaller work area.
    return size.expandedTo(minimum);
}
