#include "support/mp3_fixture.h"
#include "tags/read_only_file.h"
#include "tags/read_tag.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace mp3fixture;

// A file is read in as few calls as its layout allows (the head, the tag with the frames
// after it, the rest when little is left, the tail): whatever the layout, the bytes handed
// out are the file's, and the values read are the ones written.
class ReadOnlyFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bytesAndValuesOfEveryLayout_data();
    void bytesAndValuesOfEveryLayout();
    void fileThatShrinksAfterOpening();
    void fileThatGrowsAfterOpening();

private:
    QTemporaryDir dir_;
};

void ReadOnlyFileTest::bytesAndValuesOfEveryLayout_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<QString>("title");

    const QByteArray small = id3v2Tag({{"TIT2", textFrameBody("Small")}});
    const QByteArray v1 = id3v1Tag(Tags{"Only v1", "Band"});
    // A tag of its own padding: the size of a cover picture, in front of audio of every length.
    const auto padded = [](int padding) { return id3v2Tag({{"TIT2", textFrameBody("\u00c9t\u00e9 \u6625")}}, 3, padding); };
    QTest::newRow("shorter than the first read") << small << 2 << QByteArray() << "Small";
    QTest::newRow("tag alone, no audio") << small << 0 << QByteArray() << "Small";
    QTest::newRow("ID3v1 alone, small file") << QByteArray() << 5 << v1 << "Only v1";
    QTest::newRow("ID3v1 alone, tail far off") << QByteArray() << 600 << v1 << "Only v1";
    QTest::newRow("large tag, little after it") << padded(40000) << 10 << v1 << "\u00c9t\u00e9 \u6625";
    QTest::newRow("large tag, audio read on") << padded(40000) << 30 << QByteArray() << "\u00c9t\u00e9 \u6625";
    QTest::newRow("large tag, long audio") << padded(300000) << 700 << v1 << "\u00c9t\u00e9 \u6625";
    QTest::newRow("tag ends where the first read ends") << padded(16384 - 10 - 11 - 23) << 40 << v1
                                                        << "\u00c9t\u00e9 \u6625";
}

void ReadOnlyFileTest::bytesAndValuesOfEveryLayout()
{
    QFETCH(QByteArray, prefix);
    QFETCH(int, frames);
    QFETCH(QByteArray, suffix);
    QFETCH(QString, title);
    const QString path = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".mp3");
    Audio audio;
    audio.frames = frames;
    QVERIFY(writeRaw(path, prefix, audio, suffix));
    const QByteArray bytes = readFile(path);

    ReadOnlyFile file;
    QVERIFY(file.open(path));
    QCOMPARE(file.size(), qint64(bytes.size()));
    const qint64 size = bytes.size();
    // Places where a reader looks: the header, the tag's end and the frames after it, the
    // tail tags, and runs across the borders of what was read at once.
    for (qint64 at : {qint64(0), qint64(prefix.size()) - 4, qint64(prefix.size()), qint64(16 * 1024 - 7),
                      size - 4096 - 3, size - 160, size - 128, size - 10, size - 1}) {
        if (at < 0 || at >= size)
            continue;
        for (qint64 length : {qint64(1), qint64(10), qint64(700), qint64(9000)})
            QCOMPARE(file.bytesAt(at, length), bytes.mid(at, length));
    }
    QVERIFY(!file.failed());
    file.close();

    TagInfo info;
    AudioFacts facts;
    QString error;
    QVERIFY2(readTagInfo(path, info, &error, &facts), qPrintable(error));
    QCOMPARE(info.title, title);
    if (frames > 0) {
        QCOMPARE(facts.frequencyHz, 44100);
        QCOMPARE(qRound(info.duration), qRound(durationMs(audio)));
    }
}

// A file cut short between the open and the reads (another program rewrites it): what is
// still there is handed out, and nothing past its new end.
void ReadOnlyFileTest::fileThatShrinksAfterOpening()
{
    const QString path = dir_.filePath("shrinks.mp3");
    Audio audio;
    audio.frames = 600;
    QVERIFY(writeRaw(path, id3v2Tag({{"TIT2", textFrameBody("Cut")}}), audio, id3v1Tag(Tags{"Cut"})));
    const QByteArray bytes = readFile(path);
    ReadOnlyFile file;
    QVERIFY(file.open(path));
    QVERIFY(QFile::resize(path, 50000));
    QCOMPARE(file.bytesAt(100, 100), bytes.mid(100, 100));
    QCOMPARE(file.bytesAt(bytes.size() - 128, 128), QByteArray());
    QCOMPARE(file.bytesAt(49990, 100), bytes.mid(49990, 10));
    QVERIFY(!file.failed());
}

// Bytes added after the open are not part of the file as it was opened.
void ReadOnlyFileTest::fileThatGrowsAfterOpening()
{
    const QString path = dir_.filePath("grows.mp3");
    Audio audio;
    audio.frames = 30;
    QVERIFY(writeRaw(path, id3v2Tag({{"TIT2", textFrameBody("Grows")}}), audio));
    const QByteArray bytes = readFile(path);
    ReadOnlyFile file;
    QVERIFY(file.open(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::Append));
    QVERIFY(f.write(QByteArray(200000, 'x')) == 200000);
    f.close();
    QCOMPARE(file.size(), qint64(bytes.size()));
    QCOMPARE(file.bytesAt(bytes.size() - 128, 128), bytes.right(128));
    QCOMPARE(file.bytesAt(bytes.size(), 10), QByteArray());
}

QTEST_GUILESS_MAIN(ReadOnlyFileTest)
#include "read_only_file_test.moc"
