#pragma once

#include "edit/edit_state.h"
#include "edit/undo_journal.h"
#include "tags/tag_info.h"

#include <QString>

#include <memory>

// Program-wide values shared by the windows and runs. One instance lives for the whole
// run; tests call resetProgramState() to start from the values of a fresh process.
struct ProgramState {
    // Start-up and shutdown.
    QString ProgramFolder;     // executable's folder, always ending in "/"
    QString LanguageCode;      // "EN" or "IT"
    QString HelpFile;
    QString HelpIndexFile;
    QString MessageSection;    // "msg" + LanguageCode, exactly five characters
    QString MessageFile;       // ProgramFolder + "PRMSG"
    QString PlayTempFile;
    QString ReadTempFile;
    bool StopRequested = false;
    bool RestartMode = false;
    QString FileToSelect;
    QString HomePage;
    QString ConverterPage;
    QString JukeboxPage;

    // Tag of the file last read.
    TagInfo Tag;

    // Browsing.
    bool EventsEnabled = false;
    bool PathBoxNavigation = false;
    QString FallbackDrive;
    QString CurrentFolder;
    int FileCount = 0;
    int CurrentRow = -1;
    QString CurrentFileName;
    QString CurrentFilePath;
    bool CurrentRowChecked = false;
    QString CurrentFileExt;
    int SelectedCount = 0;
    bool LastReadOK = false;
    QString PlayRequest;

    // Order.
    QString SortCode;

    // Runs of later parts that the browsing reads.
    bool BatchRunning = false;
    bool NumberingRunning = false;
    // A run over files goes on (tag run, numbering, Undo): commands that change files or
    // the list are refused until it ends.
    bool RunActive = false;
    QString SaveFolder;
    bool SwTips = true;

    // Tag-and-rename runs: the name mode the tag dialog opens in, and what the last run
    // changed, for Undo (null when there is nothing to undo).
    EditState Edit;
    std::unique_ptr<UndoJournal> UndoTable;
};

ProgramState& programState();
void resetProgramState();
