// Opens folders of 1,000, 10,000 and 50,000 MP3 files as collections hold them in the
// shown main window and orders them as a user would. Prints the median of several
// interleaved rounds next to each target, with the longest time the window went without
// running its events, and the peak memory.
//
// Sorting runs in the user's kind of locale: en_US.UTF-8 unless LANG says otherwise
// (the collation comes from ICU, so the system needs no generated locale for it).
// Usage: main_window_bench [ROUNDS] [LARGEST]   (defaults 3 and 50000)
#include "common/program_state.h"
#include "common/settings_store.h"
#include "browse/list_columns.h"
#include "browse/ui/file_list_columns.h"
#include "browse/ui/file_list_model.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/folder_list_box.h"
#include "order/order_rows.h"
#include "order/ui/list_ordering.h"
#include "support/collection_files.h"
#include "support/main_window_harness.h"
#include "tags/tag_component.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <functional>
#include <map>
#include <vector>

namespace {
// Reads the kernel's high-water mark of resident memory. A line such as "VmHWM:   204800 kB" loses
// its six-character label, is trimmed and split at the space, which leaves 204800. Returns -1 when
// the file or the line is not there.
long peakKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The longest stretch in which the event loop did not run, while `work` runs: the
// dispatcher waking up and a zero-interval timer (which fires on every pass of the loop)
// both count as the window answering.
class Responsiveness {
public:
    // Needs the application object to exist, since the thread has no event dispatcher to connect
    // to before that.
    Responsiveness()
    {
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [this] { tick(); });
        QObject::connect(&pulse_, &QTimer::timeout, [this] { tick(); });
        pulse_.setInterval(0);
    }
    // Clears the last result, so one object serves for measurement after measurement.
    void start()
    {
        longest_ = 0;
        sinceLast_.start();
        pulse_.start();
        running_ = true;
    }
    double stop()
    {
        // Counts the stretch from the last event up to now, so work that never lets the loop run
        // reports its whole length as the gap. This has to come before running_ is cleared, or
        // tick() would return at once.
        tick();
        running_ = false;
        pulse_.stop();
        return longest_;
    }

private:
    // Ends one stretch and begins the next. With events at 3 ms and 40 ms and stop() at 45 ms the
    // stretches are 3, 37 and 5 ms, and longest_ ends at 37.
    void tick()
    {
        // The dispatcher's signal stays connected between measurements, so wake-ups outside
        // start() and stop() must be dropped here.
        if (!running_)
            return;
        longest_ = std::max(longest_, double(sinceLast_.nsecsElapsed()) / 1e6);
        sinceLast_.restart();
    }
    QTimer pulse_;
    QElapsedTimer sinceLast_;
    double longest_ = 0;
    bool running_ = false;
};

// One measurement: the time the work took and the longest stretch without events during it, both
// in milliseconds.
struct Sample {
    double ms = 0;
    double gapMs = 0;
};

// Takes a copy, so the caller's values keep their round order. An even number of values gives the
// upper of the middle two: 10, 20, 30, 40 gives 30. No values give 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Keeps the two figures of each round in separate lists, so their medians may come from different
// rounds.
struct Series {
    std::vector<double> ms, gap;
    void add(const Sample& s)
    {
        ms.push_back(s.ms);
        gap.push_back(s.gapMs);
    }
};

// The watch starts before the clock and stops after the time is taken, so for work that never runs
// the event loop the gap can come out slightly above the time itself.
Sample timed(Responsiveness& r, const std::function<void()>& work)
{
    QElapsedTimer t;
    r.start();
    t.start();
    work();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return {ms, r.stop()};
}

