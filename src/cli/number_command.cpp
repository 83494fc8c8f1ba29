/*
 * Numbers files in the order of the command line, as track numbers, in their names, or both.
 * parse() turns the words into NumberArguments and rejects combinations that make no sense;
 * runNumber then checks each file, plans its change with its position and a common digit width,
 * and collects the results in one RunPlan. The names are checked once that plan is complete, then
 * the lines are printed and, with --apply, the changes are carried out.
 */
#include "cli/edit_commands.h"

#include "browse/path_split.h"
#include "cli/cli_plan.h"
#include "cli/edit_arguments.h"
#include "edit/edit_plan.h"
#include "cli/cli_output.h"
#include "cli/write_recovery.h"
#include "edit/file_rename.h"
#include "platform/native_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

const char* const kHelp =
    "usage: vardel-cli number [--tracks] [--names]\n"
    "                         [--prefix TEXT | --only-number | --remove-numbers]\n"
    "                         [--remove-prefix TEXT] [--portable[=C]] [--apply] FILE...\n"
    "\n"
    "Numbers MP3 files in the order given (positions 1 to n), by the rules of Vardel's\n"
    "numbering, and prints one line per file: the old file name, a TAB, the new file\n"
    "name, a TAB, the new track number (empty when the track stays as it is).\n"
    "\n"
    "Options:\n"
    "  --tracks              write the position as the track number\n"
    "  --names               put the position in front of the file name, after an old\n"
    "                        leading number is taken off: \"01) Song.mp3\"\n"
    "  --prefix TEXT         put TEXT before the number: \"Trk01) Song.mp3\"\n"
    "  --only-number         the number alone before the name (the default)\n"
    "  --remove-numbers      take a leading number away and add none\n"
    "  --remove-prefix TEXT  take TEXT (any letter case) off the front of names first\n"
    "  --portable[=C]        names that also work on Windows and USB sticks: each of\n"
    "                        / \\ : * ? \" < > | and control characters becomes C (\"_\"),\n"
    "                        trailing dots and blanks go, reserved names (CON, NUL, ...)\n"
    "                        get C at their end\n"
    "  --apply               rename and write; without it nothing on disk changes\n"
    "  --help                show this text\n"
    "\n"
    "Numbers are padded with zeros to the digit count of n. With --apply a new name\n"
    "that another file already has is refused, and so is a name the file system\n"
    "cannot hold; the file keeps its name.\n"
    "\n"
    "Names and values are printed so that each file takes one line: a backslash, TAB,\n"
    "line feed and carriage return in them are written as \\\\, \\t, \\n and \\r, and other\n"
    "control characters as \\xHH (two hexadecimal digits).\n"
    "\n"
    "Exit status: 0 when every file was handled, 1 when any could not be (each reason\n"
    "on standard error), 2 for a usage error.\n";

// What parse() found. The order of `files` is the numbering itself, so it must not be sorted or
// rid of duplicates.
struct NumberArguments {
    bool tracks = false, names = false, apply = false, help = false;
    PortableNames portable;
    // Left as it is, this means the number alone before the name; --only-number relies on that.
    NumberingChoice choice;
    QStringList files;
};

// Gives nothing after a message on `err`. When `help` is set, the other fields have not been
// checked and must not be used.
std::optional<NumberArguments> parse(const QStringList& arguments, QTextStream& err)
{
    // Its result converts to "no arguments", so each error can print and leave in one statement.
    const auto usage = [&](const QString& why) -> std::optional<NumberArguments> {
        err << "vardel-cli number: " << why << "\n(see vardel-cli number --help)\n";
        return std::nullopt;
    };
    NumberArguments a;
    // Counts how often a mode option appears, not how many different ones, so the same one given
    // twice is refused as well.
    int modes = 0;
    bool options = true;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (options && arg == QLatin1String("--")) {
            options = false;
        } else if (options && arg == QLatin1String("--help")) {
            // Does not return at once: the words after it are still read, so an unknown option
            // behind --help is still a usage error.
            a.help = true;
        } else if (options && arg == QLatin1String("--tracks")) {
            a.tracks = true;
        } else if (options && arg == QLatin1String("--names")) {
            a.names = true;
        } else if (options && arg == QLatin1String("--apply")) {
            a.apply = true;
        } else if (options && (arg == QLatin1String("--portable") || arg.startsWith(QLatin1String("--portable=")))) {
            const std::optional<PortableNames> portable = portableOption(arg);
            if (!portable)
                return usage(QStringLiteral("--portable= takes one character a name can hold on Windows"));
            a.portable = *portable;
        } else if (options && arg == QLatin1String("--only-number")) {
            // Sets nothing in the choice, since this is the default; it is counted so that a clash
            // with another mode is noticed.
            ++modes;
        } else if (options && arg == QLatin1String("--remove-numbers")) {
            ++modes;
            a.choice.removeNumbers = true;
        } else if (options && (arg == QLatin1String("--prefix") || arg == QLatin1String("--remove-prefix"))) {
            // The following word is taken as the text even if it begins with "-", so a prefix such
            // as "--" can be given.
            if (i + 1 >= arguments.size())
                return usage(arg + QStringLiteral(" needs a value"));
            const QString value = arguments[++i];
            if (arg == QLatin1String("--prefix")) {
                ++modes;
                a.choice.numberPrefix = value;
            } else {
                // Not counted as a mode: taking a prefix off can go together with any of the
                // three.
                a.choice.removePrefix = true;
                a.choice.prefixToRemove = value;
            }
        } else if (options && arg.startsWith(u'-') && arg.size() > 1) {
            return usage(QStringLiteral("unknown option ") + planField(arg));
        } else {
            a.files.append(arg);
        }
    }
    // Comes before the checks below, so that --help works without files or a task.
    if (a.help)
        return a;
    if (modes > 1)
        return usage(QStringLiteral("--prefix, --only-number and --remove-numbers exclude each other"));
    // Neither task is a default; the user has to say whether tags, names or both are meant.
    if (!a.tracks && !a.names)
        return usage(QStringLiteral("nothing to do: give --tracks, --names or both"));
    if (a.files.isEmpty())
        return usage(QStringLiteral("no FILE given"));
    return a;
}

