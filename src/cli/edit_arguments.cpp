/*
 * Turns the words after a command into options and files for the commands that edit tags and
 * names. parseEditArguments only checks the words and keeps the paths as typed; the disk is first
 * touched when mp3FilesOf looks a path up. forEachTaggedFile joins that lookup to the tag reading
 * and gives each file to one of two callbacks, so that one bad file or path does not end the run.
 */
#include "cli/edit_arguments.h"

#include "browse/folder_scan.h"
#include "cli/cli_output.h"
#include "platform/native_path.h"
#include "tags/read_tag.h"
#include "tags/tag_read_pool.h"

#include <QDir>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Gives the named rows the first slots in the order written and ticks them; the others follow
// unticked. For "b, g", row B gets slot 1, row G slot 2, and the remaining rows 3 onwards. An
// unknown letter, a repeated one or an empty part, as in "B,,G", makes the whole text invalid, so
// each row has exactly one slot in what is returned.
std::optional<NameRows> rowsFromLetters(const QString& letters)
{
    NameRows rows;
    std::array<bool, NameParameterCount> placed{};
    int slot = 0;
    for (const QString& part : letters.split(u',')) {
        const QString letter = part.trimmed().toUpper();
        if (letter.size() != 1)
            return std::nullopt;
        const auto at = std::find(NameParameterLetters.begin(), NameParameterLetters.end(), letter.at(0).unicode());
        if (at == NameParameterLetters.end())
            return std::nullopt;
        const size_t i = size_t(at - NameParameterLetters.begin());
        if (placed[i])
            return std::nullopt;
        placed[i] = true;
        rows.ticked[i] = true;
        rows.slot[i] = ++slot;
    }
    // The rows not named keep the slots below, in their own order.
    for (size_t i = 0; i < placed.size(); ++i)
        if (!placed[i])
            rows.slot[i] = ++slot;
    return rows;
}

std::optional<EditArguments> parseEditArguments(const QString& command, const QStringList& arguments,
                                                QTextStream& err)
{
    EditArguments parsed;
    const QString prefix = QStringLiteral("vardel-cli ") + command + QStringLiteral(": ");
    const QString tryHelp = QStringLiteral("Try 'vardel-cli ") + command + QStringLiteral(" --help'.\n");
    auto usage = [&](const QString& text) -> std::optional<EditArguments> {
        err << prefix << text << "\n" << tryHelp;
        return std::nullopt;
    };
    bool optionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // Holds `i` by reference and moves it on, so the loop does not meet the value again as a
        // path or option. A value starting with a dash is taken as it stands.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments.at(++i);
        };
        if (optionsEnd || !a.startsWith(u'-') || a.size() == 1) {
            parsed.paths.append(a);
        } else if (a == QLatin1String("--")) {
            optionsEnd = true;
        } else if (a == QLatin1String("--help")) {
            parsed.help = true;
            return parsed;
        } else if (a == QLatin1String("--apply")) {
            parsed.apply = true;
        } else if (a == QLatin1String("--pattern")) {
            parsed.pattern = value();
            if (!parsed.pattern)
                return usage(QStringLiteral("--pattern needs a value"));
        } else if (a == QLatin1String("--rows")) {
            const std::optional<QString> letters = value();
            if (!letters)
                return usage(QStringLiteral("--rows needs a value"));
            parsed.rows = rowsFromLetters(*letters);
            if (!parsed.rows)
                return usage(QStringLiteral("--rows takes letters G, Y, A, B, K, T, each once, separated by commas"));
        } else if (command == QLatin1String("name")
                   && (a == QLatin1String("--portable") || a.startsWith(QLatin1String("--portable=")))) {
            // Reached only for the name command; with any other, --portable falls through to the
            // unknown option message.
            const std::optional<PortableNames> portable = portableOption(a);
            if (!portable)
                return usage(QStringLiteral("--portable= takes one character a name can hold on Windows"));
            parsed.portable = *portable;
        } else if (a == QLatin1String("--sep")) {
            parsed.separator = value();
            if (!parsed.separator)
                return usage(QStringLiteral("--sep needs a value"));
        } else {
            return usage(QStringLiteral("unknown option ") + planField(a));
        }
    }
    // The two are equal when both are given or neither is, and each of these cases is an error.
    if (parsed.pattern.has_value() == parsed.rows.has_value())
        return usage(QStringLiteral("give either --pattern or --rows"));
    if (parsed.paths.isEmpty())
        return usage(QStringLiteral("no PATH given"));
    return parsed;
}

std::optional<PortableNames> portableOption(const QString& argument)
{
    PortableNames names;
    names.on = true;
    // Without "=" the default replacement stays. "--portable=-" makes it a dash, while
    // "--portable=" leaves no character and is refused.
    const qsizetype equals = argument.indexOf(u'=');
    if (equals < 0)
        return names;
    const QString c = argument.mid(equals + 1);
    // The replacement goes into names itself, so a character that portableBaseName would change is
    // no use; slash, dot and space are ruled out by name.
    if (c.size() != 1 || c == QLatin1String("/") || c == QLatin1String(".") || c == QLatin1String(" ")
        || portableBaseName(c, u'_') != c)
        return std::nullopt;
    names.replacement = c.at(0);
    return names;
}

QString resolvedPath(const QString& argument)
{
    // An empty argument stays empty, because made absolute it would stand for the current folder.
    return argument.isEmpty() ? argument : QDir::current().absoluteFilePath(argument);
}

// Anything that is not a folder is returned as it is, whatever its name ends in; the *.mp3 filter
// applies to folders only. `problem` is written only on trouble, so the caller passes it in empty,
// and it can be set along with files that were found.
QStringList mp3FilesOf(const QString& argument, QString* problem)
{
    const QString path = resolvedPath(argument);
    struct stat st {};
    if (::stat(nativePath(path).constData(), &st) != 0) {
        *problem = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    if (!S_ISDIR(st.st_mode))
        return {path};
    ScanHooks hooks;
    hooks.unreadable = [problem](const QString&, const QString& reason) { *problem = reason; };
    colFiles scan;
    scan.LoadFiles(path, QStringLiteral("*.mp3"), false, hooks);
    QStringList files;
    for (const clsFile& f : scan.items())
        files.append(f.sFilename);
    // Makes the order independent of how the folder lists its files. The comparison is by
    // character code, so "10.mp3" comes before "2.mp3".
    std::sort(files.begin(), files.end());
    return files;
}

void forEachTaggedFile(const QStringList& paths, const std::function<void(const QString& path, const QString& reason)>& fail,
                       const std::function<void(const QString& path, const TagInfo& tag)>& each)
{
    for (const QString& argument : paths) {
        QString problem;
        const QStringList mp3s = mp3FilesOf(argument, &problem);
        if (!problem.isEmpty())
            fail(argument, problem);
        // Read on several threads, handed on in the files' order. The plans need the
        // values only: no playing time, which would read a stream without a Xing
        // header whole.
        readTagInfosInOrder(
            int(mp3s.size()), [&mp3s](int i) { return mp3s.at(i); }, false,
            [&](int i, TagInfoRead& r) {
                // Either way the reading goes on with the next file. `r` is handed over by
                // reference, so `each` copies what it wants to keep.
                if (r.read)
                    each(mp3s.at(i), r.info);
                else
                    fail(mp3s.at(i), r.error);
            });
    }
}
