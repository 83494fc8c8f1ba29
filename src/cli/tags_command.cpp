/*
 * Expands each PATH into a sorted list of files, reads their tags in parallel and prints one CSV
 * line for each in list order. runTags checks all arguments first, then lets interrupted writes be
 * put back, prints the header if wanted and handles the arguments one after another. filesFor
 * finds the files, readTagInfosInOrder reads them, and a callback builds each line from the chosen
 * columns. Columns travel as indexes into kColumns, which supplies both header names and values.
 * One failed file or folder sets the exit status but does not stop the rest.
 */
#include "cli/tags_command.h"

#include "browse/compact_file_list.h"
#include "browse/folder_scan.h"
#include "cli/cli_output.h"
#include "cli/write_recovery.h"
#include "cli/csv_line.h"
#include "export/printed_text.h"
#include "platform/native_path.h"
#include "tags/read_tag.h"
#include "tags/tag_component.h"
#include "tags/tag_read_pool.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

const char* const kHelp =
    "usage: vardel-cli tags [--header] [--columns LIST] PATH...\n"
    "\n"
    "Reads the ID3 tags and the playing time of MP3 files the way Vardel's information\n"
    "panel does, and prints one CSV line per file. A PATH that is a folder is walked\n"
    "recursively for files ending in .mp3 (any letter case); a PATH that is a file is\n"
    "read whatever its name. Files are never opened for writing.\n"
    "\n"
    "Each line holds, in this order:\n"
    "  path, title, artist, album, year, comment, track, genre, copyright mark,\n"
    "  duration in milliseconds, bit rate in kbit/s, sample rate in Hz\n"
    "or the columns --columns names.\n"
    "Track is 0 when the file has none; the copyright mark is \"(c)\" when the MPEG\n"
    "copyright bit is set; duration, bit rate and sample rate are 0 when the file holds\n"
    "no MPEG audio.\n"
    "\n"
    "A file that cannot be read gives a line of two fields instead: its path and the\n"
    "reason. A folder that cannot be read, a path longer than the system accepts, and\n"
    "a match that is not a regular file are reported on standard error, one line each\n"
    "with the system's reason.\n"
    "\n"
    "CSV: fields are separated by commas and lines end with a line feed. A field that\n"
    "holds a comma, a double quote, a line break, or blanks at either end is enclosed in\n"
    "double quotes, and a double quote inside it is written twice. Text is UTF-8: a\n"
    "byte of a file name that is not UTF-8 shows as U+FFFD. When standard output is a\n"
    "terminal, control characters other than line breaks are written as \\t or \\xHH\n"
    "(two hexadecimal digits), so that no tag can send the terminal a command.\n"
    "\n"
    "Options:\n"
    "  --header   print a first line with the column names\n"
    "  --columns LIST  the columns, comma separated, in the order given, from path,\n"
    "             title, artist, album, year, comment, track, genre, copyright,\n"
    "             duration_ms, bitrate_kbps, frequency_hz (the default, in this\n"
    "             order), album_artist, disc (\"1/2\") and composer\n"
    "  --help     show this text\n"
    "\n"
    "Exit status: 0 when every file and folder was read, 1 when any could not be read,\n"
    "2 for a usage error.\n";

// What a read of a file gives to its line.
using Result = TagInfoRead;

// Ties a column's name, used for --columns and for the header, to the function that makes its
// text. The functions are plain pointers, so the lambdas in the table cannot capture anything.
struct Column {
    const char* name;
    QString (*value)(const QString& file, const Result& r);
};