// Why `path` cannot be numbered: it is missing, a folder, or not a regular file; empty
// when it can.
QString notNumberable(const QString& path)
{
    // stat() follows symbolic links, so a link to a regular file can be numbered. errno is read
    // straight after the failed call, before another call can change it.
    struct stat st {};
    if (::stat(nativePath(path).constData(), &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("Is a folder; number takes files, in the order wanted");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("Not a regular file");
    return {};
}

int runNumber(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<NumberArguments> args = parse(arguments, err);
    if (!args)
        return CliUsageError;
    if (args->help) {
        out << kHelp;
        return CliOk;
    }
    // Comes before the tags are read and the changes planned, so that the plan starts from files
    // in their settled state.
    if (args->apply)
        putBackInterruptedWrites(QStringLiteral("number"), err);
    int status = CliOk;
    const auto fail = [&](const QString& path, const QString& reason) {
        err << "vardel-cli number: " << printedPath(path) << ": " << reason << "\n";
        status = CliSomeFailed;
    };
    NumberingRequest request;
    request.tracks = args->tracks;
    request.names = args->names;
    request.choice = args->choice;
    request.portable = args->portable;
    // Counts all files given, including any that turn out unusable, so the width is the same for
    // the whole run: with 12 files the third gets "03", with 120 it gets "003".
    const int width = numberWidth(int(args->files.size()));
    RunPlan plan;
    int position = 0;
    for (const QString& given : args->files) {
        // Goes up before the checks, so a skipped file keeps its number: if the second of three
        // files is missing, the others still get 1 and 3, the places the user gave them.
        ++position;
        const QString path = resolvedPath(given);
        // Checked first for the sake of its exact reason; the test of fileRefOf below covers a
        // file that goes away in between.
        if (const QString problem = notNumberable(path); !problem.isEmpty()) {
            fail(path, problem);
            continue;
        }
        const std::optional<FileRef> file = fileRefOf(path);
        if (!file) {
            fail(path, QStringLiteral("No such file or directory"));
            continue;
        }
        // Tags are read for --tracks alone, so --names also works on a file whose tag cannot be
        // read.
        const ReadValues read = args->tracks ? readValuesOf(path) : ReadValues{};
        // Missing values mean the read failed. The file is then left out altogether, so with
        // --names it is not renamed either.
        if (args->tracks && !read.values) {
            fail(path, read.error);
            continue;
        }
        plan.files.append(planNumberedFile(*file, position, width, request, read));
    }
    // Waits for the complete plan, since numbering can give one file a name that another file of
    // the list has or is about to get.
    checkNewNames(plan);
    for (const PlannedFile& f : plan.files) {
        QString trackText;
        // Stays empty when the plan holds no track change, as in a run with --names alone.
        for (const FieldChange& c : f.changes)
            if (c.field == TagField::Track)
                trackText = c.after;
        // A file without a new name shows its old one in both columns, so the line always has
        // three.
        const QString wanted = f.wantedName.isEmpty() ? Split_Name(f.file.path) : f.wantedName;
        out << printedPath(Split_Name(f.file.path)) << '\t' << printedPath(wanted) << '\t' << trackText << '\n';
    }
    out.flush();
    // applyCliPlan reports through `fail` itself; a trial run has to bring up the problems of the
    // plan here, so that its exit status shows them too.
    if (args->apply)
        applyCliPlan(plan, RunKind::Numbering, fail);
    else
        for (const PlannedFile& f : plan.files)
            if (!f.problem.isEmpty())
                fail(f.file.path, f.problem);
    return status;
}

} // namespace

CliCommand numberCommand()
{
    return CliCommand{QStringLiteral("number"), QStringLiteral("number MP3 files: track numbers and file names"),
                      QString::fromLatin1(kHelp), runNumber};
}
