#pragma once

#include "cli/cli_command.h"

// vardel-cli undo: the history of runs, and Undo of the newest one.
CliCommand undoCommand();
