// Times `vardel-cli tags` on trees of MP3s as collections hold them, against a plain TagLib
// loop, a mutagen loop (python3-mutagen) and an I/O floor measured in the same run, warm
// and cold cache, and measures the memory `tags` and `export` hold on a very large tree:
//   - a tree of FILE_COUNT files in 100 folders: pictures of 0–30 KiB, Latin-1 and UTF-16
//     text, LAME CBR with an Info header, LAME VBR with a Xing header, old CBR without any
//     header and VBR without any header;
//   - LONG_COUNT four-minute CBR files without a header (old rips), where a reader that
//     counts every frame reads the whole file;
//   - MEMORY_COUNT files in 600 folders (hard links to the tree's kinds, so that they
//     take almost no disk), for the peak memory of `tags` and `export --recursive`.
// "Cold" evicts every file from the page cache first (posix_fadvise), which needs no root.
// Every figure is the median of interleaved rounds, with the lowest and highest round
// after it.
// Usage: cli_tags_bench [FILE_COUNT] [LONG_COUNT] [ROUNDS] [MEMORY_COUNT]
//        (defaults 10000 200 3 300000)
// VARDEL_BENCH_KEEP=1 keeps the generated files for profiling; VARDEL_BENCH_CLI times
// another build's vardel-cli.
#include "support/child_run.h"
#include "support/collection_files.h"
#include "support/mp3_fixture.h"
#include "support/reference_reads.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>


#include <algorithm>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace mp3fixture;

namespace {

std::vector<QString> makeTree(const QString& root, int count, const QList<QByteArray>& kinds, int folders)
{
    std::vector<QString> files;
    for (int i = 0; i < count; ++i) {
        const QString sub = QStringLiteral("%1/Artist %2/Album").arg(root).arg(i % folders, 3, 10, QChar(u'0'));
        if (i < folders)
            QDir().mkpath(sub);
        const QString path = QStringLiteral("%1/%2 song.mp3").arg(sub).arg(i, 5, 10, QChar(u'0'));
        if (!writeFile(path, kinds.at(i % kinds.size())))
            return {};
        files.push_back(path);
    }
    return files;
}

void warm(const std::vector<QString>& files)
{
    std::vector<char> buffer(1 << 16);
    for (const QString& f : files) {
        const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
    }
}

// The two references walk the tree themselves, as the command does.
std::vector<QString> walk(const QString& root)
{
    std::vector<QString> files;
    QDirIterator it(root, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(it.next());
    return files;
}

void ioFloor(const QString& root)
{
    for (const QString& path : walk(root))
        ioFloorRead(path);
}

void plainTagLib(const QString& root)
{
    for (const QString& path : walk(root))
        plainTagLibRead(path);
}

QString cliPath;

// Reads what the command prints: the tags and the audio properties of every .mp3 below.
const char* const kMutagenLoop = R"(
import os, sys
from mutagen.mp3 import MP3
n = 0
for folder, _, names in os.walk(sys.argv[1]):
    for name in names:
        if not name.lower().endswith('.mp3'):
            continue
        try:
            f = MP3(os.path.join(folder, name))
        except Exception:
            continue
        n += int(f.info.length * 1000) + f.info.bitrate + f.info.sample_rate
        for key in ('TIT2', 'TPE1', 'TALB', 'TDRC', 'TYER', 'TCON', 'TRCK', 'TCOP'):
            if f.tags is not None and key in f.tags:
                n += len(str(f.tags[key]))
        if f.tags is not None:
            n += sum(len(str(c)) for c in f.tags.getall('COMM'))
print(n)
)";

double runOrFail(const QString& program, const QStringList& arguments)
{
    const ChildRun run = runChild(program, arguments);
    if (!run.ok) {
        std::fprintf(stderr, "%s %s failed\n", qPrintable(program), qPrintable(arguments.join(u' ')));
        std::exit(1);
    }
    return run.seconds;
}

double seconds(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e9;
}

struct Rounds {
    std::vector<double> floor, taglib, mutagen, cli;
};

// Interleaved rounds so that none of the four profits from the order of runs.
Rounds measure(const QString& root, const std::vector<QString>& files, bool cold, int rounds)
{
    Rounds x;
    const auto prepare = [&] {
        if (cold)
            evictFromCache(files);
        else
            warm(files);
    };
    for (int r = 0; r < rounds; ++r) {
        prepare();
        x.floor.push_back(seconds([&] { ioFloor(root); }));
        prepare();
        x.taglib.push_back(seconds([&] { plainTagLib(root); }));
        prepare();
        x.mutagen.push_back(runOrFail(QStringLiteral("/usr/bin/python3"),
                                      {QStringLiteral("-c"), QString::fromLatin1(kMutagenLoop), root}));
        prepare();
        x.cli.push_back(runOrFail(cliPath, {QStringLiteral("tags"), root}));
    }
    return x;
}

void report(const char* what, const Rounds& x, double target)
{
    std::printf("  %-6s I/O floor %s s, plain TagLib %s s, mutagen %s s, vardel-cli tags %s s\n", what,
                qPrintable(medianAndSpread(x.floor, 3)), qPrintable(medianAndSpread(x.taglib, 3)),
                qPrintable(medianAndSpread(x.mutagen, 3)), qPrintable(medianAndSpread(x.cli, 3)));
    std::printf("         vardel-cli / TagLib %s (target <= %.2f), / mutagen %s, / I/O floor %s\n",
                qPrintable(medianAndSpread(ratios(x.cli, x.taglib))), target,
                qPrintable(medianAndSpread(ratios(x.cli, x.mutagen))),
                qPrintable(medianAndSpread(ratios(x.cli, x.floor))));
}

// `count` files in 600 folders, each a hard link to one of `kinds` (written once into
// `scratch`; a file takes at most 65,000 links, so the kinds take turns).
bool linkTree(const QString& scratch, const QString& root, int count, const QList<QByteArray>& kinds)
{
    QList<QByteArray> sources;
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        const QString path = QStringLiteral("%1/kind%2.mp3").arg(scratch).arg(k);
        if (!writeFile(path, kinds.at(k)))
            return false;
        sources.append(QFile::encodeName(path));
    }
    constexpr int folders = 600;
    for (int i = 0; i < count; ++i) {
        const QString sub = QStringLiteral("%1/Artist %2/Album").arg(root).arg(i % folders, 3, 10, QChar(u'0'));
        if (i < folders && !QDir().mkpath(sub))
            return false;
        const QByteArray path = QFile::encodeName(QStringLiteral("%1/%2 song.mp3").arg(sub).arg(i, 6, 10, QChar(u'0')));
        if (::link(sources.at(i % sources.size()).constData(), path.constData()) != 0)
            return false;
    }
    return true;
}

