#include "platform/name_journal.h"

#include "platform/native_path.h"

#include <QDataStream>
#include <QIODevice>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr quint32 kMagic = 0x564E4A31;  // "VNJ1"
constexpr quint32 kEnd = 0x454E4421;    // "END!": a note cut short by a kill lacks it
constexpr char kPrefix[] = "name-journal-";
// A note kept for a later try once the user was told so: the next tries keep it quietly.
constexpr char kToldPrefix[] = "name-journal-told-";

bool unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP; }

// The folder of the notes, as long as it is the user's own and no other user may write
// into it: a note says which files to rename. -1 otherwise.
int openNoteFolder(const QString& folder)
{
    if (folder.isEmpty())
        return -1;
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != uid_t(::setfsuid(uid_t(-1))) || (st.st_mode & S_IWOTH)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A note is a few hundred bytes: one write that does not take all of it keeps no note.
bool writeNote(int fd, const QByteArray& bytes)
{
    return ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
}

QByteArray noteBytes(NameJournal::Kind kind, const QList<NameMove>& moves)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << quint32(kind) << quint32(moves.size());
    for (const NameMove& m : moves)
        out << m.from << m.to << m.parked << m.device << m.inode;
    out << kEnd;
    return bytes;
}

struct Note {
    NameJournal::Kind kind;
    QList<NameMove> moves;
};

std::optional<Note> noteIn(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0 || st.st_size > (1 << 24))
        return std::nullopt;
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    if (::pread(fd, bytes.data(), size_t(bytes.size()), 0) != bytes.size())
        return std::nullopt;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, kind = 0, count = 0, end = 0;
    in >> magic >> kind >> count;
    if (magic != kMagic || count > 100000)
        return std::nullopt;
    Note note{NameJournal::Kind(kind), {}};
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        NameMove m;
        in >> m.from >> m.to >> m.parked >> m.device >> m.inode;
        note.moves.append(m);
    }
    in >> end;
    if (in.status() != QDataStream::Ok || end != kEnd || !in.atEnd())
        return std::nullopt;
    return note;
}

bool holds(const QByteArray& path, const NameMove& m)
{
    struct stat st {};
    return !path.isEmpty() && ::lstat(path.constData(), &st) == 0 && quint64(st.st_dev) == m.device
        && quint64(st.st_ino) == m.inode;
}

bool isFree(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) != 0 && errno == ENOENT;
}

// Where the file of `m` is now, of the names the note knows.
QByteArray whereIs(const NameMove& m)
{
    for (const QByteArray& p : {m.to, m.parked, m.from})
        if (holds(p, m))
            return p;
    return {};
}

// Moves every file of the circle that can go towards its name `target` of the move; true
// when each one that is still found got there.
bool moveAll(const QList<NameMove>& moves, QByteArray NameMove::*target, const QString& folder, bool* moved)
{
    for (bool progress = true; progress;) {
        progress = false;
        for (const NameMove& m : moves) {
            const QByteArray at = whereIs(m);
            const QByteArray& goal = m.*target;
            if (at.isEmpty() || at == goal || !isFree(goal))
                continue;
            if (placeWithoutReplacing(at, goal, folder) == 0)
                progress = *moved = true;
        }
    }
    for (const NameMove& m : moves) {
        const QByteArray at = whereIs(m);
        if (!at.isEmpty() && at != m.*target)
            return false;
    }
    return true;
}

// What became of a circle: false when its parked file is still under its hidden name,
// so that the note stays for the next time.
bool finishCircle(const QList<NameMove>& moves, const QString& folder, bool told, QStringList* report)
{
    bool moved = false;
    const bool finished = moveAll(moves, &NameMove::to, folder, &moved);
    const bool undone = finished || moveAll(moves, &NameMove::from, folder, &moved);
    for (const NameMove& m : moves) {
        if (m.parked.isEmpty())
            continue;
        const QString name = shownPath(pathFromNative(finished || !undone ? m.to : m.from));
        if (holds(m.parked, m)) {
            if (!told)
                *report << QStringLiteral("%1: a renaming was interrupted, and the file to be given this name is "
                                          "still under the hidden name %2; this will be tried again.")
                               .arg(name, shownPath(pathFromNative(m.parked)));
            return false;
        }
        if (moved && finished)
            *report << QStringLiteral("%1: a renaming was interrupted while this file waited under a hidden "
                                      "name; it was given its new name.")
                           .arg(name);
        else if (moved && undone)
            *report << QStringLiteral("%1: a renaming was interrupted while this file waited under a hidden "
                                      "name; it and the others renamed with it have their names from before again.")
                           .arg(name);
    }
    return true;
}

