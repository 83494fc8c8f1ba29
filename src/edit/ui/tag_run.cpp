/*
 * Takes a list of files through the tag dialog one after another and writes what the user chose.
 * Save turns the dialog's result into a plan for one file and applies it before the next dialog
 * opens, while Save All builds a plan for the current file and the rest, has it confirmed with the
 * dialog still open, and applies it once the dialog has closed. Values and cases meant for later
 * files travel from one result into the next dialog's setup. All plans of a run write to one
 * journal, so undo covers the run as a whole.
 */
#include "edit/ui/tag_run.h"

#include "edit/history_undo.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "browse/path_split.h"
#include "edit/edit_messages.h"
#include "edit/file_rename.h"
#include "edit/hidden_names.h"
#include "edit/ui/hidden_names_question.h"
#include "edit/run_apply.h"
#include "edit/run_settings.h"
#include "edit/undo_journal.h"
#include "edit/ui/plan_preview.h"
#include "edit/ui/run_list.h"
#include "edit/ui/run_window.h"
#include "edit/ui/tag_rename_dialog.h"
#include "fileops/ui/delete_for_good.h"
#include "platform/native_path.h"
#include "platform/platform.h"

#include <QCoreApplication>

namespace {

// The view of a run seen from a part of it: the whole run owns the start and the end,
// and a part's progress counts on from where the run stands.
class PartView : public RunView {
public:
    PartView(RunView& whole, int before) : whole_(whole), before_(before) {}
    void runStarted(int, bool) override {}
    void showStatus(const QString& text) override { whole_.showStatus(text); }
    // With three files handled before this part, its second file shows as 5. The offset is fixed
    // at construction, so each part needs a new view made from the current count.
    void showProgress(int done) override { whole_.showProgress(before_ + done); }
    void letEventsRun() override { whole_.letEventsRun(); }
    bool stopRequested() override { return whole_.stopRequested(); }
    void runEnded(bool) override {}

private:
    RunView& whole_;
    int before_;
};

} // namespace

// True only for an accepted preview or a Yes; No, Cancel and a dismissed window all mean that
// nothing may be applied.
bool confirmPlan(const RunPlan& plan, Platform& platform, const std::function<int(QDialog&)>& runModal,
                 QWidget* parent, const QString& questionTitle)
{
    if (previewBeforeApplying()) {
        frmPlanPreview preview(plan, parent);
        return runModal(preview) == QDialog::Accepted;
    }
    return platform.dialogs->ask(DialogService::Message{
               questionTitle,
               Get_Message(925, QStringLiteral("Apply changes to all selected files?")) + QStringLiteral("\r\n\r\n")
                   + Get_Message(926, QStringLiteral("(one-time 'Undo' operation provided)")),
               {DialogService::Button::Yes, DialogService::Button::No, DialogService::Button::Cancel},
               DialogService::Button::Yes, DialogService::Icon::Question})
        == DialogService::Button::Yes;
}

TagRun::TagRun(Platform& platform, MainRunWindow& window, std::function<int(QDialog&)> runModal, QWidget* parent)
    : platform_(platform), window_(window), runModal_(std::move(runModal)), parent_(parent)
{
}

// Falls back on the current file when none is checked; with neither, the list is empty and run()
// returns at once.
void TagRun::cmdTag_Click(RunList& list)
{
    QStringList paths = list.checkedPaths();
    if (paths.isEmpty() && !list.currentPath().isEmpty())
        paths = {list.currentPath()};
    run(paths, list, true);
}

// Ignores the check marks, and passes false so that the "for all files" boxes keep their ticks
// afterwards.
void TagRun::mnuTag_Click(RunList& list)
{
    if (!list.currentPath().isEmpty())
        run({list.currentPath()}, list, false);
}

void TagRun::tagFiles(RunList& list) { run(list.checkedPaths(), list, true); }

// A path without a folder part is judged by the current folder. The refusal is reported here, so a
// caller just has to stop.
bool TagRun::folderWritable(const QString& path)
{
    const QString folder = Split_Folder(path).value_or(programState().CurrentFolder);
    if (platform_.files->canWriteFolder(folder))
        return true;
    window_.tellAccessDenied(folder);
    return false;
}

