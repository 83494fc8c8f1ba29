#include "tags/write_journal.h"

#include "common/program_files.h"
#include "platform/native_path.h"
#include "tags/file_replacement.h"
#include "tags/journal_file_recovery.h"
#include "tags/write_io.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// "VWJ1" journals end with a SHA-256 checksum; "VWJ2" ones, written since, with a
// 64-bit one that costs a fraction of its time over the megabytes of a run's tags. It
// only has to tell a journal cut short by a crash, in a folder only its user writes.
constexpr quint32 kMagicSha256 = 0x56574A31;
constexpr quint32 kMagic = 0x56574A32;
constexpr qsizetype kChecksumSize = 8;
constexpr char kPrefix[] = "write-journal-";
// Writers running at once, each with a slot of its own.
constexpr int kSlots = 64;
// A slot starts with the length of the journal in it; 0 when it is empty.
constexpr qint64 kLengthSize = 8;
// Set in that length once the user was told that the journal's files cannot be reached
// now and will be tried again: the recoveries after keep it without a word.
constexpr quint64 kToldFlag = quint64(1) << 63;
// No journal of ours comes near this; a larger file is not read into memory.
constexpr qint64 kMaxJournalSize = qint64(1) << 30;

// A 64-bit checksum taken over pieces in turn, the same as over the pieces joined.
class Checksum {
public:
    explicit Checksum(qint64 totalSize) : h_(k1 ^ quint64(totalSize)) {}

    void add(const char* data, qsizetype size)
    {
        if (held_ > 0) {
            const qsizetype take = std::min<qsizetype>(8 - held_, size);
            std::memcpy(tail_ + held_, data, size_t(take));
            held_ += int(take);
            data += take;
            size -= take;
            if (held_ < 8)
                return;
            mix(tail_);
            held_ = 0;
        }
        for (; size >= 8; data += 8, size -= 8)
            mix(data);
        std::memcpy(tail_, data, size_t(size));
        held_ = int(size);
    }

    quint64 result() const
    {
        quint64 last = 0;
        std::memcpy(&last, tail_, size_t(held_));
        quint64 h = h_ ^ (last * k2);
        // Every bit of the result depends on every bit of the state.
        h ^= h >> 33;
        h *= k2;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 33;
        return h;
    }

private:
    static constexpr quint64 k1 = 0x9E3779B97F4A7C15ull;
    static constexpr quint64 k2 = 0xFF51AFD7ED558CCDull;

    void mix(const char* eight)
    {
        quint64 word;
        std::memcpy(&word, eight, 8);
        h_ ^= word * k2;
        h_ = ((h_ << 31) | (h_ >> 33)) * k1;
    }

    quint64 h_;
    char tail_[8] = {};
    int held_ = 0;
};

quint64 checksumOf(const char* data, qsizetype size)
{
    Checksum sum(size);
    sum.add(data, size);
    return sum.result();
}

