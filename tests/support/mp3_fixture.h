#pragma once

#include <QByteArray>
#include <QString>

// Makes MP3 files for tests: valid MPEG-1 Layer III frames of a known length, then a tag
// written with TagLib, or raw tag bytes for odd cases.
namespace mp3fixture {

struct Audio {
    enum class Kind { Cbr, VbrWithXing, VbrWithoutHeader };
    Kind kind = Kind::Cbr;
    int frames = 40;          // 1152 samples each
    int sampleRate = 44100;
    int bitrateKbps = 128;    // CBR; VBR files vary around it
    bool copyright = false;   // the copyright bit of every frame header
    // With VbrWithXing (or Cbr with an Info header): the encoder delay and padding
    // recorded in a LAME header, in samples.
    int encoderDelay = 0;
    int encoderPadding = 0;
    bool lameHeader = false;
};

struct Tags {
    QString title, artist, album, year, comment, genre;
    int track = 0;
    bool id3v1 = false;       // also write an ID3v1.1 tag
    bool id3v2 = true;
};

// The audio bytes alone.
QByteArray audioFrames(const Audio& audio = {});

// The exact playing time of `audio` in milliseconds.
double durationMs(const Audio& audio);

// Writes audio, then tags through TagLib. False when anything failed.
bool writeMp3(const QString& path, const Tags& tags = {}, const Audio& audio = {});

// Writes `prefix` (for example a hand-made ID3v2 tag), the audio, then `suffix`
// (for example a raw ID3v1 tag) exactly as given.
bool writeRaw(const QString& path, const QByteArray& prefix, const Audio& audio = {},
              const QByteArray& suffix = {});

// A raw ID3v2.3 (or .4 with version 4) tag holding the given frames.
QByteArray id3v2Tag(const QList<QPair<QByteArray, QByteArray>>& framesIdAndBody, int version = 3);
// A text frame body: encoding byte (0 = Latin-1) followed by the text.
QByteArray textFrameBody(const QString& text);

} // namespace mp3fixture
