#include "edit/file_rename.h"

#include "browse/path_split.h"
#include "edit/edit_messages.h"
#include "platform/file_operations.h"
#include "platform/native_path.h"
#include "platform/path_entry.h"

namespace {

RenameStep failed(const QString& from, const QString& to, const QString& reason)
{
    return {RenameStep::Result::Failed, renameFailedText(from, to, reason), reason, {}};
}

} // namespace

bool File_Exists(const QString& path)
{
    return entryKindAt(path) == EntryKind::File;
}

QString mp3ExtensionOf(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive) ? fileName.right(4) : QString();
}

QString baseNameOf(const QString& fileName)
{
    return fileName.left(fileName.size() - mp3ExtensionOf(fileName).size());
}

QString pathForBaseName(const QString& oldPath, const QString& newBaseName)
{
    return joinPath(Split_Folder(oldPath).value_or(QString()), newBaseName + mp3ExtensionOf(Split_Name(oldPath)));
}

FileNameProblem baseNameProblem(const QString& oldPath, const QString& newBaseName)
{
    if (newBaseName.trimmed().isEmpty())
        return FileNameProblem::Empty;
    const FileNameProblem base = fileNameProblem(newBaseName);
    if (base != FileNameProblem::None)
        return base;
    return fileNameProblem(Split_Name(pathForBaseName(oldPath, newBaseName)));
}

namespace {
RenameStep renameOrMove(const QString& oldPath, const QString& newPath, FileOperations& files,
                        const ReplaceQuestion& askReplace, const DeleteForGoodQuestion& askForGood, bool mayMove)
{
    if (!File_Exists(oldPath))
        return failed(oldPath, newPath, QStringLiteral("No such file or directory"));
    // Two names of one file that differ beyond letter case are hard links: a rename from
    // one to the other does nothing and would leave both.
    if (entryExists(newPath) && sameFile(oldPath, newPath)
        && Split_Name(oldPath).compare(Split_Name(newPath), Qt::CaseInsensitive) != 0)
        return failed(oldPath, newPath, hardLinkText());
    if (entryExists(newPath) && !sameFile(oldPath, newPath)) {
        // Only a file is ever replaced: a folder or anything else keeps its name.
        const QString notReplaceable = notReplaceableText(entryKindAt(newPath));
        if (!notReplaceable.isEmpty())
            return {RenameStep::Result::Refused, renameFailedText(oldPath, newPath, notReplaceable), notReplaceable, {}};
        if (!askReplace)
            return failed(oldPath, newPath, QStringLiteral("File exists"));
        if (!askReplace(newPath))
            return {RenameStep::Result::Declined, {}, {}, {}};
        // The file arrives beside the old one first: a move that cannot be done leaves the
        // old file where it was, and only then does the old file go to the trash.
        FileOperations::Outcome replaced = files.moveReplacing(oldPath, newPath);
        if (!replaced.ok && replaced.trashRefused && askForGood) {
            if (!askForGood(newPath, replaced.error))
                return {RenameStep::Result::Declined, {}, {}, {}};
            replaced = files.moveReplacing(oldPath, newPath, FileOperations::OldFile::DeleteForGood);
        }
        if (!replaced.ok)
            return failed(oldPath, newPath, replaced.error);
        return {RenameStep::Result::Renamed, {}, {}, newPath};
    }
    const FileOperations::Outcome renamed = mayMove ? files.move(oldPath, newPath) : files.rename(oldPath, newPath);
    if (!renamed.ok)
        return failed(oldPath, newPath, renamed.error);
    return {RenameStep::Result::Renamed, {}, {}, {}};
}
} // namespace

RenameStep Rename_File(const QString& oldPath, const QString& newPath, FileOperations& files,
                       const ReplaceQuestion& askReplace, const DeleteForGoodQuestion& askForGood)
{
    return renameOrMove(oldPath, newPath, files, askReplace, askForGood, false);
}

RenameStep renameOrMoveFile(const QString& oldPath, const QString& newPath, FileOperations& files,
                            const ReplaceQuestion& askReplace, const DeleteForGoodQuestion& askForGood)
{
    return renameOrMove(oldPath, newPath, files, askReplace, askForGood, true);
}

RenameStep renameToBaseName(const QString& oldPathGiven, const QString& newBaseName, FileOperations& files,
                            const ReplaceQuestion& askReplace, QString* newPath)
{
    // A copy: the caller may receive the new path into the very string it passed.
    const QString oldPath = oldPathGiven;
    const FileNameProblem problem = baseNameProblem(oldPath, newBaseName);
    if (problem != FileNameProblem::None)
        return {RenameStep::Result::Refused, nameRefusedText(newBaseName, problem), fileNameProblemText(problem), {}};
    const QString target = pathForBaseName(oldPath, newBaseName);
    if (newPath)
        *newPath = target;
    return Rename_File(oldPath, target, files, askReplace);
}
