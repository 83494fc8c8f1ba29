#include "common/ui/dialog_title.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

void keepTitleWhole(QWidget& dialog)
{
    // Room for the window icon, the close button and the frame around the title text.
    constexpr int titleBarDecoration = 110;
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int needed = QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()) + titleBarDecoration;
    if (dialog.width() < needed)
        dialog.setFixedSize(needed, dialog.height());
}
