#include "platform/qt/qt_file_operations.h"

#include "platform/name_journal.h"
#include "platform/native_path.h"
#include "platform/path_entry.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Names need not be valid UTF-8 (platform/native_path.h), and Qt's file classes would turn
// such a name into another one: every path reaches the file system as its own bytes.

namespace {
FileOperations::Outcome fail(const QString& reason) { return {false, reason}; }
FileOperations::Outcome failErrno(int error) { return fail(QString::fromLocal8Bit(std::strerror(error))); }
FileOperations::Outcome done() { return {true, {}}; }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// What `mv` keeps of a file it copies to another file system: owner (where allowed),
// permissions, access and modification times and extended attributes. Each is tried on
// its own; a volume that cannot hold one (extended attributes on FAT) still gets the file.
void keepAttributes(int sourceFd, int targetFd, const struct stat& s)
{
    [[maybe_unused]] const int owned = ::fchown(targetFd, s.st_uid, s.st_gid);
    ::fchmod(targetFd, s.st_mode & 07777);
    QByteArray names(4096, Qt::Uninitialized);
    ssize_t length = ::flistxattr(sourceFd, names.data(), size_t(names.size()));
    if (length < 0 && errno == ERANGE) {
        length = ::flistxattr(sourceFd, nullptr, 0);
        if (length > 0) {
            names.resize(length);
            length = ::flistxattr(sourceFd, names.data(), size_t(names.size()));
        }
    }
    for (qsizetype at = 0; length > 0 && at < length;) {
        const char* name = names.constData() + at;
        at += qsizetype(std::strlen(name)) + 1;
        const ssize_t size = ::fgetxattr(sourceFd, name, nullptr, 0);
        if (size < 0)
            continue;
        QByteArray value(qMax<ssize_t>(size, 1), Qt::Uninitialized);
        const ssize_t got = ::fgetxattr(sourceFd, name, value.data(), size_t(value.size()));
        if (got >= 0)
            ::fsetxattr(targetFd, name, value.constData(), size_t(got), 0);
    }
    const struct timespec times[2] = {s.st_atim, s.st_mtim};
    ::futimens(targetFd, times);
}
} // namespace

FileOperations::Outcome QtFileOperations::rename(const QString& from, const QString& to)
{
    const QByteArray source = nativePath(from);
    const QByteArray target = nativePath(to);
    struct stat s {};
    if (::lstat(source.constData(), &s) != 0)
        return failErrno(errno);
    struct stat t {};
    const bool targetThere = ::lstat(target.constData(), &t) == 0;
    // A change of letter case alone, on a file system that ignores case, is a rename of
    // the file onto itself, not a replacement.
    if (targetThere && !sameFile(s, t))
        return failErrno(EEXIST);
    if (!targetThere) {
        // Nothing may appear at the target between the test and the rename.
        if (const int error = placeWithoutReplacing(source, target, journalFolder_))
            return failErrno(error);
        return done();
    }
    if (::rename(source.constData(), target.constData()) != 0)
        return failErrno(errno);
    return done();
}

FileOperations::Outcome QtFileOperations::copy(const QString& from, const QString& to, bool replace,
                                               const CopyProgress& progress)
{
    return copyFile(from, to, replace, false, progress);
}

