#include "platform/qt/qt_instance_guard.h"

#include "platform/native_path.h"
#include "platform/qt/instance_socket.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <memory>
#include <utility>
#include <unistd.h>

namespace {
// What a later copy writes to the running one; the mere probe of anotherCopyRunning()
// writes nothing and changes nothing.
constexpr char ShowRequest[] = "show\n";
constexpr char OpenRequest[] = "open\n";
// A path is a few KiB at most; a peer that sends more is not one of ours.
constexpr qsizetype LongestMessage = 64 * 1024;

// Only a copy of this user's own is trusted, whatever the socket's folder allows.
bool ownUserAt(const QLocalSocket& socket) { return peerUser(socket.socketDescriptor()) == ::getuid(); }
} // namespace

QtInstanceGuard::QtInstanceGuard(QString name) : name_(std::move(name))
{
    // One copy per user and session (two sessions of one user, or tests beside a running
    // copy, do not meet), in a folder nobody else can write. Without such a folder the
    // copy runs unmarked, beside any other.
    if (name_.isEmpty())
        name_ = instanceSocketPath(currentInstanceEnvironment());
}

QtInstanceGuard::~QtInstanceGuard() = default;

bool QtInstanceGuard::anotherCopyRunning()
{
    if (server_ || name_.isEmpty())
        return false;
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(500)) {
        if (ownUserAt(probe))
            return true;
        // Another user's program holds the name: this copy runs on its own, unmarked,
        // and leaves that socket alone.
        return false;
    }
    listen();
    return false;
}

void QtInstanceGuard::listen()
{
    // Nobody answers: a name left by a copy that crashed is taken over.
    QLocalServer::removeServer(name_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(name_);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            if (!ownUserAt(*peer)) {
                peer->abort();
                peer->deleteLater();
                continue;
            }
            // The message is whole when the later copy hangs up.
            auto received = std::make_shared<QByteArray>();
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer, received] {
                received->append(peer->readAll());
                if (received->size() > LongestMessage)
                    peer->abort();
            });
            QObject::connect(peer, &QLocalSocket::disconnected, peer, [this, peer, received] {
                received->append(peer->readAll());
                peer->deleteLater();
                if (received->size() <= LongestMessage)
                    handle(*received);
            });
        }
    });
}

void QtInstanceGuard::handle(const QByteArray& message)
{
    if (message == ShowRequest) {
        if (activate_)
            activate_();
    } else if (message.startsWith(OpenRequest) && message.size() > qsizetype(sizeof OpenRequest) - 1) {
        const QString path = pathFromNative(message.mid(qsizetype(sizeof OpenRequest) - 1));
        if (open_)
            open_(path);
        else
            heldPaths_.append(path);
    }
}

bool QtInstanceGuard::send(const QByteArray& message)
{
    if (name_.isEmpty())
        return false;
    QLocalSocket peer;
    peer.connectToServer(name_);
    if (!peer.waitForConnected(500))
        return false;
    // A path is handed to nobody but a copy of this user's own.
    if (!ownUserAt(peer)) {
        peer.abort();
        return false;
    }
    peer.write(message);
    const bool written = peer.waitForBytesWritten(2000);
    peer.disconnectFromServer();
    if (peer.state() != QLocalSocket::UnconnectedState)
        peer.waitForDisconnected(2000);
    return written;
}

void QtInstanceGuard::activateRunningCopy() { send(ShowRequest); }

bool QtInstanceGuard::handOver(const QString& path) { return send(OpenRequest + nativePath(path)); }

void QtInstanceGuard::takeOverWhenFree()
{
    if (server_ || retry_ || name_.isEmpty())
        return;
    retry_ = std::make_unique<QTimer>();
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(retry_.get(), &QTimer::timeout, retry_.get(), [this, waited] {
        QLocalSocket probe;
        probe.connectToServer(name_);
        const bool held = probe.waitForConnected(200);
        // The copy that ended leaves the name within moments; one that stays is another
        // program's own business.
        if (!held)
            listen();
        if (!held || waited->elapsed() > 60000)
            retry_.release()->deleteLater();
    });
    retry_->start(500);
}

void QtInstanceGuard::onActivationRequest(std::function<void()> handler) { activate_ = std::move(handler); }

void QtInstanceGuard::onOpenRequest(std::function<void(const QString&)> handler)
{
    open_ = std::move(handler);
    if (!open_ || heldPaths_.isEmpty())
        return;
    // Opened from the event loop: the caller is still setting its window up.
    QTimer::singleShot(0, server_.get(), [this] {
        const QStringList paths = std::exchange(heldPaths_, {});
        for (const QString& path : paths)
            if (open_)
                open_(path);
    });
}
