/*
 * Builds MPEG audio files byte by byte in a scratch folder and checks the length the probe reports
 * for them. Streams are described by an Audio value, from which the fixture derives both the bytes
 * and the expected length, or put together by hand for the low sample rates. Most tests write a
 * file and ask probeDurationMs for the length alone. The others open the file, pass the end of the
 * leading ID3v2 tags to probeMpegAudio and also check how the length was found, since a right
 * length does not tell whether it was counted, sampled or read from a header.
 */
#include "support/mp3_fixture.h"
#include "support/test_environment.h"
#include "tags/mpeg_audio_probe.h"
#include "tags/read_only_file.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace mp3fixture;
using Kind = Audio::Kind;

namespace {

Audio make(Kind kind, int frames, int rate = 44100, int kbps = 128)
{
    Audio a;
    a.kind = kind;
    a.frames = frames;
    a.sampleRate = rate;
    a.bitrateKbps = kbps;
    return a;
}

// Takes its Audio by value, so a make() call can be wrapped directly. Delay and padding are
// samples that the encoder added and that do not belong to the playing time.
Audio lame(Audio a, int delay, int padding)
{
    a.lameHeader = true;
    a.encoderDelay = delay;
    a.encoderPadding = padding;
    return a;
}

// An APE tag with a header and one item, as players append it before ID3v1.
QByteArray apeTag(const QByteArray& title = "Hello")
{
    // One length byte and seven zeros form the little-endian value size and the item flags, so the
    // title may have at most 255 bytes. "Hello" gives an item of 8 + 6 + 5 = 19 bytes.
    const QByteArray item = QByteArray(1, char(title.size())) + QByteArray(7, '\0') + "Title" + '\0' + title;
    auto block = [&](bool isHeader) {
        QByteArray b("APETAGEX");
        auto le = [&](quint32 v) {
            for (int i = 0; i < 4; ++i)
                b.append(char((v >> (8 * i)) & 0xFF));
        };
        le(2000);
        // The size field covers the items and the 32-byte footer but not the header: 19 + 32 = 51
        // for "Hello".
        le(quint32(item.size() + 32));
        le(1);
        // The top bit says that the tag has a header; the second flag is set in the header block
        // only and tells it from the footer.
        le(0x80000000u | (isHeader ? 0x20000000u : 0));
        b.append(QByteArray(8, '\0'));
        return b;
    };
    return block(true) + item + block(false);
}

// `count` frames of one MPEG-2 or MPEG-2.5 stream, built by hand: mono, no CRC, no
// padding, silent. `version` 20 or 25, `layer` 1 to 3.
QByteArray lowRateFrames(int version, int layer, int sampleRate, int bitrateIndex, int count, int frameSize)
{
    // The caller must pass a frameSize that fits the rates, because nothing here computes it:
    // Layer III at 8 kbit/s and 8 kHz needs 72 * 8000 / 8000 = 72 bytes. With another size the
    // next header would not stand where the probe expects it.
    const int versionBits = version == 25 ? 0 : 2;
    // MPEG-2.5 rates are half the MPEG-2 ones and share their index, so 24000 and 12000 both give
    // 1. Rates not named here fall through to 2, which is right for 16000 and 8000 only.
    const int rateIndex = sampleRate == 22050 || sampleRate == 11025 ? 0 : sampleRate == 24000 || sampleRate == 12000 ? 1 : 2;
    QByteArray frame(frameSize, '\0');
    frame[0] = char(0xFF);
    // The layer is stored counting down, and the lowest bit set means no CRC. MPEG-2.5 Layer III
    // gives 0xE0 | 0 | 2 | 1 = 0xE3, MPEG-2 Layer III gives 0xF3.
    frame[1] = char(0xE0 | (versionBits << 3) | ((4 - layer) << 1) | 1);
    frame[2] = char((bitrateIndex << 4) | (rateIndex << 2));
    frame[3] = char(0xC0);
    return frame.repeated(count);
}

} // namespace

// Qt Test runs each test once for every row of the function with the same name and _data at its
// end. Columns are fetched by name and type, so both functions must agree on them.
class DurationProbeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lengthOfStreams_data();
    void lengthOfStreams();
    void lengthBehindTagsAndJunk_data();
    void lengthBehindTagsAndJunk();
    void headerFacts_data();
    void headerFacts();
    void noAudioGivesZero_data();
    void noAudioGivesZero();
    void damagedStreamIsCountedAroundTheDamage();
    void cutOffFileCountsWholeFrames();
    void lowSampleRates_data();
    void lowSampleRates();
    void longStreamsWithoutHeader_data();
    void longStreamsWithoutHeader();

