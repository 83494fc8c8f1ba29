/*
 * Lists the ID3v2 frames of the given files, one line per frame with four TAB-separated columns.
 * The arguments are checked first; then each path is turned into its MP3 files, the tags of each
 * are read, and the frames are printed in the order listedFramesOf gives them. A path or file that
 * cannot be used is reported and changes the exit status, but the run goes on with the next.
 */
#include "cli/frame_commands.h"

#include "cli/cli_output.h"
#include "cli/edit_arguments.h"
#include "tags/tag_file_reader.h"
#include "tags/tag_frames.h"

namespace {

const char* const kHelp =
    "usage: vardel-cli frames PATH...\n"
    "\n"
    "Prints every frame of the ID3v2 tag of MP3 files, one line each, in the order the\n"
    "tag holds them: the path, the frame id, the description and the value, separated\n"
    "by TABs. A PATH is an MP3 file or a folder (its files ending in .mp3, not its\n"
    "subfolders). Files are never opened for writing.\n"
    "\n"
    "The description is what tells frames of one id apart, written so that ID:DESCRIPTION\n"
    "is the frame's KEY for vardel-cli set: the description of a user text (TXXX) or\n"
    "link (WXXX), DESCRIPTION:LANG for a comment (COMM) or lyrics (USLT), the owner of\n"
    "a rating (POPM); empty for the other frames. A rating shows as 0 to 5 stars. A\n"
    "frame that holds no text (a picture, private data, a compressed or encrypted\n"
    "frame) shows its size instead, as <2048 bytes>. Pictures are listed by vardel-cli\n"
    "art.\n"
    "\n"
    "Names and values are printed so that each frame takes one line: a backslash, TAB,\n"
    "line feed and carriage return in them are written as \\\\, \\t, \\n and \\r, and other\n"
    "control characters as \\xHH (two hexadecimal digits).\n"
    "\n"
    "Exit status: 0 when every file was read, 1 when any could not be (each reason on\n"
    "standard error), 2 for a usage error.\n";

// The description column: the KEY of the frame after its id.
QString descriptionColumn(const ListedTagFrame& f)
{
    // frameKeyText gives the id, followed by a colon and the rest where there is one. For
    // "TXXX:MOOD" the id is 4 characters long, so mid(5) skips the colon and leaves "MOOD"; for a
    // bare "TIT2" the text is no longer than the id and the column stays empty.
    const QString keyText = frameKeyText(f.key);
    return keyText.size() > f.key.id.size() ? keyText.mid(f.key.id.size() + 1) : QString();
}

int runFrames(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList paths;
    bool optionsEnd = false;
    // After "--" each word is a path, even "--help" or another name beginning with "-". A lone "-"
    // is taken as a path too.
    for (const QString& a : arguments) {
        if (!optionsEnd && a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd && a == QLatin1String("--help")) {
            out << kHelp;
            return CliOk;
        } else if (!optionsEnd && a.startsWith(u'-') && a.size() > 1) {
            err << "vardel-cli frames: unknown option " << planField(a) << "\nTry 'vardel-cli frames --help'.\n";
            return CliUsageError;
        } else {
            paths.append(a);
        }
    }
    // Without this check a call with no path would print nothing and still report success.
    if (paths.isEmpty()) {
        err << "vardel-cli frames: no PATH given\nTry 'vardel-cli frames --help'.\n";
        return CliUsageError;
    }
    int status = CliOk;
    const auto fail = [&](const QString& path, const QString& reason) {
        err << "vardel-cli frames: " << printedPath(path) << ": " << reason << "\n";
        status = CliSomeFailed;
    };
    for (const QString& argument : paths) {
        QString problem;
        const QStringList files = mp3FilesOf(argument, &problem);
        // The reason names the argument as typed, since there may be no file to name.
        if (!problem.isEmpty())
            fail(argument, problem);
        for (const QString& file : files) {
            FileTags tags;
            QString error;
            if (!readFileTags(file, FileReadScope{false, false}, tags, &error)) {
                fail(file, error);
                // Skips the listing, since `tags` cannot be relied on after a failed read.
                continue;
            }
            // Escaped once per file, as it is the same in all of its lines.
            const QString path = printedPath(file);
            for (const ListedTagFrame& f : listedFramesOf(tags)) {
                // A frame that is not editable has no text to show, so its size stands in: a size
                // of 2048 prints as "<2048 bytes>". The other values are escaped, so a TAB or line
                // break inside one cannot add a column or a line.
                const QString value = f.editable() ? planField(f.value) : QStringLiteral("<%1 bytes>").arg(f.size);
                out << path << '\t' << QString::fromLatin1(f.key.id) << '\t' << planField(descriptionColumn(f)) << '\t'
                    << value << '\n';
            }
        }
    }
    out.flush();
    return status;
}

} // namespace

CliCommand framesCommand()
{
    return CliCommand{QStringLiteral("frames"), QStringLiteral("print every frame of the tags of MP3 files"),
                      QString::fromLatin1(kHelp), runFrames};
}
