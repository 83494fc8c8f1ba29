#include "cli/write_recovery.h"

#include "cli/cli_output.h"
#include "tags/write_journal.h"

void putBackInterruptedWrites(const QString& command, QTextStream& err)
{
    for (const QString& line : recoverInterruptedWrites())
        err << "vardel-cli " << command << ": " << planField(line) << "\n";
}
