#pragma once

#include <QString>

// The About box's platform line for the system the program runs on: the kernel's name and
// the display system, "Linux (X11)", "Linux (Wayland)".
// `kernelType` is as QSysInfo gives it ("linux"), `displayPlatform` the Qt platform
// plugin's name ("xcb", "wayland", "offscreen").
QString platformLine(const QString& kernelType, const QString& displayPlatform);

// The credit of the tag library, by its own name and version.
QString tagLibraryCredit();