FileOperations::Outcome QtFileOperations::copyFile(const QString& from, const QString& to, bool replace,
                                                   bool keepEverything, const CopyProgress& progress)
{
    const int sourceFd = ::open(nativePath(from).constData(), O_RDONLY | O_CLOEXEC);
    if (sourceFd < 0)
        return failErrno(errno);
    QFile source;
    if (!source.open(sourceFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(sourceFd);
        return fail(source.errorString());
    }
    const QByteArray target = nativePath(to);
    struct stat t {};
    if (!replace && ::lstat(target.constData(), &t) == 0)
        return failErrno(EEXIST);
    // Written beside the target and moved into place, so a failed copy leaves no
    // half-written file and never damages the file it would replace.
    QByteArray temp = temporaryPatternBeside(target);
    const int targetFd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (targetFd < 0)
        return failErrno(errno);
    QFile out;
    if (!out.open(targetFd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(targetFd);
        ::unlink(temp.constData());
        return fail(out.errorString());
    }
    const auto abandon = [&](const QString& reason) {
        out.close();
        ::unlink(temp.constData());
        return fail(reason);
    };
    struct stat s {};
    const bool sourceKnown = ::fstat(sourceFd, &s) == 0;
    if (sourceKnown)
        ::fchmod(targetFd, s.st_mode & 07777);
    QByteArray block;
    qint64 copied = 0;
    const qint64 total = sourceKnown ? qint64(s.st_size) : 0;
    while (!(block = source.read(1 << 20)).isEmpty()) {
        if (out.write(block) != block.size())
            return abandon(out.errorString());
        copied += block.size();
        if (progress && !progress(copied, std::max(total, copied)))
            return abandon(QStringLiteral("Halted"));
    }
    if (source.error() != QFileDevice::NoError)
        return abandon(source.errorString());
    if (!out.flush())
        return abandon(out.errorString());
    // Set after the last write, which would change the times again. A copy keeps the
    // modification time as a file manager's copy does; its access time is today's.
    if (keepEverything && sourceKnown) {
        keepAttributes(sourceFd, targetFd, s);
    } else if (sourceKnown) {
        const struct timespec times[2] = {{0, UTIME_NOW}, s.st_mtim};
        ::futimens(targetFd, times);
    }
    if (::fsync(targetFd) != 0)
        return abandon(QString::fromLocal8Bit(std::strerror(errno)));
    out.close();
    const int error = replace ? (::rename(temp.constData(), target.constData()) == 0 ? 0 : errno)
                              : placeWithoutReplacing(temp, target, journalFolder_);
    if (error != 0) {
        ::unlink(temp.constData());
        return failErrno(error);
    }
    return done();
}

FileOperations::Outcome QtFileOperations::move(const QString& from, const QString& to)
{
    const QByteArray source = nativePath(from);
    const QByteArray target = nativePath(to);
    struct stat s {};
    if (::lstat(source.constData(), &s) != 0)
        return failErrno(errno);
    struct stat t {};
    if (::lstat(target.constData(), &t) == 0)
        return failErrno(EEXIST);
    const int placed = placeWithoutReplacing(source, target, journalFolder_);
    if (placed == 0)
        return done();
    if (placed != EXDEV)
        return failErrno(placed);
    // Another file system: the copy must be whole before the source may go.
    const Outcome copied = copyFile(from, to, false, true);
    if (!copied.ok)
        return copied;
    struct stat c {};
    if (::lstat(target.constData(), &c) != 0 || c.st_size != s.st_size) {
        ::unlink(target.constData());
        return fail(QStringLiteral("The copy on the other volume is incomplete; the file was left where it was."));
    }
    if (::unlink(source.constData()) != 0) {
        const int error = errno;
        // Both names would hold the file: the copy goes, the original stays.
        ::unlink(target.constData());
        return failErrno(error);
    }
    return done();
}

FileOperations::Outcome QtFileOperations::removeFile(const QString& path)
{
    if (::unlink(nativePath(path).constData()) != 0)
        return failErrno(errno);
    return done();
}

FileOperations::Outcome QtFileOperations::moveToTrash(const QString&)
{
    return fail(QStringLiteral("No trash is available here"));
}

FileOperations::Outcome QtFileOperations::moveReplacing(const QString& from, const QString& to, OldFile old)
{
    const QByteArray target = nativePath(to);
    // A hidden name beside the target: no list shows it while the move is under way.
    QByteArray stage = temporaryPatternBeside(target);
    const int placeholder = ::mkostemp(stage.data(), O_CLOEXEC);
    if (placeholder < 0)
        return failErrno(errno);
    ::close(placeholder);
    const QString staged = pathFromNative(stage);
    const QByteArray source = nativePath(from);
    // 1. The file arrives beside the target; the source leaves its folder only then.
    struct stat s {};
    if (::lstat(source.constData(), &s) != 0) {
        const int error = errno;
        ::unlink(stage.constData());
        return failErrno(error);
    }
    if (::rename(source.constData(), stage.constData()) != 0) {
        if (errno != EXDEV) {
            const int error = errno;
            ::unlink(stage.constData());
            return failErrno(error);
        }
        const Outcome copied = copyFile(from, staged, true, true);
        struct stat c {};
        if (!copied.ok || ::lstat(stage.constData(), &c) != 0 || c.st_size != s.st_size) {
            ::unlink(stage.constData());
            return copied.ok ? fail(QStringLiteral("The copy on the other volume is incomplete; the file was left where it was."))
                             : copied;
        }
        if (::unlink(source.constData()) != 0) {
            const int error = errno;
            ::unlink(stage.constData());
            return failErrno(error);
        }
    }
    // 2. The old file goes to the trash; a refusal sends the moved file back.
    const auto sendBack = [&](const QString& reason) {
        if (move(staged, from).ok)
            return fail(reason);
        return fail(reason + QStringLiteral("\n") + shownPath(staged));
    };
    if (old == OldFile::DeleteForGood) {
        // The moved file takes the old one's place in one step.
        if (::rename(stage.constData(), target.constData()) != 0)
            return sendBack(QString::fromLocal8Bit(std::strerror(errno)));
        return done();
    }
    const Outcome trashed = moveToTrash(to);
    if (!trashed.ok) {
        Outcome refused = sendBack(trashed.error);
        // Offered again for good only when everything is back where it was.
        struct stat back {};
        refused.trashRefused = ::lstat(source.constData(), &back) == 0;
        return refused;
    }
    // 3. The moved file takes the target's name.
    if (const int error = placeWithoutReplacing(stage, target, journalFolder_))
        return sendBack(QString::fromLocal8Bit(std::strerror(error)));
    return done();
}

bool QtFileOperations::canWriteFolder(const QString& folder)
{
    QByteArray probe = nativePath(folder) + "/.vardel_write_test_XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

namespace {

// The trash folders a file at `target` may have gone to: the home trash, and the trash
// folders at the top of its volume (where paths in the entries are relative to the top).
struct TrashFolder {
    QByteArray folder;
    QByteArray top;  // "" for the home trash, whose entries hold whole paths
};

QList<TrashFolder> trashFoldersFor(const QByteArray& target)
{
    QByteArray data = qgetenv("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QFile::encodeName(QDir::homePath()) + "/.local/share";
    QList<TrashFolder> out{{data + "/Trash", {}}};
    QByteArray top = target.left(std::max<qsizetype>(1, target.lastIndexOf('/')));
    struct stat st {};
    if (::stat(top.constData(), &st) != 0)
        return out;
    while (top.size() > 1) {
        QByteArray up = top.left(top.lastIndexOf('/'));
        if (up.isEmpty())
            up = "/";
        struct stat above {};
        if (::stat(up.constData(), &above) != 0 || above.st_dev != st.st_dev)
            break;
        top = up;
    }
    const QByteArray base = top == "/" ? QByteArray() : top;
    const QByteArray uid = QByteArray::number(::getuid());
    out.append({base + "/.Trash/" + uid, top});
    out.append({base + "/.Trash-" + uid, top});
    return out;
}

} // namespace

FileOperations::Outcome QtFileOperations::restoreFromTrash(const QString& path)
{
    const QByteArray target = nativePath(path);
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0)
        return fail(QStringLiteral("Another file has its name now"));
    // The newest entry that says it came from `target`, in every trash it may be in.
    QByteArray bestInfo, bestFile, bestDate;
    for (const TrashFolder& trash : trashFoldersFor(target)) {
        const QByteArray infoFolder = trash.folder + "/info";
        DIR* dir = ::opendir(infoFolder.constData());
        if (!dir)
            continue;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (!name.endsWith(".trashinfo"))
                continue;
            QFile info(QFile::decodeName(infoFolder + '/' + name));
            if (!info.open(QIODevice::ReadOnly) || info.size() > 65536)
                continue;
            QByteArray from, date;
            for (const QByteArray& line : info.readAll().split('\n')) {
                if (line.startsWith("Path="))
                    from = QByteArray::fromPercentEncoding(line.mid(5).trimmed());
                else if (line.startsWith("DeletionDate="))
                    date = line.mid(13).trimmed();
            }
            if (!from.startsWith('/'))
                from = (trash.top == "/" ? QByteArray() : trash.top) + '/' + from;
            if (from != target || (!bestInfo.isEmpty() && date < bestDate))
                continue;
            bestInfo = infoFolder + '/' + name;
            bestFile = trash.folder + "/files/" + name.chopped(10);
            bestDate = date;
        }
        ::closedir(dir);
    }
    if (bestInfo.isEmpty())
        return fail(QStringLiteral("The trash holds no file from there"));
    if (const int error = placeWithoutReplacing(bestFile, target, journalFolder_))
        return failErrno(error);
    ::unlink(bestInfo.constData());
    return {true, {}};
}
