#pragma once

#include <QString>

// Where the program's own files are: data files shipped with it (the message catalogue,
// the help pages) next to the executable, else in ../share/vardel/ beside it.
QString programDataFile(const QString& programFolder, const QString& name);

// The program folder as the program keeps it: the executable's folder ending in "/".
QString programFolderOf(const QString& executableFolder);

// Sets HelpFile and HelpIndexFile of the program state for its LanguageCode.
void formHelpNames();

// The folder for the program's temporary files (created when missing).
QString temporaryFilesFolder();
