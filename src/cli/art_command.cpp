/*
 * Builds the art command: parseArguments turns the words after the command into an ArtArguments,
 * and runArt works from that in two passes. The first reads the pictures of the MP3 files, prints
 * the plan and gathers what is to be done in two lists, one of tag writes and one of files to
 * extract; the second, reached only with --apply, carries them out. A file that fails is reported
 * and sets the exit status while the others go on, but a bad --add image or --extract folder ends
 * the run before an MP3 file is read. Tag writes share one WriteBatch, whose results fill the
 * journal kept for undo.
 */
#include "cli/art_command.h"

#include "browse/path_split.h"
#include "cli/cli_output.h"
#include "cli/edit_arguments.h"
#include "cli/write_recovery.h"
#include "edit/edit_messages.h"
#include "edit/edit_plan.h"
#include "edit/file_rename.h"
#include "edit/run_history.h"
#include "platform/native_path.h"
#include "platform/path_entry.h"
#include "tags/picture.h"
#include "tags/tag_writer.h"
#include "tags/write_io.h"
#include "tags/write_policy.h"

#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kHelp =
    "usage: vardel-cli art [--add FILE [--large] | --extract DIR | --remove] [--type T] [--apply] PATH...\n"
    "\n"
    "Shows, adds, saves and removes the pictures of MP3 files (the ID3v2 APIC frames).\n"
    "A PATH is an MP3 file or a folder (its files ending in .mp3, not its subfolders).\n"
    "Without an action, prints one line per picture: the file name, the picture's type,\n"
    "its MIME type, its size in bytes and its description, separated by TABs.\n"
    "\n"
    "Actions (each prints its plan, one line per file; nothing on disk changes without\n"
    "--apply):\n"
    "  --add FILE     put the JPEG or PNG image FILE into each file as a picture of the\n"
    "                 type, replacing the pictures of that type the file has; a\n"
    "                 picture over 1 MB is refused unless --large is given\n"
    "  --extract DIR  save the pictures into the folder DIR as \"NAME TYPE.jpg\" (or .png),\n"
    "                 NAME being the MP3 file's name without .mp3; a second picture of\n"
    "                 one type gets \"NAME TYPE 2.jpg\". An existing file is\n"
    "                 never replaced: it is named on standard error and left as it is\n"
    "  --remove       remove the pictures of the type\n"
    "\n"
    "Options:\n"
    "  --type T       the picture type: a name (front, back, icon, other-icon, other,\n"
    "                 leaflet, media, lead-artist, artist, conductor, band, composer,\n"
    "                 lyricist, location, recording, performance, video, fish,\n"
    "                 illustration, band-logo, publisher-logo), its number 0-20, or\n"
    "                 all. Default: front for --add and --remove, all otherwise\n"
    "  --large        let --add put a picture of more than 1 MB (up to 16 MB)\n"
    "  --apply        do it; without it nothing on disk changes\n"
    "  --help         show this text\n"
    "\n"
    "Every other picture and frame of a file is kept as it is. The tag keeps the version\n"
    "the file has unless Vardel's settings ask for another.\n"
    "\n"
    "Names and values are printed so that each item takes one line: a backslash, TAB,\n"
    "line feed and carriage return in them are written as \\\\, \\t, \\n and \\r, and other\n"
    "control characters as \\xHH (two hexadecimal digits).\n"
    "\n"
    "Exit status: 0 when every file was handled, 1 when any could not be (each reason\n"
    "on standard error), 2 for a usage error.\n";

// A picture larger than this is no cover: a file of that size is refused before it is
// read into memory.
constexpr qint64 kMaxPictureFile = 16 * 1024 * 1024;
// Larger than this, a picture weighs on every copy of every file it goes into: it is
// put only when asked for with --large.
constexpr qint64 kLargePicture = 1024 * 1024;

enum class Action { List, Add, Extract, Remove };

// What parseArguments hands to runArt. Unless `help` is set, `paths` holds at least one entry,
// `type` has a value when the action is Add, and `large` is set only with Add. After --help the
// fields hold just what was read before it.
struct ArtArguments {
    Action action = Action::List;
    QString source;            // --add FILE, --extract DIR
    std::optional<int> type;   // nothing: every type
    bool apply = false;
    bool large = false;
    bool help = false;
    QStringList paths;
};

