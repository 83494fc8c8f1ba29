#include "common/program_files.h"

#include "common/program_state.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString programDataFile(const QString& programFolder, const QString& name)
{
    const QString beside = programFolder + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(programFolder + QStringLiteral("../share/vardel/") + name);
    return QFileInfo::exists(installed) ? installed : beside;
}

QString programFolderOf(const QString& executableFolder)
{
    return executableFolder.endsWith(u'/') ? executableFolder : executableFolder + u'/';
}

void formHelpNames()
{
    ProgramState& st = programState();
    const QString base = QStringLiteral("Vardel_") + st.LanguageCode;
    st.HelpFile = programDataFile(st.ProgramFolder, base + QStringLiteral(".html"));
    // Our help viewer writes no index; one left by anything else is still removed at exit.
    st.HelpIndexFile = QFileInfo(st.HelpFile).path() + u'/' + base + QStringLiteral(".gid");
}

QString temporaryFilesFolder()
{
    // The generic cache folder with one folder of the program's own: the application's
    // CacheLocation would add the organisation and the application name (Vardel/Vardel).
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString folder = cache.isEmpty() ? QDir::tempPath() + QStringLiteral("/vardel")
                                           : cache + QStringLiteral("/Vardel");
    QDir().mkpath(folder);
    return folder;
}

QString defaultStartFolder()
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && QFileInfo(music).isDir())
        return QDir::cleanPath(music);
    return QDir::homePath();
}
