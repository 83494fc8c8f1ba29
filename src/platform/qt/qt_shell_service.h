/*
 * A ShellService that tests local paths before the desktop opens them.
 */
#pragma once

#include "platform/shell_service.h"

class QtShellService : public ShellService {
public:
    Result open(const QString& target) override;
};
