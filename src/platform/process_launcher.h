#pragma once

#include <QString>
#include <QStringList>

// Starts other programs (or this one again) detached, never through a shell.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // The full path of a program found on PATH, or empty.
    virtual QString findExecutable(const QString& name) = 0;
};
