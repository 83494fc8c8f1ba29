/*
 * Supplies two reference readers, a way to empty the page cache before a cold read, and small
 * arithmetic on the times of the rounds. Both readers fold what they read into one number for
 * consume, whose volatile sink forces the compiler to keep the work.
 */
#include "support/reference_reads.h"

#include <QFile>

#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {
volatile qint64 sink = 0;
}

void consume(qint64 value) { sink = sink + value; }

void evictFromCache(const std::vector<QString>& files)
{
    for (const QString& f : files) {
        const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

void ioFloorRead(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char head[8192];
    char tail[128] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // A file of 200 bytes gives its tail from offset 72, overlapping the head; one below 128 bytes
    // has no tail read and counts 0.
    const ssize_t m = size >= 128 ? ::pread(fd, tail, sizeof tail, size - 128) : 0;
    ::close(fd);
    consume(n + m + tail[0]);
}

void plainTagLibRead(const QString& path)
{
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    qint64 n = 0;
    // TagLib can return null for the tag or the audio properties, for instance when the file did
    // not open, so each is checked.
    if (const TagLib::Tag* tag = file.tag()) {
        n += tag->title().size() + tag->artist().size() + tag->album().size() + tag->comment().size()
            + tag->genre().size() + tag->year() + tag->track();
    }
    if (const TagLib::AudioProperties* audio = file.audioProperties())
        n += audio->lengthInMilliseconds() + audio->bitrate() + audio->sampleRate();
    consume(n);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Stops at the shorter list. Entries of `b` must not be 0, as nothing here guards the division.
std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        r.push_back(a[i] / b[i]);
    return r;
}
