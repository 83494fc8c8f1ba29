#pragma once

#include "cli/cli_command.h"

// "vardel-cli tags PATH...": the tag values of MP3 files as CSV.
CliCommand tagsCommand();
