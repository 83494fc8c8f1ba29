#include "support/test_environment.h"

#include "app/program_state.h"

#include <QSettings>

TestEnvironment::TestEnvironment()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    resetProgramState();
}

TestEnvironment::~TestEnvironment() { resetProgramState(); }