// What a slot holds: the length of the journal, then the journal, which a QDataStream
// (Qt 6.0) reads back, and its checksum. A run's journal holds every tag it writes, tens
// of megabytes: it goes out as pieces pointing into the entries (a gathered write), with
// only the numbers in a buffer of their own, never copied into one block first.
class SlotPieces {
public:
    SlotPieces(const QList<JournalEntry>& entries, bool told)
    {
        qint64 numbers = kLengthSize + 4 + 4 + kChecksumSize;
        qint64 body = 4 + 4;
        for (const JournalEntry& e : entries) {
            numbers += 4 + 8 + 8 + 8 + 4;
            body += 4 + e.path.size() + 8 + 8 + 8 + 4;
            for (const JournalRegion& r : e.regions) {
                numbers += 8 + 4 + 4;
                body += 8 + 4 + r.before.size() + 4 + r.after.size();
            }
        }
        // Sized once: the pieces point into it.
        numbers_.resize(std::size_t(numbers));
        char* at = numbers_.data();
        Checksum sum(body);
        const auto number = [&](auto v) {
            char* from = at;
            qToBigEndian(v, at);
            at += sizeof(v);
            piece(from, qint64(sizeof(v)));
            sum.add(from, qsizetype(sizeof(v)));
        };
        const auto bytes = [&](const QByteArray& b) {
            number(b.isNull() ? 0xffffffffu : quint32(b.size()));
            piece(b.constData(), b.size());
            sum.add(b.constData(), b.size());
        };
        char* length = at;
        qToBigEndian(quint64(body + kChecksumSize) | (told ? kToldFlag : 0), at);
        at += kLengthSize;
        piece(length, kLengthSize);
        number(kMagic);
        number(quint32(entries.size()));
        for (const JournalEntry& e : entries) {
            bytes(e.path);
            number(quint64(e.device));
            number(quint64(e.inode));
            number(quint64(e.sizeBefore));
            number(quint32(e.regions.size()));
            for (const JournalRegion& r : e.regions) {
                number(quint64(r.offset));
                bytes(r.before);
                bytes(r.after);
            }
        }
        // A journal cut short by a kill while it was written ends without its checksum.
        char* checksum = at;
        qToBigEndian(sum.result(), at);
        piece(checksum, kChecksumSize);
        size_ = kLengthSize + body + kChecksumSize;
    }

    // Writes the slot from the start of `fd`; false with the reason when not all of it went.
    bool writeTo(int fd, QString* error) const { return writePiecesAt(fd, pieces_, 0, error) == size_; }

private:
    void piece(const char* data, qint64 size)
    {
        if (size > 0)
            pieces_.push_back(iovec{const_cast<char*>(data), std::size_t(size)});
    }

    std::vector<char> numbers_;
    std::vector<iovec> pieces_;
    qint64 size_ = 0;
};

std::optional<QList<JournalEntry>> parsed(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const quint32 magic = qFromBigEndian<quint32>(bytes.constData());
    const qsizetype checksum = magic == kMagicSha256 ? 32 : kChecksumSize;
    if ((magic != kMagic && magic != kMagicSha256) || bytes.size() < 4 + checksum)
        return std::nullopt;
    const QByteArray body = bytes.left(bytes.size() - checksum);
    const bool sound = magic == kMagic
        ? qFromBigEndian<quint64>(bytes.constData() + body.size()) == checksumOf(body.constData(), body.size())
        : QCryptographicHash::hash(body, QCryptographicHash::Sha256) == bytes.right(checksum);
    if (!sound)
        return std::nullopt;
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 count = 0;
    in.skipRawData(4);
    in >> count;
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

// The user whose files these are: the one the file system checks access for (the
// effective user, unless this thread acts for another).
uid_t fileSystemUser()
{
    // Changing to -1 changes nothing and answers the id in force.
    return uid_t(::setfsuid(uid_t(-1)));
}

// Opens the folder of the journals, following a link to it, as long as it is the user's
// own and no other user may write into it: a journal says which bytes go into which
// file. The writers and the recovery open it alike, so that a journal written is one
// that is read. -1 with the reason otherwise.
int openJournalFolder(const QString& folder, QString* why)
{
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *why = systemError(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != fileSystemUser() || (st.st_mode & S_IWOTH)) {
        ::close(fd);
        *why = QStringLiteral("the folder is another user's, or other users may write into it");
        return -1;
    }
    return fd;
}

// Whether `fd`, opened by a slot's name, is a slot of ours: a plain file of the user's.
bool isOurSlot(int fd, struct stat& st)
{
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == fileSystemUser();
}

QList<QByteArray> slotNames(int dirFd)
{
    QList<QByteArray> names;
    if (DIR* dir = ::fdopendir(::dup(dirFd))) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name.startsWith(kPrefix))
                names.append(name);
        }
        ::closedir(dir);
    }
    return names;
}

