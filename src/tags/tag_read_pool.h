#pragma once

#include "tags/read_tag.h"

#include <QString>

#include <functional>

class TagComponent;

// Reads the tags of many files on several threads and hands each file's result to the
// calling thread in the files' order, whatever the threads' timing: the sort, the export
// and the search see the same sequence as a one-file-at-a-time loop would give them.
//
// Every worker thread has its own TagComponent; nothing else is shared between them.
// The calling thread never reads a tag itself: it waits, takes the finished files in
// order and lets its own events run now and then, so a window stays answering.
struct TagReadJob {
    int count = 0;
    // The file of job `index`; called on a worker thread, so it must only read data that
    // does not change during the run.
    std::function<QString(int index)> path;
    // Called once for each worker's component before its first file (for example to ask
    // for the playing time); on a worker thread. The components read the values only
    // (setDescribeFrames(false)) unless this asks for more.
    std::function<void(TagComponent& tag)> prepare;
    // Takes what is needed from `tag` after ReadTag: `read` is its result, false also for
    // an empty path. On a worker thread; each index is taken exactly once, so it may write
    // into its own slot of a result table sized beforehand (slot index % window with a
    // window).
    std::function<void(int index, const TagComponent& tag, bool read)> take;
    // Above 0: at most this many files are taken and not yet handed on at any time. File i
    // is only started once file i - window has been handed on, so the results of a run of
    // any length fit in `window` slots.
    int window = 0;
    // On the calling thread, for index 0, 1, 2 … in order, once that file and every file
    // before it has been taken.
    std::function<void(int index)> ready;
    // On the calling thread every few milliseconds while the run lasts, and once at the
    // end: `done` files are ready. Returning false stops the run: no new file is started,
    // those being read are finished but not handed on.
    std::function<bool(int done)> breathe;
};

// Runs `job` on `threads` worker threads (0: one for each processor, at most four).
// True when every file was handed on and the last breathe did not ask to stop.
bool readTagsInOrder(const TagReadJob& job, int threads = 0);

// The number of worker threads readTagsInOrder uses by default.
int tagReadThreads();

// What the pool's read of one file gives a reader of its values, as readTagInfo() gives
// them.
struct TagInfoRead {
    bool read = false;
    TagInfo info;
    AudioFacts audio;
    QString error;  // the reason when it could not be read; may be empty
};

// Reads the values of files 0 … count-1 (`path(i)`, on worker threads) with the pool,
// with their playing time when `measureDuration`, and hands each read to `ready` on the
// calling thread in the files' order. `breathe` as in TagReadJob. Only the reads not yet
// handed on are held, a bounded number whatever `count` is.
bool readTagInfosInOrder(int count, const std::function<QString(int index)>& path, bool measureDuration,
                         const std::function<void(int index, TagInfoRead& read)>& ready,
                         const std::function<bool(int done)>& breathe = {});
