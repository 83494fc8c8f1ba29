#include "app/command_line.h"

#include "browse/path_split.h"

#include <QFileInfo>

QString joinCommandLine(const QStringList& arguments) { return arguments.join(u' '); }

StartRequest parseCommandLine(const QString& commandLine, const QString& programFolder)
{
    StartRequest request;
    QString c = commandLine;
    if (c.endsWith(QLatin1String(RestartMarker))) {
        c.chop(int(qstrlen(RestartMarker)));
        request.restartMode = true;
    }
    // Launchers sometimes hand over a quoted path.
    if (c.size() >= 2 && c.startsWith(u'"') && c.endsWith(u'"'))
        c = c.mid(1, c.size() - 2);
    if (request.restartMode)
        request.fileToSelect = Split_Name(c);

    const QFileInfo info(c);
    if (!request.restartMode && info.isDir()) {
        request.folder = info.absoluteFilePath();
        return request;
    }
    const std::optional<QString> folder = Split_Folder(c);
    request.folder = folder && !folder->isEmpty() ? *folder : programFolder;
    return request;
}
