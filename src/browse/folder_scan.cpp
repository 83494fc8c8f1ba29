#include "browse/folder_scan.h"

#include "common/message_catalogue.h"
#include "browse/folder_order.h"
#include "browse/listed_file_data.h"
#include "browse/virtual_file_system.h"
#include "browse/path_split.h"
#include "platform/native_path.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {
// "/music" and "/music//" give "/music/"; the root stays "/".
QString folderWithSlash(const QString& folder)
{
    const QString joined = joinPath(folder, QStringLiteral("x"));
    return joined.left(joined.size() - 1);
}

QDateTime utcFromTimespec(const timespec& t)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

struct FoundFile {
    QString name;
    qint64 size;
    qint64 length;
    timespec modified;
};

QString reasonOf(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

class TreeScanner {
public:
    // Files go to `out` as records, or to `found` alone when `out` is null.
    TreeScanner(const QString& pattern, const ScanHooks& hooks, QList<clsFile>* out, const FoundFileSink* found = nullptr)
        : pattern_(pattern), hooks_(hooks), out_(out), found_(found)
    {
        sinceEvents_.start();
    }

    void scanTop(const QString& folder, bool subfolders)
    {
        if (tooLong(folder))
            return;
        const int dirFd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) {
            report(folder, errno);
            return;
        }
        scan(dirFd, folder, subfolders);
    }

private:
    // Takes over `dirFd`. `parentDevice` is the device of the folder it was entered
    // from (none for the scanned folder itself).
    void scan(int dirFd, const QString& folder, bool subfolders, std::optional<dev_t> parentDevice = std::nullopt)
    {
        struct stat self {};
        if (::fstat(dirFd, &self) != 0 || !firstVisit(self)) {
            ::close(dirFd);
            return;
        }
        // A link may lead out of the tree onto another file system; one the kernel
        // makes up (/proc, /sys, /dev, cgroups) holds no music, and walking it would
        // read the whole system. Asked only where the device changes.
        if (parentDevice && *parentDevice != self.st_dev && isVirtualFileSystem(dirFd, self.st_dev)) {
            ::close(dirFd);
            return;
        }
        DIR* dir = ::fdopendir(dirFd);
        if (!dir) {
            report(folder, errno);
            ::close(dirFd);
            return;
        }

        QList<QByteArray> folders;
        QList<FoundFile> files;
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            letEventsRun();
            // Hidden entries, "." and ".." alike.
            if (entry->d_name[0] == '.')
                continue;
            const bool knownFolder = entry->d_type == DT_DIR;
            const bool knownFile = entry->d_type == DT_REG;
            if (knownFolder && !subfolders)
                continue;
            const QString name = pathFromNative(QByteArray(entry->d_name));
            const bool wanted = !knownFolder && matchesFilePattern(name, pattern_);
            if (!wanted && !(subfolders && !knownFile))
                continue;
            struct stat st {};
            if (!knownFolder && ::fstatat(dirFd, entry->d_name, &st, 0) != 0) {
                // Gone meanwhile, or a dangling link, is no file; a link that loops or
                // leads where the user may not look is one the user should hear of.
                if (errno != ENOENT && errno != ENOTDIR)
                    report(joinPath(folder, name), errno);
                errno = 0;
                continue;
            }
            if (knownFolder || S_ISDIR(st.st_mode)) {
                if (subfolders)
                    folders.append(QByteArray(entry->d_name));
            } else if (wanted && S_ISREG(st.st_mode)) {
                files.append(FoundFile{name, listedSize(st, rights_), qint64(st.st_size),
                                       st.st_mtim});
            } else if (wanted && hooks_.unreadable) {
                // A pipe or device named like a match: never opened, but not hidden either.
                hooks_.unreadable(joinPath(folder, name), Get_Message(20203, QStringLiteral("Not a regular file")));
            }
            errno = 0;
        }
        if (errno != 0)
            report(folder, errno);
        putInFolderOrder(folders, files);

        for (const QByteArray& raw : std::as_const(folders)) {
            // Asked before every folder, however deep: a halt inside one large subfolder
            // tree ends the scan as quickly as one between the top folder's subfolders.
            if (stopped())
                break;
            letEventsRun();
            const QString path = joinPath(folder, pathFromNative(raw));
            if (tooLong(path))
                continue;
            if (hooks_.folderEntered)
                hooks_.folderEntered(path);
            const int childFd = ::openat(dirFd, raw.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (childFd < 0) {
                report(path, errno);
                continue;
            }
            scan(childFd, path, true, self.st_dev);
        }
        ::closedir(dir);

        const QString base = folderWithSlash(folder);
        if (!out_) {
            for (const FoundFile& f : std::as_const(files)) {
                letEventsRun();
                if (!tooLong(base + f.name))
                    (*found_)(base, f.name, f.length);
            }
            return;
        }
        QList<clsFile>& out = *out_;
        // Grown by doubling: reserving the exact size for every folder of a tree would
        // copy all records found so far once per folder.
        if (const qsizetype needed = out.size() + files.size(); needed > out.capacity())
            out.reserve(std::max(needed, 2 * out.capacity()));
        for (const FoundFile& f : std::as_const(files)) {
            letEventsRun();
            clsFile record;
            record.sPath = base;
            record.sNameAndExtension = f.name;
            record.sFilename = base + f.name;
            if (tooLong(record.sFilename))
                continue;
            record.scannedSize = f.size;
            record.scannedLength = f.length;
            record.scannedModified = utcFromTimespec(f.modified);
            out.append(std::move(record));
        }
    }

    // Subfolders and files each in the order a listing shows them, whatever order the
    // file system gave.
    static void putInFolderOrder(QList<QByteArray>& folders, QList<FoundFile>& files)
    {
        QStringList names;
        names.reserve(folders.size());
        for (const QByteArray& raw : std::as_const(folders))
            names.append(pathFromNative(raw));
        QList<QByteArray> sortedFolders;
        sortedFolders.reserve(folders.size());
        for (qsizetype i : folderOrder(names))
            sortedFolders.append(std::move(folders[i]));
        folders = std::move(sortedFolders);

        names.clear();
        for (const FoundFile& f : std::as_const(files))
            names.append(f.name);
        QList<FoundFile> sortedFiles;
        sortedFiles.reserve(files.size());
        for (qsizetype i : folderOrder(names))
            sortedFiles.append(std::move(files[i]));
        files = std::move(sortedFiles);
    }

    bool stopped()
    {
        if (!stopped_ && hooks_.stopRequested && hooks_.stopRequested())
            stopped_ = true;
        return stopped_;
    }

    // A path the system would refuse in every later call (open, rename, the tag reader)
    // is reported, not listed.
    bool tooLong(const QString& path)
    {
        if (nativePath(path).size() < PATH_MAX)
            return false;
        report(path, ENAMETOOLONG);
        return true;
    }

    void report(const QString& path, int error)
    {
        if (hooks_.unreadable)
            hooks_.unreadable(path, reasonOf(error));
    }

    bool firstVisit(const struct stat& st)
    {
        const auto key = std::make_pair(quint64(st.st_dev), quint64(st.st_ino));
        if (visited_.contains(key))
            return false;
        visited_.insert(key);
        return true;
    }

    void letEventsRun()
    {
        // Often enough for repaints and a Halt button, seldom enough not to slow the scan.
        if (hooks_.letEventsRun && sinceEvents_.elapsed() >= 10) {
            hooks_.letEventsRun();
            sinceEvents_.restart();
        }
    }

    const QString& pattern_;
    const ScanHooks& hooks_;
    QList<clsFile>* out_;
    const FoundFileSink* found_;
    ReadRights rights_;
    QSet<std::pair<quint64, quint64>> visited_;
    QElapsedTimer sinceEvents_;
    bool stopped_ = false;
};

