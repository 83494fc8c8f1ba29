/*
 * Gathers the lines returned by two recoveries, of tag writes and of renames, and prints each
 * escaped on err.
 */
#include "cli/write_recovery.h"

#include "cli/cli_output.h"
#include "platform/name_journal.h"
#include "tags/write_journal.h"

void putBackInterruptedWrites(const QString& command, QTextStream& err)
{
    for (const QString& line : recoverInterruptedWrites() + finishInterruptedRenames(writeJournalFolder()))
        err << "vardel-cli " << command << ": " << planField(line) << "\n";
}
