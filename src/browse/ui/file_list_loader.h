#pragma once

#include <QString>

class frmMain;

// Loads the MP3 files of the folder list's folder into the file list, puts them in the
// current order and prepares the buttons and the information panel.
class FileListLoader {
public:
    explicit FileListLoader(frmMain& window);

    // The folder list's change handling.
    void Dir1_Change();

private:
    // Returns false when the user cancelled the Not Ready box.
    bool waitForReadyDrive();
    void fillRows();
    void finish();

    frmMain& w;
};
