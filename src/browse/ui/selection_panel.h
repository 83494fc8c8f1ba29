#pragma once

#include <QPoint>
#include <QString>

class frmMain;

// The current row, the information panel, "All/None", the counts and the pop-up menus
// of the file list and the folder list.
class SelectionPanel {
public:
    explicit SelectionPanel(frmMain& window);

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

    bool InfoBusy = false;
    bool MoveInProgress = false;
    int LastMouseY = 0;

private:
    // Counts the checked MP3 rows, enables the buttons and shows the counts.
    void updateCounts();
    void fillPanelTexts(const QString& path);
    void showFrontCover(const QString& path);

    frmMain& w;
};
