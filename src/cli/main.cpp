/*
 * Picks the subcommand named by the first argument from cliCommands() and runs it with the rest.
 * The two text streams are made here and passed down, so all commands share them, and finishOutput
 * has the last word on the exit status.
 */
#include "common/version.h"
#include "cli/cli_command.h"
#include "cli/cli_output.h"
#include "platform/native_path.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

void printUsage(QTextStream& stream)
{
    stream << "usage: vardel-cli COMMAND [ARGUMENTS]\n"
              "       vardel-cli COMMAND --help\n"
              "       vardel-cli --version\n"
              "\n"
              "Commands:\n";
    // Names are padded to ten characters so that the summaries line up.
    for (const CliCommand& c : cliCommands())
        stream << "  " << c.name.leftJustified(10) << c.summary << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Taken as bytes: QCoreApplication::arguments() would lose those of a file name that
    // are not UTF-8.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(pathFromNative(QByteArray(argv[i])));
    if (args.isEmpty()) {
        printUsage(err);
        return CliUsageError;
    }
    if (args.first() == QLatin1String("--version")) {
        out << versionLine() << "\n";
        return finishOutput(QString(), out, err, CliOk);
    }
    // Tested before the command table, so a command named "help" could not be reached.
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("help")) {
        printUsage(out);
        return finishOutput(QString(), out, err, CliOk);
    }
    for (const CliCommand& c : cliCommands()) {
        if (c.name == args.first()) {
            // The command runs first, as an argument of finishOutput; mid(1) drops the command's
            // own name.
            const int status = finishOutput(c.name, out, err, c.run(args.mid(1), out, err));
            err.flush();
            return status;
        }
    }
    err << "vardel-cli: unknown command " << planField(args.first()) << "\n";
    printUsage(err);
    return CliUsageError;
}
