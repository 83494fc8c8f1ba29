// Times tag writes as a user runs them on a collection, against mutagen and cp measured
// in the same run: FILES files of about 3.8 MB in 20 folders (pictures of 0-30 KiB,
// Latin-1 and UTF-16 text, CBR with and without an Info header, VBR with and without a
// Xing header), named "YEAR - Title N.mp3". Each writer sets the title and the year of
// every file from its name:
//   - `vardel-cli fill --pattern '$Y $T' --sep ' - ' --apply` on the folders;
//   - a mutagen loop doing the same (python3-mutagen);
//   - `cp -r` of the same tree, the floor of a writer that rewrites every file.
// Each is followed by `sync` inside its time: vardel-cli promises the tags are on the disk
// when it exits, the others do not. Twice: on tags with room to spare in their padding
// (written in place), and on tags without padding (the tag must grow, and every byte of
// the file moves). Each run gets a fresh copy of the tree, made and synced outside the
// clock, in rounds whose order rotates. Each figure is the median of the rounds with the
// least and greatest in brackets; each ratio is taken round by round.
// Then the writes beside another program's unsaved data: 1 GB written by a helper process
// that never syncs it, left dirty in the page cache, while vardel-cli writes the fitting
// tree and three of its files; against the same writes alone. vardel-cli's own time there,
// without a `sync` after it (which would write out the other program's data too): its
// files are on the disk when it exits.
// Usage: write_speed_bench [FILES] [ROUNDS]   (defaults 1000 3)
// VARDEL_BENCH_KEEP=1 keeps the generated trees (their folder is printed), for profiling;
// VARDEL_BENCH_CLI=PATH times that vardel-cli instead of this build's.
#include "support/collection_files.h"
#include "support/mp3_fixture.h"
#include "support/reference_reads.h"
#include "support/reference_writes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace mp3fixture;

namespace {

constexpr int kFolders = 20;
// About 3.8 MB of 128 kbit/s frames.
constexpr int kFrames = 9100;

// The mutagen loop: the title and year of every .mp3 under the folders from its name.
const char* const kMutagenLoop = R"(
import os, sys
from mutagen.id3 import ID3, TIT2, TDRC
for root in sys.argv[1:]:
    for folder, _, names in os.walk(root):
        for name in names:
            if not name.endswith('.mp3'):
                continue
            year, title = name[:-4].split(' - ', 1)
            tags = ID3(os.path.join(folder, name))
            tags.add(TIT2(encoding=3, text=title))
            tags.add(TDRC(encoding=3, text=year))
            tags.save(v2_version=tags.version[1] if tags.version[1] in (3, 4) else 4)
)";

// The same bytes with the ID3v2 tag's padding taken out, so that any longer value makes
// the tag grow.
QByteArray withoutPadding(const QByteArray& file)
{
    if (!file.startsWith("ID3") || file.size() < 10)
        return file;
    const int major = file.at(3);
    const auto syncsafe = [](const char* p) {
        return (quint32(quint8(p[0])) << 21) | (quint32(quint8(p[1])) << 14) | (quint32(quint8(p[2])) << 7)
            | quint32(quint8(p[3]));
    };
    const qint64 end = 10 + syncsafe(file.constData() + 6);
    qint64 at = 10;
    while (at + 10 <= end && file.at(at) != 0) {
        const quint32 size = major == 4 ? syncsafe(file.constData() + at + 4)
                                        : qFromBigEndian<quint32>(file.constData() + at + 4);
        at += 10 + size;
    }
    if (at > end)
        return file;
    QByteArray out = file.left(at) + file.mid(end);
    const quint32 size = quint32(at - 10);
    out[6] = char((size >> 21) & 0x7f);
    out[7] = char((size >> 14) & 0x7f);
    out[8] = char((size >> 7) & 0x7f);
    out[9] = char(size & 0x7f);
    return out;
}

// `count` files in kFolders folders; `padded` keeps the padding TagLib gave them.
QStringList makeTree(const QString& root, int count, const QList<QByteArray>& kinds, bool padded)
{
    QStringList folders;
    for (int f = 0; f < kFolders; ++f) {
        folders << QStringLiteral("%1/Artist %2").arg(root).arg(f, 2, 10, QChar(u'0'));
        QDir().mkpath(folders.last());
    }
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1 - %2 %3.mp3")
                                 .arg(1950 + i % 70)
                                 .arg(i % 3 == 0 ? QStringLiteral("Caf\u00e9 \u00c6on \u2014 \u6625\u306e\u6d77, a longer title than before")
                                                 : QStringLiteral("A title longer than any of the tags had"))
                                 .arg(i);
        const QByteArray& kind = kinds.at(i % kinds.size());
        if (!writeFile(folders.at(i % kFolders) + u'/' + name, padded ? kind : withoutPadding(kind)))
            return {};
    }
    return folders;
}

using refwrite::run;
using refwrite::timedWithSync;

struct Figures {
    std::vector<double> vardel, mutagen, cp;
};