private:
    TestEnvironment env_;
    // Rows of one test share a file name, so each run has to write its file before it probes.
    QString path(const QString& name) const { return QDir(env_.scratch()).filePath(name); }
};

// The rows cover each source of a length: counted frames and the Info, Xing and VBRI headers.
// MPEG-2 rows matter because a Layer III frame there holds 576 samples instead of 1152, and a
// mix-up would double the length.
void DurationProbeTest::lengthOfStreams_data()
{
    QTest::addColumn<Audio>("audio");
    QTest::newRow("CBR 44.1 kHz 128 kbit/s") << make(Kind::Cbr, 40);
    QTest::newRow("CBR 48 kHz 320 kbit/s") << make(Kind::Cbr, 77, 48000, 320);
    Audio mono = make(Kind::Cbr, 55, 32000, 32);
    mono.mono = true;
    QTest::newRow("CBR 32 kHz mono 32 kbit/s") << mono;
    QTest::newRow("MPEG-2 22.05 kHz") << make(Kind::Cbr, 150, 22050, 64);
    QTest::newRow("MPEG-2 16 kHz VBR without header") << make(Kind::VbrWithoutHeader, 126, 16000, 48);
    Audio info = make(Kind::Cbr, 300);
    info.infoHeader = true;
    QTest::newRow("CBR with Info header") << info;
    QTest::newRow("CBR with LAME Info header") << lame(make(Kind::Cbr, 100), 576, 1500);
    QTest::newRow("VBR with Xing header") << make(Kind::VbrWithXing, 500);
    QTest::newRow("VBR with LAME header") << lame(make(Kind::VbrWithXing, 500), 576, 1000);
    // 3.000 s at 44.1 kHz encoded by lame: 116 frames, 576 samples of delay, padding
    // up to the frame boundary. A probe that ignores them reads 3030 ms.
    QTest::newRow("3 s encoded by lame") << lame(make(Kind::VbrWithXing, 116), 576, 116 * 1152 - 132300 - 576);
    QTest::newRow("MPEG-2 VBR with LAME header") << lame(make(Kind::VbrWithXing, 400, 24000, 64), 576, 800);
    QTest::newRow("VBR without header") << make(Kind::VbrWithoutHeader, 500);
    QTest::newRow("VBR with VBRI header") << make(Kind::VbrWithVbri, 321);
    QTest::newRow("one frame") << make(Kind::Cbr, 1);
}

void DurationProbeTest::lengthOfStreams()
{
    QFETCH(Audio, audio);
    const QString file = path("stream.mp3");
    QVERIFY(writeRaw(file, {}, audio));
    const double expected = durationMs(audio);
    // The probe gives 0 when it finds no audio, so an expected length of 0 would let a failing
    // probe pass.
    QVERIFY(expected > 0);
    QVERIFY2(qAbs(probeDurationMs(file) - expected) < 0.5,
             qPrintable(QStringLiteral("%1 ms, expected %2 ms").arg(probeDurationMs(file)).arg(expected)));
}

void DurationProbeTest::lengthBehindTagsAndJunk_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("suffix");
    const QByteArray v2 = id3v2Tag({{"TIT2", textFrameBody("A title")}}, 3, 300);
    const QByteArray v1 = id3v1Tag(Tags{});
    QTest::newRow("ID3v2 and ID3v1") << v2 << v1;
    QTest::newRow("two ID3v2 tags") << v2 + id3v2Tag({{"TPE1", textFrameBody("x")}}, 4) << v1;
    QTest::newRow("junk between tag and audio") << v2 + QByteArray(700, '\x11') << QByteArray();
    QTest::newRow("APE and ID3v1 at the end") << QByteArray() << apeTag() + v1;
    // The six digits give the length of the block before them: 11 bytes of LYRICSBEGIN and 11 of
    // the field make 22.
    QTest::newRow("Lyrics3v2 before ID3v1")
        << QByteArray() << QByteArray("LYRICSBEGININD00002110") + "000022" + "LYRICS200" + v1;
    // The frames in the tag have another sample rate and bit rate than the real stream, so a probe
    // that starts inside the tag goes wrong visibly.
    QTest::newRow("audio frames look-alike inside the tag")
        << id3v2Tag({{"PRIV", QByteArray("x\0", 2) + audioFrames(make(Kind::Cbr, 3, 48000, 320))}}) << QByteArray();
}

