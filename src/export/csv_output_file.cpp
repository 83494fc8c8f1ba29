#include "export/csv_output_file.h"

#include "common/message_catalogue.h"
#include "export/printed_text.h"
#include "platform/native_path.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString reasonOf(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
} // namespace

CsvOutputFile::~CsvOutputFile() { close(); }

bool CsvOutputFile::open(const QString& path, bool append)
{
    close();
    error_.clear();
    // Without blocking: a named pipe nobody reads would hold the open for ever. It is
    // refused below with every other output that is not a regular file.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : O_TRUNC);
    fd_ = ::open(nativePath(path).constData(), flags, 0666);
    if (fd_ < 0) {
        error_ = errno == ENXIO ? Get_Message(20203, QStringLiteral("Not a regular file")) : reasonOf(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode)) {
        // A folder, a pipe or a device is no file to write a table into.
        error_ = S_ISDIR(st.st_mode) ? reasonOf(EISDIR) : Get_Message(20203, QStringLiteral("Not a regular file"));
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    ownsFd_ = true;
    return true;
}

void CsvOutputFile::openStandardOutput(bool terminal)
{
    close();
    error_.clear();
    fd_ = STDOUT_FILENO;
    ownsFd_ = false;
    terminal_ = terminal;
}

bool CsvOutputFile::writeLine(const QString& line, bool counted)
{
    if (fd_ < 0) {
        error_ = reasonOf(EBADF);
        return false;
    }
    if (failed_)
        return false;
    held_ += (terminal_ ? escapeControlCharacters(line, PrintedAs::Terminal) : line).toUtf8();
    held_ += "\r\n";
    lineEnds_.append({held_.size(), counted});
    constexpr qsizetype Block = 64 * 1024;
    return (ownsFd_ && held_.size() < Block) || flush();
}

bool CsvOutputFile::flush()
{
    if (fd_ < 0 || failed_)
        return !failed_;
    // Where this block starts in the file: every line is written at its end.
    const off_t base = ownsFd_ ? ::lseek(fd_, 0, SEEK_END) : off_t(-1);
    qsizetype done = 0;
    while (done < held_.size()) {
        const ssize_t n = ::write(fd_, held_.constData() + done, size_t(held_.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = reasonOf(n < 0 ? errno : EIO);
            failed_ = true;
            break;
        }
        done += n;
    }
    qsizetype whole = 0;
    for (const auto& [end, counted] : lineEnds_) {
        if (end > done)
            break;
        whole = end;
        if (counted)
            ++countedOut_;
    }
    // A line the system took only in part (a full disk) is cut off again, so that the
    // file ends with the last line that went out whole.
    if (failed_ && done > whole && base >= 0) {
        [[maybe_unused]] const int cut = ::ftruncate(fd_, base + off_t(whole));
    }
    held_.clear();
    lineEnds_.clear();
    return !failed_;
}

bool CsvOutputFile::close()
{
    if (fd_ < 0)
        return true;
    // A failure already met was told by whoever wrote the line.
    bool ok = failed_ || flush();
    if (ownsFd_ && ::close(fd_) != 0) {
        error_ = reasonOf(errno);
        ok = false;
    }
    fd_ = -1;
    ownsFd_ = false;
    terminal_ = false;
    failed_ = false;
    countedOut_ = 0;
    return ok;
}

std::optional<CsvOutputFile::Identity> CsvOutputFile::identity() const
{
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Identity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size)};
}

bool exportFileExists(const QString& path)
{
    // Whether anything stands at that name, readable or not: a file the user may not read
    // is still one that a run would replace without asking.
    struct stat st {};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &st) == 0;
}
