#pragma once

#include <QString>
#include <QStringList>

class frmMain;
class frmExp;

// The Export button of the main window: the Export window, the choice of the file, the
// replace-or-append question, the run with its progress and halt, and the question about
// opening the file.
class CsvExportController {
public:
    explicit CsvExportController(frmMain& window);

    void cmdExp_Click();

private:
    // After OK in the Export window.
    void runExport(frmExp& dialog);
    void reportUnreadable(const QStringList& unreadable);
    // Step D: the main window as it was before the run.
    void leave();

    frmMain& w;
};
