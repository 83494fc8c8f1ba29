#pragma once

#include <QString>
#include <QtGlobal>

class ReadOnlyFile;

// One MPEG audio frame header (any version, any layer).
struct MpegFrameHeader {
    int version = 0;          // 10 = MPEG-1, 20 = MPEG-2, 25 = MPEG-2.5
    int layer = 0;            // 1, 2 or 3
    int bitrateKbps = 0;
    int sampleRate = 0;
    int samplesPerFrame = 0;
    int frameSize = 0;        // bytes, header included
    int channelMode = 0;      // 3 = single channel
    bool crcProtected = false;
    bool copyright = false;
    bool original = false;

    // Frames of one stream agree on these.
    bool sameStream(const MpegFrameHeader& other) const
    {
        return version == other.version && layer == other.layer
            && sampleRate == other.sampleRate;
    }
};

// False unless the four bytes are a usable frame header (free-format and reserved
// values are refused).
bool parseMpegFrameHeader(const uchar* bytes, MpegFrameHeader& header);

struct MpegAudioInfo {
    // SampledFrames: a constant bit rate, checked at frames spread through the file, with
    // the frames near the end counted.
    enum class LengthFrom { Nothing, XingHeader, InfoHeader, VbriHeader, CountedFrames, SampledFrames, FirstFrame };

    bool found = false;                 // a stream of MPEG audio frames was found
    qint64 firstFrameOffset = -1;
    qint64 audioEnd = 0;                // where the trailing tags begin
    MpegFrameHeader firstFrame;
    LengthFrom lengthFrom = LengthFrom::Nothing;
    qint64 frames = 0;                  // audio frames (a header frame not counted)
    qint64 samples = 0;                 // after the encoder delay and padding
    int encoderDelay = 0;
    int encoderPadding = 0;
    double durationMs = 0;              // 0 when unknown
    int bitrateKbps = 0;                // the stream's (average) bit rate
    int sampleRate = 0;
    bool copyright = false;
};

// Looks for the MPEG stream of `file` from `searchFrom` on (the end of the leading
// ID3v2 tags). With `measureLength` the length is taken from a Xing/Info/VBRI header;
// else, when frames spread through the file all have the first frame's bit rate and
// stand where a constant bit rate puts them, from the audio size; else by counting
// every frame. Without it only a header gives a length.
MpegAudioInfo probeMpegAudio(ReadOnlyFile& file, qint64 searchFrom, bool measureLength);

// Where the audio of `file` can begin: after every ID3v2 tag at its start.
qint64 endOfLeadingId3v2Tags(ReadOnlyFile& file);

// The Duration probe: the playing time of the MP3 file at `path` in milliseconds;
// 0 when it cannot be read or holds no MPEG audio.
double probeDurationMs(const QString& path);
