/*
 * Builds the version texts from the three numbers the build defines.
 */
#include "common/version.h"

QString programVersion()
{
    return QStringLiteral("%1.%2.%3").arg(VARDEL_VERSION_MAJOR).arg(VARDEL_VERSION_MINOR).arg(VARDEL_VERSION_PATCH);
}

QString versionLine() { return QStringLiteral("Vardel ") + programVersion(); }
