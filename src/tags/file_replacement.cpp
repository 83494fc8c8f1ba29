#include "tags/file_replacement.h"

#include "tags/read_only_file.h"

#include "platform/native_path.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Copies [from, to) of `source` to `at` in `fd` with copy_file_range, in slices of a few
// MiB so that events run while a long file is copied. Returns the bytes copied: fewer
// where the kernel cannot copy between these files (the caller copies the rest through
// memory), -1 after an error a copy through memory would meet too.
qint64 copyRange(int source, qint64 from, qint64 to, int fd, qint64 at, const std::function<void()>& letEventsRun)
{
    constexpr qint64 kSlice = 4 * 1024 * 1024;
    qint64 done = 0;
    while (from + done < to) {
        loff_t in = from + done;
        loff_t out = at + done;
        const ssize_t n = ::copy_file_range(source, &in, fd, &out, size_t(std::min(kSlice, to - from - done)), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Not between these files (two file systems on an old kernel, a kernel
            // without the call, a file system or a sandbox that refuses it).
            if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL || errno == EBADF
                || errno == EPERM)
                return done;
            return -1;
        }
        if (n == 0)
            return done; // the source ended early; the size check after the copy says so
        done += n;
        if (letEventsRun)
            letEventsRun();
    }
    return done;
}

// Copies [from, to) of `source` to `at` in `fd` within the kernel: the whole blocks as
// shared extents where the file system can clone them (the two offsets agree within a
// block), which costs neither data nor time; the rest with copy_file_range.
qint64 copyInKernel(int source, qint64 from, qint64 to, int fd, qint64 at, const std::function<void()>& letEventsRun)
{
    constexpr qint64 kBlock = 4096;
    qint64 done = 0;
    if ((from - at) % kBlock == 0) {
        const qint64 lead = (kBlock - at % kBlock) % kBlock;
        const qint64 blocks = (to - from - lead) / kBlock * kBlock;
        if (blocks > 0) {
            done = copyRange(source, from, from + lead, fd, at, letEventsRun);
            if (done != lead)
                return done;
            struct file_clone_range range {};
            range.src_fd = source;
            range.src_offset = quint64(from + lead);
            range.src_length = quint64(blocks);
            range.dest_offset = quint64(at + lead);
            if (::ioctl(fd, FICLONERANGE, &range) == 0)
                done += blocks;
        }
    }
    const qint64 rest = copyRange(source, from + done, to, fd, at + done, letEventsRun);
    return rest < 0 ? -1 : done + rest;
}

// Writes the new file (already created as `fd`); not synced.
bool writeNewFile(int fd, ReadOnlyFile& source, const NewContent& content, QString* error,
                  const std::function<void()>& letEventsRun)
{
    if (!writeAll(fd, content.head.constData(), content.head.size(), error))
        return false;
    qint64 at = content.keepFrom;
    const qint64 copied = copyInKernel(source.descriptor(), at, content.keepTo, fd, content.head.size(), letEventsRun);
    if (copied < 0) {
        *error = systemError(errno);
        return false;
    }
    at += copied;
    if (::lseek(fd, off_t(content.head.size() + copied), SEEK_SET) < 0) {
        *error = systemError(errno);
        return false;
    }
    // What the kernel could not copy goes through memory.
    QByteArray buffer(at < content.keepTo ? 1024 * 1024 : 0, Qt::Uninitialized);
    int sinceEvents = 0;
    while (at < content.keepTo) {
        const qint64 want = std::min<qint64>(buffer.size(), content.keepTo - at);
        const qint64 got = source.readAt(at, buffer.data(), want);
        if (got != want) {
            *error = source.failed() ? source.failure() : QStringLiteral("The file changed while it was read.");
            return false;
        }
        if (!writeAll(fd, buffer.constData(), got, error))
            return false;
        at += got;
        if (letEventsRun && ++sinceEvents == 4) {
            sinceEvents = 0;
            letEventsRun();
        }
    }
    if (!writeAll(fd, content.tail.constData(), content.tail.size(), error))
        return false;
    // The new file must be as long as planned: a source that shrank meanwhile ends the
    // kernel's copy early without an error.
    struct stat written {};
    if (::fstat(fd, &written) != 0
        || written.st_size != content.head.size() + (content.keepTo - content.keepFrom) + content.tail.size()) {
        *error = QStringLiteral("The file changed while it was read.");
        return false;
    }
    return true;
}

