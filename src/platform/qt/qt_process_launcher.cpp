#include "platform/qt/qt_process_launcher.h"

#include "platform/native_path.h"

#include <QStandardPaths>

#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>


bool QtProcessLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    // The arguments reach the program as their own bytes: QProcess would send a file name
    // that is not UTF-8 as another, non-existent one.
    std::vector<QByteArray> bytes;
    bytes.push_back(nativePath(program));
    for (const QString& argument : arguments)
        bytes.push_back(nativePath(argument));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    // Detached as a desktop launcher does it: a child of its own session that this program
    // never waits for. The pipe tells whether the program could be started at all.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execvp(argv[0], argv.data());
            const int error = errno;
            [[maybe_unused]] const ssize_t told = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

QString QtProcessLauncher::findExecutable(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}
