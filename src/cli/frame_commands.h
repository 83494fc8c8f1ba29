#pragma once

#include "cli/cli_command.h"

// `vardel-cli frames`: every frame of the tags; `vardel-cli set`: single values set or
// removed.
CliCommand framesCommand();
CliCommand setCommand();
