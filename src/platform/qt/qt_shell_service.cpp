/*
 * Opens a web address or a local path with the desktop's handler. A local path is first made
 * absolute and tested with stat() and access(), because openUrl() answers only yes or no and could
 * not tell a missing file from a missing folder.
 */
#include "platform/qt/qt_shell_service.h"

#include "platform/local_file_url.h"
#include "platform/native_path.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

ShellService::Result QtShellService::open(const QString& target)
{
    const QUrl asUrl(target);
    // A scheme of one letter, as in "c:/x", does not make a web address, nor does a text that
    // starts with "/".
    const bool isWebAddress = asUrl.isValid() && !asUrl.scheme().isEmpty() && asUrl.scheme().size() > 1
                              && asUrl.scheme() != QLatin1String("file") && !target.startsWith(u'/');
    QUrl url;
    if (isWebAddress) {
        url = asUrl;
    } else {
        QString path = asUrl.scheme() == QLatin1String("file") && !target.startsWith(u'/') ? asUrl.toLocalFile() : target;
        if (QDir::isRelativePath(path))
            path = QDir::currentPath() + u'/' + path;
        // The path's own bytes: a name that is not UTF-8 reaches the file manager as it is.
        const QByteArray native = nativePath(path);
        struct stat st {};
        if (::stat(native.constData(), &st) != 0) {
            if (errno == EACCES)
                return Result::AccessDenied;
            // For "/a/b/c.mp3" the folder tested is "/a/b"; for "/c.mp3" it is "/".
            const qsizetype slash = native.lastIndexOf('/');
            struct stat folder {};
            return ::stat((slash > 0 ? native.left(slash) : QByteArray("/")).constData(), &folder) == 0
                       ? Result::FileNotFound
                       : Result::PathNotFound;
        }
        if (::access(native.constData(), R_OK) != 0)
            return Result::AccessDenied;
        url = localFileUrl(path);
    }
    return QDesktopServices::openUrl(url) ? Result::Ok : Result::NoHandler;
}
