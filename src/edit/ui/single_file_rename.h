#pragma once

#include "platform/platform.h"

#include <memory>

#include <QString>

class BusyGate;
class WindowFileHolders;
class FileListRows;
class Navigation;
class QPushButton;
class QTreeView;
class SelectionPanel;

// What SingleFileRename works with in the main window: these controls and helpers, nothing
// else of it.
struct RenameView {
    QTreeView* ListInput;
    QPushButton* cmdUndo;
    const std::unique_ptr<BusyGate>& gate;
    const std::unique_ptr<WindowFileHolders>& holders;
    const std::unique_ptr<Navigation>& navigation;
    Platform& platform;
    const std::unique_ptr<FileListRows>& rows;
    const std::unique_ptr<SelectionPanel>& selection;
};

// "Rename" of the file list's pop-up (SFRename, also F2): the rename box over the
// clicked row, then one rename that Undo can take back.
class SingleFileRename {
public:
    explicit SingleFileRename(RenameView view);
    void SFRename_Click();

private:
    // The file the command was started on, taken once before the box opens.
    struct RenameTarget {
        QString folder;
        QString name;
        QString path;
        int row = 0;
    };
    void renameTo(const RenameTarget& file, const QString& typed);
    RenameView w;
};
