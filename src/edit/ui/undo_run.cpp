#include "edit/ui/undo_run.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "edit/edit_messages.h"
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
        w_.letEventsRun();
        return programState().StopRequested;
    }
    void runEnded(bool stopped) override { w_.runEnded(stopped); }

private:
    MainRunWindow& w_;
};

} // namespace

UndoRun::UndoRun(Platform& platform, MainRunWindow& window) : platform_(platform), window_(window) {}

void UndoRun::cmdUndo_Click(RunList& list, bool enabled)
{
    ProgramState& st = programState();
    // Not while a run goes on: its files would change under it.
    if (!enabled || st.RunActive)
        return;
    const QString question = Get_Message(920, QStringLiteral("Restore to previous Id3Tag info and filename(s) ..."));
    // The question says which run it takes back, and how many files.
    const QString summary = st.UndoTable ? undoSummaryText(*st.UndoTable) : QString();
    if (platform_.dialogs->ask(DialogService::Message{QStringLiteral("Vardel"),
                                                      summary.isEmpty() ? question : question + QStringLiteral("\n\n") + summary,
                                                      {DialogService::Button::Yes, DialogService::Button::No},
                                                      DialogService::Button::Yes, DialogService::Icon::Question})
        != DialogService::Button::Yes)
        return;
    RunLock lock;
    st.StopRequested = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window_.showStatus(QStringLiteral("     ") + question);
    std::unique_ptr<UndoJournal> journal = std::move(st.UndoTable);
    UndoOutcome out;
    int steps = 0;
    QStringList written;
    if (journal) {
        steps = int(journal->steps().size());
        written = journal->writtenPaths();
        UndoView view(window_);
        RunServices services{view, *platform_.files, window_, {}};
        out = undoJournal(*journal, services);
    }
    // A halted Undo keeps what it did not reach for the next press.
    const bool rest = journal && out.stepsLeft > 0;
    if (rest) {
        journal->keepFirst(out.stepsLeft);
        st.UndoTable = std::move(journal);
    }
    window_.enableUndo(rest);
    if (steps > 1)
        window_.hideLamp();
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
