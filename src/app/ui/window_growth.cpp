/*
 * Places controls from the rectangles recorded by add, not from where they stand now, so repeated
 * resizes pile up no rounding errors.
 */
#include "app/ui/window_growth.h"

#include <cmath>

void WindowGrowth::add(QWidget* widget, Share share)
{
    entries_.append({widget, widget->geometry(), share});
}

QSize WindowGrowth::extra(QSize size) const
{
    return (size - design_).expandedTo(QSize(0, 0));
}

void WindowGrowth::apply(QSize size)
{
    const QSize more = extra(size);
    const auto part = [](double share, int amount) { return int(std::lround(share * amount)); };
    for (const Entry& e : std::as_const(entries_)) {
        // The QPointer turns null once its widget is destroyed.
        if (!e.widget)
            continue;
        const int dx = more.width();
        const int dy = more.height();
        // With dx 100, a moveX of 0.5 shifts x from 10 to 60.
        e.widget->setGeometry(e.design.x() + part(e.share.moveX, dx), e.design.y() + part(e.share.moveY, dy),
                              e.design.width() + part(e.share.growX, dx), e.design.height() + part(e.share.growY, dy));
    }
}
