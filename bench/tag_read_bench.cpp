// Reads 10,000 small MP3 files three ways, side by side, warm cache:
//   - the I/O floor: open, read 8 KiB and the last 128 bytes, close;
//   - a plain TagLib program: TagLib::MPEG::File, its tag and audio properties;
//   - the program's read (readTagInfo: tags, ID3v2 completion, duration probe).
// Usage: tag_read_bench [FILE_COUNT] [ROUNDS]
#include "support/child_run.h"
#include "support/mp3_fixture.h"
#include "support/reference_reads.h"
#include "tags/read_tag.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>


#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace mp3fixture;

namespace {

// Three kinds of file as they are found in collections: LAME CBR with an Info header,
// LAME VBR with a Xing header, and old CBR without any header (counted frame by frame).
QList<QByteArray> templates(const QString& folder)
{
    QList<QByteArray> result;
    const Tags tags{"A title of middling length", "Some Artist", "Some Album", "1999",
                    "A comment", "Rock", 7, true};
    QList<Audio> kinds;
    Audio info;
    info.lameHeader = true;
    info.encoderDelay = 576;
    info.encoderPadding = 1000;
    info.frames = 80;
    kinds << info;
    Audio vbr = info;
    vbr.kind = Audio::Kind::VbrWithXing;
    kinds << vbr;
    Audio plain;
    plain.frames = 80;
    kinds << plain;
    for (const Audio& a : kinds) {
        const QString path = folder + "/template.mp3";
        if (!writeMp3(path, tags, a))
            return {};
        result << readFile(path);
    }
    return result;
}

double filesPerSecond(const std::vector<QString>& files, const std::function<void(const QString&)>& read)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& f : files)
        read(f);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    return double(files.size()) / seconds;
}

void programRead(const QString& path)
{
    TagInfo info;
    readTagInfo(path, info);
    consume(info.title.size() + qint64(info.duration));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    const QList<QByteArray> kinds = templates(dir.path());
    if (kinds.isEmpty()) {
        std::fprintf(stderr, "cannot make the sample files\n");
        return 1;
    }
    std::vector<QString> files;
    files.reserve(size_t(count));
    qint64 bytes = 0;
    for (int i = 0; i < count; ++i) {
        const QString sub = QStringLiteral("%1/%2").arg(dir.path()).arg(i / 500, 3, 10, QChar(u'0'));
        if (i % 500 == 0)
            QDir().mkpath(sub);
        const QString path = QStringLiteral("%1/track %2.mp3").arg(sub).arg(i, 5, 10, QChar(u'0'));
        const QByteArray& data = kinds.at(i % kinds.size());
        if (!writeFile(path, data)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        bytes += data.size();
        files.push_back(path);
    }
    std::printf("%d files, %.1f KiB on average (a third each: LAME CBR with Info header, LAME VBR "
                "with Xing header, CBR without header)\n",
                count, double(bytes) / count / 1024);

    // Warm the page cache, then alternate the three so that none profits from order.
    for (const QString& f : files)
        ioFloorRead(f);
    std::vector<double> floorRuns, taglibRuns, programRuns;
    for (int r = 0; r < rounds; ++r) {
        floorRuns.push_back(filesPerSecond(files, ioFloorRead));
        taglibRuns.push_back(filesPerSecond(files, plainTagLibRead));
        programRuns.push_back(filesPerSecond(files, programRead));
    }
    const std::vector<double> speedups = ratios(programRuns, taglibRuns);
    std::printf("median (lowest-highest) of %d interleaved rounds, files per second:\n", rounds);
    std::printf("  I/O floor (open, 8 KiB, last 128 bytes):  %s\n", qPrintable(medianAndSpread(floorRuns, 0)));
    std::printf("  plain TagLib (MPEG::File, tag, audio):    %s\n", qPrintable(medianAndSpread(taglibRuns, 0)));
    std::printf("  Vardel read (Read_Tag's path):            %s\n", qPrintable(medianAndSpread(programRuns, 0)));
    std::printf("  Vardel / plain TagLib:                    %sx (target 1.50x)\n",
                qPrintable(medianAndSpread(speedups)));
    return 0;
}
