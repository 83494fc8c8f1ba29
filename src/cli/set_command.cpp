/*
 * Turns an argument list into frame edits, works out for each MP3 file which frames those edits
 * would change, prints that plan and writes it only on request. parse checks the whole command
 * line before runSet looks at a file, so a usage error leaves the disk alone. runSet then resolves
 * each path, reads the tags, compares them with the edits and gathers the changed files in one
 * RunPlan. Files that fail are reported and left out while the rest go on, and writing starts only
 * after the last file has been planned and printed.
 */
#include "cli/frame_commands.h"

#include "cli/cli_output.h"
#include "cli/cli_plan.h"
#include "cli/edit_arguments.h"
#include "cli/write_recovery.h"
#include "edit/edit_messages.h"
#include "edit/edit_plan.h"
#include "tags/tag_file_reader.h"
#include "tags/tag_frames.h"

#include <array>

namespace {

// Both out in runSet and fromLatin1 in setCommand take this text, so it should stay plain ASCII to
// read the same in both places.
const char* const kHelp =
    "usage: vardel-cli set [--title T] [--artist A] [--album B] [--year Y] [--track K]\n"
    "                      [--genre G] [--comment C] [--album-artist R] [--composer M]\n"
    "                      [--disc D] [--frame KEY=VALUE]... [--remove KEY]...\n"
    "                      [--apply] PATH...\n"
    "\n"
    "Sets or removes values in the ID3v2 tags of MP3 files and prints the plan, one\n"
    "line per frame that changes: the path, the frame's KEY, the old value and the new\n"
    "one, separated by TABs (the new value empty when the frame goes, the old one empty\n"
    "when it is added). Only frames whose value changes are written; every other frame\n"
    "keeps its bytes. A PATH is an MP3 file or a folder (its files ending in .mp3, not\n"
    "its subfolders).\n"
    "\n"
    "Options:\n"
    "  --title T, --artist A, --album B, --year Y, --track K, --genre G, --comment C,\n"
    "  --album-artist R, --composer M, --disc D\n"
    "                     the value fields (TIT2, TPE1, TALB, TYER or TDRC, TRCK,\n"
    "                     TCON, COMM, TPE2, TCOM, TPOS); an ID3v1 tag follows them\n"
    "  --frame KEY=VALUE  set the frame KEY names, adding it where there is none\n"
    "  --remove KEY       remove every frame KEY names\n"
    "  --apply            write the tags; without it nothing on disk changes\n"
    "  --help             show this text\n"
    "An empty VALUE removes the frame.\n"
    "\n"
    "KEY is ID, ID:DESCRIPTION or ID:DESCRIPTION:LANG, as vardel-cli frames prints\n"
    "it: TIT2, TXXX:MOOD (a user text), WXXX:shop (a user link), COMM:note:ita (a\n"
    "comment with a description, in Italian), USLT::eng (lyrics in English), POPM (a\n"
    "rating of 0 to 5 stars, POPM:OWNER for one owner's), WOAR, TBPM. A comment or\n"
    "lyrics without LANG means the first of any language, or English when added. Any\n"
    "frame id can be removed; pictures are set with vardel-cli art.\n"
    "\n"
    "Names and values are printed so that each frame takes one line: a backslash, TAB,\n"
    "line feed and carriage return in them are written as \\\\, \\t, \\n and \\r, and other\n"
    "control characters as \\xHH (two hexadecimal digits).\n"
    "\n"
    "Exit status: 0 when every file was handled, 1 when any could not be (each reason\n"
    "on standard error), 2 for a usage error (an unknown or malformed KEY among them).\n";

// The value options and the frames they set.
struct FieldOption {
    const char* option;
    const char* id;
};
// Looked up by exact name in parse. The year is entered as TYER, and runSet changes the id for
// files whose tag needs the other one. The array size is written out, so a new option needs the
// count raised with it.
constexpr std::array<FieldOption, 10> kFieldOptions{{
    {"--title", "TIT2"},
    {"--artist", "TPE1"},
    {"--album", "TALB"},
    {"--year", "TYER"},
    {"--track", "TRCK"},
    {"--genre", "TCON"},
    {"--comment", "COMM"},
    {"--album-artist", "TPE2"},
    {"--composer", "TCOM"},
    {"--disc", "TPOS"},
}};

// Unless help is set, a returned value holds at least one edit and one path. With help set the
// lists may be empty or partly filled and are not to be used.
struct SetArguments {
    QList<FrameEdit> edits;
    bool apply = false;
    bool help = false;
    QStringList paths;
};

// Returns nothing only after the reason has been written to err, so the caller has just the exit
// status left to give. Arguments are read left to right and the first problem ends the reading.
std::optional<SetArguments> parse(const QStringList& arguments, QTextStream& err)
{
    const auto usage = [&](const QString& why) -> std::optional<SetArguments> {
        err << "vardel-cli set: " << why << "\nTry 'vardel-cli set --help'.\n";
        return std::nullopt;
    };
    SetArguments a;
    bool options = true;
    for (int i = 0; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        // A lone "-" counts as a path, as does everything after "--", which is how a file whose
        // name starts with a dash can be given.
        if (!options || !arg.startsWith(u'-') || arg.size() == 1) {
            a.paths.append(arg);
            continue;
        }
        if (arg == QLatin1String("--")) {
            options = false;
            continue;
        }
        // Returns before the checks for missing edits and paths, so --help works alone. A bad
        // argument standing before it is still reported first.
        if (arg == QLatin1String("--help")) {
            a.help = true;
            return a;
        }
        if (arg == QLatin1String("--apply")) {
            a.apply = true;
            continue;
        }
        // --option VALUE or --option=VALUE
        std::optional<QString> joined;
        // Only the first equals sign splits: "--frame=TXXX:MOOD=calm" gives the option "--frame"
        // and the value "TXXX:MOOD=calm", which is split again below into key and value.
        // "--title=" gives a present but empty value, which is not the same as a missing one.
        if (const qsizetype eq = arg.indexOf(u'='); eq > 0) {
            joined = arg.mid(eq + 1);
            arg = arg.left(eq);
        }
        const auto field = std::find_if(kFieldOptions.begin(), kFieldOptions.end(),
                                        [&arg](const FieldOption& o) { return arg == QLatin1String(o.option); });
        const bool frame = arg == QLatin1String("--frame");
        const bool remove = arg == QLatin1String("--remove");
        // A flag given a value, such as "--apply=yes", also ends here, because the flag tests
        // above compare the unsplit text. The message quotes the argument as typed, not the
        // shortened arg.
        if (field == kFieldOptions.end() && !frame && !remove)
            return usage(QStringLiteral("unknown option ") + planField(arguments[i]));
        if (!joined && i + 1 >= arguments.size())
            return usage(arg + QStringLiteral(" needs a value"));
        // The next argument is taken whatever it looks like, so "--title --apply" sets the title
        // to "--apply" and does not turn writing on.
        const QString value = joined ? *joined : arguments[++i];
        FrameEdit edit;
        QString problem;
        if (field != kFieldOptions.end()) {
            edit.key.id = field->id;
            // An edit without a value is a removal, so an empty text leaves the value unset.
            if (!value.isEmpty())
                edit.value = value;
        } else {
            // For "TXXX:a=b=c" eq is 6, giving the key "TXXX:a" and the value "b=c". With --remove
            // the whole text is the key and eq plays no part.
            const qsizetype eq = value.indexOf(u'=');
            if (frame && eq < 0)
                return usage(QStringLiteral("--frame takes KEY=VALUE, not ") + planField(value));
            const QString keyText = frame ? value.left(eq) : value;
            const std::optional<FrameKey> key = parseFrameKey(keyText, remove, &problem);
            if (!key)
                return usage(QStringLiteral("bad KEY ") + planField(keyText) + QStringLiteral(": ") + problem);
            edit.key = *key;
            // "TBPM=" has eq 4 and size 5, so the test fails and the edit becomes a removal, like
            // an empty value option.
            if (frame && eq + 1 < value.size())
                edit.value = value.mid(eq + 1);
        }
        // Removals have no value to check. The others are tested against the kind of their frame
        // here, before any file is read.
        if (edit.value && !frameValueFits(frameKindOf(edit.key.id), *edit.value, &problem))
            return usage(QStringLiteral("bad value for ") + planField(frameKeyText(edit.key)) + QStringLiteral(": ")
                         + problem);
        a.edits.append(edit);
    }
    if (a.edits.isEmpty())
        return usage(QStringLiteral("nothing to set: give a value option, --frame or --remove"));
    if (a.paths.isEmpty())
        return usage(QStringLiteral("no PATH given"));
    return a;
}

int runSet(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<SetArguments> args = parse(arguments, err);
    if (!args)
        return CliUsageError;
    if (args->help) {
        out << kHelp;
        return CliOk;
    }
    int status = CliOk;
    // Records a failure without stopping the run. It is also handed to applyCliPlan, so a failed
    // write sets the same exit status as a failed read.
    const auto fail = [&](const QString& path, const QString& reason) {
        err << "vardel-cli set: " << printedPath(path) << ": " << reason << "\n";
        status = CliSomeFailed;
    };
    // Recovery itself changes files, so a run that only shows the plan leaves it out.
    if (args->apply)
        putBackInterruptedWrites(QStringLiteral("set"), err);
    RunPlan plan;
    for (const QString& argument : args->paths) {
        QString problem;
        const QStringList files = mp3FilesOf(argument, &problem);
        // A problem does not skip the argument: the files that were found are still handled below.
        if (!problem.isEmpty())
            fail(argument, problem);
        for (const QString& path : files) {
            const std::optional<FileRef> file = fileRefOf(path);
            FileTags tags;
            QString error;
            if (!file) {
                fail(path, fileGoneText());
                continue;
            }
            if (!readFileTags(path, FileReadScope{false, false}, tags, &error)) {
                fail(path, error);
                continue;
            }
            // The year is named as the file's tag version names it.
            QList<FrameEdit> edits = args->edits;
            // A fresh copy of the edits is used for each file, so a change made for one version 4
            // tag does not reach the next file. --year 1999 prints TYER for a version 3 tag or a
            // file without a tag, and TDRC for a version 4 one. An edit from --frame TYER or
            // --remove TYER is renamed too.
            if (tags.tag.present && tags.tag.major == 4) {
                for (FrameEdit& e : edits)
                    if (e.key.id == "TYER")
                        e.key.id = "TDRC";
            }
            PlannedFile planned;
            planned.file = *file;
            planned.newPath = file->path;
            planned.frames = frameChangesOf(listedFramesOf(tags), edits);
            for (const FrameChange& c : std::as_const(planned.frames))
                out << printedPath(path) << '\t' << planField(frameKeyText(c.edit.key)) << '\t'
                    << (c.existed ? planField(c.before) : QString()) << '\t' << planField(c.edit.value.value_or(QString()))
                    << '\n';
            // A file whose frames already hold the wanted values prints nothing and stays out of
            // the plan, so it is not written.
            if (!planned.frames.isEmpty())
                plan.files.append(planned);
        }
    }
    // The plan has to leave the buffer before the first write, so that it is printed ahead of the
    // changes it announces.
    out.flush();
    if (args->apply)
        applyCliPlan(plan, RunKind::TagRun, fail);
    return status;
}

} // namespace

CliCommand setCommand()
{
    return CliCommand{QStringLiteral("set"), QStringLiteral("set or remove values and frames in the tags of MP3 files"),
                      QString::fromLatin1(kHelp), runSet};
}
