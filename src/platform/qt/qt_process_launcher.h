/*
 * Starts programs detached from this one and finds executables by their name.
 */
#pragma once

#include "platform/process_launcher.h"

class QtProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
    QString findExecutable(const QString& name) override;
};
