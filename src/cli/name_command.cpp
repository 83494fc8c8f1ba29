#include "cli/edit_arguments.h"
#include "cli/edit_commands.h"

#include "browse/path_split.h"
#include "cli/cli_output.h"
#include "cli/write_recovery.h"
#include "edit/file_rename.h"
#include "edit/name_composition.h"
#include "edit/write_tag.h"
#include "platform/native_path.h"
#include "platform/qt/qt_file_operations.h"
#include "tags/read_tag.h"

namespace {

const char* const kHelp =
    "usage: vardel-cli name (--pattern P | --rows LETTERS [--sep S]) [--apply] PATH...\n"
    "\n"
    "Composes new file names from the ID3 tags of MP3 files, by the rules of Vardel's\n"
    "tag and rename dialog, and prints one line per file: the old file name, a TAB,\n"
    "the new file name. The new name keeps the last four characters of the old one\n"
    "(its extension). A PATH is an MP3 file or a folder (its files ending in .mp3, not\n"
    "its subfolders).\n"
    "\n"
    "Options:\n"
    "  --pattern P   a pattern in which $G $Y $A $B $K $T (or $1 ... $6) stand for\n"
    "                genre, year, artist, album, track and title; other text stays\n"
    "  --rows L      the values to join, as letters in order, comma separated (A,T)\n"
    "  --sep S       what goes between the values of --rows (default \" - \")\n"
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
    if (args->apply)
        putBackInterruptedWrites(QStringLiteral("name"), err);
    const QString separator = args->separator.value_or(QStringLiteral(" - "));
    QtFileOperations files;
    int status = CliOk;
    const auto fail = [&](const QString& path, const QString& reason) {
        err << "vardel-cli name: " << printedPath(path) << ": " << reason << "\n";
        status = CliSomeFailed;
    };
    forEachTaggedFile(args->paths, fail, [&](const QString& path, const TagInfo& tag) {
        const QString oldName = Split_Name(path);
        const QString oldBase = oldName.left(oldName.size() - 4);
        NameRows rows = args->rows.value_or(NameRows{});
        rows.value = parameterValuesOf(tag);
        const QString newBase = args->pattern ? Imposta_NomeAdv(rows, *args->pattern, oldBase)
                                              : Imposta_Nome(rows, oldBase, separator);
        out << printedPath(oldName) << '\t' << printedPath(newBase + oldName.right(4)) << '\n';
        if (!args->apply || newBase == oldBase)
            return;
        const RenameStep step = renameToBaseName(path, newBase, files, {});
        if (!step.done())
            fail(path, step.reason);
    });
    out.flush();
    return status;
}

} // namespace

CliCommand nameCommand()
{
    return CliCommand{QStringLiteral("name"), QStringLiteral("new file names from the tags of MP3 files"),
                      QString::fromLatin1(kHelp), runName};
}
