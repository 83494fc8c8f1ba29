#pragma once

#include "cli/cli_command.h"

// "vardel-cli export -o FILE FOLDER": the CSV file the Export window writes.
CliCommand exportCommand();
