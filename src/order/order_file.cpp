#include "order/order_file.h"

#include "order/list_collator.h"
#include "platform/native_path.h"
#include "platform/path_entry.h"

#include <QHash>

#include <cerrno>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// Written beside the target and moved into place, so a failed write leaves the previous
// file as it was. The folder's name may hold bytes Qt's file classes cannot pass on, so
// the file system is asked directly.
bool replaceFile(const QByteArray& target, const QByteArray& bytes)
{
    QByteArray temp = temporaryPatternBeside(target);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // As an ordinary new file would be: readable by all, writable by its owner (umask).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.constData(), target.constData()) == 0)
        return true;
    ::unlink(temp.constData());
    return false;
}

std::optional<QByteArray> readAll(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(block, n);
    }
    ::close(fd);
    return bytes;
}

} // namespace

bool Salva_Ordine(const QString& file, const QStringList& names)
{
    if (file.isEmpty())
        return false;

    QByteArray text;
    text.reserve(names.size() * 40);
    for (const QString& name : names) {
        // The name's own bytes, so a name that is not valid UTF-8 finds its file again.
        if (!name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')))
            text += nativePath(name);
        text += "\r\n";
    }
    return replaceFile(nativePath(file), text);
}

namespace {
// Lines as written (CR LF) or as a text editor on this system may leave them (LF). A
// final line break does not start another line.
QStringList linesOf(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = pathFromNative(bytes);
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        qsizetype stop = end;
        if (stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        lines.append(text.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

QStringList applyOrderFile(const QString& file, const QStringList& names, int rowCount)
{
    if (file.isEmpty() || rowCount <= 0)
        return names;
    const std::optional<QByteArray> bytes = readAll(nativePath(file));
    if (!bytes)
        return names;
    const QStringList lines = linesOf(*bytes);

    const qsizetype n = std::min<qsizetype>(rowCount, names.size());
    QHash<QString, qsizetype> firstRowNamed;
    firstRowNamed.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (!firstRowNamed.contains(names.at(i)))
            firstRowNamed.insert(names.at(i), i);
    }

    // Positions are numbers, so a folder of any size keeps its order; unlisted rows share
    // the last position and fall back to name order among themselves.
    constexpr qsizetype Unlisted = std::numeric_limits<qsizetype>::max();
    QList<qsizetype> positions(n, Unlisted);
    for (qsizetype j = 0; j < lines.size(); ++j) {
        const auto found = firstRowNamed.constFind(lines.at(j));
        if (found != firstRowNamed.constEnd())
            positions[found.value()] = j + 1;
    }

    const QStringList ordered = names.mid(0, n);
    const QList<qsizetype> order = orderByPositionThenName(positions, ordered, ListCollator());
    QStringList result;
    result.reserve(names.size());
    for (qsizetype index : order)
        result.append(ordered.at(index));
    result.append(names.mid(n));
    return result;
}
