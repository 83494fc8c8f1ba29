#pragma once

#include "platform/platform.h"

#include <functional>
#include <memory>

#include <QString>

class BusyGate;
class WindowFileHolders;
class FileListRows;
class FolderListBox;
class Navigation;
class SelectionPanel;

// What FileCommands works with in the main window: these controls and helpers, nothing
// else of it.
struct FileCommandsView {
    FolderListBox* Dir1;
    const std::unique_ptr<BusyGate>& gate;
    const std::unique_ptr<WindowFileHolders>& holders;
    const std::unique_ptr<Navigation>& navigation;
    std::function<void()> parkFocus;
    Platform& platform;
    const std::unique_ptr<FileListRows>& rows;
    const std::unique_ptr<SelectionPanel>& selection;
    // A command kept what it did for Undo.
    std::function<void()> undoAvailable = [] {};
};

// Move to, Copy to, Delete and Explore on the current file, and Open and Explore of the
// folder list's pop-up (DIRPOPUP). Every question and picker goes through the dialog
// service and every change through the file operations.
class FileCommands {
public:
    explicit FileCommands(FileCommandsView view);

    void mnuMove_Click();
    void mnuSave_Click();
    void SFDelete_Click();
    // The highlighted entry of the folder list, in the file manager.
    void explore();
    void mnuDirOpen_Click();

    // Asks for a folder and moves `path` there; the new path, or `path` when nothing
    // was moved.
    QString Move_File(const QString& path);
    void Copy_File_As();

private:
    bool askReplace(const QString& target);
    void tell(const QString& text);
    void letGo(const QString& path, bool stopPreview);

    FileCommandsView w;
};
