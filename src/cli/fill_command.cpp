/*
 * Works out tag values from file names, prints them and, with --apply, writes them. The tags of
 * the given paths are read one after another, and each file adds its changes to one RunPlan;
 * printing and writing both start from that plan, so the listing shows the values the run sets out
 * to write. Failures go through one lambda that prints the reason and changes the exit status,
 * while the remaining files carry on.
 */
#include "cli/edit_arguments.h"
#include "cli/edit_commands.h"

#include "browse/path_split.h"
#include "cli/cli_plan.h"
#include "cli/cli_output.h"
#include "cli/write_recovery.h"
#include "edit/edit_messages.h"
#include "edit/edit_plan.h"
#include "edit/tags_from_name.h"
#include "platform/native_path.h"

namespace {

const char* const kHelp =
    "usage: vardel-cli fill (--pattern P | --rows LETTERS) [--sep S] [--apply] PATH...\n"
    "\n"
    "Fills ID3 tags from the names of MP3 files, by the rules of Vardel's \"Create Tag\n"
    "from filename\", and prints one line per file: the file name, then the title,\n"
    "artist, album, year and genre the tag would hold, separated by TABs. The name is\n"
    "cut at the separator into pieces; the k-th token of the pattern takes the k-th\n"
    "piece. Only the fields the pattern names change. A PATH is an MP3 file or a folder\n"
    "(its files ending in .mp3, not its subfolders).\n"
    "\n"
    "Options:\n"
    "  --pattern P   tokens separated by blanks: $G $Y $A $B $T (or $1 $2 $3 $4 $6),\n"
    "                for example \"$A $T\"; the track ($K) is never taken from a name\n"
    "  --rows L      the fields in the order of the pieces, comma separated (A,T)\n"
    "  --sep S       where the name is cut (default: the first of - / _ : . ; * + ^ %\n"
    "                ! , found in the file name)\n"
    "  --apply       write the tags; without it nothing on disk changes\n"
    "  --help        show this text\n"
    "\n"
    "A year is taken only when its piece is a number; a genre piece selects the genre of\n"
    "that name, else the first genre that begins with it. A field the pattern names that\n"
    "finds no usable piece in the name is emptied; the other fields keep their values.\n"
    "\n"
    "Names and values are printed so that each file takes one line: a backslash, TAB,\n"
    "line feed and carriage return in them are written as \\\\, \\t, \\n and \\r, and other\n"
    "control characters as \\xHH (two hexadecimal digits).\n"
    "\n"
    "Exit status: 0 when every file was handled, 1 when any could not be (each reason\n"
    "on standard error), 2 for a usage error.\n";

int runFill(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<EditArguments> args = parseEditArguments(QStringLiteral("fill"), arguments, err);
    // The parser has already printed its message, so nothing is added here.
    if (!args)
        return CliUsageError;
    if (args->help) {
        out << kHelp;
        return CliOk;
    }
    int status = CliOk;
    // Holds `status` by reference, so a failure reported from inside forEachTaggedFile or
    // applyCliPlan also reaches the exit status.
    const auto fail = [&](const QString& path, const QString& reason) {
        err << "vardel-cli fill: " << printedPath(path) << ": " << reason << "\n";
        status = CliSomeFailed;
    };
    // Changes files, so it is kept to --apply runs. It has to come before the tags are read, or
    // the plan could start from values that the putting back then replaces.
    if (args->apply)
        putBackInterruptedWrites(QStringLiteral("fill"), err);
    RunPlan plan;
    forEachTaggedFile(args->paths, fail, [&](const QString& path, const TagInfo& tag) {
        // The file can vanish between the reading of its tag and this point.
        const std::optional<FileRef> file = fileRefOf(path);
        if (!file) {
            fail(path, fileGoneText());
            return;
        }
        // The same rule as the tag dialog's "Create Tag from filenames".
        RunSettings settings;
        // Set up anew for each file, because the default separator depends on the file's own name.
        settings.mode = NameMode::FillTags;
        settings.rows = args->rows.value_or(NameRows{});
        settings.advanced = args->pattern.has_value();
        settings.pattern = args->pattern.value_or(QString());
        // The separator is looked for in the name without its folder; otherwise the "/" or a "-"
        // in a folder's name could be picked.
        settings.separator = args->separator.value_or(Ricava_Delimitatore(Split_Name(path)));
        // When there is nothing to cut at, the name is cut at its blanks: "Artist Title.mp3" still
        // gives two pieces.
        if (settings.separator.isEmpty())
            settings.separator = QStringLiteral(" ");
        plan.files.append(planTagFile(*file, ReadValues{fieldValuesOf(tag), {}}, settings));
    });
    for (const PlannedFile& f : plan.files) {
        // The changes are laid over the values read, so a field the pattern does not name is
        // printed with the value it already has.
        FieldValues after = f.before;
        for (const FieldChange& c : f.changes)
            after[c.field] = c.after;
        out << printedPath(Split_Name(f.file.path)) << '\t' << planField(after[TagField::Title]) << '\t'
            << planField(after[TagField::Artist]) << '\t' << planField(after[TagField::Album]) << '\t'
            << planField(after[TagField::Year]) << '\t' << planField(after[TagField::Genre]) << '\n';
    }
    // Sends the listing out before any file is written, so it stands ahead of the messages the
    // writing may cause.
    out.flush();
    if (args->apply)
        applyCliPlan(plan, RunKind::TagRun, fail);
    return status;
}

} // namespace

CliCommand fillCommand()
{
    return CliCommand{QStringLiteral("fill"), QStringLiteral("fill the tags of MP3 files from their file names"),
                      QString::fromLatin1(kHelp), runFill};
}
