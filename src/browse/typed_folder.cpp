/*
 * Turns typed text into a clean folder path, trying the folders with raw bytes first because their
 * shown text cannot be turned back into the name.
 */
#include "browse/typed_folder.h"

#include "platform/native_path.h"

#include <QDir>

QString resolveTypedFolder(const QString& typed, const QString& base, const QStringList& rawFolders)
{
    for (const QString& folder : rawFolders)
        if (hasRawBytes(folder) && (typed == shownPath(folder) || typed.trimmed() == shownPath(folder)))
            return folder;
    QString p = typed.trimmed();
    if (p == u'~' || p.startsWith(QLatin1String("~/")))
        p = QDir::homePath() + p.mid(1);
    // Must come before the base is added, or empty text would become the base folder.
    if (p.isEmpty())
        return p;
    if (QDir::isRelativePath(p))
        p = base + u'/' + p;
    return QDir::cleanPath(p);
}