void TagRun::run(const QStringList& paths, RunList& list, bool tagButton)
{
    // Must come before the lock and the disabled controls: past this point the loop is left only
    // by break, so that Enable_Controls(true) at the end is always reached.
    if (paths.isEmpty())
        return;
    ProgramState& st = programState();
    RunLock lock;
    // Cleared so that a stop asked for in an earlier run does not end this one at its first file.
    st.StopRequested = false;
    st.RestartMode = false;
    window_.Enable_Controls(false);
    window_.runStarted(int(paths.size()), false);

    // The run's steps replace the last run's only once it has changed a file.
    auto journal = std::make_unique<UndoJournal>();
    const ReplaceQuestion ask = [this](const QString& target) { return window_.askReplace(target); };
    const DeleteForGoodQuestion forGood = [this](const QString& target, const QString& reason) {
        return askDeleteForGood(*platform_.dialogs, target, reason);
    };
    QStringList passedOver;
    bool stopped = false;
    bool cancelledOnly = true;
    bool renamed = false;
    ForAllValues forAll;
    TextCase fieldsCase = TextCase::AsIs, nameCase = TextCase::AsIs;
    int handled = 0;
    // Gathers the outcome of a Save All for the report at the end. A single Save doesn't use it,
    // since tellAtOnce() has already reported its problems and they would be told twice.
    const auto take = [&](const RunOutcome& out) {
        passedOver += passedOverLines(out.problems);
        renamed = renamed || out.anyRenamed;
        stopped = stopped || out.stopped;
    };

    // Every file of the run as it is now: each dialog and the plan of Save All work on
    // these, and each file's new name is checked against where the others stand.
    QList<std::optional<FileRef>> files;
    // Runs parallel to paths: a file that can't be found leaves an empty entry, so the indexes
    // still match.
    for (const QString& path : paths)
        files.append(fileRefOf(path));
    // Reads files at the time of the call, so it sees the new places of files renamed earlier in
    // the run.
    const auto othersThan = [&files](qsizetype own) {
        QList<FileRef> others;
        for (qsizetype j = 0; j < files.size(); ++j)
            if (j != own && files[j])
                others.append(*files[j]);
        return others;
    };

    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (window_.stopRequested()) {
            stopped = true;
            break;
        }
        const QString& path = paths[i];
        // An unwritable folder ends the whole run, where a missing file is merely passed over.
        if (!folderWritable(path)) {
            stopped = true;
            break;
        }
        window_.showStatus(QStringLiteral("       ") + shownPath(Split_Name(path)));
        // Looked up again because earlier dialogs may have been open for long. A path that now
        // leads to a different file is passed over too, so that the user's edits don't land on a
        // file the run never chose.
        const std::optional<FileRef> now = fileRefOf(path);
        if (!files[i] || !now || !now->sameFileAs(*files[i])) {
            passedOver.append(shownPath(Split_Name(path)) + QStringLiteral(": ")
                              + (files[i] && now ? noLongerTheRunsFileText() : fileGoneText()));
            window_.showProgress(int(++handled));
            continue;
        }
        const FileRef file = *files[i];
        QList<FileRef> rest;
        // A missing file goes in with its path alone, which confirmSaveAll() recognises by its
        // zero device and inode. It can't hold a name, so the list of earlier files below omits
        // it.
        for (qsizetype j = i + 1; j < files.size(); ++j)
            rest.append(files[j] ? *files[j] : FileRef{paths[j]});
        QList<FileRef> before;
        for (qsizetype j = 0; j < i; ++j)
            if (files[j])
                before.append(*files[j]);
        frmTagInfo::Setup setup;
        setup.file = file;
        setup.path = path;
        setup.multiFile = paths.size() > 1;
        setup.firstOfRun = i == 0;
        setup.forAll = forAll;
        setup.fieldsCase = fieldsCase;
        setup.nameCase = nameCase;
        // Captures rest and before by reference; both are declared ahead of the dialog in the same
        // pass and so outlive it.
        setup.confirmSaveAll = [&](const TagDialogResult& r) { return confirmSaveAll(r, rest, before); };
        setup.runModal = runModal_;
        frmTagInfo dialog(platform_, setup, parent_);
        if (!dialog.load()) {
            stopped = true;
            break;
        }
        // The return value is not used: the decision is in result(), whose choice starts as
        // Cancel.
        runModal_(dialog);
        const TagDialogResult& result = dialog.result();
        if (result.choice == TagDialogResult::Choice::Quit) {
            stopped = true;
            break;
        }
        if (result.choice == TagDialogResult::Choice::Cancel) {
            window_.showProgress(int(++handled));
            continue;
        }
        cancelledOnly = false;
        if (result.choice == TagDialogResult::Choice::SaveAll) {
            // The plan was shown and accepted: it is applied as it stands.
            PartView part(window_, handled);
            RunServices all{part, *platform_.files, window_, ask, forGood};
            st.BatchRunning = true;
            window_.showHalt();
            // savedAll_ was filled by confirmSaveAll() while the dialog was open. It covers this
            // file and all after it, hence the break below.
            const RunOutcome out = applyPlan(savedAll_, all, journal.get());
            take(out);
            handled += out.filesDone;
            if (!out.deniedFolder.isEmpty()) {
                window_.tellAccessDenied(out.deniedFolder);
                stopped = true;
            }
            break;
        }
        RunPlan one;
        one.files.append(planEditedFile(result.file, result.read, result.edited, result.newBaseName,
                                         result.later.portable, result.pictures, result.frames, &result.later));
        one.files.last().removesTags = result.removeWholeTag;
        // Checked against the files still to come as well as those done, because a one-file plan
        // knows nothing of either.
        checkNewNamesWithin(one, othersThan(i));
        askAboutHiddenNames(one, *platform_.dialogs);
        PartView part(window_, handled);
        RunServices single{part, *platform_.files, window_, ask, forGood};
        const RunOutcome out = applyPlan(one, single, journal.get());
        tellAtOnce(out.problems);
        // Where the file stands now, for the names of the files after it.
        const PlannedFile& planned = one.files.constFirst();
        // After a.mp3 became b.mp3, later checks must find b.mp3 taken and a.mp3 free. The
        // identity test matters when the rename failed: the wanted path may then belong to another
        // file, and the old entry has to stay.
        if (const std::optional<FileRef> moved = fileRefOf(planned.newPath); moved && moved->sameFileAs(planned.file))
            files[i] = moved;
        renamed = renamed || out.anyRenamed;
        forAll = result.later.forAll;
        fieldsCase = result.later.fieldsCase;
        nameCase = result.later.nameCase;
        window_.showProgress(int(++handled));
    }
    st.BatchRunning = false;

    // Has to be read before the journal is moved away below, which leaves the pointer null.
    const QStringList written = journal->writtenPaths();
    // A run that recorded nothing hands over no journal, so the previous run can still be undone.
    if (!journal->isEmpty()) {
        keepRunForUndo(RunKind::TagRun, std::move(journal));
        window_.enableUndo(true);
    }
    window_.runEnded(stopped);
    window_.tellPassedOver(passedOver);
    // A stopped run keeps its check marks, so the remaining files can be picked up again.
    if (!stopped && paths.size() > 1)
        list.uncheckAll();
    // A rename makes listed paths stale, which takes a full refresh; otherwise showing the written
    // files again is enough.
    if (renamed && !(cancelledOnly && paths.size() < 2)) {
        list.refresh();
    } else {
        list.showFilesAgain(written);
        if (list.isMainList())
            list.showCurrentFile();
    }
    if (tagButton)
        untickForAllBoxes();
    window_.Enable_Controls(true);
}

