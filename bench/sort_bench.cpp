// Times the list orders on a folder of 10,000 files: name, extension, size and date sorts
// (key building with the file examinations, then the sort), the personal order, and a
// title sort of 10,000 small MP3 files next to a plain loop that only reads their tags.
//
// Usage: sort_bench [folder for the scratch files]   (default: a temporary folder)

#include "order/order_rows.h"
#include "support/mp3_fixture.h"
#include "tags/tag_component.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// main builds both folders under one QTemporaryDir, which removes them when it goes out of scope,
// and goes on to time a folder only when its maker returned FileCount rows. The plain files are
// written once, their rows shuffled, and every order code is timed over those same rows through
// timeRuns. The MP3 part has its own loop instead, because its two measurements must take turns.
// One seeded generator passes through both makers, so adding or moving a draw changes all the
// names, sizes and dates that follow it.
constexpr int FileCount = 10000;
constexpr int Runs = 5;

struct Figures {
    double best = 0;
    double median = 0;
};

// Times each call on its own and sorts the results, so the first is the best. With 5 runs the
// median is index 2, the third fastest; an even count would give the upper of the two middle
// values. `runs` must be at least 1, since an empty list has no first element.
Figures timeRuns(int runs, const std::function<void()>& work)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms.at(ms.size() / 2)};
}

// The words may repeat, so the trailing `i` is what keeps names distinct, provided the caller uses
// each number once. Both spellings of the extension are four characters long, which makeMp3Files
// relies on when it cuts the extension off.
QString nameFor(int i, QRandomGenerator& random)
{
    static const char* const words[] = {"love", "Night", "river", "Blue", "song", "Dance",
                                        "città", "Été", "zero", "Alpha"};
    QString name = QString("%1 %2 %3")
                       .arg(QString::fromUtf8(words[random.bounded(10)]))
                       .arg(QString::fromUtf8(words[random.bounded(10)]))
                       .arg(i);
    return name + (random.bounded(4) == 0 ? ".MP3" : ".mp3");
}

// Expects `folder` to exist. An empty result means a file could not be written, which main notices
// by comparing the row count.
QList<ListRow> makePlainFiles(const QString& folder, QRandomGenerator& random)
{
    const QDateTime base(QDate(2015, 1, 1), QTime(0, 0), Qt::UTC);
    QList<ListRow> rows;
    for (int i = 0; i < FileCount; ++i) {
        const QString name = nameFor(i, random);
        QFile f(folder + '/' + name);
        const int size = int(random.bounded(4096));
        // The flush has to come before setFileTime: data still in the buffer would be written at
        // close and move the modification time to now. A size of 0 passes the write check, as 0
        // bytes written equals the size. The offset of up to 300,000,000 seconds spreads the dates
        // from 2015 over about nine and a half years.
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(size, 'x')) != size || !f.flush()
            || !f.setFileTime(base.addSecs(random.bounded(300000000)),
                              QFileDevice::FileModificationTime)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return {};
        }
        rows.append({name, random.bounded(3) == 0});
    }
    return rows;
}

QList<ListRow> makeMp3Files(const QString& folder, QRandomGenerator& random)
{
    mp3fixture::Audio audio;
    audio.frames = 2;
    QList<ListRow> rows;
    for (int i = 0; i < FileCount; ++i) {
        const QString name = QString("track %1.mp3").arg(i, 5, 10, QLatin1Char('0'));
        mp3fixture::Tags tags;
        // The title's number is drawn at random, so titles follow no file name order and can occur
        // twice. chopped(4) removes the extension: "Blue song 17.mp3" becomes "Blue song 17".
        tags.title = nameFor(int(random.bounded(FileCount)), random).chopped(4);
        tags.artist = "Artist";
        tags.track = int(random.bounded(30));
        if (!mp3fixture::writeMp3(folder + '/' + name, tags, audio)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return {};
        }
        rows.append({name, false});
    }
    return rows;
}

