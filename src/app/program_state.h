#pragma once

#include "edit/edit_state.h"
#include "tags/tag_info.h"

#include <QString>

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
    QString SaveFolder;
    bool SwTips = true;

    // Tag-and-rename runs: what the batch, the tag dialog, the name rules and the
    // numbering share, and what the last run changed, for Undo.
    EditState Edit;
    // Number of the last Undo entry; -1 when there is nothing to undo.
    int UndoLast = -1;
    QList<UndoEntry> UndoTable;
};

ProgramState& programState();
void resetProgramState();
