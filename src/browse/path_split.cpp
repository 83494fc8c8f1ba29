/*
 * Splits and joins paths as plain text, without asking the file system. Folders come out without a
 * trailing slash, the root excepted.
 */
#include "browse/path_split.h"

namespace {
constexpr QChar Separator = u'/';

// `text` without trailing slashes; a text made only of slashes becomes "/".
QString withoutTrailingSeparators(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == Separator)
        --end;
    if (end == 0 && !text.isEmpty())
        return QString(Separator);
    return text.left(end);
}
} // namespace

std::optional<QString> Split_Folder(const QString& path)
{
    const qsizetype last = path.lastIndexOf(Separator);
    if (last < 0)
        return std::nullopt;
    // Without this case "/a.mp3" would give an empty folder, as nothing stands before its only
    // slash. "//a.mp3" goes on below: the "/" left of the last slash is shortened to the root.
    if (last == 0)
        return QString(Separator);
    return withoutTrailingSeparators(path.left(last));
}

QString Split_Name(const QString& path)
{
    qsizetype start = 0;
    while (start < path.size() && path.at(start) == Separator)
        ++start;
    const qsizetype last = path.lastIndexOf(Separator);
    // The last slash is one of the leading ones, or there is none: "//a" has start 2 and last 1,
    // and gives "a".
    if (last < start)
        return path.mid(start);
    return path.mid(last + 1);
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    qsizetype nameStart = 0;
    while (nameStart < name.size() && name.at(nameStart) == Separator)
        ++nameStart;
    const QString base = withoutTrailingSeparators(folder);
    // The root already ends in the separator; adding another would give "//a".
    if (base == QString(Separator))
        return base + name.mid(nameStart);
    return base + Separator + name.mid(nameStart);
}
