/*
 * Runs Read_Tag on generated MP3 files and checks what it leaves behind: the values in the global
 * programState().Tag, the state of the preview player and the message boxes asked for. The player
 * and the dialogs are fakes reached through FakePlatform, so a test can set them up before the
 * read and inspect them afterwards. Because the values are global, init() has to prepare a new
 * environment and switch events on before each test. The last test compares these results with
 * readTagInfo, which fills objects owned by the caller instead.
 */
#include "common/program_state.h"
#include "support/fake_platform.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/read_tag.h"
#include "tags/tag_component.h"

#include <QDir>
#include <QTest>

using namespace mp3fixture;

class ReadTagTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void noReadWhileEventsAreOffOrInARestartedCopy_data();
    void noReadWhileEventsAreOffOrInARestartedCopy();
    void edgeCases_data();
    void edgeCases();
    void previewPlayerLetsGoOfTheFileRead();
    void failedReadShowsTheErrorBoxAndNextReadStartsAfresh();
    void sharedReadGivesTheSameValues();

private:
    // Usable only once init() has run, since env_ is null until then.
    QString path(const QString& name) const { return QDir(env_->scratch()).filePath(name); }
    std::unique_ptr<TestEnvironment> env_;
};

// Qt Test calls this before every test function and again before each data row, so no row sees
// another's files. The new environment is constructed before the assignment destroys the previous
// one.
void ReadTagTest::init()
{
    env_ = std::make_unique<TestEnvironment>();
    // Read_Tag refuses to read while this is false, so the other tests depend on it.
    programState().EventsEnabled = true;
}

void ReadTagTest::noReadWhileEventsAreOffOrInARestartedCopy_data()
{
    QTest::addColumn<bool>("eventsEnabled");
    QTest::addColumn<bool>("restartMode");
    // Each row sets just one of the two blocking conditions, so each is shown to be enough by
    // itself.
    QTest::newRow("events off") << false << false;
    QTest::newRow("restarted copy") << true << true;
}

void ReadTagTest::noReadWhileEventsAreOffOrInARestartedCopy()
{
    QFETCH(bool, eventsEnabled);
    QFETCH(bool, restartMode);
    const QString file = path("song.mp3");
    // The file is readable and has a title, so a refusal can only come from the two flags.
    QVERIFY(writeMp3(file, Tags{"New"}));
    FakePlatform fake;
    fake.player->setFileName(file);
    ProgramState& state = programState();
    state.EventsEnabled = eventsEnabled;
    state.RestartMode = restartMode;
    // Values the file does not contain: they would change if the read started, even if it only
    // cleared the tag before giving up.
    state.Tag.title = "Left as it is";
    state.Tag.duration = 1234;
    QVERIFY(!Read_Tag(file, fake.platform));
    QCOMPARE(state.Tag.title, QStringLiteral("Left as it is"));
    QCOMPARE(state.Tag.duration, 1234.0);
    // The player keeps the file, so the refusal comes before the player is made to let go of it.
    QCOMPARE(fake.player->fileName(), file);
    QVERIFY(fake.dialogs->asked.isEmpty());
}

