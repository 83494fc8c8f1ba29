/*
 * Turns the words after `export` into one ExportRequest and one open output, then hands both to
 * runCsvExport, which writes the rows. The arguments are settled in full before anything on disk
 * is touched, so a usage error leaves an existing output file as it was. After that the order is
 * fixed: interrupted tag writes are put back, the folder is checked, the output is opened, and the
 * run starts. The run's outcome, the result of closing the file and the list of unreadable entries
 * together decide the exit status.
 */
#include "cli/export_command.h"

#include "common/message_catalogue.h"
#include "cli/cli_output.h"
#include "cli/write_recovery.h"
#include "export/csv_export_run.h"
#include "export/csv_output_file.h"
#include "platform/native_path.h"

#include <QDir>

#include <sys/stat.h>

namespace {

// Printed by --help and also handed to the CliCommand through fromLatin1, which takes each byte
// for one character, so the text has to stay plain ASCII. The column names listed here must match
// those parseColumns accepts.
const char* const kHelp =
    "usage: vardel-cli export [--recursive] [--columns LIST] [--append] -o FILE FOLDER\n"
    "\n"
    "Writes the tag information of the MP3 files of FOLDER into the CSV file FILE,\n"
    "exactly as Vardel's Export window does with the same check boxes.\n"
    "\n"
    "The file starts with a line holding a comma and the folder, a line holding one\n"
    "blank, the column names, and another blank line. Then comes one row per file; a\n"
    "line holding one blank stands before the rows of each folder. With --recursive the\n"
    "files of the subfolders come first, depth first, and the folder's own files last.\n"
    "\n"
    "Columns, in this order: the folder (path), the file name (always), artist, title,\n"
    "album, year, track, genre, comment (\"Description\"), bit rate and frequency (two\n"
    "columns, bitrate), duration as m' ss, and the file length in bytes (length).\n"
    "Commas in folder and file names, artist, title, album and comment are written as\n"
    "blanks; a field that still holds a comma, a double quote or a line break is put in\n"
    "double quotes (a double quote inside it written twice). Text is UTF-8 without a\n"
    "byte-order mark; lines end with CR LF.\n"
    "\n"
    "Options:\n"
    "  --recursive     scan the subfolders too\n"
    "  --columns LIST  the columns besides the file name, comma separated, from\n"
    "                  path,artist,title,album,year,track,genre,comment,bitrate,\n"
    "                  duration,length (default: all; '' for the file name alone)\n"
    "  --append        add to FILE instead of replacing it\n"
    "  -o FILE         the output file; - writes to standard output (on a terminal,\n"
    "                  control characters other than line breaks are written as \\t\n"
    "                  or \\xHH, so that no tag can send the terminal a command)\n"
    "  --help          show this text\n"
    "\n"
    "A folder without MP3 files leaves the four head lines in FILE and exits with 1.\n"
    "A folder or file that cannot be read is named on standard error (its file still\n"
    "gets a row, with empty tag fields) and the exit status is 1.\n"
    "\n"
    "Exit status: 0 when every file was written, 1 when no MP3 file was found or\n"
    "anything could not be read or written, 2 for a usage error.\n";

// Returns the status along with printing, so that a caller can leave with `return
// usageError(...)`.
int usageError(QTextStream& err, const QString& text)
{
    err << "vardel-cli export: " << text << "\nTry 'vardel-cli export --help'.\n";
    return CliUsageError;
}

// Reads a --columns list into `columns`. The flags are cleared first, so a list replaces the
// defaults instead of adding to them, and of two --columns options the later one counts. Blanks
// around a name and letter case do not matter: " Artist,YEAR" switches on artist and year. On
// false, `columns` may hold the names read before the unknown one, so the caller must drop the
// request.
bool parseColumns(const QString& list, ExportColumns& columns, QString& unknown)
{
    columns = ExportColumns::none();
    // A blank list means the file name alone. Without this return, split() would give one empty
    // piece, which matches no column and would be refused.
    if (list.trimmed().isEmpty())
        return true;
    for (const QString& raw : list.split(u',')) {
        const QString name = raw.trimmed().toLower();
        // Picks the flag to set by its address; a name given twice just sets the same flag again.
        // An empty piece matches nothing, so "artist," is refused for what follows its comma.
        bool* flag = name == u"path"       ? &columns.path
            : name == u"artist"            ? &columns.artist
            : name == u"title"             ? &columns.title
            : name == u"album"             ? &columns.album
            : name == u"year"              ? &columns.year
            : name == u"track"             ? &columns.track
            : name == u"genre"             ? &columns.genre
            : name == u"comment"           ? &columns.comment
            : name == u"bitrate"           ? &columns.bitrate
            : name == u"duration"          ? &columns.duration
            : name == u"length"            ? &columns.length
                                           : nullptr;
        if (!flag) {
            unknown = raw;
            return false;
        }
        *flag = true;
    }
    return true;
}

int runExport(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    ExportRequest request;
    // Subfolders are off unless --recursive asks for them; the columns keep the request's own
    // defaults until a --columns list replaces them.
    request.subfolders = false;
    bool append = false;
    QString output;
    bool outputGiven = false;
    QStringList folders;
    bool optionsEnd = false;
    // Goes by index because -o and --columns also use up the word after them.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (optionsEnd) {
            folders.append(a);
        } else if (a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (a == QLatin1String("--help")) {
            out << kHelp;
            return CliOk;
        } else if (a == QLatin1String("--recursive")) {
            request.subfolders = true;
        } else if (a == QLatin1String("--append")) {
            append = true;
        } else if (a == QLatin1String("--columns") || a == QLatin1String("-o")) {
            // The next word is the value whatever it looks like: "-o -" names standard output, and
            // "-o --append" names a file called "--append".
            if (i + 1 >= arguments.size())
                return usageError(err, a + QStringLiteral(" needs a value"));
            const QString value = arguments.at(++i);
            if (a == QLatin1String("-o")) {
                output = value;
                outputGiven = true;
            } else {
                QString unknown;
                if (!parseColumns(value, request.columns, unknown))
                    return usageError(err, QStringLiteral("unknown column ") + unknown);
            }
        } else if (a.startsWith(QLatin1String("--columns="))) {
            // "--columns=" is ten characters long, so mid(10) leaves the list: "--columns=year"
            // gives "year".
            QString unknown;
            if (!parseColumns(a.mid(10), request.columns, unknown))
                return usageError(err, QStringLiteral("unknown column ") + unknown);
        } else if (a.startsWith(u'-') && a.size() > 1) {
            // The size test lets a lone "-" through to the folders; a folder whose name begins
            // with "-" has to come after "--".
            return usageError(err, QStringLiteral("unknown option ") + planField(a));
        } else {
            folders.append(a);
        }
    }
    // An empty name after -o counts as no output given.
    if (!outputGiven || output.isEmpty())
        return usageError(err, QStringLiteral("no output file given (-o FILE)"));
    if (folders.size() != 1)
        return usageError(err, QStringLiteral("give exactly one FOLDER"));
    // A file left between its two tag writes would be listed with tags that disagree.
    putBackInterruptedWrites(QStringLiteral("export"), err);

