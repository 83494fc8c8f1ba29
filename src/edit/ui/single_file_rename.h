#pragma once

#include <QString>

class frmMain;

// "Rename" of the file list's pop-up (SFRename, also F2): the rename box over the
// clicked row, then one rename that Undo can take back.
class SingleFileRename {
public:
    explicit SingleFileRename(frmMain& window);
    void SFRename_Click();

private:
    void renameTo(const QString& typed);
    frmMain& w;
};
