#pragma once

#include "cli/cli_command.h"

// `vardel-cli name`: new file names from tags; `vardel-cli fill`: tags from file names.
CliCommand nameCommand();
CliCommand fillCommand();
// `vardel-cli number`: track numbers and numbered file names in a given order.
CliCommand numberCommand();
