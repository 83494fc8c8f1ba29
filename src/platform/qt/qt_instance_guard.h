#pragma once

#include "platform/instance_guard.h"

#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QTimer;

// One local socket per user and session (platform/qt/instance_socket.h): the first copy
// listens on it. A later copy of the same user writes
// "show" (bring the window to the front) or "open" and a path's bytes, then disconnects.
class QtInstanceGuard : public InstanceGuard {
public:
    explicit QtInstanceGuard(QString name = {});
    ~QtInstanceGuard() override;
    bool anotherCopyRunning() override;
    void activateRunningCopy() override;
    bool handOver(const QString& path) override;
    void takeOverWhenFree() override;
    void onActivationRequest(std::function<void()> handler) override;
    void onOpenRequest(std::function<void(const QString& path)> handler) override;

private:
    bool send(const QByteArray& message);
    void listen();
    void handle(const QByteArray& message);

    QString name_;
    std::function<void()> activate_;
    std::function<void(const QString&)> open_;
    // Paths handed over before this copy said what to do with them (it was still
    // starting): opened once it does.
    QStringList heldPaths_;
    std::unique_ptr<QLocalServer> server_;
    std::unique_ptr<QTimer> retry_;
};
