/*
 * Mounts a folder a second time through bindfs on construction and unmounts it on destruction at
 * the latest. A failed mount does not throw; it leaves its reason in error_.
 */
#include "support/fuse_view.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

FuseView::FuseView(const QString& folder, const QString& mountPoint) : mountPoint_(mountPoint)
{
    QDir().mkpath(mountPoint);
    const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
    if (bindfs.isEmpty()) {
        error_ = QStringLiteral("bindfs is missing (scripts/install-deps.sh installs it)");
        return;
    }
    QProcess p;
    p.start(bindfs, {folder, mountPoint});
    // bindfs goes into the background once mounted, so its early exit with code 0 means success.
    mounted_ = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!mounted_)
        error_ = QString::fromLocal8Bit(p.readAllStandardError());
}

FuseView::~FuseView() { unmount(); }

void FuseView::unmount()
{
    // Makes the destructor's call harmless after an explicit unmount.
    if (mounted_)
        QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), mountPoint_});
    mounted_ = false;
}
