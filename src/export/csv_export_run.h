#pragma once

#include "export/csv_export_format.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class CsvOutputFile;

struct ExportRequest {
    QString currentFolder;   // the listed folder, without a trailing "/" (except "/")
    ExportColumns columns;
    ExportCaptions captions;
    bool subfolders = true;
    // While the list's filter box hides rows: the files of currentFolder the list shows,
    // the only ones written (subfolders are then not looked at).
    std::optional<QSet<QString>> shownNames;
};

struct ExportHooks {
    // Lets pending events run (called every few milliseconds at most).
    std::function<void()> letEventsRun;
    // Asked at every folder of the scan and before each file's row.
    std::function<bool()> stopRequested;
    // After the scan, when rows are about to be written.
    std::function<void(int total)> rowsStarting;
    // Before the row of file `position` (1-based) of `total`.
    std::function<void(int position, int total)> rowStarting;
};

struct ExportResult {
    enum class Outcome { Done, HeadFailed, NoFiles, Halted, RowFailed };
    Outcome outcome = Outcome::Done;
    int filesFound = 0;
    int rowsWritten = 0;
    QString error; // the system's reason of a failed write
    // "path: reason" of every folder, entry or file that could not be read; a file whose
    // tag could not be read still has its row.
    QStringList unreadable;
};

// Writes the head lines, scans the folder (tree) for "*.mp3" files and writes one row per
// file, a blank line before each new folder. The output file itself is never taken as an
// input. The caller opens and closes `out`.
ExportResult runCsvExport(CsvOutputFile& out, const ExportRequest& request, const ExportHooks& hooks = {});
