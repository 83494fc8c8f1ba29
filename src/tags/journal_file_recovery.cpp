#include "tags/journal_file_recovery.h"

#include "tags/write_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ZeroFilled: appended bytes of which some are zeros where new ones were to be.
enum class RegionState { Old, New, Between, ZeroFilled, Changed, Unreadable };

// Where a region stands: all old bytes, all new ones, cut short by a kill (a prefix of
// the new bytes over the old: one write cannot tear anywhere else), or bytes of neither
// (someone else wrote there since). Bytes appended past the old end may also be zeros:
// a crash of the system can leave the file's new length without its data.
RegionState stateOf(int fd, qint64 size, const JournalEntry& e, const JournalRegion& r)
{
    if (r.before.isEmpty()) {
        const qint64 grown = size - e.sizeBefore;
        if (r.offset != e.sizeBefore || grown < 0 || grown > r.after.size())
            return RegionState::Changed;
        QByteArray now(grown, Qt::Uninitialized);
        if (!readAllAt(fd, now.data(), grown, r.offset))
            return RegionState::Unreadable;
        bool prefix = true;
        for (qsizetype i = 0; i < grown; ++i) {
            if (now.at(i) == r.after.at(i))
                continue;
            if (now.at(i) != 0)
                return RegionState::Changed;
            prefix = false;
        }
        if (!prefix)
            return RegionState::ZeroFilled;
        return grown == 0 ? RegionState::Old : grown == r.after.size() ? RegionState::New : RegionState::Between;
    }
    if (r.before.size() != r.after.size() || r.offset < 0 || r.offset + r.before.size() > size)
        return RegionState::Changed;
    QByteArray now(r.before.size(), Qt::Uninitialized);
    if (!readAllAt(fd, now.data(), now.size(), r.offset))
        return RegionState::Unreadable;
    qsizetype written = 0;
    while (written < now.size() && now.at(written) == r.after.at(written))
        ++written;
    if (written == now.size())
        return RegionState::New;
    if (std::memcmp(now.constData() + written, r.before.constData() + written, size_t(now.size() - written)) != 0)
        return RegionState::Changed;
    return std::memcmp(now.constData(), r.before.constData(), size_t(written)) == 0 ? RegionState::Old
                                                                                      : RegionState::Between;
}

// Whether a file that cannot be opened now may be reachable later: its volume is not
// mounted (the folder is missing, or what is there belongs to another volume), is
// mounted read-only, or failed to answer.
bool reachableLater(const JournalEntry& e, int reason)
{
    if (reason == EROFS || reason == EIO || reason == ENODEV || reason == ENXIO || reason == ESTALE
        || reason == ENOTCONN || reason == ETIMEDOUT || reason == ENOMEDIUM)
        return true;
    if (reason != ENOENT)
        return false;
    QByteArray folder = e.path;
    struct stat st {};
    for (;;) {
        folder.truncate(std::max<qsizetype>(1, folder.lastIndexOf('/')));
        if (::stat(folder.constData(), &st) == 0)
            return folder.size() < e.path.lastIndexOf('/') || quint64(st.st_dev) != e.device;
        if (folder == "/")
            return true;
    }
}

} // namespace

Recovery recoverJournaledFile(const JournalEntry& e, QString* why)
{
    const int fd = ::open(e.path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int reason = errno;
        *why = systemError(reason);
        return reachableLater(e, reason) ? Recovery::TryAgain : Recovery::LeftAlone;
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
    // The regions are in the order they are written: a write of ours cut short leaves
    // those before the cut new and those after it old.
    bool allOld = true;
    bool allNew = true;
    bool cut = false;
    for (const JournalRegion& r : e.regions) {
        const RegionState state = (!appends && st.st_size != e.sizeBefore) ? RegionState::Changed
                                                                            : stateOf(fd, st.st_size, e, r);
        if (state == RegionState::Unreadable) {
            *why = systemError(EIO);
            return Recovery::TryAgain;
        }
        // Zeros past the old end come with a crash of the system, whatever the order.
        const bool zeroFilled = state == RegionState::ZeroFilled;
        if (state == RegionState::Changed || (cut && !zeroFilled && state != RegionState::Old)) {
            *why = QStringLiteral("the file has changed since");
            return Recovery::LeftAlone;
        }
        cut = cut || (state != RegionState::New && !zeroFilled);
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
    errno = 0;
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