    // The folder as the main window lists it: absolute, clean, no trailing "/".
    const QString folder = QDir::cleanPath(QDir::isAbsolutePath(folders.first())
                                               ? folders.first()
                                               : QDir::current().absoluteFilePath(folders.first()));
    // stat() follows symbolic links, so a link to a folder is accepted. The check comes before the
    // output is opened, so a mistyped folder does not cost an existing FILE its contents.
    struct stat st {};
    if (::stat(nativePath(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        err << "vardel-cli export: " << printedPath(folders.first()) << ": no such folder\n";
        return CliSomeFailed;
    }
    request.currentFolder = folder;
    request.captions = ExportCaptions::english();

    CsvOutputFile file;
    const bool toStandardOutput = output == QLatin1String("-");
    // The rows do not go through `out`, so text still buffered there has to leave first to keep
    // its place ahead of them.
    out.flush();
    if (toStandardOutput) {
        // With "-" the --append flag has no effect. A file really named "-" can be reached as
        // "./-".
        file.openStandardOutput(standardOutputIsTerminal());
    } else if (!file.open(output, append)) {
        err << "vardel-cli export: " << printedPath(output) << ": " << file.error() << "\n";
        return CliSomeFailed;
    }
    const ExportResult result = runCsvExport(file, request);
    // Closing can fail by itself, when the last data does not fit on the disk for instance, so its
    // result is kept. It is looked at after the outcome, because a run that failed earlier has a
    // more exact reason to give.
    const bool closed = file.close();
    // Named before the outcome is looked at, so that a run which broke off halfway still reports
    // them.
    for (const QString& u : result.unreadable)
        err << "vardel-cli export: " << planField(u) << "\n";
    switch (result.outcome) {
    case ExportResult::Outcome::NoFiles:
        err << "vardel-cli export: " << Get_Message(10216, QStringLiteral("Mp3 Files not found in Folder")) << "\n";
        return CliSomeFailed;
    case ExportResult::Outcome::HeadFailed:
    case ExportResult::Outcome::RowFailed:
        // The row count tells the user how far the file got before the failure.
        err << "vardel-cli export: " << (toStandardOutput ? QStringLiteral("standard output") : printedPath(output))
            << ": " << result.error << " (" << result.rowsWritten << " rows written)\n";
        return CliSomeFailed;
    // Neither of these ends the command here; closing and the unreadable list still decide the
    // status.
    case ExportResult::Outcome::Halted:
    case ExportResult::Outcome::Done:
        break;
    }
    if (!closed) {
        err << "vardel-cli export: " << printedPath(output) << ": " << file.error() << "\n";
        return CliSomeFailed;
    }
    // Unreadable entries turn the status to 1 even though the file itself was written to its end.
    return result.unreadable.isEmpty() ? CliOk : CliSomeFailed;
}

} // namespace

CliCommand exportCommand()
{
    return CliCommand{QStringLiteral("export"),
                      QStringLiteral("write the tag information of a folder (tree) as Vardel's CSV export"),
                      QString::fromLatin1(kHelp), runExport};
}