// The empty file that took a name for a rename that never came: the file to be renamed
// is still under its own name, and nothing has been written into the empty one.
void removeReservation(const NameMove& m)
{
    struct stat placeholder {};
    if (holds(m.from, m) && ::lstat(m.to.constData(), &placeholder) == 0 && S_ISREG(placeholder.st_mode)
        && placeholder.st_size == 0 && !holds(m.to, m))
        ::unlink(m.to.constData());
}

} // namespace

NameJournal::~NameJournal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool NameJournal::begin(const QString& folder, Kind kind, const QList<NameMove>& moves)
{
    finish();
    const int dirFd = openNoteFolder(folder);
    if (dirFd < 0)
        return false;
    QByteArray path = nativePath(folder) + '/' + kPrefix + "XXXXXX";
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    // Held while the renames run: a recovery meanwhile leaves the note alone. One that
    // took it before the lock saw an empty note and removed it: not ours to use then.
    struct stat st {};
    const bool sound = fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0
        && writeNote(fd, noteBytes(kind, moves)) && ::fdatasync(fd) == 0 && ::fsync(dirFd) == 0;
    ::close(dirFd);
    if (!sound) {
        if (fd >= 0) {
            ::unlink(path.constData());
            ::close(fd);
        }
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

void NameJournal::finish()
{
    if (fd_ < 0)
        return;
    // Not synced: a note that comes back finds its renames done.
    ::unlink(path_.constData());
    ::close(fd_);
    fd_ = -1;
}

int placeWithoutReplacing(const QByteArray& from, const QByteArray& to, const QString& journalFolder)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (!unsupported(errno))
        return errno;
    if (::link(from.constData(), to.constData()) == 0) {
        if (::unlink(from.constData()) == 0)
            return 0;
        const int error = errno;
        ::unlink(to.constData());
        return error;
    }
    if (errno != EPERM && errno != EMLINK && !unsupported(errno))
        return errno;
    struct stat source {};
    if (::lstat(from.constData(), &source) != 0)
        return errno;
    NameJournal note;
    note.begin(journalFolder, NameJournal::Kind::Reservation,
               {NameMove{from, to, {}, quint64(source.st_dev), quint64(source.st_ino)}});
    const int placeholder = ::open(to.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (placeholder < 0) {
        const int error = errno;
        note.finish();
        return error;
    }
    struct stat taken {};
    const bool known = ::fstat(placeholder, &taken) == 0;
    ::close(placeholder);
    struct stat now {};
    // Only our own empty file may be replaced.
    if (!known || ::lstat(to.constData(), &now) != 0 || taken.st_dev != now.st_dev || taken.st_ino != now.st_ino) {
        note.finish();
        return EEXIST;
    }
    int error = 0;
    if (::rename(from.constData(), to.constData()) != 0) {
        error = errno;
        ::unlink(to.constData());
    }
    note.finish();
    return error;
}

QStringList finishInterruptedRenames(const QString& folder)
{
    QStringList report;
    const int dirFd = openNoteFolder(folder);
    if (dirFd < 0)
        return report;
    QList<QByteArray> names;
    if (DIR* dir = ::fdopendir(::dup(dirFd))) {
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strncmp(entry->d_name, kPrefix, sizeof kPrefix - 1) == 0)
                names.append(QByteArray(entry->d_name));
        }
        ::closedir(dir);
    }
    for (const QByteArray& name : std::as_const(names)) {
        const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        // A plain file of the user's no running program holds.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != uid_t(::setfsuid(uid_t(-1)))
            || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        bool done = true;
        if (const std::optional<Note> note = noteIn(fd)) {
            if (note->kind == NameJournal::Kind::Circle)
                done = finishCircle(note->moves, folder, name.startsWith(kToldPrefix), &report);
            else if (note->kind == NameJournal::Kind::Reservation && note->moves.size() == 1)
                removeReservation(note->moves.first());
        }
        if (done)
            ::unlinkat(dirFd, name.constData(), 0);
        else if (!name.startsWith(kToldPrefix))
            ::renameat(dirFd, name.constData(), dirFd, kToldPrefix + name.mid(qsizetype(sizeof kPrefix - 1)));
        ::close(fd);
    }
    ::close(dirFd);
    return report;
}
