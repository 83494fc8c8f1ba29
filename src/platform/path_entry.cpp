/*
 * Answers questions about what stands at a path and makes up names for temporary files. Every
 * query converts the path with nativePath first, and an empty path counts as nothing there.
 */
#include "platform/path_entry.h"

#include "platform/native_path.h"

#include <QRandomGenerator>

#include <sys/stat.h>

namespace {
constexpr char TemporaryPrefix[] = ".vardel-";
}

EntryKind entryKindAt(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::lstat(nativePath(path).constData(), &st) != 0)
        return EntryKind::None;
    // The lstat above finds the link itself, so a dangling one is Other, not None; this stat
    // replaces st with the target's data.
    if (S_ISLNK(st.st_mode) && ::stat(nativePath(path).constData(), &st) != 0)
        return EntryKind::Other;
    if (S_ISREG(st.st_mode))
        return EntryKind::File;
    if (S_ISDIR(st.st_mode))
        return EntryKind::Folder;
    return EntryKind::Other;
}

bool entryExists(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::lstat(nativePath(path).constData(), &st) == 0;
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    // Inode numbers are unique only within one device, so both must match; a path that cannot be
    // read matches nothing.
    return !a.isEmpty() && !b.isEmpty() && ::stat(nativePath(a).constData(), &sa) == 0
        && ::stat(nativePath(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString temporaryPathIn(const QString& folder)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QString name = QString::fromLatin1(TemporaryPrefix);
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        const QString candidate = folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
        if (!entryExists(candidate))
            return candidate;
    }
}

QByteArray temporaryPatternBeside(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "/music/a.mp3" gives "/music/.vardel-XXXXXX", and "a.mp3" gives "./.vardel-XXXXXX".
    return (slash < 0 ? QByteArray("./") : path.left(slash + 1)) + TemporaryPrefix + "XXXXXX";
}