// The journal in the slot `fd`; nothing for an empty slot, or one cut short while it was
// written (before any file was touched).
std::optional<QList<JournalEntry>> journalIn(int fd, const struct stat& st)
{
    QByteArray length(kLengthSize, Qt::Uninitialized);
    if (!readAllAt(fd, length.data(), length.size(), 0))
        return std::nullopt;
    const quint64 size = qFromBigEndian<quint64>(length.constData()) & ~kToldFlag;
    if (size == 0 || size > quint64(std::min<qint64>(st.st_size - kLengthSize, kMaxJournalSize)))
        return std::nullopt;
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!readAllAt(fd, bytes.data(), bytes.size(), kLengthSize))
        return std::nullopt;
    return parsed(bytes);
}

struct Closer {
    int fd;
    ~Closer()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Calls `use` with each journal in the folder that no running writer holds (a killed
// writer's, or one kept for a later try), its slot open and locked meanwhile.
void forEachLeftJournal(
    int dirFd, const std::function<void(const QByteArray& name, int fd, const std::optional<QList<JournalEntry>>&)>& use)
{
    for (const QByteArray& name : slotNames(dirFd)) {
        const int fd = ::openat(dirFd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        const Closer closer{fd};
        struct stat st {};
        if (isOurSlot(fd, st) && lockWholeFile(fd))
            use(name, fd, journalIn(fd, st));
    }
}

// Whether the user was told that the journal in the slot `fd` waits for a later try.
bool toldOf(int fd)
{
    QByteArray length(kLengthSize, Qt::Uninitialized);
    return readAllAt(fd, length.data(), length.size(), 0) && (qFromBigEndian<quint64>(length.constData()) & kToldFlag);
}

// Notes in the slot `fd` that the user was told: a kill before it lands only means being
// told again.
void markTold(int fd)
{
    QByteArray length(kLengthSize, Qt::Uninitialized);
    if (!readAllAt(fd, length.data(), length.size(), 0))
        return;
    qToBigEndian(qFromBigEndian<quint64>(length.constData()) | kToldFlag, length.data());
    QString ignored;
    if (writeAllAt(fd, length.constData(), length.size(), 0, &ignored) == length.size())
        ::fdatasync(fd);
}

// Whether a slot holds no journal: new, or emptied by the writer that finished with it.
bool slotIsEmpty(int fd)
{
    QByteArray length(kLengthSize, Qt::Uninitialized);
    return !readAllAt(fd, length.data(), length.size(), 0) || qFromBigEndian<quint64>(length.constData()) == 0;
}

} // namespace

WriteJournal::~WriteJournal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool WriteJournal::begin(const QString& folder, const QList<JournalEntry>& entries, QString* error)
{
    return begin(folder, entries, false, error);
}

bool WriteJournal::begin(const QString& folder, const QList<JournalEntry>& entries, bool told, QString* error)
{
    finish();
    const SlotPieces journal(entries, told);
    auto fail = [&](const QString& reason) {
        *error = QStringLiteral("The crash journal cannot be kept in %1: %2").arg(shownPath(folder), reason);
        return false;
    };
    QString why;
    const int dirFd = openJournalFolder(folder, &why);
    if (dirFd < 0)
        return fail(why);
    const Closer dirCloser{dirFd};
    int lastError = EBUSY;
    // The first slot no running writer holds. A slot stays for the next writes, so that
    // writing it again changes only its data, and its sync costs a data write.
    for (int slot = 0; slot < kSlots; ++slot) {
        const QByteArray name = kPrefix + QByteArray::number(slot);
        const int fd = ::openat(dirFd, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            // A link, a folder or another user's file under a slot's name is not ours:
            // the next slot is tried.
            if (errno != ELOOP && errno != EISDIR && errno != EACCES && errno != ENXIO && errno != EPERM)
                return fail(systemError(errno));
            lastError = errno;
            continue;
        }
        // Not a slot of ours; held by a running writer; removed by a recovery between the
        // open and the lock; or holding the journal of a writer that was killed, which
        // waits for the next recovery: not this writer's slot.
        struct stat st {};
        if (!isOurSlot(fd, st) || !lockWholeFile(fd) || ::fstat(fd, &st) != 0 || st.st_nlink == 0 || !slotIsEmpty(fd)) {
            ::close(fd);
            continue;
        }
        // A write cut short leaves a journal whose checksum fails: it is dropped, and
        // rightly, for no file was touched before this returned.
        QString failure;
        if (!journal.writeTo(fd, &failure) || ::fdatasync(fd) != 0) {
            const int reason = errno;
            ::close(fd);
            return fail(systemError(reason ? reason : EIO));
        }
        fd_ = fd;
        return true;
    }
    return fail(systemError(lastError));
}

void WriteJournal::finish()
{
    if (fd_ < 0)
        return;
    // Emptied before the lock is dropped. Not synced: should the old entries come back,
    // their files were synced before this, and read as written through.
    const QByteArray empty(kLengthSize, '\0');
    QString ignored;
    writeAllAt(fd_, empty.constData(), empty.size(), 0, &ignored);
    ::close(fd_);
    fd_ = -1;
}

QString writeJournalFolder() { return temporaryFilesFolder(); }

QStringList recoverInterruptedWrites(const QString& folder)
{
    QStringList report;
    QString why;
    const int dirFd = openJournalFolder(folder, &why);
    if (dirFd < 0) {
        // No folder yet: no writer ever ran.
        if (QFileInfo::exists(folder))
            report << QStringLiteral("%1: %2; its crash journals were not used.").arg(shownPath(folder), why);
        return report;
    }
    const Closer dirCloser{dirFd};

    QSet<QByteArray> folders;
    forEachLeftJournal(dirFd, [&](const QByteArray& name, int fd, const std::optional<QList<JournalEntry>>& entries) {
        bool keep = false;
        QStringList waiting;
        for (const JournalEntry& e : entries.value_or(QList<JournalEntry>())) {
            const QString file = shownPath(pathFromNative(e.path));
            const Recovery done = recoverJournaledFile(e, &why);
            if (done != Recovery::TryAgain)
                folders.insert(e.path.left(std::max<qsizetype>(1, e.path.lastIndexOf('/'))));
            switch (done) {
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
                waiting << QStringLiteral("%1: a tag write was interrupted, and the file could not be put back "
                                          "yet (%2); this will be tried again.")
                               .arg(file, why);
                keep = true;
                break;
            }
        }
        if (!keep) {
            ::unlinkat(dirFd, name.constData(), 0);
        } else if (!toldOf(fd)) {
            // Said once: a volume that stays away for weeks is not named at every command.
            report << waiting;
            markTold(fd);
        }
    });
    // A writer killed then may have left a copy of a file it was writing anew.
    for (const QByteArray& written : std::as_const(folders))
        removeStaleWriteCopies(written);
    return report;
}

void markWritesLanded(const QString& folder, const QList<FileIdentity>& files)
{
    if (files.isEmpty())
        return;
    QString why;
    const int dirFd = openJournalFolder(folder, &why);
    if (dirFd < 0)
        return;
    const Closer dirCloser{dirFd};
    const QSet<FileIdentity> landed(files.cbegin(), files.cend());
    forEachLeftJournal(dirFd, [&](const QByteArray&, int fd, const std::optional<QList<JournalEntry>>& entries) {
        if (!entries)
            return;
        const bool told = toldOf(fd);
        QList<JournalEntry> open;
        for (const JournalEntry& e : *entries) {
            if (!landed.contains(FileIdentity{e.device, e.inode}))
                open.append(e);
        }
        if (open.size() == entries->size())
            return;
        // What is still to do goes into a slot of its own before this one is emptied, so
        // that a kill in between leaves it in one of them.
        WriteJournal rest;
        QString failure;
        if (!open.isEmpty() && !rest.begin(folder, open, told, &failure))
            return;
        const QByteArray empty(kLengthSize, '\0');
        if (writeAllAt(fd, empty.constData(), empty.size(), 0, &failure) == empty.size())
            ::fdatasync(fd);
        // `rest` goes unfinished: it stays on disk for the next recovery.
    });
}
