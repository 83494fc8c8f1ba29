/*
 * Builds a path only after the folder and name pass one check, which the order file's path goes
 * through as well.
 */
#include "order/order_paths.h"

#include "browse/path_split.h"

QString fileInFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty() || name == QLatin1String(".")
        || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        return {};
    return joinPath(folder, name);
}

QString orderFilePath(const QString& folder)
{
    return fileInFolder(folder, OrderFileName);
}
