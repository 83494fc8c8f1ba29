#pragma once

#include "edit/run_history.h"

#include <QDialog>
#include <QList>

#include <functional>

class DialogService;
class QLabel;
class QPushButton;
class QTreeWidget;

// frmHistory: the runs of the history, newest first (time, what ran, how many files,
// whether they can still be taken back). Take back takes back the chosen run and every
// newer one, after a question that names them; the runs themselves are taken back by
// the caller's `takeBack`.
class frmHistory : public QDialog {
    Q_OBJECT
public:
    using TakeBack = std::function<void(const QList<HistoryRun>& runsNewestFirst)>;
    frmHistory(DialogService& dialogs, TakeBack takeBack, QWidget* parent = nullptr);

    QTreeWidget* lstRuns;
    QLabel* LabHistory;
    QPushButton *cmdTakeBack, *cmdClose;

private:
    void showRuns();
    void takeBackClicked();

    DialogService& dialogs_;
    TakeBack takeBack_;
    QList<HistoryRun> runs_;  // the rows, newest first
};
