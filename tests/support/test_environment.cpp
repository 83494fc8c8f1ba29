#include "support/test_environment.h"

#include "app/program_state.h"

#include <QSettings>

TestEnvironment::TestEnvironment()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
    resetProgramState();
}

TestEnvironment::~TestEnvironment() { resetProgramState(); }
