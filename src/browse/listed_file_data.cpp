/*
 * Examines a file with one stat() call and turns the result into what a list row shows. ReadRights
 * holds the user and group ids, so one object can serve a whole scan; listedSize() asks it whether
 * the length may be shown, and ListedFile copies the outcome into a row.
 */
#include "browse/listed_file_data.h"

#include "browse/path_split.h"
#include "platform/native_path.h"

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

// The identity the kernel checks file access against (the file-system ids, which follow
// the effective ids unless a program changed them): setfsuid(-1) changes nothing and
// answers the current value.
ReadRights::ReadRights() : uid_(uid_t(::setfsuid(uid_t(-1))))
{
    groups_.append(gid_t(::setfsgid(gid_t(-1))));
    // The first call only counts the groups. The list is taken only if the second call fills
    // exactly that many; otherwise the main group stands alone.
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        QList<gid_t> more(n);
        if (::getgroups(n, more.data()) == n)
            groups_ += more;
    }
}

ReadRights::ReadRights(uid_t uid, QList<gid_t> groups) : uid_(uid), groups_(std::move(groups)) {}

bool ReadRights::mayRead(const struct stat& st) const
{
    if (uid_ == 0)
        return true;
    // Only the first class that fits decides, as in the kernel: with mode 0604 a member of the
    // file's group is refused, although others may read.
    if (st.st_uid == uid_)
        return st.st_mode & S_IRUSR;
    if (groups_.contains(st.st_gid))
        return st.st_mode & S_IRGRP;
    return st.st_mode & S_IROTH;
}

qint64 listedSize(const struct stat& st, const ReadRights& rights)
{
    return rights.mayRead(st) ? qint64(st.st_size) : 0;
}

ListedFileData listedFileData(const QString& path, const ReadRights& rights)
{
    ListedFileData data;
    const QByteArray name = nativePath(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return data;
    data.exists = true;
    data.size = listedSize(st, rights);
    data.length = qint64(st.st_size);
    data.modified = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                                                   Qt::UTC);
    return data;
}

ListedFile::ListedFile(const QString& folder, const QString& fileName, const ReadRights& rights)
    : name(fileName)
{
    const ListedFileData data = listedFileData(joinPath(folder, fileName), rights);
    exists = data.exists;
    length = data.length;
    shownSize = data.size;
    modified = data.modified;
}
