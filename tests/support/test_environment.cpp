/*
 * Points user settings and the cache at temporary folders, and resets the program state at both
 * ends of the object's life.
 */
#include "support/test_environment.h"

#include "common/program_state.h"

#include <QFile>
#include <QSettings>

TestEnvironment::TestEnvironment()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    // An unset variable also reads as empty, so whether it existed is noted separately.
    hadCache_ = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    previousCache_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache_.path()));
    resetProgramState();
}

TestEnvironment::~TestEnvironment()
{
    resetProgramState();
    if (hadCache_)
        qputenv("XDG_CACHE_HOME", previousCache_);
    else
        qunsetenv("XDG_CACHE_HOME");
}
