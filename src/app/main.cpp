#include "app/command_line.h"
#include "app/termination_signals.h"
#include "common/program_files.h"
#include "common/version.h"
#include "app/ui/main_window.h"
#include "app/ui/startup.h"
#include "platform/native_path.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before any window or display connection exists.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", versionLine().toUtf8().constData());
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vardel"));
    QApplication::setApplicationName(QStringLiteral("Vardel"));
    QApplication::setApplicationVersion(programVersion());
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

    Platform platform = makeQtPlatform(temporaryFilesFolder());
    // The arguments as bytes: QCoreApplication::arguments() would lose those of a file
    // name that are not UTF-8.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(pathFromNative(QByteArray(argv[i])));
    const ProgramArguments read = readArguments(arguments, QDir::currentPath());
    StartOptions options;
    options.filesToCheck = read.filesToCheck;
    std::unique_ptr<frmMain> window = startVardel(read.commandLine, platform, options);
    if (!window)
        return 0;
    running = window.get();
    if (closeRequested) {
        window->close();
        return 0;
    }
    return app.exec();
}
