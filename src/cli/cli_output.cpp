/*
 * Escapes the values the commands print and checks at the end that standard output took them.
 * finishOutput belongs after a command's last line, because its result replaces the command's own
 * exit status.
 */
#include "cli/cli_output.h"

#include "cli/cli_command.h"
#include "export/printed_text.h"
#include "platform/native_path.h"

#include <QFileDevice>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

QString planField(const QString& value) { return escapeControlCharacters(value, PrintedAs::TabSeparatedField); }

QString printedPath(const QString& path) { return planField(shownPath(path)); }

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

int finishOutput(const QString& command, QTextStream& out, QTextStream& err, int status)
{
    out.flush();
    const bool written = out.status() == QTextStream::Ok;
    // Two buffers lie between a command and the file: the stream's, emptied above, and that of
    // stdout, emptied here. An error in either turns even a `status` of 0 into 1.
    if (written && std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    // The stream's file keeps the system's reason.
    const auto* file = qobject_cast<QFileDevice*>(out.device());
    const QString reason = file && file->error() != QFileDevice::NoError ? file->errorString()
        : errno != 0                                                     ? QString::fromLocal8Bit(std::strerror(errno))
                                                                         : QStringLiteral("write error");
    err << "vardel-cli" << (command.isEmpty() ? QString() : u' ' + command) << ": standard output: " << reason << "\n";
    err.flush();
    return CliSomeFailed;
}
