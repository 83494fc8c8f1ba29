#include "platform/qt/qt_file_operations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {
FileOperations::Outcome fail(const QString& reason) { return {false, reason}; }
FileOperations::Outcome done() { return {true, {}}; }
} // namespace

FileOperations::Outcome QtFileOperations::rename(const QString& from, const QString& to)
{
    if (!QFileInfo::exists(from))
        return fail(QStringLiteral("No such file or directory"));
    // A change of letter case alone is a rename, not a replacement.
    const bool sameFile = QFileInfo(from).canonicalFilePath() == QFileInfo(to).canonicalFilePath();
    if (QFileInfo::exists(to) && !sameFile)
        return fail(QStringLiteral("File exists"));
    QFile f(from);
    if (!f.rename(to))
        return fail(f.errorString());
    return done();
}

FileOperations::Outcome QtFileOperations::copy(const QString& from, const QString& to, bool replace)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return fail(source.errorString());
    if (QFileInfo::exists(to) && !replace)
        return fail(QStringLiteral("File exists"));
    // Written beside the target and moved into place, so a failed copy leaves no
    // half-written file and never damages the file it would replace.
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return fail(target.errorString());
    QByteArray block;
    while (!(block = source.read(1 << 20)).isEmpty()) {
        if (target.write(block) != block.size()) {
            target.cancelWriting();
            return fail(target.errorString());
        }
    }
    if (source.error() != QFileDevice::NoError) {
        target.cancelWriting();
        return fail(source.errorString());
    }
    if (!target.commit())
        return fail(target.errorString());
    return done();
}

FileOperations::Outcome QtFileOperations::moveToTrash(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return fail(QStringLiteral("No such file or directory"));
    if (!f.moveToTrash())
        return fail(f.errorString().isEmpty() ? QStringLiteral("The trash cannot take this file")
                                              : f.errorString());
    return done();
}

bool QtFileOperations::canWriteFolder(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vardel_write_test_XXXXXX")));
    return probe.open(); // removed again when `probe` goes
}
