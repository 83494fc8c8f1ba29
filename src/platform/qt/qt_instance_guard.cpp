#include "platform/qt/qt_instance_guard.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace {
// What a later copy writes to the running one; the mere probe of anotherCopyRunning()
// writes nothing and changes nothing.
constexpr char ShowRequest[] = "show\n";
} // namespace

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
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
                if (peer->readAll().contains(ShowRequest) && activate_)
                    activate_();
            });
        }
    });
    return false;
}

void QtInstanceGuard::activateRunningCopy()
{
    QLocalSocket peer;
    peer.connectToServer(name_);
    if (!peer.waitForConnected(500))
        return;
    peer.write(ShowRequest);
    peer.waitForBytesWritten(500);
    peer.disconnectFromServer();
}

void QtInstanceGuard::onActivationRequest(std::function<void()> handler)
{
    activate_ = std::move(handler);
}
