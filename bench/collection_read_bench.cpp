// Reads a collection the way users have them, against a plain TagLib loop and an I/O
// floor measured in the same run (warm and cold cache, median and spread of interleaved
// rounds):
//   1. a tree of varied files: pictures of 0-30 KiB, Latin-1 and UTF-16 text, CBR with
//      an Info header, VBR with a Xing header, CBR and VBR without any header;
//   2. four-minute CBR files without a Xing header (old rips), whose length must still
//      be exact.
// Usage: collection_read_bench [TREE_FILES] [LONG_FILES] [ROUNDS]
#include "support/child_run.h"
#include "support/mp3_fixture.h"
#include "support/reference_reads.h"
#include "tags/read_tag.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>


#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace mp3fixture;

namespace {

void programRead(const QString& path)
{
    TagInfo info;
    readTagInfo(path, info);
    consume(info.title.size() + qint64(info.duration));
}

double seconds(const std::vector<QString>& files, const std::function<void(const QString&)>& read)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& f : files)
        read(f);
    return double(timer.nsecsElapsed()) / 1e9;
}

// Warm and then cold (each file evicted before each run), interleaved.
void compare(const char* title, const std::vector<QString>& files, int rounds, double target)
{
    for (const QString& f : files)
        ioFloorRead(f);
    std::printf("%s (%zu files, median (lowest-highest) of %d interleaved rounds)\n", title, files.size(),
                rounds);
    for (const bool cold : {false, true}) {
        std::vector<double> floorRuns, taglibRuns, programRuns;
        const auto timed = [&](const std::function<void(const QString&)>& read) {
            if (cold)
                evictFromCache(files);
            return seconds(files, read);
        };
        for (int r = 0; r < rounds; ++r) {
            floorRuns.push_back(timed(ioFloorRead));
            taglibRuns.push_back(timed(plainTagLibRead));
            programRuns.push_back(timed(programRead));
        }
        std::printf("  %s  I/O floor %s s, plain TagLib %s s, Vardel read %s s\n", cold ? "cold" : "warm",
                    qPrintable(medianAndSpread(floorRuns, 3)), qPrintable(medianAndSpread(taglibRuns, 3)),
                    qPrintable(medianAndSpread(programRuns, 3)));
        if (cold)
            std::printf("        Vardel / TagLib %s (one file at a time; the command's target is in cli_tags_bench)\n",
                        qPrintable(medianAndSpread(ratios(programRuns, taglibRuns))));
        else
            std::printf("        Vardel / TagLib %s (target <= %.2f)\n",
                        qPrintable(medianAndSpread(ratios(programRuns, taglibRuns))), target);
    }
}

QByteArray picture(int size)
{
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    png.reserve(size + 8);
    for (int i = 0; png.size() < size; ++i)
        png.append(char(i * 31 + (i >> 7)));
    return QByteArray("\0image/png\0\3\0", 13) + png;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int treeFiles = argc > 1 ? std::max(1, atoi(argv[1])) : 3000;
    const int longFiles = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 5;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QRandomGenerator random(2024);

    // A small set of audio streams, each reused with many tags.
    QList<QByteArray> streams;
    for (Audio::Kind kind : {Audio::Kind::Cbr, Audio::Kind::VbrWithXing, Audio::Kind::VbrWithoutHeader}) {
        for (int frames : {150, 400}) {
            Audio a;
            a.kind = kind;
            a.frames = frames;
            a.infoHeader = kind == Audio::Kind::Cbr && frames == 150;
            streams << audioFrames(a);
        }
    }
    std::vector<QString> tree;
    for (int i = 0; i < treeFiles; ++i) {
        const QString folder = QStringLiteral("%1/tree/%2").arg(dir.path()).arg(i % 100, 3, 10, QChar(u'0'));
        if (i < 100)
            QDir().mkpath(folder);
        const bool wide = i % 3 == 0;
        QList<QPair<QByteArray, QByteArray>> frames{
            {"TIT2", textFrameBody(wide ? QStringLiteral("Tïtle ☃ %1").arg(i) : QStringLiteral("Title %1").arg(i))},
            {"TPE1", textFrameBody(wide ? QStringLiteral("Ártist ♫") : QStringLiteral("Artist"))},
            {"TALB", textFrameBody(QStringLiteral("Album %1").arg(i % 40))},
            {"TRCK", textFrameBody(QString::number(i % 20 + 1))},
            {"TYER", textFrameBody(QStringLiteral("1999"))}};
        const int pictureSize = int(random.bounded(31)) * 1024;
        if (pictureSize > 0)
            frames.append({"APIC", picture(pictureSize)});
        const QString path = QStringLiteral("%1/track %2.mp3").arg(folder).arg(i, 5, 10, QChar(u'0'));
        if (!writeFile(path, id3v2Tag(frames, 3, int(random.bounded(2048))) + streams.at(i % streams.size())
                                 + id3v1Tag(Tags{"Title", "Artist"})))
            return 1;
        tree.push_back(path);
    }

    Audio rip;
    rip.frames = int(4 * 60 * 44100 / 1152); // four minutes at 128 kbit/s
    const QByteArray ripBytes = audioFrames(rip);
    std::vector<QString> rips;
    for (int i = 0; i < longFiles; ++i) {
        const QString path = QStringLiteral("%1/rip %2.mp3").arg(dir.path()).arg(i, 3, 10, QChar(u'0'));
        if (!writeFile(path, id3v2Tag({{"TIT2", textFrameBody("Rip")}}, 3, 512) + ripBytes + id3v1Tag(Tags{"Rip"})))
            return 1;
        rips.push_back(path);
    }
    TagInfo check;
    readTagInfo(rips.front(), check);
    std::printf("a rip lasts %.3f ms as read, %.3f ms exactly\n", check.duration, durationMs(rip));

    compare("1. varied tree", tree, rounds, 0.5);
    compare("2. four-minute CBR files without header", rips, rounds, 1.2);
    return 0;
}
