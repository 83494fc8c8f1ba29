#pragma once

class frmMain;

// The numbering command (cmdNumera): asks with frmName, then runs the batch over the
// checked rows without the tag dialog, writing track numbers and numbered names, and
// afterwards lists the folder by name with the last renamed file selected.
class NumberingRun {
public:
    explicit NumberingRun(frmMain& window);
    void cmdNumera_Click();

private:
    void selectRenamedRow();
    frmMain& w;
};
