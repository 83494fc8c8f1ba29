#include "cli/cli_command.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

void printUsage(QTextStream& stream)
{
    stream << "usage: vardel-cli COMMAND [ARGUMENTS]\n"
              "       vardel-cli COMMAND --help\n"
              "\n"
              "Commands:\n";
    for (const CliCommand& c : cliCommands())
        stream << "  " << c.name.leftJustified(10) << c.summary << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printUsage(err);
        return CliUsageError;
    }
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("help")) {
        printUsage(out);
        return CliOk;
    }
    for (const CliCommand& c : cliCommands()) {
        if (c.name == args.first()) {
            const int status = c.run(args.mid(1), out, err);
            out.flush();
            err.flush();
            return status;
        }
    }
    err << "vardel-cli: unknown command " << args.first() << "\n";
    printUsage(err);
    return CliUsageError;
}