// Whether `errorNumber` says that the file system keeps no such thing (FAT through FUSE
// keeps no modes, owners or attributes): then there is nothing to keep.
bool notKeptHere(int errorNumber)
{
    return errorNumber == ENOSYS || errorNumber == EOPNOTSUPP || errorNumber == ENOTSUP;
}

// Gives the new file `to` the extended attributes of `from` (user attributes, POSIX
// ACLs, security labels). An attribute that cannot be set refuses the write, unless
// the new file already holds the same value (a label the system gave it).
bool copyExtendedAttributes(int from, int to, QString* error)
{
    ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize < 0) {
        if (notKeptHere(errno))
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
        if (notKeptHere(setError) || (valueOf(to, name.constData(), present) && present == value))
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
    if (::fchown(fd, old.st_uid, old.st_gid) == 0 || notKeptHere(errno))
        return true;
    *error = QStringLiteral("The new tag does not fit the space of the old one, and a file written anew "
                            "could not keep the owner and group of this one: %1")
                 .arg(systemError(errno));
    return false;
}

// Gives the new file the old one's permissions, unless it has them already.
bool keepMode(int fd, const struct stat& old, QString* error)
{
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_mode & 07777) == (old.st_mode & 07777))
        return true;
    if (::fchmod(fd, old.st_mode & 07777) == 0 || notKeptHere(errno))
        return true;
    *error = systemError(errno);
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
int removeStaleCopies(int dirFd)
{
    int removed = 0;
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
            && named.st_dev == held.st_dev && ::unlinkat(dirFd, name.constData(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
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

// A read lease on `fd` (open for reading), which any other open of the file for writing
// breaks: F_GETLEASE then answers F_UNLCK. The break is only looked at, never signalled.
// A lease is refused while anyone holds the file open for writing, as
// openForWritingElsewhere() finds.
enum class Lease {
    Held,
    None,           // a file system without leases, another user's file
    OpenForWriting, // the file is open for writing somewhere now
};

Lease takeReadLease(int fd)
{
    // A break in the moment before F_SETOWN below is signalled with SIGURG, which is
    // ignored unless handled, rather than SIGIO, which would end the program.
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0)
        return Lease::None;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
        return errno == EAGAIN ? Lease::OpenForWriting : Lease::None;
    // Taking the lease made this process the one its break is signalled to, with SIGIO,
    // which would end it.
    if (::fcntl(fd, F_SETOWN, 0) != 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return Lease::None;
    }
    return Lease::Held;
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

void removeStaleWriteCopies(const QByteArray& folder)
{
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    if (removeStaleCopies(dirFd) > 0)
        ::fsync(dirFd);
    ::close(dirFd);
}

CopyReplacement::~CopyReplacement()
{
    // A hidden name left is the new file's, after a failure, or the old file's.
    if (!name_.isEmpty() && !keepName_)
        ::unlinkat(dirFd_, name_.constData(), 0);
    if (!oldName_.isEmpty())
        ::unlinkat(dirFd_, oldName_.constData(), 0);
    if (fd_ >= 0)
        ::close(fd_);
    if (dirFd_ >= 0)
        ::close(dirFd_);
}

bool CopyReplacement::prepare(const WritableFile& file, qint64 expectedSize, const NewContent& content,
                              const std::function<bool(const QString& newPath, QString* error)>& check,
                              QString* error, const std::function<void()>& letEventsRun, bool keepTime,
                              bool clearFolder)
{
    file_ = file;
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
    replaced_ = TagBytes{source.bytesAt(0, content.keepFrom), source.bytesAt(content.keepTo, expectedSize - content.keepTo),
                         content.keepTo - content.keepFrom};
    if (source.failed()) {
        *error = source.failure();
        return false;
    }

    folder_ = folderOf(file.name);
    baseName_ = file.name.mid(file.name.lastIndexOf('/') + 1);
    dirFd_ = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) {
        *error = QStringLiteral("Cannot create a file in the folder: %1").arg(systemError(errno));
        return false;
    }
    // Made durable with the folder's sync after the new file takes its place.
    if (clearFolder)
        removeStaleCopies(dirFd_);
    NewFile fresh;
    const bool created = createNewFile(dirFd_, folder_, fresh, error);
    fd_ = fresh.fd;
    name_ = fresh.name;
    if (!created)
        return false;

    QString failure;
    bool written = writeNewFile(fd_, source, content, &failure, letEventsRun);
    // Its bytes go out to the disk while the next files are copied.
    if (written)
        startWriteback(fd_);
    written = written && keepOwner(fd_, st, &failure);
    // After the owner, whose change clears the set-user-ID and set-group-ID bits.
    if (written && !keepMode(fd_, st, &failure))
        written = false;
    // After the owner and mode: an ACL set before a chmod would be narrowed by it.
    if (written && !copyExtendedAttributes(source.descriptor(), fd_, &failure))
        written = false;
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (written && keepTime && ::futimens(fd_, times) != 0) {
        failure = systemError(errno);
        written = false;
    }
    if (written && !check(pathFromNative(fresh.readablePath(folder_)), &failure))
        written = false;
    if (!written)
        *error = failure;
    return written;
}

bool CopyReplacement::commit(QString* error, const std::function<void()>& letEventsRun)
{
    const struct stat& st = file_.st;
    if (letEventsRun)
        letEventsRun();
    // Anyone who changed the file meanwhile keeps their change; the write is refused.
    const QString changed = QStringLiteral("The file changed while it was written; it was left as it is.");
    struct stat now {};
    if (::stat(file_.name.constData(), &now) != 0 || !unchangedSince(st, now)) {
        *error = changed;
        return false;
    }
    // Held from the last look until the file swapped out is checked: a write of ours in
    // place (which takes the file's lock) waits for none of it, and may leave the size
    // and modification time as they were; it fails instead.
    const int held = ::open(file_.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct Release {
        int fd;
        ~Release()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } release{held};
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (held < 0 || ::fcntl(held, F_OFD_SETLK, &lock) != 0) {
        *error = changed;
        return false;
    }
    // Another program takes no lock of ours, and may write the file in place and give it
    // its modification time back right before the exchange, which then sets the change
    // time itself: nothing of the file told afterwards. Its open for writing breaks this
    // lease instead, and waits until the lease is given up, by then with the file read
    // back at its name.
    const Lease lease = takeReadLease(held);
    if (lease == Lease::OpenForWriting) {
        *error = openElsewhereReason();
        return false;
    }
    const bool leased = lease == Lease::Held;
    struct stat heldStat {};
    if (::fstat(held, &heldStat) != 0 || !unchangedSince(st, heldStat)) {
        *error = changed;
        return false;
    }
    NewFile fresh{fd_, name_};
    const bool named = nameNewFile(dirFd_, fresh, error);
    name_ = fresh.name;
    if (!named)
        return false;
    // The two files change places in one step; the one swapped out must still be the
    // file that was read, else they change back. A file system without the exchange
    // gets a plain rename after the look above.
    if (::renameat2(dirFd_, name_.constData(), dirFd_, baseName_.constData(), RENAME_EXCHANGE) == 0) {
        if (!stillTheFileRead(dirFd_, name_, st) || (leased && ::fcntl(held, F_GETLEASE) != F_RDLCK)) {
            if (::renameat2(dirFd_, name_.constData(), dirFd_, baseName_.constData(), RENAME_EXCHANGE) != 0) {
                keepName_ = true;
                *error = QStringLiteral("The file changed while it was written. The new tag went in, and the "
                                        "changed file was kept as %1.")
                             .arg(pathFromNative(folder_ + '/' + name_));
                return false;
            }
            *error = changed;
            return false;
        }
        // The old file, now under the hidden name, is the caller's to remove
        // (oldFileName()); it goes with this object otherwise.
        oldName_ = name_;
        name_.clear();
    } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        if (::renameat(dirFd_, name_.constData(), dirFd_, baseName_.constData()) != 0) {
            *error = systemError(errno);
            return false;
        }
        name_.clear();
    } else {
        *error = systemError(errno);
        return false;
    }
    return true;
}

bool replaceThroughCopy(const WritableFile& file, qint64 expectedSize, const NewContent& content,
                        const std::function<bool(const QString& newPath, QString* error)>& check,
                        TagBytes* before, QString* error, const std::function<void()>& letEventsRun,
                        bool keepTime)
{
    CopyReplacement copy;
    if (!copy.prepare(file, expectedSize, content, check, error, letEventsRun, keepTime))
        return false;
    if (::fsync(copy.descriptor()) != 0) {
        *error = systemError(errno);
        return false;
    }
    if (!copy.commit(error, letEventsRun))
        return false;
    ::fsync(copy.folderDescriptor());
    if (before)
        *before = copy.replaced();
    return true;
}