// Position matters: the first kDefaultColumns entries, path to frequency_hz, are the default line,
// so a new column belongs at the end. One inserted earlier would shift the default fields and push
// frequency_hz out. Names must be lower case, because parseColumns lowers what the user typed
// before comparing. The duration is rounded to a whole number, halves away from zero.
const std::array<Column, 15> kColumns{{
    {"path", [](const QString& file, const Result&) { return shownPath(file); }},
    {"title", [](const QString&, const Result& r) { return r.info.title; }},
    {"artist", [](const QString&, const Result& r) { return r.info.artist; }},
    {"album", [](const QString&, const Result& r) { return r.info.album; }},
    {"year", [](const QString&, const Result& r) { return r.info.year; }},
    {"comment", [](const QString&, const Result& r) { return r.info.comment; }},
    {"track", [](const QString&, const Result& r) { return r.info.track; }},
    {"genre", [](const QString&, const Result& r) { return r.info.genre; }},
    {"copyright", [](const QString&, const Result& r) { return r.info.copyright; }},
    {"duration_ms", [](const QString&, const Result& r) { return QString::number(qint64(std::llround(r.info.duration))); }},
    {"bitrate_kbps", [](const QString&, const Result& r) { return QString::number(r.audio.bitrateKbps); }},
    {"frequency_hz", [](const QString&, const Result& r) { return QString::number(r.audio.frequencyHz); }},
    {"album_artist", [](const QString&, const Result& r) { return r.info.albumArtist; }},
    {"disc", [](const QString&, const Result& r) { return r.info.disc; }},
    {"composer", [](const QString&, const Result& r) { return r.info.composer; }},
}};
// The columns without --columns: all but those added later, which would change the
// lines scripts already read.
constexpr int kDefaultColumns = 12;

// The columns of `list` in its order; nothing (and the unknown name) when one is unknown.
std::optional<QList<int>> parseColumns(const QString& list, QString& unknown)
{
    QList<int> columns;
    // Blanks around a name and its letter case do not count: " Disc , path" gives the indexes 13
    // and 0. A repeated name is kept and prints its column twice. Empty parts are kept by the
    // split and match no column, so "title,,artist" and an empty list are both refused.
    for (const QString& raw : list.split(u',')) {
        const QString name = raw.trimmed().toLower();
        const auto at = std::find_if(kColumns.begin(), kColumns.end(),
                                     [&name](const Column& c) { return name == QLatin1String(c.name); });
        if (at == kColumns.end()) {
            // The part is handed back as typed, before trimming and lowering, so that the message
            // shows what the user wrote.
            unknown = raw;
            return std::nullopt;
        }
        columns.append(int(at - kColumns.begin()));
    }
    return columns;
}

// The files behind one argument, in a stable order (their paths sorted). What a walk
// cannot read goes to `unreadable` as "path: reason".
CompactFileList filesFor(const QString& argument, QStringList& missing, QStringList& unreadable)
{
    CompactFileList files;
    struct stat st {};
    const QByteArray native = nativePath(argument);
    // lstat looks at the name itself and not at what a link points to, so a dangling link passes
    // here and only a name that cannot be looked up counts as missing.
    if (::lstat(native.constData(), &st) != 0) {
        missing.append(argument);
        return files;
    }
    // A link is read as what it leads to; a dangling one is a file that cannot be read.
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        // The single file goes in without a name filter or any test that it can be read. A
        // dangling link therefore gets its error line from the reading step.
        files.add(QString(), argument, 0);
        return files;
    }
    ScanHooks hooks;
    hooks.unreadable = [&unreadable](const QString& path, const QString& reason) {
        unreadable.append(printedPath(path) + QStringLiteral(": ") + reason);
    };
    scanFiles(argument, QStringLiteral("*.mp3"), true, hooks, files.adder());
    // The sort must come after the scan and before anyone uses an index, because runTags addresses
    // files by their position in this list.
    files.sortByPath();
    return files;
}

