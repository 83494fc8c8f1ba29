/*
 * Each question about a path comes down to one longest-root lookup in a volume list. The two tests
 * ask the service for its list at each call, while the text functions use the list or volume they
 * are given.
 */
#include "browse/drives.h"

#include "browse/path_split.h"

#include <QDir>

namespace {
bool holds(const QString& root, const QString& path)
{
    // "/" already ends in the slash the test below expects after the root, so "/home" would fail
    // there.
    if (root == QLatin1String("/"))
        return true;
    // Equality goes first, which keeps at() inside the path. "/media/cd2" is not on "/media/cd".
    return path == root || (path.startsWith(root) && path.at(root.size()) == u'/');
}

QString normalRoot(const QString& root)
{
    // A trailing slash would keep "/media/cd/" from matching the cleaned path "/media/cd".
    QString r = QDir::cleanPath(root);
    return r.isEmpty() ? root : r;
}
} // namespace

std::optional<Volume> volumeOf(const QList<Volume>& volumes, const QString& path)
{
    if (!path.startsWith(u'/'))
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    std::optional<Volume> best;
    qsizetype bestLength = -1;
    for (const Volume& v : volumes) {
        const QString root = normalRoot(v.rootPath);
        if (!root.startsWith(u'/') || !holds(root, clean))
            continue;
        if (root.size() >= bestLength) {
            best = v;
            bestLength = root.size();
        }
    }
    return best;
}

bool Testa_CDPronto(VolumeService& service, const QString& path)
{
    const std::optional<Volume> v = volumeOf(service.volumes(), path);
    if (!v)
        return false;
    if (v->network)
        return true;
    return !v->optical || v->ready;
}

bool Testa_CDRom(VolumeService& service, const QString& path)
{
    const std::optional<Volume> v = volumeOf(service.volumes(), path);
    return v && v->optical;
}

QString driveText(const Volume& volume)
{
    if (volume.label.isEmpty() || volume.label == Split_Name(volume.rootPath))
        return volume.rootPath;
    return volume.rootPath + QLatin1String(" (") + volume.label + u')';
}

QString driveTextOf(const QList<Volume>& volumes, const QString& path)
{
    const std::optional<Volume> v = volumeOf(volumes, path);
    return v ? driveText(*v) : path;
}
