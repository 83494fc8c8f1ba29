#include "tags/tag_read_pool.h"

#include "tags/tag_component.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {
// How often the calling thread lets its events run: often enough for a window to repaint
// and see a Halt button, seldom enough not to cost the run anything worth measuring.
constexpr int BreatheEveryMs = 15;
// The calling thread is woken once a run of this many files is read, not for each file:
// a wake-up per file costs about as much as reading a small tag.
constexpr int WakeEveryFiles = 64;
// The reads readTagInfosInOrder holds at most: enough that no worker waits for the
// calling thread while it prints a slow line, a fraction of a MiB whatever the count.
constexpr int InfoWindow = 1024;
} // namespace

int tagReadThreads() { return std::clamp(QThread::idealThreadCount(), 1, 4); }

bool readTagsInOrder(const TagReadJob& job, int threads)
{
    const int count = std::max(0, job.count);
    if (threads <= 0)
        threads = tagReadThreads();
    threads = std::max(1, std::min(threads, count));

    // Without a window every file has its own mark; with one, file i's mark is i % window
    // and is cleared when the file is handed on.
    const int window = job.window > 0 ? std::min(job.window, std::max(count, 1)) : 0;
    const size_t marks = size_t(window > 0 ? window : count);
    const auto mark = [window](int i) { return size_t(window > 0 ? i % window : i); };

    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    std::condition_variable room;           // a worker waiting for the window to move on
    std::vector<char> done(marks, 0);       // guarded by mutex
    int awaited = 0;                        // guarded by mutex: the file the caller waits for
    int handedOn = 0;                       // guarded by mutex: files handed on so far

    auto work = [&] {
        TagComponent tag;
        tag.setDescribeFrames(false);
        if (job.prepare)
            job.prepare(tag);
        for (;;) {
            if (stop.load(std::memory_order_relaxed))
                return;
            const int i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count)
                return;
            if (window > 0) {
                std::unique_lock lock(mutex);
                room.wait(lock, [&] { return i < handedOn + window || stop.load(); });
                if (stop.load())
                    return;
            }
            tag.Release();
            const QString path = job.path ? job.path(i) : QString();
            bool read = false;
            if (!path.isEmpty()) {
                tag.SetFile(path);
                read = tag.ReadTag();
            }
            if (job.take)
                job.take(i, tag, read);
            tag.SetFile(QString());
            bool wake;
            {
                std::lock_guard lock(mutex);
                done[mark(i)] = 1;
                wake = i == awaited;
            }
            if (wake)
                finished.notify_one();
        }
    };

    std::vector<std::thread> workers;
    workers.reserve(size_t(threads));
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(work);

    int delivered = 0;
    bool stopped = false;
    QElapsedTimer sinceBreath;
    sinceBreath.start();
    while (delivered < count) {
        int readyUpTo = delivered;
        {
            std::unique_lock lock(mutex);
            const int batch = window > 0 ? std::min(WakeEveryFiles, window) : WakeEveryFiles;
            awaited = std::min(delivered + batch, count) - 1;
            finished.wait_for(lock, std::chrono::milliseconds(BreatheEveryMs),
                              [&] { return done[mark(awaited)] != 0; });
            // A window's marks repeat after `window` files: look no further than that.
            const int lookUpTo = window > 0 ? std::min(count, delivered + window) : count;
            while (readyUpTo < lookUpTo && done[mark(readyUpTo)])
                ++readyUpTo;
        }
        for (; delivered < readyUpTo; ++delivered) {
            if (job.ready)
                job.ready(delivered);
        }
        if (window > 0 && delivered > handedOn) {
            {
                std::lock_guard lock(mutex);
                for (int i = handedOn; i < delivered; ++i)
                    done[mark(i)] = 0;
                handedOn = delivered;
            }
            room.notify_all();
        }
        if (delivered < count && job.breathe && sinceBreath.elapsed() >= BreatheEveryMs) {
            if (!job.breathe(delivered)) {
                stopped = true;
                break;
            }
            sinceBreath.restart();
        }
    }
    {
        // Under the lock, so that no worker misses the wake-up between its test and its wait.
        std::lock_guard lock(mutex);
        stop.store(true);
    }
    room.notify_all();
    for (std::thread& w : workers)
        w.join();
    if (stopped)
        return false;
    return !job.breathe || job.breathe(delivered);
}

bool readTagInfosInOrder(int count, const std::function<QString(int index)>& path, bool measureDuration,
                         const std::function<void(int index, TagInfoRead& read)>& ready,
                         const std::function<bool(int done)>& breathe)
{
    std::vector<TagInfoRead> reads(size_t(std::clamp(count, 0, InfoWindow)));
    TagReadJob job;
    job.count = count;
    job.window = InfoWindow;
    job.path = path;
    job.prepare = [measureDuration](TagComponent& tag) { tag.setMeasureDuration(measureDuration); };
    job.take = [&reads](int i, const TagComponent& tag, bool read) {
        TagInfoRead& r = reads[size_t(i % InfoWindow)];
        r.read = read;
        if (read)
            takeTagInfo(tag, r.info, &r.audio);
        else
            r.error = tag.lastError();
    };
    job.ready = [&](int i) {
        // Handed on once: its memory goes as soon as it is used.
        TagInfoRead r = std::exchange(reads[size_t(i % InfoWindow)], TagInfoRead{});
        ready(i, r);
    };
    job.breathe = breathe;
    return readTagsInOrder(job);
}
