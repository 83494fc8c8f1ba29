#include "tags/file_replacement.h"

#include "tags/read_only_file.h"

#include "platform/native_path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Writes the new file (already created as `fd`).
bool writeNewFile(int fd, ReadOnlyFile& source, const NewContent& content, QString* error,
                  const std::function<void()>& letEventsRun)
{
    if (!writeAll(fd, content.head.constData(), content.head.size(), error))
        return false;
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    int sinceEvents = 0;
    for (qint64 at = content.keepFrom; at < content.keepTo;) {
        const qint64 want = std::min<qint64>(buffer.size(), content.keepTo - at);
        const qint64 got = source.readAt(at, buffer.data(), want);
        if (got != want) {
            *error = source.failed() ? source.failure() : QStringLiteral("The file changed while it was read.");
            return false;
        }
        if (!writeAll(fd, buffer.constData(), got, error))
            return false;
        at += got;
        if (letEventsRun && ++sinceEvents == 16) {
            sinceEvents = 0;
            letEventsRun();
        }
    }
    if (!writeAll(fd, content.tail.constData(), content.tail.size(), error))
        return false;
    if (::fsync(fd) != 0) {
        *error = systemError(errno);
        return false;
    }
    return true;
}

// Gives the new file `to` the extended attributes of `from` (user attributes, POSIX
// ACLs, security labels). An attribute that cannot be set refuses the write, unless
// the new file already holds the same value (a label the system gave it).
bool copyExtendedAttributes(int from, int to, QString* error)
{
    ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize < 0) {
        if (errno == ENOTSUP)
            return true; // the file system keeps none
        *error = QStringLiteral("Cannot list the file's extended attributes: %1").arg(systemError(errno));
        return false;
    }
    QByteArray names;
    for (int attempt = 0; listSize > 0 && attempt < 4; ++attempt) {
        names.resize(listSize);
        const ssize_t got = ::flistxattr(from, names.data(), size_t(names.size()));
        if (got >= 0) {
            names.truncate(got);
            break;
        }
        if (errno != ERANGE) {
            *error = QStringLiteral("Cannot list the file's extended attributes: %1").arg(systemError(errno));
            return false;
        }
        listSize = ::flistxattr(from, nullptr, 0);
        names.clear();
    }
    auto valueOf = [](int fd, const char* name, QByteArray& value) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
            if (size < 0)
                return false;
            value.resize(size);
            const ssize_t got = size == 0 ? 0 : ::fgetxattr(fd, name, value.data(), size_t(size));
            if (got >= 0) {
                value.truncate(got);
                return true;
            }
            if (errno != ERANGE)
                return false;
        }
        return false;
    };
    for (qsizetype at = 0; at < names.size();) {
        const qsizetype zero = names.indexOf('\0', at);
        const qsizetype end = zero < 0 ? names.size() : zero;
        const QByteArray name = names.mid(at, end - at);
        at = end + 1;
        if (name.isEmpty())
            continue;
        QByteArray value;
        if (!valueOf(from, name.constData(), value)) {
            if (errno == ENODATA)
                continue; // removed meanwhile
            *error = QStringLiteral("Cannot read the file's extended attribute %1: %2")
                         .arg(QString::fromLatin1(name), systemError(errno));
            return false;
        }
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(value.size()), 0) == 0)
            continue;
        const int setError = errno;
        QByteArray present;
        if (valueOf(to, name.constData(), present) && present == value)
            continue;
        *error = QStringLiteral("The file's extended attribute %1 cannot be kept: %2")
                     .arg(QString::fromLatin1(name), systemError(setError));
        return false;
    }
    return true;
}

// Gives the new file the old one's owner and group. A user may not give a file away
// (nor take one of a group the user is not in): the write is refused then, rather than
// leave the user owning another's file.
bool keepOwner(int fd, const struct stat& old, QString* error)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        *error = systemError(errno);
        return false;
    }
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid)
        return true;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0)
        return true;
    *error = QStringLiteral("The new tag does not fit the space of the old one, and a file written anew "
                            "could not keep the owner and group of this one: %1")
                 .arg(systemError(errno));
    return false;
}

// The folder part of a path in bytes ("." for a bare name).
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

bool replaceThroughCopy(const WritableFile& file, qint64 expectedSize, const NewContent& content,
                        const std::function<bool(const QString& newPath, QString* error)>& check,
                        TagBytes* before, QString* error, const std::function<void()>& letEventsRun)
{
    const struct stat& st = file.st;
    // The new file would be separate from the old one's other names.
    if (st.st_nlink > 1) {
        *error = QStringLiteral("The new tag does not fit the space of the old one, and the file has "
                                "other hard links, which a rewrite would separate from it.");
        return false;
    }
    ReadOnlyFile source;
    if (!source.open(file.path, error))
        return false;
    if (source.size() != expectedSize) {
        *error = QStringLiteral("The file changed while it was read.");
        return false;
    }
    TagBytes replaced{source.bytesAt(0, content.keepFrom), source.bytesAt(content.keepTo, expectedSize - content.keepTo),
                      content.keepTo - content.keepFrom};
    if (source.failed()) {
        *error = source.failure();
        return false;
    }

    const QByteArray folderName = folderOf(file.name);
    QByteArray tempName = folderName + "/.vardel-write-XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("Cannot create a file in the folder: %1").arg(systemError(errno));
        return false;
    }
    const QString tempPath = pathFromNative(tempName);
    auto discard = [&](const QString& reason) {
        ::unlink(tempName.constData());
        *error = reason;
        return false;
    };

    QString failure;
    bool written = writeNewFile(fd, source, content, &failure, letEventsRun) && keepOwner(fd, st, &failure);
    // After the owner, whose change clears the set-user-ID and set-group-ID bits.
    if (written && ::fchmod(fd, st.st_mode & 07777) != 0) {
        failure = systemError(errno);
        written = false;
    }
    // After the owner and mode: an ACL set before a chmod would be narrowed by it.
    if (written && !copyExtendedAttributes(source.descriptor(), fd, &failure))
        written = false;
    if (::close(fd) != 0 && written) {
        failure = systemError(errno);
        written = false;
    }
    if (!written)
        return discard(failure);
    if (!check(tempPath, &failure))
        return discard(failure);

    if (letEventsRun)
        letEventsRun();
    // Anyone who changed the file meanwhile keeps their change; the write is refused.
    struct stat now {};
    if (::stat(file.name.constData(), &now) != 0 || !unchangedSince(st, now))
        return discard(QStringLiteral("The file changed while it was written; it was left as it is."));
    if (::rename(tempName.constData(), file.name.constData()) != 0)
        return discard(systemError(errno));
    const int dir = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    if (before)
        *before = std::move(replaced);
    return true;
}