void print(const char* what, const Figures& f, const char* note = "")
{
    std::printf("%-44s best %8.1f ms   median %8.1f ms%s\n", what, f.best, f.median, note);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // QTemporaryDir replaces the XXXXXX with a unique suffix but creates only that last folder, so
    // a folder given as argument must already exist.
    QTemporaryDir scratch(argc > 1 ? QString::fromLocal8Bit(argv[1]) + "/sort_bench-XXXXXX"
                                   : QDir::tempPath() + "/sort_bench-XXXXXX");
    if (!scratch.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    QRandomGenerator random(20240601);
    std::printf("locale %s, %d files, %d runs each (target: under 200 ms)\n",
                qPrintable(QLocale().name()), FileCount, Runs);

    const QString plainFolder = scratch.filePath("plain");
    QDir().mkpath(plainFolder);
    QList<ListRow> rows = makePlainFiles(plainFolder, random);
    if (rows.size() != FileCount)
        return 1;
    // The shuffle takes the global generator, so the starting order differs from one start of the
    // program to the next, while the seeded sequence that later makes the MP3 titles is left
    // untouched.
    std::shuffle(rows.begin(), rows.end(), *QRandomGenerator::global());

    for (const char* code : {"A", "E", "S", "D", "F"}) {
        bool ok = true;
        const Figures f = timeRuns(Runs, [&] {
            // After one incomplete run the && skips orderRows in the remaining ones. Their times
            // are then close to zero, and the NOT COMPLETED note marks the figures as unusable.
            ok = ok && orderRows(code, rows, plainFolder, 0, 0, "").completed;
        });
        const QString what = QString("order %1 (10,000 rows)").arg(code);
        print(qPrintable(what), f, ok ? "" : "   NOT COMPLETED");
    }
    {
        const Figures f = timeRuns(Runs, [&] {
            orderRows("F", rows, plainFolder, FileCount, 1, rows.last().name);
        });
        print("order F, move last row to the top", f);
    }

    const QString mp3Folder = scratch.filePath("mp3");
    QDir().mkpath(mp3Folder);
    QElapsedTimer making;
    making.start();
    const QList<ListRow> mp3Rows = makeMp3Files(mp3Folder, random);
    if (mp3Rows.size() != FileCount)
        return 1;
    std::printf("(made 10,000 MP3 files in %.0f ms)\n", making.nsecsElapsed() / 1e6);

    // Alternate the two, so that both see the same warm file cache.
    QList<double> readOnly, tagSort;
    bool sorted = true;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Constructed inside the timed span, so its set-up counts towards the read loop, and then
        // reused for all files of the round.
        TagComponent tag;
        qsizetype characters = 0;
        for (const ListRow& row : mp3Rows) {
            tag.Release();
            tag.SetFile(mp3Folder + '/' + row.name);
            if (tag.ReadTag())
                characters += tag.Title().size();
            tag.SetFile(QString());
        }
        readOnly.append(timer.nsecsElapsed() / 1e6);
        // The sum of title lengths gives the loop a result to check: 0 means that no title was
        // read and the baseline says nothing.
        if (characters == 0)
            std::printf("warning: no titles read\n");

        timer.restart();
        const OrderResult result =
            orderRows("T", mp3Rows, mp3Folder, 0, 0, "", [](int, int) { return true; });
        tagSort.append(timer.nsecsElapsed() / 1e6);
        sorted = sorted && result.completed;
    }
    // Compares the best round of each side, which need not be the same round: a sort of 110 ms
    // against a read loop of 100 ms prints 110.0 %.
    const double bestRead = *std::min_element(readOnly.cbegin(), readOnly.cend());
    const double bestSort = *std::min_element(tagSort.cbegin(), tagSort.cend());
    std::printf("%-44s best %8.1f ms\n", "read 10,000 tags only (TagComponent loop)", bestRead);
    std::printf("%-44s best %8.1f ms   = %.1f %% of the read loop (target: at most 110 %%)%s\n",
                "order T (10,000 MP3 files)", bestSort, 100.0 * bestSort / bestRead,
                sorted ? "" : "   NOT COMPLETED");
    // Missed targets and incomplete sorts are only printed; the exit status is 1 just for a failed
    // set-up.
    return 0;
}
