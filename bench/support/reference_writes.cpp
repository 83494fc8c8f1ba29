/*
 * Runs outside programs and timed work for the write benchmarks and turns the rounds into printed
 * figures. A round resets its files with freshCopy, measures with timed or timedWithSync, and
 * leaves its seconds to printTimes and printRatio. A failed copy or timed step ends the process,
 * so no figure comes from work that reported failure.
 */
#include "support/reference_writes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace refwrite {

bool run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, arguments);
    // Waits without a time limit. It also returns false when the program could not be started, so
    // that case takes the same error path.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().left(2000).constData());
        return false;
    }
    return true;
}

bool mutagenAvailable()
{
    if (run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mutagen")}))
        return true;
    std::fprintf(stderr, "mutagen is needed (python3-mutagen)\n");
    return false;
}

bool runPython(const char* script, const QStringList& arguments)
{
    // With -c, Python puts `arguments` in sys.argv from index 1 on.
    return run(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
}

void freshCopy(const QString& pristine, const QString& copy)
{
    // The old copy must go first: cp -r into an existing folder would put the source inside it,
    // one level too deep. The sync afterwards keeps the writing of the copy out of the next
    // measurement.
    QDir(copy).removeRecursively();
    if (!run(QStringLiteral("cp"), {QStringLiteral("-r"), pristine, copy}))
        std::exit(1);
    ::sync();
}

double timed(const std::function<bool()>& work)
{
    QElapsedTimer timer;
    timer.start();
    if (!work())
        std::exit(1);
    return double(timer.nsecsElapsed()) / 1e9;
}

void interleavedRounds(int rounds, const std::vector<std::function<void()>>& runs)
{
    const int n = int(runs.size());
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < n; ++k)
            runs[std::size_t((r + k) % n)]();
}

double timedWithSync(const std::function<bool()>& work)
{
    // The sync lies inside the timed span, so writing the data out is counted. It covers the whole
    // system, including unsaved data of other programs.
    return timed([&work] {
        if (!work())
            return false;
        ::sync();
        return true;
    });
}

Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

Spread ratioOf(const std::vector<double>& ours, const std::vector<double>& theirs)
{
    std::vector<double> ratios;
    // Pairs the values by round before taking the median, so a slow spell that hits both sides of
    // a round largely cancels out. 2 s against 4 s gives 0.5, below 1 when ours is faster; a zero
    // time on their side gives 0.
    for (size_t r = 0; r < std::min(ours.size(), theirs.size()); ++r)
        ratios.push_back(theirs[r] > 0 ? ours[r] / theirs[r] : 0);
    return spreadOf(ratios);
}

void printTimes(const char* label, const std::vector<double>& seconds, int files)
{
    const Spread s = spreadOf(seconds);
    std::printf("  %-34s %8.3f s (%.3f-%.3f), %6.0f files/s\n", label, s.median, s.low, s.high,
                s.median > 0 ? files / s.median : 0.0);
}

void printRatio(const char* label, const std::vector<double>& ours, const std::vector<double>& theirs,
                const char* target)
{
    const Spread s = ratioOf(ours, theirs);
    std::printf("  %-34s %6.2f (%.2f-%.2f)%s%s\n", label, s.median, s.low, s.high, target ? " target " : "",
                target ? target : "");
}

UnsavedData::UnsavedData(const QString& folder, qint64 bytes)
    : path_(folder + QStringLiteral("/unsaved-data-of-another-program"))
{
    // dd without any sync: its data stays dirty until the kernel writes it out on its own.
    ready_ = run(QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + path_,
                                        QStringLiteral("bs=1M"), QStringLiteral("count=%1").arg(bytes >> 20),
                                        QStringLiteral("status=none")});
}

UnsavedData::~UnsavedData()
{
    QFile::remove(path_);
    ::sync();
}

// Adds the data waiting to be written and the data being written, for the whole system. A line
// such as "Dirty:   1234 kB" yields 1234 after the trim and split. Returns -1 when the figures
// cannot be read, which differs from a true 0.
qint64 UnsavedData::dirtyBytes()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return -1;
    qint64 kib = 0;
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
        if (line.startsWith("Dirty:") || line.startsWith("Writeback:"))
            kib += line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return kib * 1024;
}

} // namespace refwrite
