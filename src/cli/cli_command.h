#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

// One command of vardel-cli: its name, a one-line summary for the command list, its
// own help text, and what it does. Returns the exit status.
struct CliCommand {
    QString name;
    QString summary;
    QString help;
    std::function<int(const QStringList& arguments, QTextStream& out, QTextStream& err)> run;
};

// Every command the program knows, in the order the usage text lists them.
QList<CliCommand> cliCommands();

// Exit statuses shared by the commands.
inline constexpr int CliOk = 0;
inline constexpr int CliSomeFailed = 1;
inline constexpr int CliUsageError = 2;