void DurationProbeTest::lengthBehindTagsAndJunk()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, suffix);
    // Without a length header every frame is counted, so anything mistaken for audio
    // shows in the result.
    for (Kind kind : {Kind::VbrWithoutHeader, Kind::VbrWithXing}) {
        const Audio audio = make(kind, 200);
        const QString file = path("tagged.mp3");
        QVERIFY(writeRaw(file, prefix, audio, suffix));
        // Whole milliseconds are precise enough: a frame lasts 1152 / 44.1 = 26.1 ms, so one frame
        // too many or too few cannot round away.
        QCOMPARE(qRound(probeDurationMs(file)), qRound(durationMs(audio)));
    }
}

void DurationProbeTest::headerFacts_data()
{
    QTest::addColumn<Audio>("audio");
    Audio cbr = make(Kind::Cbr, 100, 48000, 192);
    cbr.copyright = true;
    QTest::newRow("CBR") << cbr;
    // Its Info frame needs more room than a 32 kbit/s frame has, so it is coded at a
    // higher rate than the audio.
    Audio cbrWithInfo = make(Kind::Cbr, 100, 44100, 32);
    cbrWithInfo.infoHeader = true;
    QTest::newRow("CBR whose Info frame has another rate") << cbrWithInfo;
    QTest::newRow("VBR with Xing header") << make(Kind::VbrWithXing, 400);
    // Short: the Xing frame's bytes weigh in the average.
    QTest::newRow("short VBR with Xing header") << make(Kind::VbrWithXing, 40);
}

void DurationProbeTest::headerFacts()
{
    QFETCH(Audio, audio);
    const QString file = path("facts.mp3");
    QVERIFY(writeRaw(file, id3v2Tag({{"TIT2", textFrameBody("t")}}), audio));
    ReadOnlyFile f;
    QVERIFY(f.open(file));
    // The last argument asks for the length to be measured when no header gives it; the second
    // call below passes false.
    const MpegAudioInfo info = probeMpegAudio(f, endOfLeadingId3v2Tags(f), true);
    QVERIFY(info.found);
    QCOMPARE(info.sampleRate, audio.sampleRate);
    QCOMPARE(info.copyright, audio.copyright);
    // Holds because all rows use 44.1 or 48 kHz, which are MPEG-1 rates.
    QCOMPARE(info.firstFrame.version, 10);
    QCOMPARE(info.firstFrame.layer, 3);
    QCOMPARE(info.frames, qint64(audio.frames));
    if (audio.kind == Kind::Cbr) {
        // For the row with an Info frame this must be 32, the rate of the audio, although the
        // first frame in the file has a higher one.
        QCOMPARE(info.bitrateKbps, audio.bitrateKbps);
        QCOMPARE(info.lengthFrom, audio.infoHeader ? MpegAudioInfo::LengthFrom::InfoHeader
                                                   : MpegAudioInfo::LengthFrom::CountedFrames);
    } else {
        // The average over the audio frames, not the first frame's 320 kbit/s, and
        // without the Xing frame, which plays no time.
        const QByteArray bytes = audioFrames(audio);
        MpegFrameHeader xingFrame;
        QVERIFY(parseMpegFrameHeader(reinterpret_cast<const uchar*>(bytes.constData()), xingFrame));
        const double seconds = durationMs(audio) / 1000;
        // Bytes * 8 / seconds / 1000 gives kbit/s. The 400 frames last 10.449 s, so 261000 bytes
        // of audio would give 199.8, rounded to 200.
        QCOMPARE(info.bitrateKbps, qRound((bytes.size() - xingFrame.frameSize) * 8 / seconds / 1000));
        QCOMPARE(info.lengthFrom, MpegAudioInfo::LengthFrom::XingHeader);
    }
    // Without measuring, only a header gives the length.
    const MpegAudioInfo quick = probeMpegAudio(f, endOfLeadingId3v2Tags(f), false);
    QCOMPARE(quick.durationMs > 0, audio.kind != Kind::Cbr || audio.infoHeader);
}

