#pragma once

#include <QString>
#include <functional>

// Rename, copy and delete with the desktop's promises: nothing is replaced silently,
// deleted files go to the trash, failures carry the operating system's reason.
class FileOperations {
public:
    struct Outcome {
        bool ok = false;
        QString error; // the system's reason when !ok
        // The file that was to be replaced is still there because the trash would not take
        // it (a volume without one): the caller may offer to delete it for good.
        bool trashRefused = false;
    };
    // What becomes of the file a move replaces.
    enum class OldFile { ToTrash, DeleteForGood };

    virtual ~FileOperations() = default;
    // Fails when `to` exists; the caller asks before replacing.
    virtual Outcome rename(const QString& from, const QString& to) = 0;
    // Told how far a copy got (bytes copied, bytes in all), from the thread that copies;
    // false halts the copy, which then leaves nothing behind.
    using CopyProgress = std::function<bool(qint64 copied, qint64 total)>;
    // The copy keeps the source's modification time and permissions, as a file manager's
    // copy does. May run on a thread of its own.
    virtual Outcome copy(const QString& from, const QString& to, bool replace, const CopyProgress& progress = {}) = 0;
    // Into another folder, also on another file system (copied, the copy's size checked,
    // and only then the source removed). Fails when `to` exists.
    virtual Outcome move(const QString& from, const QString& to) = 0;
    // Moves `from` onto the existing file `to`, which goes to the trash. `from` first
    // arrives beside `to` under a hidden name, so a move that cannot be done (a source
    // folder the user may not change) leaves `to` where it was; a trash that refuses `to`
    // sends `from` back (trashRefused). With DeleteForGood, which only a yes of the user's
    // may ask for, `to` is not kept anywhere.
    virtual Outcome moveReplacing(const QString& from, const QString& to, OldFile old = OldFile::ToTrash) = 0;
    virtual Outcome moveToTrash(const QString& path) = 0;
    // Puts the file last sent to the trash from `path` back there (its entry in the
    // trash removed); fails when the trash holds none or `path` is taken.
    virtual Outcome restoreFromTrash(const QString& path) = 0;
    // Deletes for good: for a volume without a trash, after the user agreed.
    virtual Outcome removeFile(const QString& path) = 0;
    // Creates and deletes a temporary file in the folder.
    virtual bool canWriteFolder(const QString& folder) = 0;
};
