/*
 * Composes new file names from tags, prints them beside the old ones and, with --apply, renames
 * the files. Each file whose tag can be read adds an entry to one RunPlan; checkNewNames then goes
 * over the finished plan, and the listing and the renaming both use the result. A problem found in
 * a name is reported with or without --apply, so a trial run also ends with status 1.
 */
#include "cli/edit_arguments.h"
#include "cli/edit_commands.h"

#include "browse/path_split.h"
#include "cli/cli_plan.h"
#include "edit/edit_messages.h"
#include "edit/edit_plan.h"
#include "cli/cli_output.h"
#include "cli/write_recovery.h"
#include "platform/native_path.h"
#include "tags/read_tag.h"

namespace {

const char* const kHelp =
    "usage: vardel-cli name (--pattern P | --rows LETTERS [--sep S]) [--portable[=C]]\n"
    "                       [--apply] PATH...\n"
    "\n"
    "Composes new file names from the ID3 tags of MP3 files, by the rules of Vardel's\n"
    "tag and rename dialog, and prints one line per file: the old file name, a TAB,\n"
    "the new file name. The new name keeps the last four characters of the old one\n"
    "(its extension). A PATH is an MP3 file or a folder (its files ending in .mp3, not\n"
    "its subfolders).\n"
    "\n"
    "Options:\n"
    "  --pattern P   a pattern in which $G $Y $A $B $K $T (or $1 ... $6) stand for\n"
    "                genre, year, artist, album, track and title, and $R $D $C for\n"
    "                album artist, disc number and composer; other text stays\n"
    "  --rows L      the values to join, as letters in order, comma separated (A,T)\n"
    "  --sep S       what goes between the values of --rows (default \" - \")\n"
    "  --portable[=C]  names that also work on Windows and USB sticks: each of\n"
    "                / \\ : * ? \" < > | and control characters becomes C (\"_\"), trailing\n"
    "                dots and blanks go, reserved names (CON, NUL, ...) get C at their end\n"
    "  --apply       rename the files; without it nothing on disk changes\n"
    "  --help        show this text\n"
    "\n"
    "A name that comes out empty is the file's own name. With --apply a name that\n"
    "holds \"/\" or NUL, is \".\" or \"..\", or is longer than 255 bytes is refused, and\n"
    "so is a name that another file already has; the file keeps its name.\n"
    "\n"
    "Names and values are printed so that each file takes one line: a backslash, TAB,\n"
    "line feed and carriage return in them are written as \\\\, \\t, \\n and \\r, and other\n"
    "control characters as \\xHH (two hexadecimal digits).\n"
    "\n"
    "Exit status: 0 when every file was handled, 1 when any could not be (each reason\n"
    "on standard error), 2 for a usage error.\n";

int runName(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<EditArguments> args = parseEditArguments(QStringLiteral("name"), arguments, err);
    if (!args)
        return CliUsageError;
    if (args->help) {
        out << kHelp;
        return CliOk;
    }
    // Has to come before the tags are read, since names are composed from them and a tag left half
    // written would give a wrong one.
    if (args->apply)
        putBackInterruptedWrites(QStringLiteral("name"), err);
    // One set of settings serves all files, because nothing in it depends on a single file.
    RunSettings settings;
    settings.mode = NameMode::Compose;
    settings.rows = args->rows.value_or(NameRows{});
    // With --rows A,T and no --sep this joins artist and title as "Artist - Title".
    settings.separator = args->separator.value_or(QStringLiteral(" - "));
    // Tells the planning to go by the pattern instead of the rows; the one not given is filled
    // with an empty value.
    settings.advanced = args->pattern.has_value();
    settings.pattern = args->pattern.value_or(QString());
    settings.portable = args->portable;
    int status = CliOk;
    const auto fail = [&](const QString& path, const QString& reason) {
        err << "vardel-cli name: " << printedPath(path) << ": " << reason << "\n";
        status = CliSomeFailed;
    };
    RunPlan plan;
    forEachTaggedFile(args->paths, fail, [&](const QString& path, const TagInfo& tag) {
        // A file that vanished after its tag was read gets a message instead of a place in the
        // plan.
        if (const std::optional<FileRef> file = fileRefOf(path))
            plan.files.append(planTagFile(*file, ReadValues{fieldValuesOf(tag), {}}, settings));
        else
            fail(path, fileGoneText());
    });
    // Called once the last file is in, because a name can clash with that of another file of the
    // same plan. It must also come before the listing and the `problem` loop below, which read
    // what it leaves in the plan.
    checkNewNames(plan);
    for (const PlannedFile& f : plan.files) {
        // An empty wantedName means the file keeps its name, so the old name fills both columns
        // instead of leaving the second one blank.
        const QString wanted = f.wantedName.isEmpty() ? Split_Name(f.file.path) : f.wantedName;
        out << printedPath(Split_Name(f.file.path)) << '\t' << printedPath(wanted) << '\n';
    }
    // The listing goes out before the first rename, so it can still be read if the run stops
    // partway.
    out.flush();
    // applyCliPlan is handed `fail` to report with. Without --apply nothing else would bring up
    // the problems stored in the plan, so they are reported here.
    if (args->apply)
        applyCliPlan(plan, RunKind::TagRun, fail);
    else
        for (const PlannedFile& f : plan.files)
            if (!f.problem.isEmpty())
                fail(f.file.path, f.problem);
    return status;
}

} // namespace

CliCommand nameCommand()
{
    return CliCommand{QStringLiteral("name"), QStringLiteral("new file names from the tags of MP3 files"),
                      QString::fromLatin1(kHelp), runName};
}
