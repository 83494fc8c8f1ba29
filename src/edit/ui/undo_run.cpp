/*
 * Takes back a finished run after a yes from the user, along one of two paths. A run still held in
 * the program state's UndoTable goes first and is undone from that journal; otherwise the newest
 * possible run of the history is undone by its id. Both paths take the run lock, clear the stop
 * flag, work through UndoView so that Halt is heard, then set the Undo button anew, bring the list
 * up to date and report failures last, once the normal cursor is back.
 */
#include "edit/ui/undo_run.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "edit/edit_messages.h"
#include "edit/history_texts.h"
#include "edit/history_undo.h"
#include "edit/run_apply.h"
#include "edit/undo_journal.h"
#include "edit/undo_summary.h"
#include "edit/ui/run_list.h"
#include "edit/ui/run_window.h"
#include "platform/platform.h"

#include <QApplication>

namespace {

// The window as Undo sees it: Halt stops it; a restarted copy's wait for its failed file
// is no reason to.
class UndoView : public RunView {
public:
    explicit UndoView(MainRunWindow& window) : w_(window) {}
    void runStarted(int count, bool canHalt) override { w_.runStarted(count, canHalt); }
    void showStatus(const QString& text) override { w_.showStatus(text); }
    void showProgress(int done) override { w_.showProgress(done); }
    void letEventsRun() override { w_.letEventsRun(); }
    bool stopRequested() override
    {
        // Events run before the flag is read, so a Halt click still waiting in the queue counts at
        // this check and not at the next.
        w_.letEventsRun();
        return programState().StopRequested;
    }
    void runEnded(bool stopped) override { w_.runEnded(stopped); }

private:
    MainRunWindow& w_;
};

} // namespace

UndoRun::UndoRun(Platform& platform, MainRunWindow& window) : platform_(platform), window_(window) {}

bool UndoRun::anythingToUndo()
{
    // The journal in memory answers at once; the history is loaded only without one.
    if (programState().UndoTable)
        return true;
    return newestPossibleRun(RunHistory().load().runs).has_value();
}

void UndoRun::cmdUndo_Click(RunList& list, bool enabled)
{
    ProgramState& st = programState();
    // Not while a run goes on: its files would change under it.
    if (!enabled || st.RunActive)
        return;
    // A run the history could not keep is the newest.
    if (st.UndoTable) {
        undoSessionRun(list);
        return;
    }
    const RunHistory::Loaded loaded = RunHistory().load();
    if (!loaded.error.isEmpty()) {
        platform_.dialogs->inform(QStringLiteral("Vardel"), loaded.error, DialogService::Icon::Warning);
        return;
    }
    const std::optional<HistoryRun> run = newestPossibleRun(loaded.runs);
    if (!run) {
        // The button goes off in either case, but the message comes only when the history lists
        // runs; an empty history ends silently.
        window_.enableUndo(false);
        if (!loaded.runs.isEmpty())
            platform_.dialogs->inform(QStringLiteral("Vardel"), Get_Message(20978, QStringLiteral(
                "No run can be taken back: their files were changed, moved or removed since. The History "
                "window (Ctrl+H) lists them.")), DialogService::Icon::Information);
        return;
    }
    const QString question = Get_Message(920, QStringLiteral("Restore to previous Id3Tag info and filename(s) ..."));
    // The question says which run it takes back, and how many files.
    const QString summary = undoSummaryText(*RunHistory().journalOf(*run));
    if (!askYes(question + QStringLiteral("\n\n") + runLineText(*run)
                + (summary.isEmpty() ? QString() : QStringLiteral("\n") + summary)))
        return;
    takeBack(list, {*run});
}

bool UndoRun::askYes(const QString& text)
{
    // Any answer other than Yes counts as no.
    return platform_.dialogs->ask(DialogService::Message{QStringLiteral("Vardel"), text,
                                                         {DialogService::Button::Yes, DialogService::Button::No},
                                                         DialogService::Button::Yes, DialogService::Icon::Question})
        == DialogService::Button::Yes;
}

void UndoRun::takeBack(RunList& list, const QList<HistoryRun>& runs)
{
    ProgramState& st = programState();
    // Checked here too, since takeBack is public and can be reached without the checks of
    // cmdUndo_Click.
    if (st.RunActive || runs.isEmpty())
        return;
    RunLock lock;
    // A stop left over from an earlier run would otherwise be reported by the view's first
    // stopRequested.
    st.StopRequested = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window_.showStatus(QStringLiteral("     ") + Get_Message(920, QStringLiteral("Restore to previous Id3Tag info and filename(s) ...")));
    QList<qint64> ids;
    for (const HistoryRun& r : runs)
        ids.append(r.id);
    UndoView view(window_);
    RunServices services{view, *platform_.files, window_, {}};
    RunHistory history;
    const HistoryUndoOutcome out = undoHistoryRuns(history, ids, services);
    // Asked afresh after the undo, because what can be taken back next depends on what this one
    // did.
    window_.enableUndo(anythingToUndo());
    window_.hideLamp();
    list.refresh();
    QApplication::restoreOverrideCursor();
    // Failed files and a history error go into one list, so the user gets a single message.
    QStringList failures = out.undo.failures;
    if (!out.historyError.isEmpty())
        failures.append(out.historyError);
    if (!failures.isEmpty())
        platform_.dialogs->inform(QStringLiteral("Vardel"), undoFailuresText(failures), DialogService::Icon::Warning);
}

void UndoRun::undoSessionRun(RunList& list)
{
    ProgramState& st = programState();
    const QString question = Get_Message(920, QStringLiteral("Restore to previous Id3Tag info and filename(s) ..."));
    // The question says which run it takes back, and how many files.
    const QString summary = undoSummaryText(*st.UndoTable);
    if (!askYes(summary.isEmpty() ? question : question + QStringLiteral("\n\n") + summary))
        return;
    RunLock lock;
    st.StopRequested = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window_.showStatus(QStringLiteral("     ") + question);
    // Moved out of the state, so UndoTable is null while the steps are undone. Unless it is put
    // back below, the journal and its stored tags end with this function.
    std::unique_ptr<UndoJournal> journal = std::move(st.UndoTable);
    UndoOutcome out;
    int steps = 0;
    QStringList written;
    if (journal) {
        // Count and paths are taken before the undo, as keepFirst may shorten the journal
        // afterwards.
        steps = int(journal->steps().size());
        written = journal->writtenPaths();
        UndoView view(window_);
        RunServices services{view, *platform_.files, window_, {}};
        out = undoJournal(*journal, services);
    }
    // A halted Undo keeps what it did not reach for the next press.
    const bool rest = journal && out.stepsLeft > 0;
    if (rest) {
        // Steps are undone from the last backwards, so those left are the first ones: of 5 steps
        // halted with 2 left, steps 5, 4 and 3 are done and 1 and 2 stay.
        journal->keepFirst(out.stepsLeft);
        st.UndoTable = std::move(journal);
    }
    // Must follow the move back into UndoTable, which anythingToUndo looks at first.
    window_.enableUndo(anythingToUndo());
    if (steps > 1)
        window_.hideLamp();
    // After a rename the paths in `written` may no longer name the files, so the whole list is
    // read again. A single step without a rename needs only its own rows shown anew.
    if (out.anyRenamed || steps > 1) {
        list.refresh();
    } else {
        list.showFilesAgain(written);
        list.showCurrentFile();
    }
    QApplication::restoreOverrideCursor();
    if (!out.failures.isEmpty())
        platform_.dialogs->inform(QStringLiteral("Vardel"), undoFailuresText(out.failures), DialogService::Icon::Warning);
}
