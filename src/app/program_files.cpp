/*
 * Finds the files shipped with the program, names the help files for the current language and
 * provides the folder for temporary files. formHelpNames reads ProgramFolder and LanguageCode from
 * the shared program state, so both must be set before it runs, and it must run again after a
 * change of language.
 */
#include "app/program_files.h"

#include "app/program_state.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString programDataFile(const QString& programFolder, const QString& name)
{
    const QString beside = programFolder + name;
    if (QFileInfo::exists(beside))
        return beside;
    // From "/opt/x/bin/" this gives "/opt/x/share/vardel/" plus the name. When neither file exists
    // the path beside the executable is returned, so a result does not prove that the file is
    // there.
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
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/vardel");
    QDir().mkpath(folder);
    return folder;
}
