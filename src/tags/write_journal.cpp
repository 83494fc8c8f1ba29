#include "tags/write_journal.h"

#include "app/program_files.h"
#include "platform/native_path.h"
#include "tags/write_io.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr quint32 kMagic = 0x56574A31; // "VWJ1"
constexpr char kPrefix[] = "write-journal-";
// A journal being written carries a hidden name until it is complete.
constexpr char kUnfinishedPrefix[] = ".write-journal-";
// No journal of ours comes near this; a larger file is not read into memory.
constexpr qint64 kMaxJournalSize = qint64(1) << 30;

QByteArray serialized(const QList<JournalEntry>& entries)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << quint32(entries.size());
    for (const JournalEntry& e : entries) {
        out << e.path << e.device << e.inode << e.sizeBefore << quint32(e.regions.size());
        for (const JournalRegion& r : e.regions)
            out << r.offset << r.before << r.after;
    }
    // A journal cut short by a kill while it was written ends without its checksum.
    bytes += QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return bytes;
}

std::optional<QList<JournalEntry>> parsed(const QByteArray& bytes)
{
    constexpr qsizetype checksum = 32;
    if (bytes.size() < checksum)
        return std::nullopt;
    const QByteArray body = bytes.left(bytes.size() - checksum);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != bytes.right(checksum))
        return std::nullopt;
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint32 count = 0;
    in >> magic >> count;
    if (magic != kMagic)
        return std::nullopt;
    QList<JournalEntry> entries;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        JournalEntry e;
        quint32 regions = 0;
        in >> e.path >> e.device >> e.inode >> e.sizeBefore >> regions;
        for (quint32 j = 0; j < regions && in.status() == QDataStream::Ok; ++j) {
            JournalRegion r;
            in >> r.offset >> r.before >> r.after;
            e.regions.append(r);
        }
        entries.append(e);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return entries;
}

enum class RegionState { Old, New, Between, Changed };

// Where a region stands: all old bytes, all new ones, partly each (the write was cut),
// or bytes of neither (someone else wrote there since).
RegionState stateOf(int fd, qint64 size, const JournalEntry& e, const JournalRegion& r)
{
    if (r.before.isEmpty()) {
        // An append: the file may have grown by part of the new bytes.
        const qint64 grown = size - e.sizeBefore;
        if (r.offset != e.sizeBefore || grown < 0 || grown > r.after.size())
            return RegionState::Changed;
        QByteArray now(grown, Qt::Uninitialized);
        if (!readAllAt(fd, now.data(), grown, r.offset) || now != r.after.left(grown))
            return RegionState::Changed;
        return grown == 0 ? RegionState::Old : grown == r.after.size() ? RegionState::New : RegionState::Between;
    }
    if (r.before.size() != r.after.size() || r.offset < 0 || r.offset + r.before.size() > size)
        return RegionState::Changed;
    QByteArray now(r.before.size(), Qt::Uninitialized);
    if (!readAllAt(fd, now.data(), now.size(), r.offset))
        return RegionState::Changed;
    bool old = true;
    bool fresh = true;
    for (qsizetype i = 0; i < now.size(); ++i) {
        const bool isOld = now.at(i) == r.before.at(i);
        const bool isNew = now.at(i) == r.after.at(i);
        if (!isOld && !isNew)
            return RegionState::Changed;
        old = old && isOld;
        fresh = fresh && isNew;
    }
    return old ? RegionState::Old : fresh ? RegionState::New : RegionState::Between;
}

enum class Recovery { Nothing, PutBack, LeftAlone, TryAgain };

Recovery recoverFile(const JournalEntry& e, QString* why)
{
    const int fd = ::open(e.path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int reason = errno;
        *why = systemError(reason);
        // A file on a medium that is not mounted now is tried again next time.
        const QByteArray folder = e.path.left(std::max<qsizetype>(1, e.path.lastIndexOf('/')));
        struct stat st {};
        return reason == ENOENT && ::stat(folder.constData(), &st) != 0 ? Recovery::TryAgain : Recovery::LeftAlone;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || quint64(st.st_dev) != e.device
        || quint64(st.st_ino) != e.inode) {
        *why = QStringLiteral("another file has that name now");
        return Recovery::LeftAlone;
    }
    const bool appends = std::any_of(e.regions.cbegin(), e.regions.cend(),
                                     [](const JournalRegion& r) { return r.before.isEmpty(); });
    bool allOld = true;
    bool allNew = true;
    for (const JournalRegion& r : e.regions) {
        const RegionState state = (!appends && st.st_size != e.sizeBefore) ? RegionState::Changed
                                                                            : stateOf(fd, st.st_size, e, r);
        if (state == RegionState::Changed) {
            *why = QStringLiteral("the file has changed since");
            return Recovery::LeftAlone;
        }
        allOld = allOld && state == RegionState::Old;
        allNew = allNew && state == RegionState::New;
    }
    if (allOld)
        return Recovery::Nothing;
    if (allNew) {
        // The write went through; only its read-back was cut short.
        ::fdatasync(fd);
        return Recovery::Nothing;
    }
    bool restored = true;
    for (const JournalRegion& r : e.regions) {
        if (r.before.isEmpty())
            restored = ::ftruncate(fd, off_t(e.sizeBefore)) == 0 && restored;
        else
            restored = writeAllAt(fd, r.before.constData(), r.before.size(), r.offset, why) == r.before.size() && restored;
    }
    restored = ::fdatasync(fd) == 0 && restored;
    for (const JournalRegion& r : e.regions) {
        QByteArray back(r.before.size(), Qt::Uninitialized);
        restored = restored && readAllAt(fd, back.data(), back.size(), r.offset) && back == r.before;
    }
    struct stat after {};
    restored = restored && ::fstat(fd, &after) == 0 && after.st_size == e.sizeBefore;
    if (!restored) {
        *why = systemError(errno ? errno : EIO);
        return Recovery::TryAgain;
    }
    return Recovery::PutBack;
}

} // namespace

