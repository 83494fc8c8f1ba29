#pragma once

class frmMain;

// Undo of the last run (cmdUndo): the recorded tags are written back first, then every
// renamed file gets its old name; the table is then empty.
class UndoRun {
public:
    explicit UndoRun(frmMain& window);
    void cmdUndo_Click();

private:
    frmMain& w;
};