void TagRun::tellAtOnce(const QList<RunProblem>& problems)
{
    // Told while the user still has the file in mind, each in the words of its step.
    for (const RunProblem& p : problems) {
        QString text;
        switch (p.step) {
        case RunProblem::Step::Tag: text = tagWriteFailedText(p.path, p.reason); break;
        case RunProblem::Step::Rename:
            text = renameFailedText(p.path, joinPath(Split_Folder(p.path).value_or(QString()), p.wantedName), p.reason);
            break;
        case RunProblem::Step::Plan:
            // A planning problem without a wanted name has only its reason to show; with one, the
            // message also gives the name that could not be used.
            text = p.wantedName.isEmpty() ? p.reason : nameKeptText(baseNameOf(p.wantedName), p.reason);
            break;
        }
        platform_.dialogs->inform(QStringLiteral("Vardel"), text,
                                  p.step == RunProblem::Step::Tag ? DialogService::Icon::Critical
                                                                  : DialogService::Icon::Warning);
    }
}

// Called from the open dialog. Returning false leaves savedAll_ untouched and the dialog open for
// further changes.
bool TagRun::confirmSaveAll(const TagDialogResult& result, const QList<FileRef>& rest, const QList<FileRef>& before)
{
    RunPlan plan;
    plan.files.append(planEditedFile(result.file, result.read, result.edited, result.newBaseName,
                                     result.later.portable, result.pictures, result.frames, &result.later));
    plan.files.last().removesTags = result.removeWholeTag;
    window_.showStatus(QStringLiteral("       ") + Get_Message(20830, QStringLiteral("Reading the tags ...")));
    int sinceEvents = 0;
    for (const FileRef& file : rest) {
        // A file gone since the run started has no identity (device 0, inode 0).
        if (file.device == 0 && file.inode == 0) {
            // The missing file stays in the plan, with its reason, instead of vanishing from it.
            // Its new path equals the old one, so no rename is planned.
            PlannedFile gone;
            gone.file.path = file.path;
            gone.newPath = file.path;
            gone.problem = fileGoneText();
            gone.leftAlone = true;
            plan.files.append(gone);
            continue;
        }
        // The file as the run found it: one changed since is left alone when applied.
        plan.files.append(planTagFile(file, readValuesOf(file.path), result.later));
        // Reading many tags would otherwise freeze the window: with 100 readable files, events run
        // after the 32nd, 64th and 96th.
        if (++sinceEvents == 32) {
            sinceEvents = 0;
            window_.letEventsRun();
        }
    }
    // Needs the complete plan, since two of its files may want the same name; before adds the
    // files already handled, which the plan doesn't contain.
    checkNewNamesWithin(plan, before);
    window_.showStatus(QString());
    // Asked ahead of the confirmation, so that the plan the user accepts is already the final one.
    askAboutHiddenNames(plan, *platform_.dialogs);
    if (!confirmPlan(plan, platform_, runModal_, parent_, QStringLiteral(" Vardel - ")
                                                             + Get_Message(531, QStringLiteral("Edit Tag & Filename"))))
        return false;
    // Stored only after acceptance, and unchanged from what was confirmed; run() applies it
    // without computing anything anew.
    savedAll_ = std::move(plan);
    return true;
}
