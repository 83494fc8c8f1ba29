#pragma once

#include <QString>

// Where the program's own files are: data files shipped with it (the message catalogue,
// the help pages) next to the executable, else in ../share/vardel/ beside it.
QString programDataFile(const QString& programFolder, const QString& name);

// The program folder as the program keeps it: the executable's folder ending in "/".
QString programFolderOf(const QString& executableFolder);

// Sets HelpFile and HelpIndexFile of the program state for its LanguageCode.
void formHelpNames();

// The folder for the program's temporary files, ~/.cache/Vardel (created when missing).
QString temporaryFilesFolder();

// The folder a start opens when none is stored or the stored one is gone: the user's
// music folder when it exists, else the home folder.
QString defaultStartFolder();
