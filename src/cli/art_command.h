#pragma once

#include "cli/cli_command.h"

// `vardel-cli art`: the pictures of MP3 files, shown, added, saved and removed.
CliCommand artCommand();
