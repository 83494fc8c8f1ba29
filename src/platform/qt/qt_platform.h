#pragma once

#include "platform/platform.h"

#include <QString>

// The platform layer of the running program.
Platform makeQtPlatform(const QString& journalFolder = {});
