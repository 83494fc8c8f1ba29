#include "platform/qt/qt_process_launcher.h"

#include <QProcess>
#include <QStandardPaths>

bool QtProcessLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

QString QtProcessLauncher::findExecutable(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}
