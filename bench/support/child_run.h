#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One run of another program, timed, with the most memory it held (its peak resident set,
// from the kernel's account of that child alone).
struct ChildRun {
    bool ok = false;       // started and exited with status 0
    double seconds = 0;
    double peakMiB = 0;
};

// Runs `program` with `arguments`, its standard output going to `outputPath` (/dev/null
// when empty) and its standard error to this program's.
ChildRun runChild(const QString& program, const QStringList& arguments, const QString& outputPath = {});

// "0.41 (0.38-0.47)": the median and the spread of the rounds.
QString medianAndSpread(std::vector<double> values, int decimals = 2);