// For work that has nothing to do with the window, where a gap would say nothing.
double timedMs(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// The loops below add what they read to this. Writes to a volatile count as visible effects, so
// the compiler has to produce the values.
volatile qint64 sink = 0;

// What reading any tag costs at least: open, the first 8 KiB and the last 128 bytes, close.
void ioFloor(const QStringList& paths)
{
    for (const QString& path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char head[8192];
        char tail[128];
        const ssize_t n = ::read(fd, head, sizeof head);
        // Seeking to the end yields the size; pread then takes its own offset, so the moved file
        // position does not matter. A file under 128 bytes, or a failed seek (-1), skips the tail
        // read.
        const off_t size = ::lseek(fd, 0, SEEK_END);
        const ssize_t m = size >= 128 ? ::pread(fd, tail, sizeof tail, size - 128) : 0;
        ::close(fd);
        sink = sink + n + m;
    }
}

// The same files through TagLib alone, opening and closing one per pass, as a yardstick for the
// title sort.
void plainTagLib(const QStringList& paths)
{
    for (const QString& path : paths) {
        TagLib::MPEG::File file(QFile::encodeName(path).constData());
        if (const TagLib::Tag* tag = file.tag())
            sink = sink + tag->title().size();
    }
}

// Upper limits in milliseconds for opening a folder: the whole time, and the longest stretch
// without events.
struct OpenTarget {
    double ms, gapMs;
};
// The targets; 1,000 files have none of their own.
const std::map<int, OpenTarget> openTargets = {{10000, {250, 50}}, {50000, {1000, 100}}};

// The tag columns a user who compares tags would show.
const QList<ListColumn> tagColumns{ListColumn::Title, ListColumn::Artist, ListColumn::Album, ListColumn::Track,
                                   ListColumn::Year, ListColumn::Genre, ListColumn::BitRate};

// Stops at the first row whose cells are not known yet, so a poll early in the filling is cheap
// and only the last ones walk the whole list. A model without rows counts as filled.
bool allCellsFilled(const FileListModel& model)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (!model.tagCells(row).known)
            return false;
    return true;
}

