#pragma once

#include "platform/platform.h"

// The platform layer of the running program.
Platform makeQtPlatform();
