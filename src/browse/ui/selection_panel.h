#pragma once

#include "platform/platform.h"

#include <QList>
#include <QPair>
#include <functional>
#include <memory>

#include <QPoint>
#include <QString>

class FileListRows;
class FolderListBox;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTreeView;
class QWidget;

// What SelectionPanel works with in the main window: these controls and helpers, nothing
// else of it.
struct SelectionView {
    QWidget* window;
    QPushButton* CmdPlay;
    QMenu* DIRPOPUP;
    FolderListBox* Dir1;
    QLabel* LabCount;
    QLabel* LabStatus;
    QTreeView* ListInput;
    QMenu* SFPOPUP;
    QScrollBar* ScrPos;
    QWidget* ShaPallino;
    QCheckBox* chkAll;
    QPushButton* cmdDir;
    QPushButton* cmdNumera;
    QPushButton* cmdSort;
    QPushButton* cmdTag;
    QPushButton* cmdTagSmall;
    QLabel* imgCover;
    QAction* mnuDirOpen;
    QAction* mnuExpl;
    QAction* mnuOrdExt;
    QAction* mnuPlay;
    QAction* mnuTag;
    std::function<void()> parkFocus;
    Platform& platform;
    const std::unique_ptr<FileListRows>& rows;
    QLineEdit* txtAlbum;
    QLineEdit* txtArtist;
    QLineEdit* txtComment;
    QLineEdit* txtDat;
    QLineEdit* txtDim;
    QLineEdit* txtFil;
    QLineEdit* txtGenre;
    QLineEdit* txtMore;
    QLineEdit* txtTime;
    QLineEdit* txtTit;
    QLineEdit* txtTrk;
    QLineEdit* txtYea;
    // The restart rule: a fresh copy of the program takes over on the file.
    std::function<void(const QString&)> restartOn;
};

// The current row, the information panel, "All/None", the counts and the pop-up menus
// of the file list and the folder list.
class SelectionPanel {
public:
    explicit SelectionPanel(SelectionView view);

    void ListInput_Click();
    void Fill_Info_Panel(const QString& path);
    void Clear_Info();
    void chkAll_Click();
    void cmdDir_Click();
    void showListMenu(const QPoint& globalPos);
    void showFolderMenu(const QPoint& globalPos);
    // After a change of language: the counts and the panel's captions in the new one.
    void showTextsAgain();
    // The list holds no row: no file is current and nothing that acts on files can be
    // started (a file of the folder left behind must not be changed).
    void listEmptied();

    // The current file has one owner, this panel: the others tell it what became of the
    // file and ask the program state for the rest.
    // The current file left the list (moved elsewhere, deleted).
    void forgetCurrentFile();
    // The file of the 1-based `row` was renamed to `name` at `path`; still current when
    // it was.
    void currentFileRenamed(int row, const QString& name, const QString& path);
    // The 1-based `row` becomes current and its file is read, as a click on it does.
    void makeRowCurrent(int row);
    // The name of the file a typed path names, made current once its folder is listed.
    void nameCurrentFile(const QString& name);
    // In a copy started by the restart rule: the row of the file that failed in the copy
    // before becomes current, without reading its tag.
    void selectRestartedFile();

    bool InfoBusy = false;
    bool MoveInProgress = false;
    int LastMouseY = 0;

private:
    // Counts the checked MP3 rows, enables the buttons and shows the counts.
    void updateCounts();
    void fillPanelTexts(const QString& path);
    void showFrontCover(const QString& path);

    SelectionView w;
};
