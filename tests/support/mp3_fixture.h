#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

// Makes MP3 files for tests: valid MPEG Layer III frames of a known length, then a tag
// written with TagLib, or raw tag bytes for odd cases.
namespace mp3fixture {

struct Audio {
    enum class Kind { Cbr, VbrWithXing, VbrWithoutHeader, VbrWithVbri };
    Kind kind = Kind::Cbr;
    // Audio frames, not counting the Xing/Info/VBRI frame in front of them. Each holds
    // 1152 samples at 32000, 44100 and 48000 Hz (MPEG-1) and 576 samples at 16000,
    // 22050 and 24000 Hz (MPEG-2).
    int frames = 40;
    int sampleRate = 44100;
    int bitrateKbps = 128;    // CBR; VBR files vary around it, starting well above it
    bool mono = false;
    bool copyright = false;   // the copyright bit of every frame header
    // Cbr only: an "Info" header frame in front of the audio (lameHeader implies it).
    bool infoHeader = false;
    // With VbrWithXing (or Cbr with an Info header): the encoder delay and padding
    // recorded in a LAME header, in samples.
    int encoderDelay = 0;
    int encoderPadding = 0;
    bool lameHeader = false;
};

struct Tags {
    QString title{}, artist{}, album{}, year{}, comment{}, genre{};
    int track = 0;
    bool id3v1 = false;       // also write an ID3v1.1 tag
    bool id3v2 = true;
    int id3v2Version = 3;     // 3 or 4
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

// A raw ID3v2.3 (or .4 with version 4, .2 with version 2 and three-letter ids) tag
// holding the given frames, followed by `padding` zero bytes.
QByteArray id3v2Tag(const QList<QPair<QByteArray, QByteArray>>& framesIdAndBody, int version = 3,
                    int padding = 0);
// A text frame body: encoding byte (0 = Latin-1) followed by the text; text that does
// not fit Latin-1 is stored as UTF-16 with a byte-order mark.
QByteArray textFrameBody(const QString& text);
// A COMM frame body (Latin-1 when it fits, else UTF-16).
QByteArray commentFrameBody(const QString& description, const QString& text,
                            const QByteArray& language = "eng");

// A raw 128-byte ID3v1 tag (ID3v1.1 when tags.track is 1 … 255).
QByteArray id3v1Tag(const Tags& tags, int genreNumber = 255);

// Everything after a leading ID3v2 tag and before a trailing ID3v1 tag.
QByteArray audioRegion(const QByteArray& fileBytes);

QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);
// Writes a file named by its own bytes (a name that need not be UTF-8).
bool writeNativeFile(const QByteArray& path, const QByteArray& bytes);

} // namespace mp3fixture

Q_DECLARE_METATYPE(mp3fixture::Audio)
Q_DECLARE_METATYPE(mp3fixture::Tags)