// Goes through the words once and settles what depends on several options after the loop, so their
// order does not matter: `--large --add x.png` is taken like `--add x.png --large`. By the time it
// returns nothing, the usage error has been written to `err`.
std::optional<ArtArguments> parseArguments(const QStringList& arguments, QTextStream& err)
{
    ArtArguments parsed;
    bool actionGiven = false;
    bool typeGiven = false;
    auto usage = [&](const QString& text) -> std::optional<ArtArguments> {
        err << "vardel-cli art: " << text << "\nTry 'vardel-cli art --help'.\n";
        return std::nullopt;
    };
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        const bool isAction = a == QLatin1String("--add") || a == QLatin1String("--extract") || a == QLatin1String("--remove");
        // A lone "-" counts as a path, and so does everything after "--", so that a file named
        // "-a.mp3" can be given.
        if (optionsEnd || !a.startsWith(u'-') || a.size() == 1) {
            parsed.paths.append(a);
        } else if (a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (a == QLatin1String("--help")) {
            parsed.help = true;
            // Returns at once, so help is shown even when no PATH is given or the words after it
            // are wrong.
            return parsed;
        } else if (a == QLatin1String("--apply")) {
            parsed.apply = true;
        } else if (a == QLatin1String("--large")) {
            parsed.large = true;
        } else if (isAction && actionGiven) {
            return usage(QStringLiteral("give one of --add, --extract and --remove"));
        } else if (a == QLatin1String("--remove")) {
            actionGiven = true;
            parsed.action = Action::Remove;
        } else if (isAction) {
            if (i + 1 >= arguments.size())
                return usage(a + QStringLiteral(" needs a value"));
            actionGiven = true;
            parsed.action = a == QLatin1String("--add") ? Action::Add : Action::Extract;
            // ++i steps over the value, which is taken as it stands: in `--add --type` the image
            // file is called "--type".
            parsed.source = arguments.at(++i);
        } else if (a == QLatin1String("--type")) {
            if (i + 1 >= arguments.size())
                return usage(QStringLiteral("--type needs a value"));
            const QString name = arguments.at(++i);
            typeGiven = true;
            if (name.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
                // `typeGiven` tells this empty type, asked for with "all", from one never given;
                // the defaults below depend on it.
                parsed.type.reset();
            } else {
                const int type = pictureTypeOf(name);
                if (type < 0)
                    return usage(QStringLiteral("unknown picture type ") + planField(name));
                parsed.type = type;
            }
        } else {
            return usage(QStringLiteral("unknown option ") + planField(a));
        }
    }
    // Adding needs a single type, so "all" is refused here, while a missing --type becomes 3, the
    // front cover.
    if (parsed.action == Action::Add && !parsed.type) {
        if (typeGiven)
            return usage(QStringLiteral("--add needs one picture type"));
        parsed.type = 3;
    }
    if (parsed.large && parsed.action != Action::Add)
        return usage(QStringLiteral("--large goes with --add"));
    // With --type all the type stays empty and --remove takes pictures of every type; only a
    // missing --type narrows it to the front cover.
    if (parsed.action == Action::Remove && !typeGiven)
        parsed.type = 3;
    if (parsed.paths.isEmpty())
        return usage(QStringLiteral("no PATH given"));
    return parsed;
}

QString typeText(int type)
{
    const QString name = pictureTypeName(type);
    return name.isEmpty() ? QString::number(type) : name;
}

// The bytes decide first, whatever MIME type the tag claims, so a PNG labelled image/jpeg is saved
// as .png.
QString extensionFor(const Picture& p)
{
    const QString mime = pictureMimeOf(p.data);
    if (mime == u"image/png")
        return QStringLiteral("png");
    if (mime == u"image/jpeg")
        return QStringLiteral("jpg");
    // Another kind of image a tag held: named after its MIME type, when that is a plain word.
    const QString sub = p.mime.section(u'/', 1).toLower();
    // The MIME type comes from the tag and ends up in a file name, so only ASCII letters and
    // digits pass: image/GIF gives "gif", while image/svg+xml gives "bin" for its plus sign. A
    // type without a slash has an empty second part and also gives "bin".
    for (QChar c : sub) {
        if (!c.isLetterOrNumber() || c.unicode() > 0x7F)
            return QStringLiteral("bin");
    }
    return sub.isEmpty() || sub.size() > 8 ? QStringLiteral("bin") : sub;
}

// Writes `bytes` into a new file at `path`, never over an existing one.
bool writeNewFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const QByteArray name = nativePath(path);
    // O_EXCL makes the check for an existing file and the creation one step, so a file that
    // appeared after the plan was printed is not overwritten; the open fails with EEXIST instead.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = errno == EEXIST ? QStringLiteral("File exists") : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const bool written = writeAll(fd, bytes.constData(), bytes.size(), error);
    // Closing is checked too, because some file systems report a failed write only then. A write
    // error already in `error` is kept rather than replaced by the one from closing.
    const bool closed = ::close(fd) == 0;
    if (written && !closed)
        *error = systemError(errno);
    if (!written || !closed) {
        // Half a picture is worth nothing; the file is ours, made just now.
        ::unlink(name.constData());
        return false;
    }
    return true;
}

