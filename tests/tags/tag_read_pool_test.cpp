/*
 * Checks that reading tags through the pool gives what one TagComponent gives when it reads the
 * same files in turn. makeFolder writes the files, readOneByOne turns them into expected results,
 * and the comparing tests run a TagReadJob or readTagInfosInOrder over the same paths. A job asks
 * path for a file, passes the outcome to take, and calls ready with the index; breathe receives
 * progress and can end the run by returning false. What take copies is looked at in ready, so take
 * must be done with an index before ready starts on it.
 */
#include "support/mp3_fixture.h"
#include "tags/tag_component.h"
#include "tags/tag_read_pool.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

struct Read {
    bool read = false;
    QString title, artist;
    int track = 0;
    double durationMs = 0;
};

// A folder of files with distinct tags, some of other kinds, and a few that cannot be
// read: the pool must give each the same as a one-at-a-time loop does.
QStringList makeFolder(const QString& folder, int count)
{
    // The list gets one entry per index, even where no file is written, so index and expected
    // result stay aligned. If writing fails an empty list comes back, which the callers notice by
    // checking the size.
    QStringList paths;
    const QList<mp3fixture::Audio::Kind> kinds = {mp3fixture::Audio::Kind::Cbr,
                                                  mp3fixture::Audio::Kind::VbrWithXing,
                                                  mp3fixture::Audio::Kind::VbrWithoutHeader};
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/%1.mp3").arg(i);
        // Indexes 5, 16, 27 and so on name a file that is never created, and 7, 20, 33 and so on
        // get an empty path: two separate ways for a read to fail.
        if (i % 11 == 5) {
            paths << folder + QStringLiteral("/missing %1.mp3").arg(i);
            continue;
        }
        if (i % 13 == 7) {
            paths << QString();
            continue;
        }
        mp3fixture::Tags tags;
        // The index in the title makes each good file unlike its neighbours, so a result that
        // lands under a wrong index shows. Artist and track repeat, after 7 and 20 files.
        tags.title = i % 3 == 0 ? QStringLiteral("\u6625\u306e\u6d77 %1").arg(i) : QStringLiteral("Caf\u00e9 %1").arg(i);
        tags.artist = QStringLiteral("Artist %1").arg(i % 7);
        tags.track = i % 20 + 1;
        tags.id3v1 = i % 2 == 0;
        mp3fixture::Audio audio;
        audio.kind = kinds.at(i % kinds.size());
        audio.frames = 5 + i % 30;
        if (!mp3fixture::writeMp3(path, tags, audio))
            return {};
        paths << path;
    }
    return paths;
}

std::vector<Read> readOneByOne(const QStringList& paths)
{
    std::vector<Read> out;
    TagComponent tag;
    tag.setMeasureDuration(true);
    for (const QString& path : paths) {
        tag.Release();
        Read r;
        // An empty path is never opened and counts as not read, the result the pool has to give
        // for it too.
        if (!path.isEmpty()) {
            tag.SetFile(path);
            r.read = tag.ReadTag();
        }
        if (r.read) {
            r.title = tag.Title();
            r.artist = tag.Artist();
            r.track = tag.Track();
            r.durationMs = tag.DurationMs();
        }
        tag.SetFile(QString());
        out.push_back(r);
    }
    return out;
}

} // namespace

class TagReadPoolTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameResultsInFileOrder_data();
    void sameResultsInFileOrder();
    void windowHoldsOnlyWhatIsNotHandedOn();
    void infoReadsInOrderPastTheirWindow();
    void stopHandsOnAnUnbrokenBeginning();
    void nothingToRead();
};

void TagReadPoolTest::sameResultsInFileOrder_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("two threads") << 2;
    QTest::newRow("more threads than processors") << 8;
}

