#include "app/window_placement.h"

QPoint placeWindow(const QRect& workArea, const QSize& window)
{
    int left = (workArea.width() - window.width()) / 2 + workArea.left();
    if (left < workArea.left())
        left = workArea.left();
    int top = (workArea.height() - window.height()) / 2 + workArea.top();
    if (top < workArea.top())
        top = workArea.top();
    return {left, top};
}
