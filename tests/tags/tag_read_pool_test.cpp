#include "support/mp3_fixture.h"
#include "tags/tag_component.h"
#include "tags/tag_read_pool.h"

#include <QTemporaryDir>
#include <QTest>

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
    QStringList paths;
    const QList<mp3fixture::Audio::Kind> kinds = {mp3fixture::Audio::Kind::Cbr,
                                                  mp3fixture::Audio::Kind::VbrWithXing,
                                                  mp3fixture::Audio::Kind::VbrWithoutHeader};
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/%1.mp3").arg(i);
        if (i % 11 == 5) {
            paths << folder + QStringLiteral("/missing %1.mp3").arg(i);
            continue;
        }
        if (i % 13 == 7) {
            paths << QString();
            continue;
        }
        mp3fixture::Tags tags;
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
    QVERIFY(expected[0].read && expected[1].read && expected[2].read);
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
    for (int i = 0; i < readyOrder.size(); ++i)
        QCOMPARE(readyOrder.at(i), i);
}

void TagReadPoolTest::nothingToRead()
{
    QList<int> breaths;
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
