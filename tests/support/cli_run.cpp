/*
 * Runs the built command-line program to its end and gathers the exit status and both output
 * streams into one CliRun.
 */
#include "support/cli_run.h"

#include <QProcess>

CliRun runCli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VARDEL_BIN_DIR) + "/vardel-cli", arguments);
    CliRun run;
    // A failed start or a timeout returns the untouched run, without any output written so far.
    if (!process.waitForFinished(60000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.outBytes);
    run.lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
