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
    // The file the command was started on, taken once before the box opens.
    struct RenameTarget {
        QString folder;
        QString name;
        QString path;
        int row = 0;
    };
    void renameTo(const RenameTarget& file, const QString& typed);
    frmMain& w;
};
