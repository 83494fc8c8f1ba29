/*
 * Carries one numbering from the checked rows to the changed files. The dialog's answer becomes a
 * request, and the request and the tags become a plan held in memory, which is checked for name
 * trouble and shown if names change. Only an agreed plan reaches applyPlan, which fills the undo
 * journal. The list is then brought up to date, and the window's controls come back on however the
 * preview ended.
 */
#include "edit/ui/numbering_run.h"

#include "edit/history_undo.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "browse/path_split.h"
#include "edit/edit_messages.h"
#include "edit/run_apply.h"
#include "edit/undo_journal.h"
#include "edit/ui/hidden_names_question.h"
#include "edit/ui/numbering_dialog.h"
#include "edit/ui/run_list.h"
#include "edit/ui/run_window.h"
#include "edit/run_settings.h"
#include "edit/ui/plan_preview.h"
#include "fileops/ui/delete_for_good.h"
#include "platform/native_path.h"
#include "platform/platform.h"

NumberingRun::NumberingRun(Platform& platform, MainRunWindow& window, std::function<int(QDialog&)> runModal,
                           QWidget* parent)
    : platform_(platform), window_(window), runModal_(std::move(runModal)), parent_(parent)
{
}

void NumberingRun::cmdNumera_Click(RunList& list)
{
    ProgramState& st = programState();
    const QStringList paths = list.checkedPaths();
    if (paths.isEmpty() || st.RunActive)
        return;
    st.StopRequested = false;
    // The dialog lives only inside this block, so its answer is copied out before it is destroyed.
    NumberingRequest request;
    {
        frmName dialog(parent_);
        if (runModal_(dialog) != QDialog::Accepted)
            return;
        request = dialog.request();
    }
    // This must follow the copy above, which would overwrite it.
    request.portable = loadPortableNames();
    if (request.nothingToDo())
        return;

    RunLock lock;
    st.NumberingRunning = true;
    window_.Enable_Controls(false);
    window_.showStatus(QStringLiteral("       ") + Get_Message(20830, QStringLiteral("Reading the tags ...")));
    // The files and their positions are taken now; nothing the list does later changes them.
    RunPlan plan;
    // The width comes from all listed files, not just the checked ones, so numbering a few rows
    // pads like numbering the whole list.
    const int width = numberWidth(list.listedCount());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const std::optional<FileRef> file = fileRefOf(paths[i]);
        // A file that is gone stays in the plan under its old name, so the preview can show why.
        // It also uses up its number: if the second of three is gone, the third still gets 3.
        if (!file) {
            PlannedFile gone;
            gone.file.path = gone.newPath = paths[i];
            gone.problem = fileGoneText();
            gone.leftAlone = true;
            plan.files.append(gone);
            continue;
        }
        // Tags are read only when track numbers are asked for; a run that changes names alone
        // skips that cost.
        const ReadValues read = request.tracks ? readValuesOf(paths[i]) : ReadValues{};
        plan.files.append(planNumberedFile(*file, int(i) + 1, width, request, read));
        if (i % 32 == 31)
            window_.letEventsRun();
    }
    checkNewNames(plan);
    window_.showStatus(QString());
    if (request.names)
        askAboutHiddenNames(plan, *platform_.dialogs);
    // With the preview turned off the numbering goes on as the dialog's OK asked.
    bool go = true;
    if (request.names && previewBeforeApplying()) {
        frmPlanPreview preview(plan, parent_);
        go = runModal_(preview) == QDialog::Accepted;
    }
    if (go) {
        auto journal = std::make_unique<UndoJournal>();
        RunServices services{window_, *platform_.files, window_,
                             [this](const QString& target) { return window_.askReplace(target); },
                             [this](const QString& target, const QString& reason) {
                                 return askDeleteForGood(*platform_.dialogs, target, reason);
                             }};
        window_.showWaiting(Get_Message(998, QStringLiteral("Renaming Files ...")));
        const RunOutcome out = applyPlan(plan, services, journal.get());
        window_.showList();
        if (!out.deniedFolder.isEmpty())
            window_.tellAccessDenied(out.deniedFolder);
        // Read before the journal is moved away below.
        const QStringList written = journal->writtenPaths();
        if (!journal->isEmpty()) {
            keepRunForUndo(RunKind::Numbering, std::move(journal));
            window_.enableUndo(true);
        }
        st.NumberingRunning = false;
        window_.tellPassedOver(passedOverLines(out.problems));
        // Renamed files need the whole list loaded again; after tag writes alone, examining the
        // written rows is enough.
        if (out.anyRenamed) {
            list.showByName(Split_Name(out.lastRenamedPath));
        } else {
            list.showFilesAgain(written);
            list.showCurrentFile();
        }
    }
    // Also reached when the preview is cancelled, which skips the block above.
    st.NumberingRunning = false;
    window_.Enable_Controls(true);
    window_.hideLamp();
}