void ReadTagTest::edgeCases_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<bool>("copyrightBit");
    // The order here must match the list built in edgeCases(). A missing track is expected as "0",
    // while the other missing values are empty strings.
    QTest::addColumn<QStringList>("expected"); // title, artist, album, year, genre, track, comment, copyright

    const QByteArray empty = textFrameBody("");
    const QString marker(EmptyFieldMarker);
    QTest::newRow("ID3v1 values kept, only empty ones from frames")
        << id3v2Tag({{"TIT2", empty}, {"TIT2", textFrameBody("Frame title")}, {"TALB", textFrameBody("Frame album")}})
        << id3v1Tag(Tags{"V1 title", "V1 artist", "V1 album", "1980"}) << false
        << QStringList{"V1 title", "V1 artist", "Frame album", "1980", "", "0", "", ""};
    // An empty frame does not count as a value, so the search goes on to "Second" and stops there;
    // "Third" is never used.
    QTest::newRow("first non-empty of several TIT2 frames")
        << id3v2Tag({{"TIT2", empty}, {"TIT2", textFrameBody("Second")}, {"TIT2", textFrameBody("Third")}})
        << QByteArray() << false << QStringList{"Second", "", "", "", "", "0", "", ""};
    // 17 is the ID3v1 genre number of Rock. The next row gives the number without parentheses, 9
    // for Metal, and expects it to be looked up in the same way.
    QTest::newRow("numeric TCON gives the genre's name")
        << id3v2Tag({{"TCON", textFrameBody("(17)")}}) << QByteArray() << false
        << QStringList{"", "", "", "", "Rock", "0", "", ""};
    QTest::newRow("second TCON completes an empty first")
        << id3v2Tag({{"TCON", empty}, {"TCON", textFrameBody("9")}}) << QByteArray() << false
        << QStringList{"", "", "", "", "Metal", "0", "", ""};
    QTest::newRow("second TYER completes an empty first")
        << id3v2Tag({{"TYER", empty}, {"TYER", textFrameBody("1999")}}) << QByteArray() << false
        << QStringList{"", "", "", "1999", "", "0", "", ""};
    // Two ID3v2 tags one behind the other: nothing of the second mixes into the first's.
    QTest::newRow("second ID3v2 tag adds nothing")
        << id3v2Tag({{"TIT2", textFrameBody("First")}, {"TALB", textFrameBody("Album")}})
               + id3v2Tag({{"TCON", textFrameBody("Punk")}, {"TYER", textFrameBody("1991")},
                           {"TRCK", textFrameBody("7/11")}, {"TPE1", textFrameBody("Second")}})
        << QByteArray() << false << QStringList{"First", "", "Album", "", "", "0", "", ""};
    QTest::newRow("second ID3v2.4 tag adds nothing")
        << id3v2Tag({{"TIT2", textFrameBody("First")}})
               + id3v2Tag({{"TCON", textFrameBody("(9)")}, {"TDRC", textFrameBody("1991-01-01")},
                           {"TRCK", textFrameBody("7/11")}}, 4)
        << QByteArray() << false << QStringList{"First", "", "", "", "", "0", "", ""};
    // ID3v1.1 keeps the track number in the last byte of the comment field. The comment text
    // itself is empty there, which leaves room for the COMM frame.
    QTest::newRow("track from ID3v1.1, comment from COMM")
        << id3v2Tag({{"COMM", commentFrameBody("", "Said")}}) << id3v1Tag(Tags{"", "", "", "", "", "", 9}) << false
        << QStringList{"", "", "", "", "", "9", "Said", ""};
    // The marker stands for a field that was emptied on purpose. It has to win over the later TIT2
    // frame and over the ID3v1 title, artist and comment, all "v1", and must not be shown as text
    // itself.
    QTest::newRow("marker reads as empty and keeps frames from filling")
        << id3v2Tag({{"TIT2", textFrameBody(marker)}, {"TIT2", textFrameBody("Not this")},
                     {"TPE1", textFrameBody(marker)}, {"TCON", textFrameBody(marker)},
                     {"COMM", commentFrameBody("", marker)}})
        << id3v1Tag(Tags{"v1", "v1", "", "", "v1"}) << false << QStringList{"", "", "", "", "", "0", "", ""};
    QTest::newRow("copyright bit") << QByteArray() << QByteArray() << true
        << QStringList{"", "", "", "", "", "0", "", "(c)"};
    // The leading byte 3 marks UTF-8, and the zero byte separates two artists, which are joined
    // with a slash. The length of 4 keeps that zero in the data. Of the date only the year is
    // kept.
    QTest::newRow("ID3v2.4 date and multiple artists")
        << id3v2Tag({{"TDRC", textFrameBody("2004-10-12")}, {"TPE1", QByteArray("\3A\0B", 4)}}, 4) << QByteArray()
        << false << QStringList{"", "A/B", "", "2004", "", "0", "", ""};
}

void ReadTagTest::edgeCases()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, suffix);
    QFETCH(bool, copyrightBit);
    QFETCH(QStringList, expected);
    Audio audio;
    audio.copyright = copyrightBit;
    audio.kind = Audio::Kind::VbrWithXing;
    audio.lameHeader = true;
    // Delay and padding add up to 1476 samples, about 33 ms at 44.1 kHz. That is far beyond the
    // 0.5 ms allowed below, so the reader and durationMs have to treat them alike.
    audio.encoderDelay = 576;
    audio.encoderPadding = 900;
    const QString file = path("edge.mp3");
    QVERIFY(writeRaw(file, prefix, audio, suffix));
    FakePlatform fake;
    QVERIFY(Read_Tag(file, fake.platform));
    // A reference to the global tag, not a copy: another Read_Tag would change what it shows.
    const TagInfo& t = programState().Tag;
    QCOMPARE((QStringList{t.title, t.artist, t.album, t.year, t.genre, t.track, t.comment, t.copyright}), expected);
    QVERIFY(qAbs(t.duration - durationMs(audio)) < 0.5);
    QVERIFY(fake.dialogs->asked.isEmpty());
}

