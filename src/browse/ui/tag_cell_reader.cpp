/*
 * Reads file tags on one worker thread and hands them back in batches through cellsRead. read()
 * queues files, startNext() gives the whole queue to a worker, and the worker's last posted call
 * starts the next one or emits finished. The members are touched on the reader's own thread; the
 * worker shares just the cancel flag.
 */
#include "browse/ui/tag_cell_reader.h"

#include "tags/tag_read_pool.h"

#include <QMetaObject>

TagCellReader::TagCellReader(QObject* parent) : QObject(parent) {}

// Destroying a std::thread that is still joinable would end the program, so it is joined first.
TagCellReader::~TagCellReader() { stop(); }

void TagCellReader::read(quint64 listing, QList<File> files, bool measureDuration)
{
    if (listing != listing_) {
        stop();
        listing_ = listing;
    }
    measure_ = measure_ || measureDuration;
    queued_.append(std::move(files));
    // A joinable worker still has its final call to come, and that call takes the queue.
    if (!worker_.joinable())
        startNext();
}

void TagCellReader::stop()
{
    queued_.clear();
    measure_ = false;
    ++run_; // what a stopped run still posts is dropped
    joinWorker();
}

void TagCellReader::joinWorker()
{
    // The flag is tested between batches, so the join can wait for the batch in progress.
    if (cancel_)
        cancel_->store(true);
    if (worker_.joinable())
        worker_.join();
    cancel_.reset();
}

void TagCellReader::startNext()
{
    joinWorker();
    if (queued_.isEmpty()) {
        Q_EMIT finished();
        return;
    }
    const quint64 run = ++run_;
    const quint64 listing = listing_;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancel_ = cancel;
    QList<File> files = std::exchange(queued_, {});
    const bool measure = measure_;

    worker_ = std::thread([this, run, listing, cancel, measure, files = std::move(files)] {
        QList<int> ids;
        QList<TagCells> cells;
        // Batches go to the window's thread as the pool breathes, a few times a second.
        const auto post = [&] {
            if (ids.isEmpty())
                return;
            // Posted with the reader as context: nothing arrives once it is gone, and it
        // waits for this thread before it goes.
        QMetaObject::invokeMethod(
                this,
                [this, run, listing, ids = std::exchange(ids, {}), cells = std::exchange(cells, {})] {
                    if (run == run_)
                        Q_EMIT cellsRead(listing, ids, cells);
                },
                Qt::QueuedConnection);
        };
        readTagInfosInOrder(
            int(files.size()), [&files](int i) { return files.at(i).path; }, measure,
            [&](int i, TagInfoRead& read) {
                TagCells c;
                // Set even when the read failed, so each file gets a cell.
                c.known = true;
                if (read.read) {
                    c.info = std::move(read.info);
                    c.bitrateKbps = read.audio.bitrateKbps;
                }
                ids.append(files.at(i).id);
                cells.append(std::move(c));
            },
            [&](int) {
                post();
                return !cancel->load();
            });
        post();
        // Queued after the last batch, so finished cannot overtake results.
        if (!cancel->load())
            QMetaObject::invokeMethod(
                this, [this, run] {
                    if (run == run_)
                        workerDone(run);
                },
                Qt::QueuedConnection);
    });
}

void TagCellReader::workerDone(quint64)
{
    startNext();
}
