#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <sys/types.h>

struct stat;

// Whether the user may read a file, from its mode bits: the file list shows no size for a
// file it cannot open. Asking the kernel once more per file would double the cost of a
// scan; access control lists are not looked at.
class ReadRights {
public:
    // The rights of the running user.
    ReadRights();
    // The rights of the user `uid` in the groups `groups` (the first is the main group).
    ReadRights(uid_t uid, QList<gid_t> groups);

    bool mayRead(const struct stat& st) const;

private:
    uid_t uid_;
    QList<gid_t> groups_;
};

// What a row of the file list shows of its file, by the same rule whether the row was
// just loaded or put in a new order.
struct ListedFileData {
    bool exists = false;
    // The length, or 0 for a file the user may not read (its size column stays empty).
    qint64 size = 0;
    qint64 length = 0;  // the length, also for a file the user may not read
    QDateTime modified; // UTC
};
ListedFileData listedFileData(const QString& path, const ReadRights& rights);

// One row of the file list: the file's name, what the folder scan saw of it, and the
// row's check mark. The scan's one examination of the file serves the size and date
// columns and the size and date orders alike.
struct ListedFile {
    ListedFile() = default;
    // The file `name` of `folder` as it is now (one examination).
    ListedFile(const QString& folder, const QString& name, const ReadRights& rights);

    QString name;           // exactly as the file system gave it
    bool exists = false;    // false: no file of that name was seen (columns stay empty)
    qint64 length = 0;      // the length, as the file system gives it
    qint64 shownSize = 0;   // the length the row shows: 0 for a file the user may not read
    QDateTime modified;     // last write, UTC
    bool checked = false;
};
// The length a row shows for a file with status `st`.
qint64 listedSize(const struct stat& st, const ReadRights& rights);