// Lets the window run until `done` holds.
void runUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // Polling every 5 ms means a wait can end up to about that much after the condition came true,
    // which is part of the times measured with it. Nothing else ends the wait, so `done` has to
    // become true at some point.
    poll.start(5);
    // Tested once before entering the loop, so a condition that already holds costs no polling
    // interval.
    if (!done())
        loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // The environment has to be set before QApplication is constructed, which picks the platform
    // plugin and locale from it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("LANG") || qgetenv("LANG").startsWith("C")) {
        qputenv("LANG", "en_US.UTF-8");
        // LC_ALL outranks LANG and LC_CTYPE, so it would cancel the two values set around it.
        qunsetenv("LC_ALL");
        qputenv("LC_CTYPE", "C.UTF-8");
    }
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, which becomes one round here.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    // The lower bound of 1000 keeps at least one entry in counts, which the calls of counts.back()
    // rely on. An argument of 20000 leaves 1000 and 10000.
    const int largest = argc > 2 ? std::max(1000, atoi(argv[2])) : 50000;
    std::vector<int> counts = {1000, 10000, 50000};
    counts.erase(std::remove_if(counts.begin(), counts.end(), [&](int c) { return c > largest; }), counts.end());

    MainWindowHarness h;
    const QString scratch = h.env.scratch();
    std::printf("locale %s; making files ...\n", qPrintable(QLocale().name()));
    // Making the files takes a while, and output to a pipe would otherwise stay in the buffer
    // until later.
    std::fflush(stdout);
    QElapsedTimer making;
    making.start();
    const QList<QByteArray> kinds = collection::templates(scratch, 128);
    if (kinds.isEmpty()) {
        std::fprintf(stderr, "cannot make the sample files\n");
        return 1;
    }
    qint64 bytes = 0;
    for (const QByteArray& k : kinds)
        bytes += k.size();
    std::map<int, QString> folders;
    for (int count : counts) {
        folders[count] = scratch + QStringLiteral("/files%1").arg(count);
        // The number of files written is compared with the number asked for, since each later
        // figure is printed as being for `count` files.
        if (collection::writeFolder(folders[count], count, kinds, quint32(count)).size() != count) {
            std::fprintf(stderr, "cannot write %d files\n", count);
            return 1;
        }
    }
    std::printf("folders of %s files, %.0f KiB on average (%lld kinds: pictures 0-30 KiB, a third UTF-16 text, "
                "CBR with Info, VBR with Xing, CBR and VBR without header), made in %.0f s\n",
                qPrintable(QStringList([&] {
                    QStringList s;
                    for (int c : counts)
                        s << QString::number(c);
                    return s;
                }()).join(QStringLiteral(", "))),
                double(bytes) / kinds.size() / 1024, qlonglong(kinds.size()), making.elapsed() / 1000.0);

    h.seedLanguage();
    const QString empty = scratch + "/empty";
    QDir().mkpath(empty);
    // Saved before start(), so the window comes up with the empty folder as its path and no
    // opening of a large folder precedes the first measurement.
    Save_Setting("UserDef", "Path", empty);
    Save_Setting("UserDef", "swOrd", "A");
    h.start();
    if (!h.window || !h.window->isVisible()) {
        std::fprintf(stderr, "the window did not come up\n");
        return 1;
    }
    Responsiveness r;

    std::map<int, Series> open, bySize, byDate;
    // With the tag columns shown: the names listed, every cell filled, the filter applied.
    Series tagsListed, tagsFilled, filtered;
    int filteredShown = 0;
    Series windowTitle;
    std::vector<double> engineTitle, readLoop, floorLoop, taglibLoop;
    // Title sorts are measured on 10,000 files, or on the largest folder when LARGEST leaves that
    // size out. titleCount follows the same choice and must stay in step with it.
    const QString titleFolder = folders.count(10000) ? folders[10000] : folders[counts.back()];
    const int titleCount = folders.count(10000) ? 10000 : counts.back();
    int shownRows = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int count : counts) {
            // Going back to the empty folder, outside the clock, makes each opening start from an
            // empty list. Otherwise the second one would include clearing the rows of the first.
            h.window->Dir1->setPath(empty);
            open[count].add(timed(r, [&] { h.window->Dir1->setPath(folders[count]); }));
            shownRows = h.window->rows->count();
            // A mismatch only warns; the round's times still go into the medians.
            if (shownRows != count)
                std::fprintf(stderr, "warning: %d rows shown for %d files\n", shownRows, count);
            bySize[count].add(timed(r, [&] { h.window->ordering->Ordina_Lista(QStringLiteral("S"), 0, 0, {}); }));
            byDate[count].add(timed(r, [&] { h.window->ordering->Ordina_Lista(QStringLiteral("D"), 0, 0, {}); }));
        }

        // The title sort in the window and the sort engine alone on the same rows, then a
        // plain loop that only reads the titles.
        h.window->Dir1->setPath(titleFolder);
        // Puts the rows in name order first, so the engine's list and the window's own sort start
        // from the same arrangement.
        h.window->ordering->Ordina_Lista(QStringLiteral("A"), 0, 0, {});
        const QStringList names = h.window->rows->names();
        QList<ListRow> rows;
        for (const QString& n : names)
            rows.append({n, false});
        engineTitle.push_back(timedMs([&] {
            orderRows(QStringLiteral("T"), rows, titleFolder, 0, 0, {}, [](int, int) { return true; });
        }));
        windowTitle.add(timed(r, [&] { h.window->ordering->Ordina_Lista(QStringLiteral("T"), 0, 0, {}); }));
        readLoop.push_back(timedMs([&] {
            TagComponent tag;
            // The lengths are summed and checked afterwards, so a loop that read nothing shows up
            // as a warning rather than as a very fast time.
            qsizetype characters = 0;
            for (const QString& n : names) {
                tag.Release();
                tag.SetFile(titleFolder + u'/' + n);
                if (tag.ReadTag())
                    characters += tag.Title().size();
                tag.SetFile(QString());
            }
            if (characters == 0)
                std::printf("warning: no titles read\n");
        }));
        // Built outside the clocks, so the two loops below are charged for file access and not for
        // joining strings.
        QStringList paths;
        for (const QString& n : names)
            paths << titleFolder + u'/' + n;
        floorLoop.push_back(timedMs([&] { ioFloor(paths); }));
        taglibLoop.push_back(timedMs([&] { plainTagLib(paths); }));

        // The largest folder again with tag columns: the time until the names are listed,
        // then until every cell is filled, the window answering all along.
        h.window->Dir1->setPath(empty);
        for (ListColumn c : tagColumns)
            h.window->columns->setShown(c, true);
        // Runs on through both phases and is not restarted, so the time for filled cells includes
        // the time for listing the names.
        QElapsedTimer sinceOpen;
        r.start();
        sinceOpen.start();
        h.window->Dir1->setPath(folders[counts.back()]);
        const double listedMs = double(sinceOpen.nsecsElapsed()) / 1e6;
        const double listedGap = r.stop();
        // Starts a second watch for the filling phase; the first one's result is already kept in
        // listedGap.
        r.start();
        runUntil([&] { return !h.window->columns->reading() && allCellsFilled(h.window->rows->model()); });
        tagsListed.add({listedMs, listedGap});
        // The gap covers both phases: 40 ms while listing and 60 ms while filling gives 60.
        tagsFilled.add({double(sinceOpen.nsecsElapsed()) / 1e6, std::max(listedGap, r.stop())});
        // A filter typed over every shown column.
        filtered.add(timed(r, [&] {
            h.window->txtFilter->setText(QStringLiteral("a"));
            // The label becoming visible is taken as the sign that the filter has been applied.
            runUntil([&] { return h.window->LabFilter->isVisible(); });
        }));
        // Read before the filter is cleared. Each round overwrites it, so the report shows the
        // last round's count.
        filteredShown = h.window->rows->shownCount();
        h.window->txtFilter->clear();
        // Waits for the filter to be gone and then hides the columns, so the next round opens and
        // sorts under the same conditions as the first.
        runUntil([&] { return !h.window->LabFilter->isVisible(); });
        for (ListColumn c : tagColumns)
            h.window->columns->setShown(c, false);
    }

    std::printf("median of %d interleaved rounds, window shown (offscreen); \"answering\" = the longest time "
                "without the event loop running\n",
                rounds);
    for (int count : counts) {
        const double ms = median(open[count].ms), gap = median(open[count].gap);
        std::printf("open %6d files (name order)  %8.1f ms, answering every %6.1f ms", count, ms, gap);
        // Sizes without an entry, such as 1,000, print no target. A ratio below 1 is within the
        // limit: 200 ms against 250 ms prints 0.80.
        if (const auto t = openTargets.find(count); t != openTargets.end())
            std::printf("   targets < %.0f ms (ratio %.2f), <= %.0f ms (ratio %.2f)", t->second.ms, ms / t->second.ms,
                        t->second.gapMs, gap / t->second.gapMs);
        std::printf("\n");
    }
    for (int count : counts) {
        // Pairs each label with a pointer, so the loop reads the collected maps without copying
        // them.
        for (const auto& [what, series] : {std::pair{"size", &bySize}, std::pair{"date", &byDate}}) {
            const double ms = median((*series)[count].ms), gap = median((*series)[count].gap);
            std::printf("sort %6d rows by %s        %8.1f ms, answering every %6.1f ms", count, what, ms, gap);
            // The target is for the gap, not for the sorting time on the same line.
            if (count == 50000)
                std::printf("   target <= 100 ms (ratio %.2f)", gap / 100.0);
            std::printf("\n");
        }
    }
    // Ratios below divide these medians by each other; they are not worked out round by round.
    const double win = median(windowTitle.ms), engine = median(engineTitle), loop = median(readLoop);
    std::printf("title sort of %d files: window %.1f ms (answering every %.1f ms), sort engine alone %.1f ms, "
                "tag read loop %.1f ms\n",
                titleCount, win, median(windowTitle.gap), engine, loop);
    std::printf("  window / engine alone %.2f (target <= 1.10); window / read loop %.2f\n", win / engine, win / loop);
    std::printf("  plain TagLib loop %.1f ms, I/O floor %.1f ms: window / TagLib %.2f, window / I/O floor %.2f\n",
                median(taglibLoop), median(floorLoop), win / median(taglibLoop), win / median(floorLoop));
    const int largestCount = counts.back();
    std::printf("tag columns (title, artist, album, track, year, genre, bit rate) on %d files: names listed %.1f ms "
                "(answering every %.1f ms), all cells filled %.1f ms (answering every %.1f ms)",
                largestCount, median(tagsListed.ms), median(tagsListed.gap), median(tagsFilled.ms),
                median(tagsFilled.gap));
    if (largestCount == 50000)
        std::printf("   target <= 100 ms (ratio %.2f)", median(tagsFilled.gap) / 100.0);
    std::printf("\n  filter \"a\" over them: %.1f ms (answering every %.1f ms), %d of %d rows shown\n",
                median(filtered.ms), median(filtered.gap), filteredShown, largestCount);
    // The mark covers the whole process, including making the files and the comparison loops. A
    // reading of -1 prints as 0, as the integer division drops the fraction.
    std::printf("peak memory %ld MiB\n", peakKiB() / 1024);
    h.window->hide();
    return 0;
}
