#include "platform/qt/qt_shell_service.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

ShellService::Result QtShellService::open(const QString& target)
{
    const QUrl asUrl(target);
    const bool isWebAddress = asUrl.isValid() && !asUrl.scheme().isEmpty() && asUrl.scheme().size() > 1
                              && asUrl.scheme() != QLatin1String("file");
    QUrl url;
    if (isWebAddress) {
        url = asUrl;
    } else {
        const QString path = asUrl.scheme() == QLatin1String("file") ? asUrl.toLocalFile() : target;
        const QFileInfo info(path);
        if (!info.exists())
            return info.dir().exists() ? Result::FileNotFound : Result::PathNotFound;
        if (!info.isReadable())
            return Result::AccessDenied;
        url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    return QDesktopServices::openUrl(url) ? Result::Ok : Result::NoHandler;
}
