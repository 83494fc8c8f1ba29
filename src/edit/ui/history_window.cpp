/*
 * Shows the stored runs as a flat list and lets the user undo from the newest back to a chosen
 * one. showRuns loads the history and fills both runs_ and the list, so a row number is also an
 * index into runs_. takeBackClicked relies on that match, asks first, hands the runs to the
 * caller's callback and then loads the history again.
 */
#include "edit/ui/history_window.h"

#include "common/message_catalogue.h"
#include "edit/history_texts.h"
#include "platform/dialog_service.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmHistory::frmHistory(DialogService& dialogs, TakeBack takeBack, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), takeBack_(std::move(takeBack))
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(Get_Message(20998, QStringLiteral("History of runs")));
    LabHistory = new QLabel(Get_Message(20973, QStringLiteral(
        "The last runs, newest first. Take back takes back the chosen run and every newer one.")), this);
    LabHistory->setObjectName(QStringLiteral("LabHistory"));
    LabHistory->setWordWrap(true);
    lstRuns = new QTreeWidget(this);
    lstRuns->setObjectName(QStringLiteral("lstRuns"));
    lstRuns->setRootIsDecorated(false);
    lstRuns->setSelectionMode(QAbstractItemView::SingleSelection);
    lstRuns->setHeaderLabels({Get_Message(20999, QStringLiteral("Time")), Get_Message(20970, QStringLiteral("Run")),
                              Get_Message(20971, QStringLiteral("Files")),
                              Get_Message(20972, QStringLiteral("Can be taken back"))});
    cmdTakeBack = new QPushButton(Get_Message(20974, QStringLiteral("&Take back")), this);
    cmdTakeBack->setObjectName(QStringLiteral("cmdTakeBack"));
    cmdClose = new QPushButton(Get_Message(20975, QStringLiteral("&Close")), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdTakeBack);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabHistory);
    layout->addWidget(lstRuns);
    layout->addLayout(buttons);
    resize(640, 360);
    connect(cmdTakeBack, &QPushButton::clicked, this, &frmHistory::takeBackClicked);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // A double click does the same as the button. The slot ignores the clicked item and column and
    // reads the list's current item.
    connect(lstRuns, &QTreeWidget::itemDoubleClicked, this, &frmHistory::takeBackClicked);
    showRuns();
}

void frmHistory::showRuns()
{
    lstRuns->clear();
    const RunHistory::Loaded loaded = RunHistory().load();
    runs_ = loaded.runs;
    if (!loaded.error.isEmpty())
        LabHistory->setText(loaded.error);
    // Items are appended in the order of runs_ and the list is not sorted. Sorting it would break
    // the link between row and run.
    for (qsizetype i = 0; i < runs_.size(); ++i) {
        const HistoryRun& run = runs_.at(i);
        auto* item = new QTreeWidgetItem(lstRuns);
        item->setText(0, QLocale().toString(run.when, QLocale::ShortFormat));
        item->setText(1, runWhatText(run));
        item->setText(2, QString::number(run.fileCount));
        // runs_.first(i) holds the i newer runs, because a run is taken back together with these:
        // row 0 passes an empty list, row 2 passes runs 0 and 1.
        item->setText(3, runChancesText(run, runChances(run, runs_.first(i))));
    }
    lstRuns->header()->resizeSections(QHeaderView::ResizeToContents);
    if (!runs_.isEmpty())
        lstRuns->setCurrentItem(lstRuns->topLevelItem(0));
    cmdTakeBack->setEnabled(!runs_.isEmpty());
}

void frmHistory::takeBackClicked()
{
    const int row = lstRuns->indexOfTopLevelItem(lstRuns->currentItem());
    // Without a current item the index is -1, so nothing is asked.
    if (row < 0 || row >= runs_.size())
        return;
    // The runs as the window shows them: the chosen one and every newer one.
    const QList<HistoryRun> runs = runsFromNewestTo(runs_, runs_.at(row).id);
    if (dialogs_.ask(DialogService::Message{windowTitle(), takeBackQuestion(runs),
                                            {DialogService::Button::Yes, DialogService::Button::No},
                                            DialogService::Button::No, DialogService::Icon::Question})
        != DialogService::Button::Yes)
        return;
    // The callback must be set, as it is called without a test. The reload after it shows what the
    // history holds now, whatever the callback managed to do.
    takeBack_(runs);
    showRuns();
}
