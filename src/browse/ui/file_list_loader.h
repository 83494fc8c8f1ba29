#pragma once

#include "platform/platform.h"

#include <QList>
#include <QPair>
#include <memory>

#include <QString>

class DriveListBox;
class FileListRows;
class FolderListBox;
class ListOrdering;
class Navigation;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTreeView;
class QWidget;
class SelectionPanel;

// What FileListLoader works with in the main window: these controls and helpers, nothing
// else of it.
struct FileListView {
    QWidget* window;
    QComboBox* CboURL;
    QPushButton* CmdPlay;
    FolderListBox* Dir1;
    DriveListBox* Drive1;
    QLabel* LabCount;
    QLabel* LabStatus;
    QLabel* LabWait;
    QTreeView* ListInput;
    QScrollBar* ScrPos;
    QCheckBox* chkAll;
    QPushButton* cmdSort;
    QPushButton* cmdTag;
    QPushButton* cmdTagSmall;
    QAction* mnuTag;
    const std::unique_ptr<Navigation>& navigation;
    const std::unique_ptr<ListOrdering>& ordering;
    Platform& platform;
    const std::unique_ptr<FileListRows>& rows;
    const std::unique_ptr<SelectionPanel>& selection;
};

// Loads the MP3 files of the folder list's folder into the file list, puts them in the
// current order and prepares the buttons and the information panel.
class FileListLoader {
public:
    explicit FileListLoader(FileListView view);

    // The folder list's change handling.
    void Dir1_Change();

private:
    // Returns false when the user cancelled the Not Ready box.
    bool waitForReadyDrive();
    void fillRows();
    void finish();

    FileListView w;
};
