/*
 * Builds the table of commands anew on each call by asking each command's own function for its
 * CliCommand; nothing is kept between calls.
 */
#include "cli/cli_command.h"

#include "cli/art_command.h"
#include "cli/export_command.h"
#include "cli/frame_commands.h"
#include "cli/edit_commands.h"
#include "cli/tags_command.h"
#include "cli/undo_command.h"

QList<CliCommand> cliCommands()
{
    // A new command is one more entry here.
    return {tagsCommand(), nameCommand(), fillCommand(), numberCommand(), artCommand(), exportCommand(),
            framesCommand(), setCommand(), undoCommand()};
}
