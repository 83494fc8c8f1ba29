#pragma once

#include "platform/file_operations.h"

#include <utility>

// Rename, copy and move on the file system's own calls. This class has no trash (the
// command-line companion never replaces a file); the desktop's trash is added by
// DesktopFileOperations.
class QtFileOperations : public FileOperations {
public:
    // `journalFolder`: where a rename that has to take its name with an empty file first
    // notes it, so that a kill leaves no such file behind (see platform/name_journal.h).
    explicit QtFileOperations(QString journalFolder = {}) : journalFolder_(std::move(journalFolder)) {}

    Outcome rename(const QString& from, const QString& to) override;
    Outcome copy(const QString& from, const QString& to, bool replace, const CopyProgress& progress = {}) override;
    Outcome move(const QString& from, const QString& to) override;
    Outcome moveReplacing(const QString& from, const QString& to, OldFile old = OldFile::ToTrash) override;
    Outcome moveToTrash(const QString& path) override;
    // As the freedesktop.org trash lays out its folders (info/NAME.trashinfo beside
    // files/NAME), so that a file trashed through GIO or any other desktop program is
    // found: in the home trash or in its volume's own.
    Outcome restoreFromTrash(const QString& path) override;
    Outcome removeFile(const QString& path) override;
    bool canWriteFolder(const QString& folder) override;

private:
    QString journalFolder_;
    // A copy that leaves nothing behind when it fails; with `keepEverything` the target
    // gets the source's owner, times and extended attributes too, as a move needs.
    Outcome copyFile(const QString& from, const QString& to, bool replace, bool keepEverything,
                     const CopyProgress& progress = {});
};
