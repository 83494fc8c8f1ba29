#pragma once

#include <QString>

#include <vector>

// What the benchmarks measure the program against, in the same run:
//   - the I/O floor: open, read the first 8 KiB and the last 128 bytes, close — what any
//     tag reader must at least do;
//   - a plain TagLib program: TagLib::MPEG::File, its tag and its audio properties.
void ioFloorRead(const QString& path);
void plainTagLibRead(const QString& path);

// Drops the files from the page cache, as after a reboot, without root: their pages are
// written out first (a file just made is all dirty pages, which stay otherwise).
void evictFromCache(const std::vector<QString>& files);

// Keeps the compiler from dropping reads whose results nobody looks at.
void consume(qint64 value);

double median(std::vector<double> values);

// a[i] / b[i] for each round i.
std::vector<double> ratios(const std::vector<double>& a, const std::vector<double>& b);
