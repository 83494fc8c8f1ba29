#pragma once

#include "edit/run_view.h"
#include "platform/platform.h"

#include <memory>

#include <QElapsedTimer>

class DriveListBox;
class WindowFileHolders;
class FolderListBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;
class QWidget;

// What MainRunWindow works with in the main window: these controls and helpers, nothing
// else of it.
struct RunWindowView {
    QWidget* window;
    QComboBox* CboURL;
    FolderListBox* Dir1;
    DriveListBox* Drive1;
    QGroupBox* FraPlayer;
    QLabel* LabStatus;
    QLabel* LabWait;
    QTreeView* ListInput;
    QProgressBar* ProgressBar1;
    QWidget* ShaPallino;
    QCheckBox* chkAll;
    QPushButton* cmdAbout;
    QPushButton* cmdClear;
    QPushButton* cmdDir;
    QPushButton* cmdHalt;
    QPushButton* cmdHelp;
    QPushButton* cmdNumera;
    QPushButton* cmdRefr;
    QPushButton* cmdSort;
    QPushButton* cmdTag;
    QPushButton* cmdUndo;
    QPushButton* cmdUp;
    const std::unique_ptr<WindowFileHolders>& holders;
    Platform& platform;
};

// The main window as a run sees it: the progress bar, the status line and lamp, the halt
// button, the controls that wait while a run goes on, the Undo button, and the file's
// other users (the preview player, the window's tag component).
class MainRunWindow : public RunView, public FileHolders {
public:
    explicit MainRunWindow(RunWindowView view);

    void runStarted(int fileCount, bool canHalt) override;
    void showStatus(const QString& text) override;
    void showProgress(int done) override;
    void letEventsRun() override;
    bool stopRequested() override;
    void runEnded(bool stopped) override;

    void releaseFile(const QString& path) override;
    void fileRenamed(const QString& from, const QString& to) override;

    // The controls that change files or the list wait while a run goes on.
    void Enable_Controls(bool enabled);
    enum class Lamp { Yellow, Green, Red };
    void showLamp(Lamp colour);
    void hideLamp();
    void showHalt();
    // The list gives way to a waiting text while a run renames its files, and comes back.
    void showWaiting(const QString& text);
    void showList();
    // Asks, then stops the run before its next file.
    void cmdHalt_Click();
    // Undo has something to take back, or not.
    void enableUndo(bool enabled);
    // The question before a new name replaces another file (Yes/No, No the default).
    bool askReplace(const QString& target);
    // Message 1103: a folder of the run cannot be written.
    void tellAccessDenied(const QString& folder);
    // Tells the files a run passed over or could not rename, if any.
    void tellPassedOver(const QStringList& lines);

private:
    RunWindowView w;
    int fileCount_ = 0;
    QElapsedTimer sinceRepaint_;
};

// While it lives, a run goes on: commands that change files or the list are refused
// (keys and clicks in the main window are held back, Halt excepted).
class RunLock {
public:
    RunLock();
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    bool was_;
};