QStringList foldersOf(const QString& root)
{
    QStringList folders;
    for (const QString& f : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        folders << root + u'/' + f;
    return folders;
}

QStringList fillArguments(const QStringList& targets)
{
    return QStringList{"fill", "--pattern", "$Y $T", "--sep", " - ", "--apply"} + targets;
}

Figures measure(const QString& pristine, const QString& scratch, const QString& cli, int rounds)
{
    std::vector<double> v, m, c;
    const QString work = scratch + QStringLiteral("/work");
    const auto fresh = [&] { refwrite::freshCopy(pristine, work); };
    refwrite::interleavedRounds(rounds, {
        [&] {
            fresh();
            v.push_back(timedWithSync([&] { return run(cli, fillArguments(foldersOf(work))); }));
        },
        [&] {
            fresh();
            m.push_back(timedWithSync([&] { return refwrite::runPython(kMutagenLoop, {work}); }));
        },
        [&] {
            fresh();
            const QString copy = scratch + QStringLiteral("/copy");
            QDir(copy).removeRecursively();
            c.push_back(timedWithSync([&] { return run(QStringLiteral("cp"), {QStringLiteral("-r"), work, copy}); }));
            QDir(copy).removeRecursively();
        },
    });
    QDir(work).removeRecursively();
    return {v, m, c};
}

// vardel-cli on `targets` of a fresh copy of `pristine`, alone and beside another
// program's unsaved gigabyte, in alternating rounds.
void besideUnsavedData(const QString& pristine, const QString& scratch, const QString& cli, int rounds,
                       const char* what, const std::function<QStringList(const QString& work)>& targets, int files)
{
    std::vector<double> alone, beside;
    const QString work = scratch + QStringLiteral("/work");
    const auto fresh = [&] { refwrite::freshCopy(pristine, work); };
    qint64 dirty = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            fresh();
            if ((r + k) % 2 == 0) {
                alone.push_back(refwrite::timed([&] { return run(cli, fillArguments(targets(work))); }));
                continue;
            }
            refwrite::UnsavedData unsaved(scratch, qint64(1) << 30);
            if (!unsaved.ready())
                std::exit(1);
            dirty = std::max(dirty, refwrite::UnsavedData::dirtyBytes());
            beside.push_back(refwrite::timed([&] { return run(cli, fillArguments(targets(work))); }));
        }
    }
    QDir(work).removeRecursively();
    std::printf("%s, alone and beside 1 GB of another program's unsaved data (%.2f GB dirty at the start), "
                "vardel-cli's own time:\n", what, double(dirty) / 1e9);
    refwrite::printTimes("alone", alone, files);
    refwrite::printTimes("beside the unsaved data", beside, files);
    refwrite::printRatio("beside / alone", beside, alone, "<= 1.00 (as fast as alone)");
}

void report(const char* what, int count, const Figures& x, bool grows)
{
    std::printf("%s, median seconds (least-greatest), sync included:\n", what);
    refwrite::printTimes("vardel-cli fill --apply", x.vardel, count);
    refwrite::printTimes("mutagen loop", x.mutagen, count);
    refwrite::printTimes("cp -r", x.cp, count);
    refwrite::printRatio("vardel-cli / mutagen", x.vardel, x.mutagen, grows ? "<= 1.00" : "<= 0.70");
    refwrite::printRatio("vardel-cli / cp", x.vardel, x.cp, grows ? "<= 0.80" : nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    // VARDEL_BENCH_CLI times another build's vardel-cli (an older one, for the figures before a change).
    const QString cli = qEnvironmentVariableIsEmpty("VARDEL_BENCH_CLI")
        ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vardel-cli")
        : qEnvironmentVariable("VARDEL_BENCH_CLI");
    if (!QFile::exists(cli)) {
        std::fprintf(stderr, "vardel-cli not found at %s\n", qPrintable(cli));
        return 1;
    }
    if (!refwrite::mutagenAvailable())
        return 1;
    // Next to the build, on the file system the music would be on, not in a tmpfs.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/write-speed-bench-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a folder here\n");
        return 1;
    }
    const bool keep = qEnvironmentVariableIntValue("VARDEL_BENCH_KEEP") != 0;
    dir.setAutoRemove(!keep);
    if (keep)
        std::printf("files kept in %s\n", qPrintable(dir.path()));
    const QList<QByteArray> kinds = collection::templates(dir.path(), 16, kFrames);
    if (kinds.isEmpty()) {
        std::fprintf(stderr, "cannot make the sample files\n");
        return 1;
    }
    qint64 bytes = 0;
    for (const QByteArray& k : kinds)
        bytes += k.size();
    std::printf("%d files in %d folders, %.2f MB on average: pictures 0-30 KiB, a third UTF-16 text, CBR with "
                "and without Info, VBR with and without Xing; %d interleaved rounds\n",
                count, kFolders, double(bytes) / kinds.size() / 1e6, rounds);
    std::fflush(stdout);
    for (const bool padded : {true, false}) {
        const QString pristine = dir.path() + (padded ? QStringLiteral("/fit") : QStringLiteral("/grow"));
        if (makeTree(pristine, count, kinds, padded).isEmpty()) {
            std::fprintf(stderr, "cannot write the tree\n");
            return 1;
        }
        ::sync();
        report(padded ? "tags that fit their padding" : "tags that must grow", count,
               measure(pristine, dir.path(), cli, rounds), !padded);
        std::fflush(stdout);
        if (padded) {
            besideUnsavedData(pristine, dir.path(), cli, rounds, "fill --apply on the fitting tree", foldersOf, count);
            const auto threeFiles = [](const QString& work) {
                const QString folder = foldersOf(work).value(0);
                QStringList files;
                for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name).mid(0, 3))
                    files << folder + u'/' + name;
                return files;
            };
            besideUnsavedData(pristine, dir.path(), cli, rounds, "fill --apply on 3 fitting files", threeFiles, 3);
            std::fflush(stdout);
        }
        if (!keep)
            QDir(pristine).removeRecursively();
    }
    return 0;
}
