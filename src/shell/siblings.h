#pragma once

#include <QString>

class ProcessLauncher;
class ShellService;
class DialogService;

// One of the maker's two sibling programs.
struct Sibling {
    QString title;      // its window title, "Quandervox"
    QString executable; // the program's name on PATH, "quandervox"
    QString page;       // its web page
};

Sibling jukeboxSibling();   // Quandervox, at the jukebox page of the current language
Sibling converterSibling(); // Brambleshore, at the converter page

// Starts an installed sibling on `currentFile` (its own argument, never through a shell;
// no argument when there is no current file), else opens its web page. A sibling that is
// installed but cannot be started is not reported.
void Start_Sibling(const Sibling& sibling, const QString& currentFile, ProcessLauncher& processes,
                   ShellService& shell, DialogService& dialogs);