void ReadTagTest::previewPlayerLetsGoOfTheFileRead()
{
    const QString file = path("playing.mp3");
    const QString other = path("other.mp3");
    QVERIFY(writeMp3(file, Tags{"Playing"}));
    QVERIFY(writeMp3(other, Tags{"Other"}));
    FakePlatform fake;
    fake.player->setFileName(other);
    // The player is really playing, so the checks cover a file in use and not merely a name that
    // was set.
    fake.player->play();
    QVERIFY(Read_Tag(file, fake.platform));
    QCOMPARE(fake.player->fileName(), other); // another file is not touched
    QCOMPARE(fake.player->playState(), MediaPlayer::Playing);

    QVERIFY(Read_Tag(other, fake.platform));
    // Reading the very file the player holds empties its file name, and the read still succeeds.
    QCOMPARE(fake.player->fileName(), QString());
    QCOMPARE(programState().Tag.title, QStringLiteral("Other"));
}

void ReadTagTest::failedReadShowsTheErrorBoxAndNextReadStartsAfresh()
{
    const QString good = path("good.mp3");
    QVERIFY(writeMp3(good, Tags{"Good", "Band", "Album", "2000", "", "Rock", 4}));
    const QString bad = path("folder.mp3");
    // A folder with an .mp3 name makes the read fail dependably, whatever the user's file
    // permissions are.
    QVERIFY(QDir().mkpath(bad));
    FakePlatform fake;
    // Fills every value first; without this, the check for emptied values below would pass on a
    // fresh state.
    QVERIFY(Read_Tag(good, fake.platform));

    // The answer has to be queued before the read, because the box is asked for inside Read_Tag.
    fake.dialogs->answer(DialogService::Button::Ok, "File : " + bad);
    QVERIFY(!Read_Tag(bad, fake.platform));
    QCOMPARE(fake.dialogs->asked.size(), 1);
    // Refers to the entry inside the list, so it is used before any further read could add a box.
    const DialogService::Message& box = fake.dialogs->asked.first().message;
    QCOMPARE(box.title, QStringLiteral("Vardel"));
    // The system's reason stands where a lock would otherwise be blamed.
    QCOMPARE(box.text, "File : " + bad + "\r\n\r\nError reading Tag of this file - Operation interrupted"
                           "\r\n\r\nNot a regular file");
    QCOMPARE(box.icon, DialogService::Icon::Critical);
    QCOMPARE(box.buttons, QList<DialogService::Button>{DialogService::Button::Ok});
    // The failed read emptied the values before it failed: nothing of "good" is left.
    QCOMPARE(programState().Tag.title, QString());
    // Floating-point values are compared with a relative tolerance, which at zero accepts nothing
    // but zero.
    QCOMPARE(programState().Tag.duration, 0.0);

    const QString plain = path("plain.mp3");
    QVERIFY(writeMp3(plain, Tags{"Plain"}));
    QVERIFY(Read_Tag(plain, fake.platform));
    QCOMPARE(programState().Tag.title, QStringLiteral("Plain"));
    // The earlier good file had artist "Band" and track 4. An empty artist and "0" show that
    // neither comes back after the failure.
    QCOMPARE(programState().Tag.artist, QString());
    QCOMPARE(programState().Tag.track, QStringLiteral("0"));
    QVERIFY(fake.dialogs->allAnswered());
}

void ReadTagTest::sharedReadGivesTheSameValues()
{
    const QString file = path("shared.mp3");
    Audio audio;
    // No header states the number of frames, so duration and bitrate have to be worked out from
    // the audio frames themselves. Going by the first frame's 320 kbps would make the duration too
    // short.
    audio.kind = Audio::Kind::VbrWithoutHeader;
    audio.frames = 300;
    QVERIFY(writeMp3(file, Tags{"T", "A", "B", "1999", "C", "Jazz", 2, true}, audio));
    FakePlatform fake;
    QVERIFY(Read_Tag(file, fake.platform));
    TagInfo info;
    AudioFacts facts;
    QString error;
    QVERIFY(readTagInfo(file, info, &error, &facts));
    const TagInfo& t = programState().Tag;
    QCOMPARE((QStringList{info.title, info.artist, info.album, info.year, info.comment, info.genre, info.track}),
             (QStringList{t.title, t.artist, t.album, t.year, t.comment, t.genre, t.track}));
    // Both ways of reading must agree with each other; the next check ties them to the length that
    // was actually written.
    QCOMPARE(info.duration, t.duration);
    QVERIFY(qAbs(info.duration - durationMs(audio)) < 0.5);
    QCOMPARE(facts.frequencyHz, 44100);
    QVERIFY(facts.bitrateKbps > 100 && facts.bitrateKbps < 200); // the average, not the first frame's 320

    // No platform is passed in, so a failure is reported through the return value and the error
    // text instead of a message box.
    QVERIFY(!readTagInfo(path("missing.mp3"), info, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(ReadTagTest)
#include "read_tag_test.moc"
