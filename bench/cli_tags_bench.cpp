// Times `vardel-cli tags` on trees of MP3s as collections hold them, against a plain TagLib
// loop and an I/O floor measured in the same run, warm and cold cache:
//   - a tree of FILE_COUNT files in 100 folders: pictures of 0–30 KiB, Latin-1 and UTF-16
//     text, LAME CBR with an Info header, LAME VBR with a Xing header, old CBR without any
//     header and VBR without any header;
//   - LONG_COUNT four-minute CBR files without a header (old rips), where a reader that
//     counts every frame reads the whole file.
// "Cold" evicts every file from the page cache first (posix_fadvise), which needs no root.
// Usage: cli_tags_bench [FILE_COUNT] [LONG_COUNT] [ROUNDS]   (defaults 10000 200 3)
// VARDEL_BENCH_KEEP=1 keeps the generated files for profiling.
#include "support/collection_files.h"
#include "support/mp3_fixture.h"
#include "support/reference_reads.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

void evict(const std::vector<QString>& files)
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

void vardelCli(const QString& root)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(cliPath, {QStringLiteral("tags"), root});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "vardel-cli tags failed on %s: %s\n", qPrintable(root),
                     p.readAllStandardError().constData());
        std::exit(1);
    }
}

double seconds(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e9;
}

struct Figures {
    double floor, taglib, cli;
};

// Interleaved rounds so that none of the three profits from the order of runs.
Figures measure(const QString& root, const std::vector<QString>& files, bool cold, int rounds)
{
    std::vector<double> f, t, c;
    for (int r = 0; r < rounds; ++r) {
        auto prepare = [&] {
            if (cold)
                evict(files);
            else
                warm(files);
        };
        prepare();
        f.push_back(seconds([&] { ioFloor(root); }));
        prepare();
        t.push_back(seconds([&] { plainTagLib(root); }));
        prepare();
        c.push_back(seconds([&] { vardelCli(root); }));
    }
    return {median(f), median(t), median(c)};
}

void report(const char* what, const Figures& x, double target)
{
    std::printf("  %-6s I/O floor %7.3f s, plain TagLib %7.3f s, vardel-cli tags %7.3f s\n", what,
                x.floor, x.taglib, x.cli);
    std::printf("         vardel-cli / TagLib %5.2f (target <= %.2f), vardel-cli / I/O floor %5.2f\n",
                x.cli / x.taglib, target, x.cli / x.floor);
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int longCount = argc > 2 ? std::max(0, atoi(argv[2])) : 200;
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
    cliPath = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vardel-cli");
    if (!QFile::exists(cliPath)) {
        std::fprintf(stderr, "vardel-cli not found at %s\n", qPrintable(cliPath));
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
    std::printf("median of %d interleaved rounds:\n", rounds);
    report("warm", measure(tree, files, false, rounds), 0.5);
    report("cold", measure(tree, files, true, rounds), 0.8);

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
    return 0;
}