// One stat of the record's file; nothing when it cannot be reached.
std::optional<struct stat> statOf(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(nativePath(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

QChar folded(QChar c) { return c.toCaseFolded(); }
} // namespace

clsFile::clsFile(const QString& folder, const QString& name, qint64 size, const QDateTime& modified)
    : sFilename(joinPath(folder, name)),
      sNameAndExtension(name),
      sPath(folderWithSlash(folder)),
      scannedSize(size),
      scannedModified(modified)
{
}

qint64 clsFile::lSize() const
{
    const std::optional<struct stat> st = statOf(sFilename);
    if (!st || !S_ISREG(st->st_mode))
        return 0;
    return listedSize(*st, ReadRights());
}

QDateTime clsFile::dLastModified() const
{
    const std::optional<struct stat> st = statOf(sFilename);
    return st ? utcFromTimespec(st->st_mtim) : unreadableFileTime();
}

QDateTime clsFile::dCreated() const
{
    const QByteArray path = nativePath(sFilename);
    struct statx sx {};
    if (sFilename.isEmpty()
        || ::statx(AT_FDCWD, path.constData(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0)
        return unreadableFileTime();
    // The last-write time where the file system keeps no creation time.
    const statx_timestamp& t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

QDateTime unreadableFileTime() { return QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC); }

bool matchesFilePattern(QStringView name, QStringView pattern)
{
    if (pattern == u"*.*")
        pattern = u"*";
    // Greedy match with one backtrack point: the last "*" seen.
    qsizetype n = 0, p = 0;
    qsizetype starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size()
                   && (pattern[p] == u'?' || folded(pattern[p]) == folded(name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

void colFiles::Clear() { files_.clear(); }

int colFiles::LoadFiles(const QString& folder, const QString& filePattern, bool subfolders,
                        const ScanHooks& hooks)
{
    files_.clear();
    if (subfolders && hooks.stopRequested && hooks.stopRequested())
        return 0;
    if (folder.isEmpty())
        return 0;
    TreeScanner(filePattern, hooks, &files_).scanTop(folder, subfolders);
    return Count();
}

void scanFiles(const QString& folder, const QString& filePattern, bool subfolders, const ScanHooks& hooks,
               const FoundFileSink& found)
{
    if (subfolders && hooks.stopRequested && hooks.stopRequested())
        return;
    if (folder.isEmpty() || !found)
        return;
    TreeScanner(filePattern, hooks, nullptr, &found).scanTop(folder, subfolders);
}

int colFiles::LoadFiles(const QString& folder, const QString& filePattern, bool subfolders,
                        const bool* stopFlag)
{
    ScanHooks hooks;
    if (stopFlag)
        hooks.stopRequested = [stopFlag] { return *stopFlag; };
    return LoadFiles(folder, filePattern, subfolders, hooks);
}

const clsFile& colFiles::Item(int i) const
{
    static const clsFile none;
    if (i < 1 || i > Count())
        return none;
    return files_.at(i - 1);
}
