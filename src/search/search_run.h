#pragma once

#include "search/search_request.h"

#include <QString>
#include <QStringList>
#include <functional>

class clsFile;

struct SearchRequest {
    QString lookIn;      // as typed
    QString filePattern; // as typed
    bool subfolders = true;
    bool tagFilter = false;
    SearchCriteria criteria; // used only with the tag filter on
};

struct SearchHooks {
    // The halt request (ScanHalt), asked between the subfolders of the scan and before
    // each file.
    std::function<bool()> haltRequested;
    // Lets pending events run (called every few milliseconds at most).
    std::function<void()> letEventsRun;
    // Each subfolder as the scan enters it.
    std::function<void(const QString& folder)> folderEntered;
    // A file kept, with its 1-based position in the scan.
    std::function<void(int position, const clsFile& file)> fileKept;
};

struct SearchResult {
    QString lookIn;       // the normalised look-in folder
    QString pattern;      // the normalised pattern
    int filesScanned = 0;
    int filesKept = 0;
    bool halted = false;
    // "path: reason" of every folder, entry or file (with the tag filter on) that could not
    // be read.
    QStringList unreadable;
};

// Scans the look-in folder (tree) for the pattern and keeps the files whose tags meet the
// criteria; without the tag filter no file is opened.
SearchResult runSearch(const SearchRequest& request, const SearchHooks& hooks = {});
