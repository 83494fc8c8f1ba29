#pragma once

#include <QString>
#include <QStringList>

// What the command line asks the program to open.
struct StartRequest {
    QString path;          // the path named, made absolute
    QString folder;        // folder to list; empty for a normal start
    QString fileToSelect;  // file name to make current (restarted copy)
    bool restartMode = false;
};

inline constexpr auto RestartMarker = " *X##";

// The command line as the program sees it: all arguments joined by single blanks.
QString joinCommandLine(const QStringList& arguments);

// Reads a non-empty command line. A file path opens its folder; a path ending in the
// restart marker also names the file to make current; a folder path opens that folder.
// A relative path lies in `workingFolder`, the folder the program was started in.
StartRequest parseCommandLine(const QString& commandLine, const QString& workingFolder);

// What the program's arguments ask for. A file manager hands several files as arguments
// of their own (Exec=vardel %F): when the arguments joined by blanks name no path but each
// argument names one, the first one's folder is opened and the files given there are
// checked. Otherwise the joined text is the command line, as parseCommandLine reads it.
struct ProgramArguments {
    QString commandLine;
    QStringList filesToCheck; // names in the opened folder
};
ProgramArguments readArguments(const QStringList& arguments, const QString& workingFolder);

// Whether the file system holds `path` (a dangling link counts: it is there).
bool pathExists(const QString& path);
