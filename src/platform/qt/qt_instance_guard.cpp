#include "platform/qt/qt_instance_guard.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

QtInstanceGuard::QtInstanceGuard(QString name) : name_(std::move(name))
{
    if (name_.isEmpty())
        name_ = QStringLiteral("vardel-%1").arg(::getuid());
}

QtInstanceGuard::~QtInstanceGuard() = default;

bool QtInstanceGuard::anotherCopyRunning()
{
    if (server_)
        return false;
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(500))
        return true;
    // Nobody answers: a name left by a copy that crashed is taken over.
    QLocalServer::removeServer(name_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(name_);
    return false;
}
