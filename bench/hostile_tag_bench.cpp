// Reads (and tries to write) hand-made hostile tags, one per child process, and reports
// the time and the peak memory of each: the tag component must finish well under a
// second per megabyte of tag and stay within a few times the tag's size plus a fixed
// budget (64 MiB).
// Usage: hostile_tag_bench [MILLIONS_OF_FRAMES]   (default 1; the report that found
// the fault used 9.5)
#include "support/mp3_fixture.h"
#include "tags/tag_component.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mp3fixture;

namespace {

// Builds MP3 tags that are small to describe but costly to parse, then times reading and writing
// each one in a process of its own. The builders return the whole tag as bytes, main writes it to
// one file that is replaced for each case, and inChild forks, runs the work and collects time,
// peak memory and exit status. An idle child is measured first, and its peak is subtracted from
// the read figures. Reading comes before writing, because a successful write changes the file.
QByteArray syncSafe(quint32 v)
{
    const char b[4] = {char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)};
    return QByteArray(b, 4);
}

// The size field leaves out the 10-byte header and holds 7 bits per byte: a body of 300 bytes
// gives 0, 0, 2, 44, as 2 * 128 + 44 = 300. Its 28 bits limit the body to 268,435,455 bytes.
QByteArray tag23(const QByteArray& body)
{
    return QByteArray("ID3\3\0\0", 6) + syncSafe(quint32(body.size())) + body;
}

QByteArray manyHeaders()
{
    QByteArray bytes("ID3\3\0\0\x80\0\0\0", 10);
    // Each repeated header claims 63 * 16384 + 127 * 128 + 127 = 1,048,575 bytes, nearly the whole
    // buffer, although another header follows 10 bytes later.
    const QByteArray header("ID3\3\0\0\0\x3F\x7F\x7F", 10);
    while (bytes.size() < 1024 * 1024)
        bytes += header;
    return bytes;
}

QByteArray zlibBomb()
{
    // qCompress puts the unpacked length in four big-endian bytes before the zlib data, which is
    // the layout an ID3v2.3 compressed frame needs. All 64 frames share this one block and unpack
    // to 256 MiB together.
    const QByteArray packed = qCompress(QByteArray("\0", 1) + QByteArray(4 * 1024 * 1024, 'A'), 9);
    const QByteArray frameHeader = QByteArray("TXXX") + QByteArray(4, '\0') + QByteArray("\0\x80", 2);
    QByteArray body;
    for (int i = 0; i < 64; ++i) {
        QByteArray header = frameHeader;
        // Frame sizes in ID3v2.3 are plain big-endian numbers, unlike the tag size, so syncSafe
        // would be wrong here.
        const quint32 size = quint32(packed.size());
        header[4] = char(size >> 24);
        header[5] = char(size >> 16);
        header[6] = char(size >> 8);
        header[7] = char(size);
        body += header + packed;
    }
    return tag23(body);
}

QByteArray manyFrames(qint64 count, const QByteArray& frame)
{
    QByteArray body;
    body.reserve(count * frame.size());
    for (qint64 i = 0; i < count; ++i)
        body += frame;
    return tag23(body);
}

struct Outcome {
    double seconds = 0;
    long peakKiB = 0;
    // Stays -1 if the fork or the wait fails, and is also -1 for a child ended by a signal.
    int status = -1;
};

// Runs `work` in a child process: its own peak memory, nothing left behind.
Outcome inChild(const std::function<bool()>& work)
{
    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    // _exit skips the exit handlers and does not flush stdio, so output still buffered from the
    // parent is not printed twice.
    if (child == 0)
        ::_exit(work() ? 0 : 1);
    Outcome outcome;
    int status = 0;
    rusage usage {};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
        outcome.seconds = double(timer.nsecsElapsed()) / 1e9;
        // Linux gives ru_maxrss in KiB, and wait4 reports it for this child alone.
        outcome.peakKiB = usage.ru_maxrss;
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return outcome;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double millions = argc > 1 ? std::max(0.01, std::atof(argv[1])) : 1.0;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    const Outcome idle = inChild([] { return true; });
    std::printf("an idle child peaks at %ld KiB\n", idle.peakKiB);
    std::printf("%-40s %9s %9s %9s %9s %s\n", "case", "tag KiB", "read s", "read MiB", "write s", "write");
    struct Case {
        const char* name;
        // Called only when its case comes up, so the tags are not all in memory together.
        std::function<QByteArray()> make;
    };
    const qint64 frames = qint64(millions * 1e6);
    const QList<Case> cases{
        {"1 MiB of tag headers", manyHeaders},
        {"64 frames unpacking to 4 MiB each", zlibBomb},
        {"one-byte frames", [&] { return manyFrames(frames, QByteArray("TXXX\0\0\0\x01\0\0\0", 11)); }},
        {"empty frames", [&] { return manyFrames(frames, QByteArray("TENC\0\0\0\0\0\0", 10)); }},
    };
    for (const Case& c : cases) {
        const QString file = dir.filePath("hostile.mp3");
        qint64 tagBytes = 0;
        {
            // Freed at the end of this block, before the forks, so that the children do not
            // inherit the tag's memory and count it in their peak.
            const QByteArray tag = c.make();
            tagBytes = tag.size();
            if (!writeRaw(file, tag))
                return 1;
        }
        const Outcome read = inChild([&] {
            TagComponent r;
            r.setMeasureDuration(true);
            r.SetFile(file);
            return r.ReadTag();
        });
        const Outcome write = inChild([&] {
            TagComponent w;
            w.SetFile(file);
            w.setTitle(QStringLiteral("New"));
            return w.WriteTag();
        });
        std::printf("%-40s %9lld %9.3f %9.1f %9.3f %s\n", c.name, tagBytes / 1024, read.seconds,
                    double(read.peakKiB - idle.peakKiB) / 1024, write.seconds,
                    write.status == 0 ? "written" : "refused");
    }
    return 0;
}
