/*
 * Runs applyPlan with a quiet view in place of a window, keeps the journal it fills, and passes
 * what went wrong to `fail`.
 */
#include "cli/cli_plan.h"

#include "edit/edit_messages.h"
#include "edit/quiet_run.h"
#include "edit/run_apply.h"
#include "platform/qt/qt_file_operations.h"
#include "tags/write_journal.h"

void applyCliPlan(const RunPlan& plan, RunKind kind,
                  const std::function<void(const QString& path, const QString& reason)>& fail)
{
    QtFileOperations files(writeJournalFolder());
    QuietRunView quiet;
    RunServices services{quiet, files, quiet, {}};
    UndoJournal journal;
    const RunOutcome out = applyPlan(plan, services, &journal);
    // The journal is complete only once applyPlan has returned. It is kept whatever problems there
    // were, so the changes of a partly failed run are in the history too.
    const QString kept = RunHistory().add(kind, true, journal);
    if (!kept.isEmpty())
        fail(RunHistory::defaultFolder(), QStringLiteral("the run could not be kept for undo: ") + kept);
    if (!out.deniedFolder.isEmpty())
        fail(out.deniedFolder, QStringLiteral("Permission denied"));
    for (const RunProblem& p : out.problems)
        fail(p.path, p.step == RunProblem::Step::Tag ? tagErrorInWords(p.reason) : p.reason);
}
