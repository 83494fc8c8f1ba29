#pragma once

#include <QSet>
#include <optional>

#include "platform/platform.h"

#include <functional>

#include <QString>
#include <QStringList>

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

// What CsvExportController works with in the main window: these controls and helpers, nothing
// else of it.
struct ExportView {
    QWidget* window;
    QLabel* LabStatus;
    QProgressBar* ProgressBar1;
    QWidget* ShaPallino;
    std::function<void()> parkFocus;
    Platform& platform;
    std::function<int(QDialog&)>& runModal;
    std::function<void(bool)> setEnabled;
    // The names of the files the list shows while its filter hides some; none otherwise.
    std::function<std::optional<QSet<QString>>()> shownNames;
};
class frmExp;

// The Export button of the main window: the Export window, the choice of the file, the
// replace-or-append question, the run with its progress and halt, and the question about
// opening the file.
class CsvExportController {
public:
    explicit CsvExportController(ExportView view);

    void cmdExp_Click();

private:
    // After OK in the Export window.
    void runExport(frmExp& dialog);
    void reportUnreadable(const QStringList& unreadable);
    // Step D: the main window as it was before the run.
    void leave();

    ExportView w;
};
