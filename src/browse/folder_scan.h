#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>

// One file found by a folder scan.
class clsFile {
public:
    clsFile() = default;
    // `folder` is the folder as given to the scan (with or without a trailing "/").
    clsFile(const QString& folder, const QString& name, qint64 size = 0,
            const QDateTime& modified = {});

    QString sFilename;         // full path: folder, "/", name
    QString sNameAndExtension; // the name exactly as on disk
    QString sPath;             // the folder with its trailing "/" ("/" for the root)

    // What the file system said while the folder was scanned, so that a list of thousands
    // of rows is filled without asking it a second time. scannedSize is 0 for a file that
    // could not be read; scannedModified is the last-write time in UTC.
    qint64 scannedSize = 0;
    QDateTime scannedModified;
    // The length as the file system gave it, also for a file the user may not read (the
    // size order goes by it).
    qint64 scannedLength = 0;

    // Asked of the file system at each call, so they follow renames, writes and deletions
    // made after the scan.
    qint64 lSize() const;             // 0 when the file is gone or cannot be read
    QDateTime dLastModified() const;  // UTC; unreadableFileTime() when the file is gone
    // UTC; the last-write time where the file system keeps no creation time.
    QDateTime dCreated() const;
};

// 1 January 1601, 00:00:00 UTC: the time of a file that cannot be reached.
QDateTime unreadableFileTime();

// Wildcard match of a file name: "*" any run of characters, "?" one character, letter case
// ignored, everything else literal ("[" included). "*.*" matches every name, also one
// without a dot.
bool matchesFilePattern(QStringView name, QStringView pattern);

struct ScanHooks {
    // Asked before the scan and before each subfolder, at every depth; a scan that was
    // asked to stop ends without its remaining folders.
    std::function<bool()> stopRequested;
    // Each subfolder, as its scan starts (for a status line).
    std::function<void(const QString& folder)> folderEntered;
    // Lets pending events run during a scan (called at most every few milliseconds, also
    // while a large folder's entries are read).
    std::function<void()> letEventsRun;
    // Each folder or entry the scan cannot read, with the system's reason: the scanned
    // folder itself, a subfolder without read rights, a link that cannot be followed, a
    // path longer than the system accepts (PATH_MAX; nothing below it is scanned), a
    // match that is not a regular file (a pipe named "x.mp3").
    std::function<void(const QString& path, const QString& reason)> unreadable;
};

// The files of a folder, or of a folder tree, whose names match a pattern, numbered from 1.
//
// Order: in a tree scan the files of each subfolder tree come before the folder's own files,
// depth first; within a folder, subfolders and files each in folder order
// (browse/folder_order.h: names by the list's collation, numbers by value).
// Left out: hidden entries (names starting with "."), as a file manager hides them and
// because "._name.mp3" files left by other systems are not music; anything that is not a
// regular file (a pipe named "x.mp3" would block whoever opens it), including dangling
// links; folders that cannot be read (told to hooks.unreadable). Links to files and
// folders are followed, but no folder is scanned twice, so a link back up the tree cannot
// loop, and none on a file system the kernel makes up (/proc, /sys, /dev, cgroups), where
// a link to "/" would otherwise lead. Each folder is opened relative to its parent, so a deep tree is walked without
// resolving its whole path again at every level.
// Names are kept as the file system gave them (platform/native_path.h): a name that is not
// valid UTF-8 is listed and reaches the same file again.
// A file a scan found: its folder with the trailing "/" (the same string for every file
// of one folder, handed on one folder after the other), its name exactly as on disk and
// its length as the file system gave it.
using FoundFileSink = std::function<void(const QString& folderBase, const QString& name, qint64 length)>;

// The files colFiles::LoadFiles would list, handed to `found` one by one in its order and
// kept nowhere, for a caller that keeps less of each file than a clsFile.
void scanFiles(const QString& folder, const QString& filePattern, bool subfolders, const ScanHooks& hooks,
               const FoundFileSink& found);

class colFiles {
public:
    void Clear();
    // Starts a new collection; returns Count(). Without subfolders only letEventsRun and
    // unreadable are used.
    int LoadFiles(const QString& folder, const QString& filePattern, bool subfolders,
                  const ScanHooks& hooks = {});
    // The same with a plain stop flag (StopRequested, ScanHalt); null for none.
    int LoadFiles(const QString& folder, const QString& filePattern, bool subfolders,
                  const bool* stopFlag);
    int Count() const { return static_cast<int>(files_.size()); }
    // 1 <= i <= Count(); out of range gives an empty record.
    const clsFile& Item(int i) const;
    const QList<clsFile>& items() const { return files_; }

private:
    QList<clsFile> files_;
};
