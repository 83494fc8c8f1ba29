#pragma once

#include "platform/instance_guard.h"

#include <QString>
#include <memory>

class QLocalServer;

// One local-socket name per user: the first copy listens on it.
class QtInstanceGuard : public InstanceGuard {
public:
    explicit QtInstanceGuard(QString name = {});
    ~QtInstanceGuard() override;
    bool anotherCopyRunning() override;
    void activateRunningCopy() override;
    void onActivationRequest(std::function<void()> handler) override;

private:
    QString name_;
    std::function<void()> activate_;
    std::unique_ptr<QLocalServer> server_;
};
