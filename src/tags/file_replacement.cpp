#include "tags/file_replacement.h"

#include "tags/read_only_file.h"

#include "platform/native_path.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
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

// The new file's hidden name while it has one: a prefix and six letters or digits.
constexpr char kCopyPrefix[] = ".vardel-write-";
constexpr int kCopySuffix = 6;

bool isOurCopyName(const char* name)
{
    const size_t prefix = sizeof kCopyPrefix - 1;
    if (std::strncmp(name, kCopyPrefix, prefix) != 0 || std::strlen(name) != prefix + kCopySuffix)
        return false;
    for (size_t i = prefix; i < prefix + kCopySuffix; ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

// Removes the hidden copies of our naming in the folder that no running writer holds:
// left by a writer killed while it wrote one, or right after it took a file's place.
void removeStaleCopies(int dirFd)
{
    QList<QByteArray> names;
    if (DIR* dir = ::fdopendir(::dup(dirFd))) {
        while (const dirent* entry = ::readdir(dir)) {
            if (isOurCopyName(entry->d_name))
                names.append(QByteArray(entry->d_name));
        }
        ::closedir(dir);
    }
    for (const QByteArray& name : std::as_const(names)) {
        const int fd = ::openat(dirFd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && lockWholeFile(fd)
            && ::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino
            && named.st_dev == held.st_dev)
            ::unlinkat(dirFd, name.constData(), 0);
        ::close(fd);
    }
}

// The new file, open for writing and locked: unnamed while it is written where the file
// system allows (a writer killed meanwhile leaves nothing behind), else under a hidden
// name of ours.
struct NewFile {
    int fd = -1;
    QByteArray name;  // the hidden name in the folder; empty while it has none

    // The path by which it can be read back.
    QByteArray readablePath(const QByteArray& folder) const
    {
        return name.isEmpty() ? "/proc/self/fd/" + QByteArray::number(fd) : folder + '/' + name;
    }
};

bool createNewFile(int dirFd, const QByteArray& folder, NewFile& file, QString* error)
{
    // An unnamed file is linked later through /proc/self/fd, so both must be there.
    if (::access("/proc/self/fd", X_OK) == 0) {
        file.fd = ::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (file.fd >= 0 && lockWholeFile(file.fd))
            return true;
        if (file.fd >= 0)
            ::close(file.fd);
        file.fd = -1;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        QByteArray path = folder + '/' + kCopyPrefix + "XXXXXX";
        file.fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (file.fd < 0)
            break;
        file.name = path.mid(folder.size() + 1);
        // Another writer's clean-up may have taken it before it was locked.
        struct stat st {};
        if (lockWholeFile(file.fd) && ::fstat(file.fd, &st) == 0 && st.st_nlink > 0)
            return true;
        ::close(file.fd);
        file.fd = -1;
        file.name.clear();
    }
    *error = QStringLiteral("Cannot create a file in the folder: %1").arg(systemError(errno ? errno : EEXIST));
    return false;
}

// Gives an unnamed new file its hidden name, so that it can change places with the old.
bool nameNewFile(int dirFd, NewFile& file, QString* error)
{
    if (!file.name.isEmpty())
        return true;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = kCopyPrefix + randomNameSuffix();
        if (::linkat(AT_FDCWD, self.constData(), dirFd, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            file.name = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    *error = QStringLiteral("Cannot create a file in the folder: %1").arg(systemError(errno));
    return false;
}

// Whether the file swapped out by the exchange is still the one that was read. Its
// change time moved with the exchange itself; its size and modification time did not.
bool stillTheFileRead(int dirFd, const QByteArray& name, const struct stat& read)
{
    struct stat now {};
    return ::fstatat(dirFd, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == read.st_dev
        && now.st_ino == read.st_ino && now.st_size == read.st_size
        && now.st_mtim.tv_sec == read.st_mtim.tv_sec && now.st_mtim.tv_nsec == read.st_mtim.tv_nsec;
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
                        TagBytes* before, QString* error, const std::function<void()>& letEventsRun,
                        bool keepTime)
{
    const struct stat& st = file.st;
    // The new file would be separate from the old one's other names.
    if (st.st_nlink > 1) {
        *error = QStringLiteral("The new tag does not fit the space of the old one, and the file has "
                                "other hard links, which a rewrite would separate from it.");
        return false;
    }
    // A program writing the old file would go on writing into the one replaced.
    if (openForWritingElsewhere(file.name)) {
        *error = openElsewhereReason();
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
    const QByteArray baseName = file.name.mid(file.name.lastIndexOf('/') + 1);
    const int dirFd = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        *error = QStringLiteral("Cannot create a file in the folder: %1").arg(systemError(errno));
        return false;
    }
    removeStaleCopies(dirFd);
    NewFile fresh;
    bool keepName = false;
    struct Cleanup {
        int dirFd;
        NewFile& fresh;
        const bool& keepName;
        ~Cleanup()
        {
            // The hidden name ends up on whichever file is not wanted any more: the new
            // one after a failure, the old one after the exchange.
            if (!fresh.name.isEmpty() && !keepName)
                ::unlinkat(dirFd, fresh.name.constData(), 0);
            if (fresh.fd >= 0)
                ::close(fresh.fd);
            ::close(dirFd);
        }
    } cleanup{dirFd, fresh, keepName};
    if (!createNewFile(dirFd, folderName, fresh, error))
        return false;

    QString failure;
    bool written = writeNewFile(fresh.fd, source, content, &failure, letEventsRun) && keepOwner(fresh.fd, st, &failure);
    // After the owner, whose change clears the set-user-ID and set-group-ID bits.
    if (written && ::fchmod(fresh.fd, st.st_mode & 07777) != 0) {
        failure = systemError(errno);
        written = false;
    }
    // After the owner and mode: an ACL set before a chmod would be narrowed by it.
    if (written && !copyExtendedAttributes(source.descriptor(), fresh.fd, &failure))
        written = false;
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (written && keepTime && ::futimens(fresh.fd, times) != 0) {
        failure = systemError(errno);
        written = false;
    }
    if (written && !check(pathFromNative(fresh.readablePath(folderName)), &failure))
        written = false;
    if (!written) {
        *error = failure;
        return false;
    }

    if (letEventsRun)
        letEventsRun();
    // Anyone who changed the file meanwhile keeps their change; the write is refused.
    const QString changed = QStringLiteral("The file changed while it was written; it was left as it is.");
    struct stat now {};
    if (::stat(file.name.constData(), &now) != 0 || !unchangedSince(st, now)) {
        *error = changed;
        return false;
    }
    if (openForWritingElsewhere(file.name)) {
        *error = openElsewhereReason();
        return false;
    }
    if (!nameNewFile(dirFd, fresh, error))
        return false;
    // The two files change places in one step; the one swapped out must still be the
    // file that was read, else they change back. A file system without the exchange
    // gets a plain rename after the look above.
    if (::renameat2(dirFd, fresh.name.constData(), dirFd, baseName.constData(), RENAME_EXCHANGE) == 0) {
        if (!stillTheFileRead(dirFd, fresh.name, st)) {
            if (::renameat2(dirFd, fresh.name.constData(), dirFd, baseName.constData(), RENAME_EXCHANGE) != 0) {
                keepName = true;
                *error = QStringLiteral("The file changed while it was written. The new tag went in, and the "
                                        "changed file was kept as %1.")
                             .arg(pathFromNative(folderName + '/' + fresh.name));
                return false;
            }
            *error = changed;
            return false;
        }
    } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        if (::renameat(dirFd, fresh.name.constData(), dirFd, baseName.constData()) != 0) {
            *error = systemError(errno);
            return false;
        }
        fresh.name.clear();
    } else {
        *error = systemError(errno);
        return false;
    }
    ::fsync(dirFd);
    if (before)
        *before = std::move(replaced);
    return true;
}
