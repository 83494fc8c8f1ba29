/*
 * Shows the shared run history or takes back the newest run in it that still can be. runUndo
 * checks the arguments, loads the history and then either lists the runs or picks one. printPlan
 * shows the steps of the picked run in the order they would be undone, and only with --apply are
 * they carried out. Having nothing to undo counts as success.
 */
#include "cli/undo_command.h"

#include "cli/cli_output.h"
#include "edit/history_texts.h"
#include "edit/history_undo.h"
#include "edit/quiet_run.h"
#include "platform/qt/qt_file_operations.h"

#include <QLocale>

namespace {

const char* const kHelp =
    "usage: vardel-cli undo [--list] [--apply]\n"
    "\n"
    "Takes back the newest run that can still be taken back, from the history that\n"
    "Vardel and vardel-cli share (the last 20 runs, kept in ~/.cache/Vardel/history).\n"
    "Without --apply it prints what it would do, one line per step: \"tag\" and the file\n"
    "whose old tag goes back, \"rename\" and the file and its old name, \"trash\" and a\n"
    "copy that goes to the trash, \"restore\" and a file that comes back from the trash.\n"
    "A file changed by anyone since the run is not touched: it is listed on standard\n"
    "error, and the rest of the run is taken back.\n"
    "\n"
    "Options:\n"
    "  --list        list the runs instead, newest first: number, time, what ran (runs\n"
    "                of vardel-cli are marked \"(command line)\"), files, and whether\n"
    "                it can still be taken back; TAB between the fields\n"
    "  --apply       take the run back; without it nothing on disk changes\n"
    "  --help        show this text\n"
    "\n"
    "Exit status: 0 when everything was taken back or there was nothing to take back,\n"
    "1 when any file could not be (each reason on standard error), 2 for a usage error.\n";

void printPlan(const HistoryRun& run, QTextStream& out)
{
    // The first line names the run by its id, the same number that --list prints, and the step
    // lines follow it.
    out << "run\t" << run.id << '\t' << planField(runLineText(run)) << '\n';
    // Last step first, as Undo takes them back.
    for (auto s = run.steps.crbegin(); s != run.steps.crend(); ++s) {
        // Each word names the reverse of the recorded step: a copy made by the run goes to the
        // trash, and a file it trashed is restored. For a rename, file.path is the present name
        // and fromPath the one it returns to. There is no default case, so a new kind would print
        // an empty line until it is added here.
        switch (s->kind) {
        case UndoJournal::Step::Kind::TagWrite: out << "tag\t" << printedPath(s->file.path); break;
        case UndoJournal::Step::Kind::Rename:
            out << "rename\t" << printedPath(s->file.path) << '\t' << printedPath(s->fromPath);
            break;
        case UndoJournal::Step::Kind::Copy: out << "trash\t" << printedPath(s->file.path); break;
        case UndoJournal::Step::Kind::Trash: out << "restore\t" << printedPath(s->file.path); break;
        }
        out << '\n';
    }
}

int runUndo(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    bool list = false, apply = false;
    for (const QString& a : arguments) {
        if (a == QLatin1String("--help")) {
            out << kHelp;
            return CliOk;
        }
        if (a == QLatin1String("--list"))
            list = true;
        else if (a == QLatin1String("--apply"))
            apply = true;
        else {
            err << "vardel-cli undo: unknown argument " << planField(a) << "\nTry 'vardel-cli undo --help'.\n";
            return CliUsageError;
        }
    }
    // Checked after the loop, so the order of the two options makes no difference.
    if (list && apply) {
        err << "vardel-cli undo: --list and --apply do not go together\nTry 'vardel-cli undo --help'.\n";
        return CliUsageError;
    }
    RunHistory history;
    const RunHistory::Loaded loaded = history.load();
    // A history that cannot be loaded ends the command with a failure, so that it is not taken for
    // an empty one.
    if (!loaded.error.isEmpty()) {
        err << "vardel-cli undo: " << loaded.error << '\n';
        return CliSomeFailed;
    }
    if (list) {
        for (qsizetype i = 0; i < loaded.runs.size(); ++i) {
            const HistoryRun& r = loaded.runs.at(i);
            // Runs are stored newest first, so first(i) holds the runs newer than r. The third
            // run, at i = 2, is judged against the two before it, and the newest against an empty
            // list.
            out << r.id << '\t' << r.when.toString(Qt::ISODate) << '\t' << planField(runWhatText(r)) << '\t'
                << r.fileCount << '\t' << planField(runChancesText(r, runChances(r, loaded.runs.first(i)))) << '\n';
        }
        return CliOk;
    }
    const std::optional<HistoryRun> run = newestPossibleRun(loaded.runs);
    if (!run) {
        out << "nothing to undo\n";
        return CliOk;
    }
    printPlan(*run, out);
    // The plan has been printed by now in both modes; without --apply this is the end, before any
    // object that can change files is made.
    if (!apply)
        return CliOk;
    // Sends the plan out before files change and before failures appear on standard error.
    out.flush();
    QtFileOperations files;
    QuietRunView quiet;
    RunServices services{quiet, files, quiet, {}};
    const HistoryUndoOutcome done = undoHistoryRuns(history, {run->id}, services);
    // Failures are listed per line and do not mean that nothing was undone: the other steps may
    // have succeeded.
    for (const QString& line : done.undo.failures)
        err << "vardel-cli undo: " << line << '\n';
    if (!done.historyError.isEmpty())
        err << "vardel-cli undo: " << done.historyError << '\n';
    // A history error alone also gives a failure status, even when no file failed.
    return done.undo.failures.isEmpty() && done.historyError.isEmpty() ? CliOk : CliSomeFailed;
}

} // namespace

CliCommand undoCommand()
{
    return CliCommand{QStringLiteral("undo"), QStringLiteral("list the history of runs, or take back the newest run"),
                      QString::fromLatin1(kHelp), runUndo};
}