void DurationProbeTest::noAudioGivesZero_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("ID3 magic only") << QByteArray("ID3");
    QTest::newRow("tag only") << id3v2Tag({{"TIT2", textFrameBody("no audio")}});
    QTest::newRow("ID3v1 only") << id3v1Tag(Tags{"t", "a", "b", "1999", "c", "Rock"});
    // The length is passed because the literal holds a zero byte, at which the plain constructor
    // would stop.
    QByteArray ogg("OggS\0\x02", 6);
    ogg += QByteArray(4000, '\x5A');
    QTest::newRow("Ogg stream") << ogg;
    QByteArray noise;
    // A fixed seed gives the same noise on each run, so a failure can be repeated. The unsigned
    // product wraps at 32 bits: the first step yields 3554416254, whose top byte is 0xD3. The top
    // byte is taken because the low bits of such a generator repeat after few steps.
    quint32 seed = 12345;
    for (int i = 0; i < 64 * 1024; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise.append(char(seed >> 24));
    }
    QTest::newRow("noise") << noise;
    // One header and 100 zeros: no second frame follows to confirm that this is a stream.
    QTest::newRow("single sync word") << QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(100, '\0');
}

void DurationProbeTest::noAudioGivesZero()
{
    QFETCH(QByteArray, bytes);
    const QString file = path("nothing.mp3");
    QVERIFY(writeFile(file, bytes));
    // Passes for an exact zero only, as the tolerance for doubles is relative and vanishes at 0.
    QCOMPARE(probeDurationMs(file), 0.0);
    QCOMPARE(probeDurationMs(path("missing.mp3")), 0.0);
}

void DurationProbeTest::damagedStreamIsCountedAroundTheDamage()
{
    const Audio audio = make(Kind::VbrWithoutHeader, 300);
    QByteArray bytes = audioFrames(audio);
    // Wipe about two frames in the middle: the count finds the stream again after them.
    bytes.replace(bytes.size() / 2, 800, QByteArray(800, '\0'));
    const QString file = path("damaged.mp3");
    QVERIFY(writeFile(file, bytes));
    const double got = probeDurationMs(file);
    const double frameMs = 1152 * 1000.0 / 44100;
    // At least one frame must be missing and at most four, since the wiped bytes can also spoil
    // the frames they only touch. Of 7836.7 ms, between 7732.2 and 7810.6 may remain.
    QVERIFY2(got <= durationMs(audio) - frameMs && got >= durationMs(audio) - 4 * frameMs,
             qPrintable(QString::number(got)));
}

void DurationProbeTest::cutOffFileCountsWholeFrames()
{
    const Audio audio = make(Kind::Cbr, 100);
    const QByteArray bytes = audioFrames(audio);
    const QString file = path("cut.mp3");
    // The extra 100 bytes put the cut inside a frame. With frames of 417 or 418 bytes, 50 whole
    // ones remain, or 1306.1 ms; the tolerance of 30 ms below allows for about one frame.
    QVERIFY(writeFile(file, bytes.left(bytes.size() / 2 + 100)));
    const double got = probeDurationMs(file);
    QVERIFY2(qAbs(got - durationMs(audio) / 2) < 30, qPrintable(QString::number(got)));
}

void DurationProbeTest::lowSampleRates_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("expectedMs");
    // Three 72-byte frames of 576 samples at 8 kHz, then an ID3v1 tag: 216 ms, however
    // long the whole file would last at 8 kbit/s (344 ms).
    const QByteArray v1 = QByteArray("TAG") + QByteArray(125, '\0');
    QTest::newRow("MPEG-2.5 Layer III 8 kHz 8 kbit/s")
        << lowRateFrames(25, 3, 8000, 1, 3, 72) + v1 << 216.0;
    QTest::newRow("MPEG-2.5 Layer III 12 kHz 16 kbit/s")
        << lowRateFrames(25, 3, 12000, 2, 25, 96) << 25 * 576 * 1000.0 / 12000;
    QTest::newRow("MPEG-2 Layer II 24 kHz 16 kbit/s")
        << lowRateFrames(20, 2, 24000, 2, 12, 96) << 12 * 1152 * 1000.0 / 24000;
    QTest::newRow("MPEG-2 Layer I 16 kHz 32 kbit/s")
        << lowRateFrames(20, 1, 16000, 1, 20, 96) << 20 * 384 * 1000.0 / 16000;
    // A trailing tag whose contents look like two frames of the stream: the count
    // stops where the tag begins.
    QTest::newRow("MPEG-2 Layer III 16 kHz, frames lookalike in a trailing APE tag")
        << lowRateFrames(20, 3, 16000, 1, 30, 36) + apeTag(lowRateFrames(20, 3, 16000, 1, 2, 36))
        << 30 * 576 * 1000.0 / 16000;
}