void TagReadPoolTest::sameResultsInFileOrder()
{
    QFETCH(int, threads);
    QTemporaryDir dir;
    const QStringList paths = makeFolder(dir.path(), 120);
    QCOMPARE(paths.size(), 120);
    const std::vector<Read> expected = readOneByOne(paths);

    std::vector<Read> got(size_t(paths.size()));
    QList<int> readyOrder;
    QList<int> breaths;
    TagReadJob job;
    job.count = int(paths.size());
    job.path = [&](int i) { return paths.at(i); };
    job.prepare = [](TagComponent& tag) { tag.setMeasureDuration(true); };
    job.take = [&](int i, const TagComponent& tag, bool read) {
        Read& r = got[size_t(i)];
        r.read = read;
        if (read) {
            r.title = tag.Title();
            r.artist = tag.Artist();
            r.track = tag.Track();
            r.durationMs = tag.DurationMs();
        }
    };
    // A failed QCOMPARE in here only leaves the lambda. The index is then not appended, so the
    // checks after the run see a gap as well.
    job.ready = [&](int i) {
        // Handed on only once taken: the slot is filled when it arrives.
        QCOMPARE(got[size_t(i)].read, expected[size_t(i)].read);
        readyOrder.append(i);
    };
    job.breathe = [&](int done) {
        breaths.append(done);
        return true;
    };
    QVERIFY(readTagsInOrder(job, threads));

    QCOMPARE(readyOrder.size(), paths.size());
    for (int i = 0; i < readyOrder.size(); ++i)
        QCOMPARE(readyOrder.at(i), i);
    QVERIFY(!breaths.isEmpty());
    QCOMPARE(breaths.last(), int(paths.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(got[i].read, expected[i].read);
        QCOMPARE(got[i].title, expected[i].title);
        QCOMPARE(got[i].artist, expected[i].artist);
        QCOMPARE(got[i].track, expected[i].track);
        QCOMPARE(got[i].durationMs, expected[i].durationMs);
    }
    // The folder holds files that cannot be read and good ones of every kind.
    QVERIFY(!expected[5].read);
    QVERIFY(!expected[7].read);
    // Index 5 is a missing file, 7 an empty path, and 0, 1 and 2 take the three audio kinds in
    // turn.
    QVERIFY(expected[0].read && expected[1].read && expected[2].read);
}

// Reads that finish out of order (every third file takes longer), with a window far
// smaller than the run: the results still arrive in file order, each the one of its own
// file, and never more than `window` files are taken and not yet handed on.
void TagReadPoolTest::windowHoldsOnlyWhatIsNotHandedOn()
{
    QTemporaryDir dir;
    const QStringList paths = makeFolder(dir.path(), 90);
    QCOMPARE(paths.size(), 90);
    const std::vector<Read> expected = readOneByOne(paths);
    constexpr int window = 5;
    // File i lives in slot i % 5, so files 7 and 12 share slot 2. That works only if 7 is handed
    // on before 12 is taken.
    std::vector<Read> slots(window);
    std::atomic<int> taken{0};
    std::atomic<int> handed{0};
    std::atomic<int> mostHeld{0};
    QList<int> readyOrder;
    bool sameAsAlone = true;
    TagReadJob job;
    job.count = int(paths.size());
    job.window = window;
    job.path = [&](int i) { return paths.at(i); };
    job.prepare = [](TagComponent& tag) { tag.setMeasureDuration(true); };
    job.take = [&](int i, const TagComponent& tag, bool read) {
        if (i % 3 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        Read& r = slots[size_t(i % window)];
        // Clears what the slot's former file left: file 5 cannot be read and would otherwise show
        // the title of file 0.
        r = Read{};
        r.read = read;
        if (read) {
            r.title = tag.Title();
            r.artist = tag.Artist();
            r.track = tag.Track();
            r.durationMs = tag.DurationMs();
        }
        // fetch_add returns the old value, so with 7 taken before and 4 handed on this gives 7 + 1
        // - 4 = 4. Loading handed second can only make the number smaller than it was at the
        // moment of counting, never larger, so a race cannot push it over the limit.
        const int held = taken.fetch_add(1) + 1 - handed.load();
        int most = mostHeld.load();
        while (held > most && !mostHeld.compare_exchange_weak(most, held)) {
        }
    };
    job.ready = [&](int i) {
        const Read& r = slots[size_t(i % window)];
        const Read& e = expected[size_t(i)];
        sameAsAlone = sameAsAlone && r.read == e.read && r.title == e.title && r.artist == e.artist
            && r.track == e.track && r.durationMs == e.durationMs;
        readyOrder.append(i);
        // Counted after the slot has been compared, so the file still counts as held while its
        // slot is being read.
        handed.fetch_add(1);
    };
    QVERIFY(readTagsInOrder(job, 4));
    QCOMPARE(readyOrder.size(), paths.size());
    for (int i = 0; i < readyOrder.size(); ++i)
        QCOMPARE(readyOrder.at(i), i);
    QVERIFY(sameAsAlone);
    QVERIFY(mostHeld.load() <= window);
    // If only one file were ever held, the window check above would pass without showing anything
    // about the limit.
    QVERIFY(mostHeld.load() > 1);
}

// The values readTagInfosInOrder hands on for a run several times longer than the reads
// it holds: in order and each its own file's.
void TagReadPoolTest::infoReadsInOrderPastTheirWindow()
{
    QTemporaryDir dir;
    const QStringList some = makeFolder(dir.path(), 40);
    QCOMPARE(some.size(), 40);
    const std::vector<Read> expected = readOneByOne(some);
    // 5000 reads over 40 paths go round the list 125 times, so read i is compared with expected
    // result i % 40.
    constexpr int count = 5000;
    QList<int> order;
    bool same = true;
    QVERIFY(readTagInfosInOrder(
        count, [&](int i) { return some.at(i % 40); }, true,
        [&](int i, TagInfoRead& r) {
            const Read& e = expected[size_t(i % 40)];
            same = same && r.read == e.read && (!r.read || (r.info.title == e.title && r.info.artist == e.artist));
            order.append(i);
        }));
    QCOMPARE(order.size(), count);
    for (int i = 0; i < count; ++i)
        QCOMPARE(order.at(i), i);
    QVERIFY(same);
}

void TagReadPoolTest::stopHandsOnAnUnbrokenBeginning()
{
    QTemporaryDir dir;
    const QStringList paths = makeFolder(dir.path(), 60);
    QCOMPARE(paths.size(), 60);
    QList<int> readyOrder;
    TagReadJob job;
    job.count = int(paths.size());
    job.path = [&](int i) { return paths.at(i); };
    job.ready = [&](int i) { readyOrder.append(i); };
    // Stops at the first chance, as a closing window does.
    job.breathe = [](int) { return false; };
    QVERIFY(!readTagsInOrder(job, 2));
    // How many files were handed on before the stop is left open. Those that were must be 0, 1, 2
    // and so on without a gap.
    for (int i = 0; i < readyOrder.size(); ++i)
        QCOMPARE(readyOrder.at(i), i);
}

void TagReadPoolTest::nothingToRead()
{
    QList<int> breaths;
    // count keeps its default here. An empty run still has to report progress once, with 0, and
    // count as complete.
    TagReadJob job;
    job.path = [](int) { return QString(); };
    job.ready = [](int) { QFAIL("no file to hand on"); };
    job.breathe = [&](int done) {
        breaths.append(done);
        return true;
    };
    QVERIFY(readTagsInOrder(job));
    QCOMPARE(breaths, QList<int>{0});
}

QTEST_GUILESS_MAIN(TagReadPoolTest)
#include "tag_read_pool_test.moc"
