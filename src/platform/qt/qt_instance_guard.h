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

private:
    QString name_;
    std::unique_ptr<QLocalServer> server_;
};
