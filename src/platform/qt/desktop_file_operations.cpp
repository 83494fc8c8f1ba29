/*
 * Sends a file to the trash through GIO and turns a GError into the outcome's reason.
 */
#include "platform/qt/desktop_file_operations.h"

#include "platform/native_path.h"

#include <gio/gio.h>

FileOperations::Outcome DesktopFileOperations::moveToTrash(const QString& path)
{
    GFile* file = g_file_new_for_path(nativePath(path).constData());
    GError* error = nullptr;
    const bool trashed = g_file_trash(file, nullptr, &error);
    g_object_unref(file);
    if (trashed)
        return {true, {}};
    // The message belongs to the GError, so it is copied into a QString before the error is freed.
    const QString reason = error && error->message ? QString::fromUtf8(error->message)
                                                   : QStringLiteral("The trash cannot take this file");
    if (error)
        g_error_free(error);
    return {false, reason};
}
