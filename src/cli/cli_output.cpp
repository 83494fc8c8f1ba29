#include "cli/cli_output.h"

#include "cli/cli_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int finishOutput(const QString& command, QTextStream& out, QTextStream& err, int status)
{
    errno = 0;
    out.flush();
    const bool streamFailed = out.status() != QTextStream::Ok;
    const int streamError = errno;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!streamFailed && flushed)
        return status;
    const int reason = errno ? errno : streamError;
    err << "vardel-cli" << (command.isEmpty() ? QString() : u' ' + command) << ": standard output: "
        << (reason ? QString::fromLocal8Bit(std::strerror(reason)) : QStringLiteral("write error")) << "\n";
    err.flush();
    return CliSomeFailed;
}
