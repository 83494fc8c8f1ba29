#pragma once

#include "edit/file_name_check.h"

#include <QString>
#include <functional>

class FileOperations;

// Whether a plain file (or a link to one) is at `path`.
bool File_Exists(const QString& path);

// The outcome of one rename, with what the user is to be told when it did not happen.
struct RenameStep {
    enum class Result { Renamed, Refused, Declined, Failed };
    Result result = Result::Failed;
    QString message; // in words, for a box; "" when renamed or declined
    QString reason;  // the bare reason, on one line
    QString trashed; // the file the rename replaced, now in the trash under this path's name
    bool done() const { return result == Result::Renamed; }
};

// Asked when the new name belongs to another existing file; true replaces that file
// (it goes to the trash first). Without a question such a rename is refused.
using ReplaceQuestion = std::function<bool(const QString& target)>;

// Asked after a yes to replace when the trash will not take the file replaced (a volume
// without one): true deletes that file for good. Without a question it stays, and the
// rename is reported as failed.
using DeleteForGoodQuestion = std::function<bool(const QString& target, const QString& reason)>;

// Renames `oldPath` to `newPath` in the same folder or back. Another file at the target
// is never replaced without a yes to the question; a change of letter case alone is a
// plain rename.
RenameStep Rename_File(const QString& oldPath, const QString& newPath, FileOperations& files,
                       const ReplaceQuestion& askReplace = {}, const DeleteForGoodQuestion& askForGood = {});

// As Rename_File, also into a folder on another file system (copied, checked, then the
// original removed): a typed target path of the single-file rename.
RenameStep renameOrMoveFile(const QString& oldPath, const QString& newPath, FileOperations& files,
                            const ReplaceQuestion& askReplace = {}, const DeleteForGoodQuestion& askForGood = {});

// A file name less a final ".mp3" (any letter case); the whole name when it has none.
QString baseNameOf(const QString& fileName);
// The final ".mp3" of a file name in its own letter case; "" when it has none.
QString mp3ExtensionOf(const QString& fileName);

// The path a run gives a file for a new base name: the same folder, the new base name
// and the old name's ".mp3" in its own case.
QString pathForBaseName(const QString& oldPath, const QString& newBaseName);

// Why `newBaseName` cannot be used for the file at `oldPath` (None when it can).
FileNameProblem baseNameProblem(const QString& oldPath, const QString& newBaseName);

// The batch's rename to a new base name: the name is checked first, then renamed as
// Rename_File does. `newPath` receives the target.
RenameStep renameToBaseName(const QString& oldPath, const QString& newBaseName, FileOperations& files,
                            const ReplaceQuestion& askReplace, QString* newPath = nullptr);
