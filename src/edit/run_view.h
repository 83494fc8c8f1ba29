#pragma once

#include <QString>

// What a run over files needs of the window it runs in: progress, the status line and
// lamp, the halt button, and events kept running so the window answers. The main window
// gives one; tests give their own.
class RunView {
public:
    virtual ~RunView() = default;
    // The run starts over `fileCount` files (progress, and the halt button where the run
    // can be halted, only for more than one).
    virtual void runStarted(int fileCount, bool canHalt) = 0;
    // The file a step is busy with, and what it does, for the status line.
    virtual void showStatus(const QString& text) = 0;
    // `done` files are finished.
    virtual void showProgress(int done) = 0;
    // Lets pending events run (repaints, the halt button).
    virtual void letEventsRun() = 0;
    // Whether the user asked the run to stop (after letting events run).
    virtual bool stopRequested() = 0;
    // The run is over: every file handled, or stopped early.
    virtual void runEnded(bool stopped) = 0;
};

// The program's other users of a file, which must let go of it before a run writes or
// renames it: the preview player and the window's tag component.
class FileHolders {
public:
    virtual ~FileHolders() = default;
    virtual void releaseFile(const QString& path) = 0;
    virtual void fileRenamed(const QString& from, const QString& to) = 0;
};