void memoryRound(const QString& scratch, int count, const QList<QByteArray>& kinds)
{
    const QString root = scratch + QStringLiteral("/many");
    if (!linkTree(scratch, root, count, kinds)) {
        std::fprintf(stderr, "cannot make the large tree\n");
        std::exit(1);
    }
    const QString csv = scratch + QStringLiteral("/export.csv");
    const ChildRun tags = runChild(cliPath, {QStringLiteral("tags"), root});
    const ChildRun exported = runChild(cliPath, {QStringLiteral("export"), QStringLiteral("--recursive"),
                                                 QStringLiteral("-o"), csv, root});
    QFile::remove(csv);
    if (!tags.ok || !exported.ok) {
        std::fprintf(stderr, "vardel-cli failed on the large tree\n");
        std::exit(1);
    }
    std::printf("memory: %d files in 600 folders, peak resident set (target <= 60 MB)\n", count);
    std::printf("  vardel-cli tags                %6.1f MB in %.1f s\n", tags.peakMiB * 1.048576, tags.seconds);
    std::printf("  vardel-cli export --recursive  %6.1f MB in %.1f s\n", exported.peakMiB * 1.048576,
                exported.seconds);
    // Hundreds of thousands of links: taken away here rather than left to the end.
    QDir(root).removeRecursively();
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // Each figure as soon as it is measured, also when the output goes to a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int longCount = argc > 2 ? std::max(0, atoi(argv[2])) : 200;
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
    const int memoryCount = argc > 4 ? std::max(0, atoi(argv[4])) : 300000;
    cliPath = qEnvironmentVariableIsEmpty("VARDEL_BENCH_CLI")
        ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vardel-cli")
        : qEnvironmentVariable("VARDEL_BENCH_CLI");
    if (!QFile::exists(cliPath)) {
        std::fprintf(stderr, "vardel-cli not found at %s\n", qPrintable(cliPath));
        return 1;
    }
    if (!runChild(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mutagen")}).ok) {
        std::fprintf(stderr, "mutagen is needed (python3-mutagen)\n");
        return 1;
    }

    // VARDEL_BENCH_KEEP=1 leaves the files behind (their folder is printed), for profiling.
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIntValue("VARDEL_BENCH_KEEP") == 0);
    if (!dir.autoRemove())
        std::printf("files kept in %s\n", qPrintable(dir.path()));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    const QList<QByteArray> kinds = collection::templates(dir.path(), 48);
    if (kinds.isEmpty()) {
        std::fprintf(stderr, "cannot make the sample files\n");
        return 1;
    }
    const QString tree = dir.path() + QStringLiteral("/tree");
    const std::vector<QString> files = makeTree(tree, count, kinds, 100);
    if (files.empty()) {
        std::fprintf(stderr, "cannot write the tree\n");
        return 1;
    }
    qint64 bytes = 0;
    for (const QByteArray& k : kinds)
        bytes += k.size();
    std::printf("tree: %d files in 100 folders, %.0f KiB on average, pictures 0-30 KiB, a third "
                "UTF-16 text; CBR with Info, VBR with Xing, CBR and VBR without header\n",
                count, double(bytes) / kinds.size() / 1024);
    std::printf("median (lowest-highest) of %d interleaved rounds:\n", rounds);
    report("warm", measure(tree, files, false, rounds), 0.5);
    report("cold", measure(tree, files, true, rounds), 0.4);

    if (longCount > 0) {
        Audio rip;
        rip.frames = 4 * 60 * 44100 / 1152;
        Tags tags{QStringLiteral("A long song"), QStringLiteral("Old Rip"), QStringLiteral("CD 1"),
                  QStringLiteral("1994"), {}, QStringLiteral("Rock"), 3, true};
        const QString path = dir.path() + QStringLiteral("/rip.mp3");
        if (!writeMp3(path, tags, rip)) {
            std::fprintf(stderr, "cannot make the long file\n");
            return 1;
        }
        const QString ripTree = dir.path() + QStringLiteral("/rips");
        const std::vector<QString> rips = makeTree(ripTree, longCount, {readFile(path)}, 10);
        std::printf("rips: %d four-minute CBR files without a header, %.1f MiB each\n", longCount,
                    double(QFileInfo(path).size()) / 1048576.0);
        report("warm", measure(ripTree, rips, false, rounds), 1.2);
        report("cold", measure(ripTree, rips, true, rounds), 1.2);
    }
    if (memoryCount > 0)
        memoryRound(dir.path(), memoryCount, kinds);
    return 0;
}