// Nothing on disk is touched until every argument has been accepted. From then on errors are only
// reported and remembered in status.
int runTags(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList paths;
    bool header = false;
    bool optionsEnd = false;
    QList<int> columns;
    // The default is the indexes 0 to 11. A --columns option replaces the whole list, and when it
    // is given twice the last one counts.
    for (int i = 0; i < kDefaultColumns; ++i)
        columns.append(i);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (!optionsEnd && (a == QLatin1String("--columns") || a.startsWith(QLatin1String("--columns=")))) {
            const bool joined = a.startsWith(QLatin1String("--columns="));
            if (!joined && i + 1 >= arguments.size()) {
                err << "vardel-cli tags: --columns needs a value\nTry 'vardel-cli tags --help'.\n";
                return CliUsageError;
            }
            // "--columns=" is 10 characters long, so mid(10) is the text after the equals sign. In
            // the separate form the next argument is used up here, even when it starts with a
            // dash.
            const QString list = joined ? a.mid(10) : arguments.at(++i);
            QString unknown;
            const std::optional<QList<int>> parsed = parseColumns(list, unknown);
            if (!parsed) {
                err << "vardel-cli tags: unknown column " << planField(unknown) << "\n"
                    << "Try 'vardel-cli tags --help'.\n";
                return CliUsageError;
            }
            columns = *parsed;
        } else if (!optionsEnd && a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && a == QLatin1String("--help")) {
            out << kHelp;
            return CliOk;
        } else if (!optionsEnd && a == QLatin1String("--header")) {
            header = true;
        } else if (!optionsEnd && a.startsWith(u'-') && a.size() > 1) {
            // A lone "-" is not an option and falls through to the paths, as does everything after
            // "--".
            err << "vardel-cli tags: unknown option " << planField(a) << "\n"
                << "Try 'vardel-cli tags --help'.\n";
            return CliUsageError;
        } else {
            paths.append(a);
        }
    }
    if (paths.isEmpty()) {
        err << "vardel-cli tags: no PATH given\nTry 'vardel-cli tags --help'.\n";
        return CliUsageError;
    }
    // A file left between its two tag writes would show tags that disagree.
    putBackInterruptedWrites(QStringLiteral("tags"), err);
    // On a terminal, no value may send it an escape sequence.
    const bool terminal = standardOutputIsTerminal();
    // Works on the finished CSV line, so one call covers every field and quoting is decided on the
    // real values. Piped output is passed on unchanged, so that scripts get the values as they
    // are.
    const auto printed = [terminal](const QString& line) {
        return terminal ? escapeControlCharacters(line, PrintedAs::Terminal) : line;
    };
    // The names come from the table and not from a file, so they need no escaping for the
    // terminal.
    if (header) {
        QStringList names;
        for (int c : std::as_const(columns))
            names.append(QString::fromLatin1(kColumns[size_t(c)].name));
        out << csvLine(names) << "\n";
    }

    int status = CliOk;
    // Each argument is sorted and printed by itself: the output follows the order on the command
    // line, and a file reached through two arguments is printed twice.
    for (const QString& argument : paths) {
        QStringList missing;
        QStringList unreadable;
        const CompactFileList files = filesFor(argument, missing, unreadable);
        // A missing path gets a line on standard output in the same two-field form as an
        // unreadable file, so each such argument still shows up in the CSV.
        for (const QString& m : missing) {
            out << printed(csvLine({shownPath(m), QStringLiteral("No such file or folder")})) << "\n";
            status = CliSomeFailed;
        }
        // These go to standard error because they concern parts of a walk. The files the walk did
        // find are still read below.
        for (const QString& u : unreadable) {
            err << "vardel-cli tags: " << u << "\n";
            status = CliSomeFailed;
        }
        // Files are read on all processors and printed in their order.
        const auto print = [&](int i, const Result& r) {
            const QString file = files.path(i);
            // A failed read gives two fields whatever --columns says, so a reader of the output
            // must expect lines of another length. An empty reason is replaced, so that the second
            // field is not left blank.
            if (!r.read) {
                out << printed(csvLine({shownPath(file), r.error.isEmpty() ? QStringLiteral("Cannot be read") : r.error}))
                    << "\n";
                status = CliSomeFailed;
                return;
            }
            QStringList fields;
            fields.reserve(columns.size());
            for (int c : std::as_const(columns))
                fields.append(kColumns[size_t(c)].value(file, r));
            out << printed(csvLine(fields)) << "\n";
        };
        // The path function and print both refer to files, so the list must stay alive and
        // unchanged until all reads have been delivered.
        readTagInfosInOrder(files.count(), [&files](int i) { return files.path(i); }, true, print);
    }
    out.flush();
    return status;
}

} // namespace

CliCommand tagsCommand()
{
    return CliCommand{QStringLiteral("tags"),
                      QStringLiteral("print the tag values of MP3 files as CSV"),
                      QString::fromLatin1(kHelp), runTags};
}
