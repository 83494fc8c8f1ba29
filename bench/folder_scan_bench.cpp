// Folder scan and list-row figures: a flat scan of 1,000 and 10,000 small MP3 files (plus
// some other files) and the row texts the file list shows (name, size text, date text);
// also a tree of the same files and peak memory.
#include "browse/date_text.h"
#include "browse/folder_scan.h"
#include "browse/format_size.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {
// Measures what scanning a folder and building list rows from it cost in wall-clock time,
// processor time and peak memory. makeFiles lays out small files, measure repeats a piece of work
// and prints its spread, and buildRows turns a filled colFiles into texts. For each folder size
// main scans first, because the row, date and size measures after it read the collection that scan
// left behind. A wrong count aborts the run before its figure is printed.
struct Row {
    QString name, size, date;
};

// The running number keeps names unique, and every third MP3 gets an upper-case extension, so a
// scan for *.MP3 reaches the full count only if it ignores case. File 100 becomes "3 - Track
// 100.mp3", since 100 % 97 = 3 and 100 % 3 = 1.
bool makeFiles(const QString& folder, int mp3s, int others)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < mp3s + others; ++i) {
        const QString name = i < mp3s ? QStringLiteral("%1 - Track %2.%3")
                                            .arg(i % 97)
                                            .arg(i)
                                            .arg(i % 3 ? QStringLiteral("mp3") : QStringLiteral("MP3"))
                                      : QStringLiteral("cover %1.jpg").arg(i);
        // Sizes cycle from 1 to 50 bytes: file 49 holds 50 bytes, file 50 holds 1 again.
        QFile f(folder + u'/' + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(1 + i % 50, 'x')) < 0)
            return false;
    }
    return true;
}

// Uses the size and date stored by the scan; the caller prepares `bytes` and `dates` once for all
// rows.
std::vector<Row> buildRows(const colFiles& files, const QString& bytes, const DateTimeTexts& dates)
{
    std::vector<Row> rows;
    rows.reserve(files.Count());
    for (const clsFile& f : files.items())
        rows.push_back({f.sNameAndExtension, sizeText(f.scannedSize, bytes),
                        dates.text(f.scannedModified)});
    return rows;
}

// Adds up the processor time of all threads, so time spent waiting for the disk shows only in the
// wall-clock figure.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Median, best and worst wall-clock time of `runs` runs, and the median processor time.
void measure(const char* what, int runs, const std::function<void()>& work)
{
    std::vector<double> ms, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double cpuStart = cpuMs();
        t.start();
        work();
        ms.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - cpuStart);
    }
    // Sorted separately, so the two medians may come from different runs. Of 21 runs index 10 is
    // the median, of 5 runs index 2; `runs` must be at least 1.
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("  %-40s median %7.2f ms  best %7.2f ms  worst %7.2f ms  (CPU median %6.2f ms)\n",
                what, ms[ms.size() / 2], ms.front(), ms.back(), cpu[cpu.size() / 2]);
}

// Reads the kernel's high-water mark, which does not fall when memory is freed, so later figures
// include earlier peaks. A line such as "VmHWM:   5120 kB" gives 5120; -1 means that the figure
// could not be read.
long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const DateTimeTexts dates;
    const QString bytes = bytesWord();
    const int runs = 21;
    std::printf("peak RSS at start: %ld kB\n", peakRssKb());

    for (int n : {1000, 10000}) {
        const QString folder = scratch.path() + QStringLiteral("/flat%1").arg(n);
        if (!makeFiles(folder, n, n / 10)) {
            std::fprintf(stderr, "could not create the files\n");
            return 1;
        }
        std::printf("\n%d MP3 files and %d others in one folder\n", n, n / 10);
        colFiles files;
        measure("flat scan (*.MP3)", runs, [&] {
            if (files.LoadFiles(folder, QStringLiteral("*.MP3"), false) != n)
                std::abort();
        });
        measure("row texts from the scan", runs, [&] {
            const std::vector<Row> rows = buildRows(files, bytes, dates);
            if (int(rows.size()) != n)
                std::abort();
        });
        // A new collection in each run, so its construction and release are timed too.
        measure("flat scan + row texts", runs, [&] {
            colFiles fresh;
            fresh.LoadFiles(folder, QStringLiteral("*.MP3"), false);
            const std::vector<Row> rows = buildRows(fresh, bytes, dates);
            if (int(rows.size()) != n)
                std::abort();
        });
        // The total makes use of every text, and a zero would mean that no text was made.
        measure("date texts through the C library", runs, [&] {
            qsizetype total = 0;
            for (const clsFile& f : files.items())
                total += dateTimeText(f.scannedModified).size();
            if (total == 0)
                std::abort();
        });
        measure("size texts looking the word up per row", runs, [&] {
            qsizetype total = 0;
            for (const clsFile& f : files.items())
                total += sizeText(f.scannedSize).size();
            if (total == 0)
                std::abort();
        });
        measure("size and date asked of the file again", 5, [&] {
            qint64 total = 0;
            for (const clsFile& f : files.items())
                total += f.lSize() + f.dLastModified().toSecsSinceEpoch() % 2;
            if (total == 0)
                std::abort();
        });
        std::printf("  peak RSS so far: %ld kB\n", peakRssKb());
    }

    // The same 10,000 files spread over a tree of 100 folders in 10 groups.
    const QString tree = scratch.path() + QStringLiteral("/tree");
    // 10 groups of 10 albums with 100 MP3s each make the 10,000 files the scan below must return;
    // the 1,000 covers must not count.
    for (int g = 0; g < 10; ++g)
        for (int d = 0; d < 10; ++d)
            if (!makeFiles(tree + QStringLiteral("/group %1/album %2").arg(g).arg(d), 100, 10)) {
                std::fprintf(stderr, "could not create the tree\n");
                return 1;
            }
    std::printf("\n10,000 MP3 files in 100 folders of a tree\n");
    // Not reset between runs, so the printed number covers all 21 scans together.
    int events = 0;
    ScanHooks hooks;
    hooks.letEventsRun = [&] {
        ++events;
        QCoreApplication::processEvents();
    };
    colFiles files;
    measure("tree scan (*.MP3, subfolders)", runs, [&] {
        if (files.LoadFiles(tree, QStringLiteral("*.MP3"), true, hooks) != 10000)
            std::abort();
    });
    std::printf("  events let run over %d scans: %d\n", runs, events);
    std::printf("\npeak RSS at the end: %ld kB\n", peakRssKb());
    return 0;
}