void DurationProbeTest::lowSampleRates()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, expectedMs);
    const QString file = path("low-rate.mp3");
    QVERIFY(writeFile(file, bytes));
    QVERIFY2(qAbs(probeDurationMs(file) - expectedMs) < 0.5,
             qPrintable(QStringLiteral("%1 ms, expected %2 ms").arg(probeDurationMs(file)).arg(expectedMs)));
}

void DurationProbeTest::longStreamsWithoutHeader_data()
{
    // A file without a Xing/Info/VBRI header of constant bit rate is measured from its
    // size, checked at frames spread through it; anything else is counted frame by
    // frame. Either way the length is exact.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("expectedMs");
    QTest::addColumn<bool>("sampled");
    // Differing frame counts, rates and frame sizes, so that the length worked out from the size
    // is not right by chance at one of them.
    const QList<Audio> cbr{make(Kind::Cbr, 4000), make(Kind::Cbr, 3001, 48000, 320),
                           make(Kind::Cbr, 5003, 32000, 32), make(Kind::Cbr, 6007, 22050, 64),
                           make(Kind::Cbr, 4444, 16000, 8)};
    for (const Audio& a : cbr) {
        QTest::newRow(qPrintable(QStringLiteral("CBR %1 Hz %2 kbit/s").arg(a.sampleRate).arg(a.bitrateKbps)))
            << audioFrames(a) << durationMs(a) << true;
    }
    const Audio vbr = make(Kind::VbrWithoutHeader, 4000);
    QTest::newRow("VBR") << audioFrames(vbr) << durationMs(vbr) << false;
    // Two CBR stretches of different bit rates: the first frame's rate does not hold.
    const Audio low = make(Kind::Cbr, 2000, 44100, 96);
    const Audio high = make(Kind::Cbr, 2000, 44100, 192);
    // Taking the first rate for the whole file would give 1880816 bytes / 12000 bytes per second =
    // 156.7 s instead of 104.5 s.
    QTest::newRow("two bit rates") << audioFrames(low) + audioFrames(high) << durationMs(low) + durationMs(high) << false;
    // Junk inside the stream moves every later frame off the lattice.
    const Audio before = make(Kind::Cbr, 1500);
    const Audio after = make(Kind::Cbr, 2500);
    QTest::newRow("junk inside") << audioFrames(before) + QByteArray(100, '\x55') + audioFrames(after)
                                 << durationMs(before) + durationMs(after) << false;
    // A cut-off last frame is not counted.
    const Audio whole = make(Kind::Cbr, 4000);
    // The 100 bytes are less than one frame of about 418, so only the last frame is lost and 3999
    // count.
    QTest::newRow("last frame cut off") << audioFrames(whole).chopped(100) << durationMs(whole) - 1152 * 1000.0 / 44100
                                        << true;
}

void DurationProbeTest::longStreamsWithoutHeader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, expectedMs);
    QFETCH(bool, sampled);
    const QString file = path("long.mp3");
    // Both tags must be left out of the size: at 8 kbit/s a byte lasts 1 ms, so the ID3v1 tag
    // alone would add 128 ms.
    QVERIFY(writeFile(file, id3v2Tag({{"TIT2", textFrameBody("t")}}, 3, 100) + bytes + id3v1Tag(Tags{})));
    ReadOnlyFile f;
    QVERIFY(f.open(file));
    const MpegAudioInfo info = probeMpegAudio(f, endOfLeadingId3v2Tags(f), true);
    QVERIFY2(qAbs(info.durationMs - expectedMs) < 0.5,
             qPrintable(QStringLiteral("%1 ms, expected %2 ms").arg(info.durationMs).arg(expectedMs)));
    // Checked apart from the length, because a needless frame-by-frame count would give the same
    // duration.
    QCOMPARE(info.lengthFrom == MpegAudioInfo::LengthFrom::SampledFrames, sampled);
}

QTEST_GUILESS_MAIN(DurationProbeTest)
#include "duration_probe_test.moc"
