#include "app/command_line.h"
#include "app/termination_signals.h"
#include "app/ui/main_window.h"
#include "app/ui/startup.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vardel"));
    QApplication::setApplicationName(QStringLiteral("Vardel"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3").arg(VARDEL_VERSION_MAJOR).arg(VARDEL_VERSION_MINOR).arg(VARDEL_VERSION_PATCH));
    QApplication::setDesktopFileName(QStringLiteral("vardel"));

    // SIGTERM and SIGINT close the program as closing its window does, also when they
    // arrive while it is still starting.
    frmMain* running = nullptr;
    bool closeRequested = false;
    onTerminationSignal([&] {
        if (running) {
            running->close();
        } else {
            // A question still open during start-up is closed as with Esc.
            closeRequested = true;
            QApplication::closeAllWindows();
        }
    });

    Platform platform = makeQtPlatform();
    std::unique_ptr<frmMain> window = startVardel(joinCommandLine(app.arguments().mid(1)), platform);
    if (!window)
        return 0;
    running = window.get();
    if (closeRequested) {
        window->close();
        return 0;
    }
    return app.exec();
}
