#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What the write benchmarks measure the program against, in the same run: mutagen
// (/usr/bin/python3 with mutagen) and `cp`, each followed by `sync` inside its time, in
// interleaved rounds; and the unsaved data of another program beside a run.
namespace refwrite {

// Runs `program` with its output dropped; false (and its errors on stderr) unless it
// exits with 0.
bool run(const QString& program, const QStringList& arguments);

// Whether /usr/bin/python3 has mutagen; says so on stderr when not.
bool mutagenAvailable();
// Runs the Python `script` with `arguments` under /usr/bin/python3.
bool runPython(const char* script, const QStringList& arguments);

// Makes `copy` a fresh copy of the folder `pristine` (`cp -r`), on the disk before any
// clock starts; exits the benchmark when it cannot.
void freshCopy(const QString& pristine, const QString& copy);

// The seconds `work` takes with a `sync` after it; exits the benchmark when it fails.
double timedWithSync(const std::function<bool()>& work);
// The seconds `work` takes alone.
double timed(const std::function<bool()>& work);

// Each of `runs` once a round, each round starting one further along, so that no
// runner always goes first (after the others' writeback) or last.
void interleavedRounds(int rounds, const std::vector<std::function<void()>>& runs);

// The median of the rounds and the least and greatest of them.
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};
Spread spreadOf(std::vector<double> values);
// Round by round `ours[r] / theirs[r]`, as a spread.
Spread ratioOf(const std::vector<double>& ours, const std::vector<double>& theirs);

// "  <label> 1.234 s (1.200-1.300), 812 files/s"
void printTimes(const char* label, const std::vector<double>& seconds, int files);
// "  <label> 0.85 (0.80-0.90) target <= 1.00" with the target left out when empty; the
// spread is that of the rounds' own ratios.
void printRatio(const char* label, const std::vector<double>& ours, const std::vector<double>& theirs,
                const char* target = nullptr);

// Another program's unsaved data: a helper process writes `bytes` into a file in `folder`
// and never syncs it; the constructor returns once it is all written (dirty in the page
// cache). The file goes, written out by a sync outside any clock, with the object.
class UnsavedData {
public:
    UnsavedData(const QString& folder, qint64 bytes);
    ~UnsavedData();
    UnsavedData(const UnsavedData&) = delete;
    UnsavedData& operator=(const UnsavedData&) = delete;
    bool ready() const { return ready_; }
    // The dirty bytes the system holds right now (Dirty + Writeback of /proc/meminfo).
    static qint64 dirtyBytes();

private:
    QString path_;
    bool ready_ = false;
};

} // namespace refwrite