WriteJournal::~WriteJournal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool WriteJournal::begin(const QString& folder, const QList<JournalEntry>& entries, QString* error)
{
    finish();
    const QByteArray dir = nativePath(folder);
    const QByteArray bytes = serialized(entries);
    auto fail = [&](int errorNumber) {
        *error = QStringLiteral("The crash journal cannot be kept in %1: %2")
                     .arg(shownPath(folder), systemError(errorNumber ? errorNumber : EIO));
        return false;
    };
    // Complete and locked before it gets its name, so that no recovery ever takes a
    // journal still being written for one left behind: unnamed until then where the
    // file system allows, else under a hidden name.
    int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    QByteArray name;
    if (fd >= 0) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        const bool written = lockWholeFile(fd) && writeAll(fd, bytes.constData(), bytes.size(), error);
        for (int attempt = 0; written && name.isEmpty() && attempt < 100; ++attempt) {
            const QByteArray candidate = dir + '/' + kPrefix + randomNameSuffix();
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, candidate.constData(), AT_SYMLINK_FOLLOW) == 0)
                name = candidate;
            else if (errno != EEXIST)
                break;
        }
        if (name.isEmpty()) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        QByteArray unfinished = dir + '/' + kUnfinishedPrefix + "XXXXXX";
        fd = ::mkostemp(unfinished.data(), O_CLOEXEC);
        if (fd < 0)
            return fail(errno);
        name = dir + '/' + kPrefix + unfinished.right(6);
        if (!lockWholeFile(fd) || !writeAll(fd, bytes.constData(), bytes.size(), error) || ::rename(unfinished.constData(), name.constData()) != 0) {
            const int reason = errno;
            ::unlink(unfinished.constData());
            ::close(fd);
            return fail(reason);
        }
    }
    // One sync, after the name: Linux file systems (ext4, XFS, btrfs) make a file's new
    // name durable with the file itself, which spares a sync of the folder per write.
    if (::fsync(fd) != 0) {
        const int reason = errno;
        ::unlink(name.constData());
        ::close(fd);
        return fail(reason);
    }
    name_ = name;
    fd_ = fd;
    return true;
}

void WriteJournal::finish()
{
    if (fd_ < 0)
        return;
    // Gone before the lock is dropped: a recovery that takes the lock then finds the
    // journal unlinked and leaves it.
    ::unlink(name_.constData());
    ::close(fd_);
    fd_ = -1;
    name_.clear();
}

QString writeJournalFolder() { return temporaryFilesFolder(); }

QStringList recoverInterruptedWrites(const QString& folder)
{
    QStringList report;
    const int dirFd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return report;
    struct DirCloser {
        int fd;
        ~DirCloser() { ::close(fd); }
    } dirCloser{dirFd};
    // A journal says which bytes go into which file: only the user's own are followed,
    // from a folder no other user may write into.
    struct stat folderStat {};
    if (::fstat(dirFd, &folderStat) != 0 || folderStat.st_uid != ::geteuid() || (folderStat.st_mode & S_IWOTH)) {
        report << QStringLiteral("%1: other users may write into this folder; its crash journals were not used.")
                      .arg(shownPath(folder));
        return report;
    }

    QList<QByteArray> names;
    if (DIR* dir = ::fdopendir(::dup(dirFd))) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name.startsWith(kPrefix) || name.startsWith(kUnfinishedPrefix))
                names.append(name);
        }
        ::closedir(dir);
    }
    for (const QByteArray& name : std::as_const(names)) {
        const int fd = ::openat(dirFd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // Held: its writer is running. Unlinked once locked: its writer just finished.
        struct stat named {};
        if (!lockWholeFile(fd) || ::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
            || named.st_ino != st.st_ino || named.st_dev != st.st_dev)
            continue;
        // A journal its writer did not complete was made before any file was touched.
        std::optional<QList<JournalEntry>> entries;
        if (!name.startsWith(kUnfinishedPrefix) && st.st_size <= kMaxJournalSize) {
            QByteArray bytes(st.st_size, Qt::Uninitialized);
            if (readAllAt(fd, bytes.data(), bytes.size(), 0))
                entries = parsed(bytes);
        }
        bool keep = false;
        for (const JournalEntry& e : entries.value_or(QList<JournalEntry>())) {
            QString why;
            const QString file = shownPath(pathFromNative(e.path));
            switch (recoverFile(e, &why)) {
            case Recovery::Nothing:
                break;
            case Recovery::PutBack:
                report << QStringLiteral("%1: a tag write was interrupted; the file was put back as it was "
                                         "before it.")
                              .arg(file);
                break;
            case Recovery::LeftAlone:
                report << QStringLiteral("%1: a tag write was interrupted, and the file could not be put back "
                                         "(%2); it was left as it is.")
                              .arg(file, why);
                break;
            case Recovery::TryAgain:
                report << QStringLiteral("%1: a tag write was interrupted, and the file could not be put back "
                                         "yet (%2); this will be tried again.")
                              .arg(file, why);
                keep = true;
                break;
            }
        }
        if (!keep)
            ::unlinkat(dirFd, name.constData(), 0);
    }
    return report;
}
