#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One run of the built vardel-cli, as a script would see it.
struct CliRun {
    int status = -1;  // the exit status; -1 when it crashed or did not end within a minute
    QByteArray outBytes;
    QString out;        // standard output as UTF-8 text
    QStringList lines;  // its non-empty lines
    QString err;
};

CliRun runCli(const QStringList& arguments);
