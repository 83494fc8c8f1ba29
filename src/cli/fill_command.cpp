#include "cli/edit_arguments.h"
#include "cli/edit_commands.h"

#include "browse/path_split.h"
#include "cli/cli_output.h"
#include "cli/write_recovery.h"
#include "edit/edit_messages.h"
#include "edit/tags_from_name.h"
#include "edit/write_tag.h"
#include "platform/native_path.h"
#include "tags/genre_table.h"
#include "tags/read_tag.h"
#include "tags/tag_component.h"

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
    "that name, else the first genre that begins with it. A title taken from a name is\n"
    "cut to 30 characters.\n"
    "\n"
    "Names and values are printed so that each file takes one line: a backslash, TAB,\n"
    "line feed and carriage return in them are written as \\\\, \\t, \\n and \\r, and other\n"
    "control characters as \\xHH (two hexadecimal digits).\n"
    "\n"
    "Exit status: 0 when every file was handled, 1 when any could not be (each reason\n"
    "on standard error), 2 for a usage error.\n";

QString genreText(int index)
{
    return index > 0 && index < GenreList().size() ? GenreList().at(index) : QString();
}

int runFill(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<EditArguments> args = parseEditArguments(QStringLiteral("fill"), arguments, err);
    if (!args)
        return CliUsageError;
    if (args->help) {
        out << kHelp;
        return CliOk;
    }
    int status = CliOk;
    const auto fail = [&](const QString& path, const QString& reason) {
        err << "vardel-cli fill: " << printedPath(path) << ": " << reason << "\n";
        status = CliSomeFailed;
    };
    if (args->apply)
        putBackInterruptedWrites(QStringLiteral("fill"), err);
    const KeptFields keepAll{true, true, true, true, true, true, true};
    forEachTaggedFile(args->paths, fail, [&](const QString& path, const TagInfo& tag) {
        const QString fileName = Split_Name(path);
        const QString base = fileName.left(fileName.size() - 4);
        const QString separator = args->separator.value_or(Ricava_Delimitatore(fileName));
        NameFilledFields before;
        before.title = tag.title;
        before.artist = tag.artist;
        before.album = tag.album;
        before.year = tag.year;
        before.genreIndex = tag.genre.isEmpty() ? 0 : int(GenreList().indexOf(tag.genre));
        NameFilledFields after = before;
        if (args->pattern)
            Imposta_TagAdv(base, separator, *args->pattern, keepAll, after);
        else
            Imposta_Tag(*args->rows, base, separator, keepAll, after);
        if (after.title != before.title)
            after.title = after.title.left(TitleFieldLength);
        const QString genre = after.genreIndex == before.genreIndex ? tag.genre : genreText(after.genreIndex);
        out << printedPath(fileName) << '\t' << planField(after.title) << '\t' << planField(after.artist)
            << '\t' << planField(after.album) << '\t' << planField(after.year) << '\t' << planField(genre) << '\n';
        if (!args->apply)
            return;
        TagComponent component;
        component.SetFile(path);
        const auto put = [](const QString& v) { return v.isEmpty() ? QString(EmptyFieldMarker) : v; };
        bool changed = false;
        if (after.title != before.title) {
            component.setTitle(put(after.title));
            changed = true;
        }
        if (after.artist != before.artist) {
            component.setArtist(put(after.artist));
            changed = true;
        }
        if (after.album != before.album) {
            component.setAlbum(put(after.album));
            changed = true;
        }
        if (after.year != before.year) {
            component.setYear(after.year);
            changed = true;
        }
        if (genre != tag.genre) {
            component.setGenre(put(genre));
            changed = true;
        }
        if (changed && !component.WriteTag())
            fail(path, tagErrorInWords(component.lastError()));
    });
    out.flush();
    return status;
}

} // namespace

CliCommand fillCommand()
{
    return CliCommand{QStringLiteral("fill"), QStringLiteral("fill the tags of MP3 files from their file names"),
                      QString::fromLatin1(kHelp), runFill};
}
