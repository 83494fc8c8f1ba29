#include "browse/folder_scan.h"

#include "browse/listed_file_data.h"
#include "browse/path_split.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimeZone>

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
    timespec modified;
};

class TreeScanner {
public:
    TreeScanner(const QString& pattern, const ScanHooks& hooks, QList<clsFile>& out)
        : pattern_(pattern), hooks_(hooks), out_(out)
    {
        sinceEvents_.start();
    }

    void scan(const QString& folder, bool subfolders, bool topLevel)
    {
        const int dirFd = ::open(QFile::encodeName(folder).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            return;
        struct stat self {};
        if (::fstat(dirFd, &self) != 0 || !firstVisit(self)) {
            ::close(dirFd);
            return;
        }
        DIR* dir = ::fdopendir(dirFd);
        if (!dir) {
            ::close(dirFd);
            return;
        }

        QList<QString> folders;
        QList<FoundFile> files;
        while (const dirent* entry = ::readdir(dir)) {
            // Hidden entries, "." and ".." alike.
            if (entry->d_name[0] == '.')
                continue;
            const bool knownFolder = entry->d_type == DT_DIR;
            const bool knownFile = entry->d_type == DT_REG;
            if (knownFolder && !subfolders)
                continue;
            const QString name = QFile::decodeName(entry->d_name);
            const bool wanted = !knownFolder && matchesFilePattern(name, pattern_);
            if (!wanted && !(subfolders && !knownFile))
                continue;
            struct stat st {};
            if (!knownFolder && ::fstatat(dirFd, entry->d_name, &st, 0) != 0)
                continue; // gone meanwhile, or a dangling link
            if (knownFolder || S_ISDIR(st.st_mode)) {
                if (subfolders)
                    folders.append(name);
            } else if (wanted && S_ISREG(st.st_mode)) {
                files.append(FoundFile{name, listedSize(st, rights_),
                                       st.st_mtim});
            }
        }
        ::closedir(dir);

        for (const QString& name : std::as_const(folders)) {
            if (topLevel && hooks_.stopRequested && hooks_.stopRequested())
                break;
            letEventsRun();
            const QString path = joinPath(folder, name);
            if (hooks_.folderEntered)
                hooks_.folderEntered(path);
            scan(path, true, false);
        }

        const QString base = folderWithSlash(folder);
        out_.reserve(out_.size() + files.size());
        for (const FoundFile& f : std::as_const(files)) {
            clsFile record;
            record.sPath = base;
            record.sNameAndExtension = f.name;
            record.sFilename = base + f.name;
            record.scannedSize = f.size;
            record.scannedModified = utcFromTimespec(f.modified);
            out_.append(std::move(record));
        }
    }

private:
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
    QList<clsFile>& out_;
    ReadRights rights_;
    QSet<std::pair<quint64, quint64>> visited_;
    QElapsedTimer sinceEvents_;
};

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
    const QFileInfo info(sFilename);
    if (!info.isFile() || !info.isReadable())
        return 0;
    return info.size();
}

QDateTime clsFile::dLastModified() const
{
    const QFileInfo info(sFilename);
    if (!info.exists())
        return unreadableFileTime();
    return info.lastModified().toUTC();
}

QDateTime clsFile::dCreated() const
{
    const QFileInfo info(sFilename);
    if (!info.exists())
        return unreadableFileTime();
    const QDateTime born = info.birthTime();
    return (born.isValid() ? born : info.lastModified()).toUTC();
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
    TreeScanner(filePattern, hooks, files_).scan(folder, subfolders, true);
    return Count();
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
