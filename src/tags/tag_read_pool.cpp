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
} // namespace

int tagReadThreads() { return std::clamp(QThread::idealThreadCount(), 1, 4); }

bool readTagsInOrder(const TagReadJob& job, int threads)
{
    const int count = std::max(0, job.count);
    if (threads <= 0)
        threads = tagReadThreads();
    threads = std::max(1, std::min(threads, count));

    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<char> done(size_t(count), 0); // guarded by mutex
    int awaited = 0;                          // guarded by mutex: the file the caller waits for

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
                done[size_t(i)] = 1;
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
            awaited = std::min(delivered + WakeEveryFiles, count) - 1;
            finished.wait_for(lock, std::chrono::milliseconds(BreatheEveryMs),
                              [&] { return done[size_t(awaited)] != 0; });
            while (readyUpTo < count && done[size_t(readyUpTo)])
                ++readyUpTo;
        }
        for (; delivered < readyUpTo; ++delivered) {
            if (job.ready)
                job.ready(delivered);
        }
        if (delivered < count && job.breathe && sinceBreath.elapsed() >= BreatheEveryMs) {
            if (!job.breathe(delivered)) {
                stopped = true;
                break;
            }
            sinceBreath.restart();
        }
    }
    stop.store(true);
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
    std::vector<TagInfoRead> reads(size_t(std::max(0, count)));
    TagReadJob job;
    job.count = count;
    job.path = path;
    job.prepare = [measureDuration](TagComponent& tag) { tag.setMeasureDuration(measureDuration); };
    job.take = [&reads](int i, const TagComponent& tag, bool read) {
        TagInfoRead& r = reads[size_t(i)];
        r.read = read;
        if (read)
            takeTagInfo(tag, r.info, &r.audio);
        else
            r.error = tag.lastError();
    };
    job.ready = [&](int i) {
        // Handed on once: its memory goes as soon as it is used.
        TagInfoRead r = std::exchange(reads[size_t(i)], TagInfoRead{});
        ready(i, r);
    };
    job.breathe = breathe;
    return readTagsInOrder(job);
}
