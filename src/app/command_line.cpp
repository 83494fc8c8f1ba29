#include "app/command_line.h"

#include "browse/path_split.h"
#include "platform/native_path.h"

#include <QDir>

#include <sys/stat.h>

QString joinCommandLine(const QStringList& arguments) { return arguments.join(u' '); }

StartRequest parseCommandLine(const QString& commandLine, const QString& workingFolder)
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

    // Resolved once, against the folder the program was started in, as every command-line
    // program reads a relative path. (Only text: Qt's file classes would lose bytes of a
    // name that are not UTF-8.)
    request.path = QDir::cleanPath(QDir::isAbsolutePath(c) ? c : joinPath(workingFolder, c));

    struct stat st {};
    if (!request.restartMode && ::stat(nativePath(request.path).constData(), &st) == 0
        && S_ISDIR(st.st_mode)) {
        request.folder = request.path;
        return request;
    }
    const QString folder = Split_Folder(request.path).value_or(QString());
    request.folder = folder.isEmpty() ? QStringLiteral("/") : folder;
    return request;
}

ProgramArguments readArguments(const QStringList& arguments, const QString& workingFolder)
{
    ProgramArguments read{joinCommandLine(arguments), {}};
    if (arguments.size() < 2 || read.commandLine.endsWith(QLatin1String(RestartMarker))
        || pathExists(parseCommandLine(read.commandLine, workingFolder).path))
        return read;
    QList<StartRequest> given;
    for (const QString& argument : arguments) {
        if (argument.isEmpty())
            continue;
        given.append(parseCommandLine(argument, workingFolder));
        if (!pathExists(given.last().path))
            return read;
    }
    if (given.isEmpty())
        return read;
    read.commandLine = given.first().path;
    const QString folder = given.first().folder;
    for (const StartRequest& file : given) {
        // A folder among them is not a file to check; a file elsewhere is not listed.
        if (file.folder != file.path && file.folder == folder && !read.filesToCheck.contains(Split_Name(file.path)))
            read.filesToCheck.append(Split_Name(file.path));
    }
    return read;
}

bool pathExists(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::lstat(nativePath(path).constData(), &st) == 0;
}
