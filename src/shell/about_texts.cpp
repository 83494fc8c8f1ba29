/*
 * Composes two display strings from the caller's platform names and TagLib's version macros,
 * keeping no state.
 */
#include "shell/about_texts.h"

#include "common/message_catalogue.h"

#include <taglib/taglib.h>

QString platformLine(const QString& kernelType, const QString& displayPlatform)
{
    // A kernel name without its own case gets just its first letter raised, so "darwin" gives
    // "Darwin"; the empty check keeps system[0] in range.
    QString system = kernelType;
    if (system == QLatin1String("linux"))
        system = QStringLiteral("Linux");
    else if (system == QLatin1String("freebsd"))
        system = QStringLiteral("FreeBSD");
    else if (!system.isEmpty())
        system[0] = system[0].toUpper();

    // The prefix test lets "wayland-egl" give "Wayland" too.
    QString display;
    if (displayPlatform == QLatin1String("xcb"))
        display = QStringLiteral("X11");
    else if (displayPlatform.startsWith(QLatin1String("wayland")))
        display = QStringLiteral("Wayland");
    else
        display = displayPlatform;
    return display.isEmpty() ? system : system + QStringLiteral(" (") + display + u')';
}

QString tagLibraryCredit()
{
    // The macros are fixed at compile time from TagLib's headers.
    return Get_Message(21321, QStringLiteral("ID3 tags by TagLib %1.%2.%3 (taglib.org)"))
        .arg(TAGLIB_MAJOR_VERSION)
        .arg(TAGLIB_MINOR_VERSION)
        .arg(TAGLIB_PATCH_VERSION);
}