std::optional<Picture> pictureFromFile(const QString& path, QString* error)
{
    const QByteArray name = nativePath(path);
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; fstat then asks about
    // the opened file itself, and anything but a regular file is refused.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    QByteArray data;
    bool sound = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!sound)
        *error = QStringLiteral("Not a regular file");
    else if (st.st_size > kMaxPictureFile) {
        *error = QStringLiteral("The picture is larger than %1 MB").arg(kMaxPictureFile / (1024 * 1024));
        sound = false;
    }
    if (sound) {
        data.resize(qsizetype(st.st_size));
        qint64 done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        // When the file became shorter after fstat, read returns 0 before the buffer is full;
        // cutting at `done` drops the bytes that were never filled.
        data.truncate(done);
    }
    ::close(fd);
    if (!sound)
        return std::nullopt;
    if (pictureMimeOf(data).isEmpty()) {
        *error = QStringLiteral("The picture is neither a JPEG nor a PNG image");
        return std::nullopt;
    }
    Picture p;
    p.mime = pictureMimeOf(data);
    p.data = data;
    return p;
}

int runArt(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<ArtArguments> args = parseArguments(arguments, err);
    if (!args)
        return CliUsageError;
    if (args->help) {
        out << kHelp;
        return CliOk;
    }
    int status = CliOk;
    const auto fail = [&](const QString& path, const QString& reason) {
        err << "vardel-cli art: " << printedPath(path) << ": " << reason << "\n";
        status = CliSomeFailed;
    };
    const auto ofType = [&](const Picture& p) { return !args->type || p.type == *args->type; };

    std::optional<Picture> added;
    if (args->action == Action::Add) {
        QString reason;
        added = pictureFromFile(args->source, &reason);
        if (!added) {
            fail(args->source, reason);
            return status;
        }
        if (added->data.size() > kLargePicture && !args->large) {
            fail(args->source, QStringLiteral("The picture is larger than 1 MB (%1 bytes); give --large to put it "
                                              "all the same")
                                   .arg(added->data.size()));
            return status;
        }
        added->type = *args->type;
    }
    if (args->action == Action::Extract) {
        struct stat st {};
        // stat follows links, so a link to a folder will do. DIR is not created here, and checking
        // it first gives one message instead of one for each picture.
        if (::stat(nativePath(args->source).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            fail(args->source, QStringLiteral("Not a folder"));
            return status;
        }
    }
    // Has to come before the plan loop: a FileRef or picture list taken earlier would describe a
    // file that this step may still change.
    if (args->apply && (args->action == Action::Add || args->action == Action::Remove))
        putBackInterruptedWrites(QStringLiteral("art"), err);

    // What a write is to do, found while the plan is printed.
    struct Write {
        FileRef file;
        TagChanges changes;
    };
    QList<Write> writes;
    struct Extraction {
        QString target;
        QByteArray data;
    };
    QList<Extraction> extractions;
    QSet<QString> namesTaken;
    const WritePolicy policy = loadWritePolicy();

    for (const QString& argument : args->paths) {
        QString problem;
        const QStringList mp3s = mp3FilesOf(argument, &problem);
        // A problem need not mean an empty list: a folder scan can set `problem` and still return
        // files, and those are handled below.
        if (!problem.isEmpty())
            fail(argument, problem);
        for (const QString& path : mp3s) {
            // Taken before the pictures are read, so that a change made to the file during or
            // after the reading shows when the second pass compares it again.
            const std::optional<FileRef> file = fileRefOf(path);
            QString error;
            const QList<Picture> pictures = file ? readPictures(path, &error) : QList<Picture>();
            if (!file || !error.isEmpty()) {
                fail(path, file ? error : fileGoneText());
                continue;
            }
            const QString name = printedPath(Split_Name(path));
            int matching = 0;
            for (const Picture& p : pictures)
                matching += ofType(p) ? 1 : 0;
            switch (args->action) {
            case Action::List:
                if (pictures.isEmpty())
                    out << name << "\tno pictures\n";
                for (const Picture& p : pictures) {
                    if (ofType(p))
                        out << name << '\t' << typeText(p.type) << '\t' << planField(p.mime) << '\t' << p.data.size()
                            << '\t' << planField(p.description) << '\n';
                }
                break;
            case Action::Add:
                // Only the wording differs between replace and add; both lead to the same Put
                // edit.
                out << name << '\t' << (matching > 0 ? "replace " : "add ") << typeText(added->type) << " ("
                    << added->mime << ", " << added->data.size() << " bytes)\n";
                writes.append({*file, TagChanges{}});
                writes.last().changes.pictures.append({PictureEdit::Kind::Put, *added});
                break;
            case Action::Remove: {
                // Empty with --type all, where the line reads "remove 3 pictures"; with one type
                // it reads "remove 1 front picture".
                const QString kind = args->type ? typeText(*args->type) + u' ' : QString();
                if (matching == 0) {
                    out << name << "\tno " << kind << "picture\n";
                    break;
                }
                out << name << "\tremove " << matching << ' ' << kind << (matching == 1 ? "picture" : "pictures") << '\n';
                writes.append({*file, TagChanges{}});
                for (const Picture& p : pictures) {
                    if (!ofType(p))
                        continue;
                    // The edit names a type and not a single picture, so each type is entered
                    // once: under --type all, a file with pictures of types 3, 3 and 4 has a plan
                    // line of 3 pictures but gets two edits.
                    PictureEdit edit{PictureEdit::Kind::Remove, Picture{}};
                    edit.picture.type = p.type;
                    if (!writes.last().changes.pictures.contains(edit))
                        writes.last().changes.pictures.append(edit);
                }
                break;
            }
            case Action::Extract: {
                // The name comes from the file's own name, which has no slash: it stays in DIR.
                const QString base = baseNameOf(Split_Name(path));
                QHash<int, int> seen;
                for (const Picture& p : pictures) {
                    if (!ofType(p))
                        continue;
                    // Counted per type within one file: for Song.mp3 with two JPEG front covers, n
                    // is 1 and then 2, giving "Song front.jpg" and "Song front 2.jpg". The count
                    // also rises for a picture skipped below, so a name does not depend on what
                    // DIR already holds.
                    const int n = ++seen[p.type];
                    const QString fileName = base + u' ' + typeText(p.type)
                        + (n > 1 ? QStringLiteral(" %1").arg(n) : QString()) + u'.' + extensionFor(p);
                    const QString target = joinPath(args->source, fileName);
                    out << name << '\t' << printedPath(target) << '\n';
                    // Nothing is written until the plan is complete, so the disk cannot show a
                    // clash inside the run. When a/Song.mp3 and b/Song.mp3 both want "Song
                    // front.jpg", the first gets it and `namesTaken` stops the second.
                    if (namesTaken.contains(target) || entryExists(target)) {
                        fail(target, QStringLiteral("File exists; it was left as it is"));
                        continue;
                    }
                    namesTaken.insert(target);
                    extractions.append({target, p.data});
                }
                break;
            }
            }
        }
    }
    out.flush();
    if (!args->apply)
        return status;
    for (const Extraction& e : std::as_const(extractions)) {
        QString error;
        if (!writeNewFile(e.target, e.data, &error))
            fail(e.target, error);
    }
    // The pictures written go into the history Vardel shares, for Undo; the files are
    // written in groups that share their syncs, as the other writing commands do.
    UndoJournal journal;
    WriteBatch batch;
    for (Write& w : writes) {
        // The file must still be the one the plan read.
        const std::optional<FileRef> now = fileRefOf(w.file.path);
        if (!now || !now->unchangedSince(w.file)) {
            fail(w.file.path, QStringLiteral("It is no longer the file that was read; it was left as it is."));
            continue;
        }
        w.changes.policy = policy;
        // The callback holds `fail` and `journal` by reference and its own copy of the FileRef.
        // Only a file that was written enters the journal; any other is reported.
        batch.add(w.file.path, w.changes, [&fail, &journal, file = w.file](const WriteBatch::Outcome& result) {
            if (!result.written)
                fail(file.path, tagErrorInWords(result.error));
            else
                journal.recordTagWrite(file.path, result.before, {}, file);
        });
    }
    // Must come before the journal is kept: the results of files still waiting in the batch reach
    // the journal only through their callbacks.
    batch.flush();
    // A non-empty answer is the reason the run could not be kept. The files stay written, yet the
    // exit status becomes 1.
    const QString kept = RunHistory().add(RunKind::Pictures, true, journal);
    if (!kept.isEmpty())
        fail(RunHistory::defaultFolder(), QStringLiteral("the run could not be kept for undo: ") + kept);
    return status;
}

} // namespace

CliCommand artCommand()
{
    return CliCommand{QStringLiteral("art"), QStringLiteral("show, add, save or remove the pictures of MP3 files"),
                      QString::fromLatin1(kHelp), runArt};
}
