#include "app/ui/language_follow.h"

#include "common/interface_text_table.h"
#include "common/ui/interface_texts.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

void followLanguageInEveryWindow(const QWidget& mainWindow, bool showTips)
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* top : QApplication::topLevelWidgets())
        windows.append(top);
    for (QWidget* other : std::as_const(windows))
        if (other && other != &mainWindow && !windowTexts(other->objectName()).empty()) {
            Apply_Texts(*other);
            Apply_Tooltips(*other, showTips);
        }
    // Sent, not posted: the texts are right when the key that changed the language returns.
    // A widget passes the event on to its children.
    for (QWidget* window : std::as_const(windows)) {
        if (!window)
            continue;
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &change);
    }
}
