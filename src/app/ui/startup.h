#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class frmMain;
struct Platform;

struct StartOptions {
    // The executable's folder; the running program's own when empty.
    QString executableFolder;
    // The screen's work area; the primary screen's when not set. Nothing means the
    // platform could not tell.
    std::function<std::optional<QRect>()> workArea;
    // The work area of the screen named as given, nothing when no such screen is
    // connected; the connected screens are asked when not set.
    std::function<std::optional<QRect>(const QString& screenName)> screenWorkArea;
    // Replaces how the program's own modal dialogs run (tests answer them).
    std::function<int(class QDialog&)> runModal;
    // Names of files in the opened folder to check once it is listed (several files
    // handed over by a file manager).
    QStringList filesToCheck;
    // Replaces how the process ends (tests record it).
    std::function<void()> endProcess;
};

inline constexpr auto MakerSite = "https://vardel.example.org";

// Starts the program on `commandLine` (all arguments joined by blanks) and returns the
// shown main window, or nothing when the program ended during start-up (another copy
// is running).
std::unique_ptr<frmMain> startVardel(const QString& commandLine, Platform& platform,
                                     const StartOptions& options = {});

// A path handed over by a later start: its folder is listed and, for a file, that file
// made current (its tag is read as a click reads it).
void openHandedPath(frmMain& window, const QString& path);

// Starts a fresh copy of the program on `filePath` marked as a restart, and ends this
// copy at once. The folder's order and the settings are saved first, as a normal close
// saves them, so that the fresh copy goes on where this one stopped.
void applyRestartRule(frmMain& window, const QString& filePath);
