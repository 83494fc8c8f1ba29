#pragma once

#include <QString>

class frmMain;

// The tag-and-rename run over the file list: the commands that start it, the walk over
// the checked rows, the dialog for each file, the renames, the halt button and the
// main window's state meanwhile.
class TagBatch {
public:
    explicit TagBatch(frmMain& window);

    // Tag button: the checked rows, or the current row when none is checked.
    void cmdTag_Click();
    // Pop-up "Edit ID3 Tag and Filename" and the small tag button: the current file.
    void mnuTag_Click();
    // Asks, then stops the run before its next file.
    void cmdHalt_Click();

    void Converti_File(const QString& file, bool numberNames, bool numberTracks);
    void Enable_Controls(bool enabled);

    enum class Lamp { Yellow, Green, Red };
    void showLamp(Lamp colour);

private:
    void Tratta_File(const QString& path, bool numberNames, bool numberTracks);
    // The tag dialog for the current file, then the rename its new name asks for.
    void renameCurrentFile(const QString& oldBase, bool dialogShown);
    void finishRun();
    void tellPassedOver();
    void stop();

    frmMain& w;
    int filesHandled_ = 0;
    int batchRow_ = -1;  // 1-based row of the file being handled
};
