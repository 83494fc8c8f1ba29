#include "tags/mpeg_audio_probe.h"

#include "tags/id3v2_scan.h"
#include "tags/read_only_file.h"

#include <algorithm>
#include <fcntl.h>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr std::array<std::array<int, 16>, 3> kMpeg1Bitrates{{
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
}};
constexpr std::array<std::array<int, 16>, 3> kMpeg2Bitrates{{
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
}};

// How far past the tags a stream may begin: junk left by broken writers is skipped,
// but a large file that holds no MPEG audio is not read to its end.
constexpr qint64 kSyncSearchLimit = 2 * 1024 * 1024;

quint32 bigEndian32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint32 littleEndian32(const uchar* p)
{
    return (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | quint32(p[0]);
}

// Reads the file through a moving window so that walking thousands of frames costs a
// handful of system calls.
class WindowReader {
public:
    explicit WindowReader(ReadOnlyFile& file) : file_(file) {}

    // Pointer to `count` bytes at `position`, or null when the file ends before.
    const uchar* at(qint64 position, int count)
    {
        if (position < 0 || count > kMaxWindow || position + count > file_.size())
            return nullptr;
        if (position >= base_ && position + count <= base_ + filled_)
            return reinterpret_cast<const uchar*>(buffer_.get()) + (position - base_);
        // The start of the file is kept in memory already.
        if (const char* kept = file_.keptBytes(position, count))
            return reinterpret_cast<const uchar*>(kept);
        if (!buffer_)
            buffer_.reset(new char[kMaxWindow]);
        // Most files need one frame header past the tag, so a first read stays small;
        // a walk through the frames reads on where the last window ended and gets
        // larger windows.
        const bool readingOn = filled_ > 0 && position >= base_ && position <= base_ + filled_;
        window_ = readingOn ? std::min(window_ * 4, kMaxWindow) : kFirstWindow;
        const qint64 got = file_.readAt(position, buffer_.get(), std::max<qint64>(window_, count));
        if (got < count) {
            filled_ = 0;
            return nullptr;
        }
        base_ = position;
        filled_ = got;
        return reinterpret_cast<const uchar*>(buffer_.get());
    }

private:
    static constexpr qint64 kFirstWindow = 4 * 1024;
    static constexpr qint64 kMaxWindow = 64 * 1024;
    ReadOnlyFile& file_;
    std::unique_ptr<char[]> buffer_;
    qint64 window_ = kFirstWindow;
    qint64 base_ = 0;
    qint64 filled_ = 0;
};

bool headerAt(WindowReader& reader, qint64 position, MpegFrameHeader& header)
{
    const uchar* p = reader.at(position, 4);
    return p && parseMpegFrameHeader(p, header);
}

// Where the trailing tags begin: ID3v1, APE, Lyrics3v2 and appended ID3v2 tags, in
// whatever order the writers left them.
qint64 findAudioEnd(ReadOnlyFile& file, qint64 audioStart)
{
    qint64 end = file.size();
    for (int round = 0; round < 8; ++round) {
        const qint64 before = end;
        if (end - 128 >= audioStart && file.bytesAt(end - 128, 3) == "TAG")
            end -= 128;
        if (end - 32 >= audioStart) {
            const QByteArray footer = file.bytesAt(end - 32, 32);
            if (footer.size() == 32 && footer.startsWith("APETAGEX")) {
                const auto* p = reinterpret_cast<const uchar*>(footer.constData());
                const qint64 size = littleEndian32(p + 12);
                const bool hasHeader = (littleEndian32(p + 20) & 0x80000000u) != 0;
                const qint64 total = size + (hasHeader ? 32 : 0);
                if (total >= 32 && end - total >= audioStart)
                    end -= total;
            }
        }
        if (end - 15 >= audioStart && file.bytesAt(end - 9, 9) == "LYRICS200") {
            bool ok = false;
            const qint64 size = QString::fromLatin1(file.bytesAt(end - 15, 6)).toLongLong(&ok);
            if (ok && end - 15 - size >= audioStart
                && file.bytesAt(end - 15 - size, 11) == "LYRICSBEGIN")
                end -= 15 + size;
        }
        if (end - 10 >= audioStart) {
            const QByteArray footer = file.bytesAt(end - 10, 10);
            if (footer.size() == 10 && footer.startsWith("3DI")) {
                const auto* p = reinterpret_cast<const uchar*>(footer.constData());
                if ((p[6] | p[7] | p[8] | p[9]) < 0x80) {
                    const qint64 size = (qint64(p[6]) << 21) | (qint64(p[7]) << 14)
                        | (qint64(p[8]) << 7) | qint64(p[9]);
                    if (end - 20 - size >= audioStart)
                        end -= 20 + size;
                }
            }
        }
        if (end == before)
            break;
    }
    return end;
}

// A frame at `position` starts the stream when the next frame follows it, or when it
// fills the audio exactly.
bool startsStream(WindowReader& reader, qint64 position, qint64 audioEnd, MpegFrameHeader& header)
{
    if (!headerAt(reader, position, header) || position + header.frameSize > audioEnd)
        return false;
    const qint64 next = position + header.frameSize;
    if (next == audioEnd)
        return true;
    MpegFrameHeader following;
    return headerAt(reader, next, following) && following.sameStream(header);
}

bool carriesLengthHeader(WindowReader& reader, qint64 position, qint64 audioEnd);

qint64 findFirstFrame(WindowReader& reader, qint64 from, qint64 audioEnd, MpegFrameHeader& header)
{
    // A file cut short inside its first frame still tells its length when that frame,
    // right behind the tag, is a Xing/Info/VBRI header.
    if (headerAt(reader, from, header) && carriesLengthHeader(reader, from, audioEnd))
        return from;
    const qint64 limit = std::min(audioEnd, from + kSyncSearchLimit);
    for (qint64 position = from; position + 4 <= limit; ++position) {
        const uchar* p = reader.at(position, 2);
        if (!p)
            break;
        if (p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && startsStream(reader, position, audioEnd, header))
            return position;
    }
    return -1;
}

struct FrameWalk {
    qint64 frames = 0;
    qint64 bytes = 0;
};

// Counts the frames of the stream from `position` to `audioEnd`, finding the stream
// again after damaged stretches.
FrameWalk countFrames(WindowReader& reader, qint64 position, qint64 audioEnd,
                      const MpegFrameHeader& stream)
{
    FrameWalk walk;
    MpegFrameHeader header;
    while (position + 4 <= audioEnd) {
        if (headerAt(reader, position, header) && header.sameStream(stream)) {
            if (position + header.frameSize > audioEnd)
                break; // a cut-off last frame
            ++walk.frames;
            walk.bytes += header.frameSize;
            position += header.frameSize;
            continue;
        }
        qint64 next = -1;
        for (qint64 p = position + 1; p + 4 <= audioEnd; ++p) {
            const uchar* b = reader.at(p, 2);
            if (!b)
                break;
            if (b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && startsStream(reader, p, audioEnd, header)
                && header.sameStream(stream)) {
                next = p;
                break;
            }
        }
        if (next < 0)
            break;
        position = next;
    }
    return walk;
}

// The frames of a stream of constant bit rate lie on a lattice: frame k starts
// k × (average frame size) bytes after the first, give or take the padding byte (four
// in Layer I) that encoders add to keep the average exact. When frames found at
// positions spread through the file all lie there with the first frame's bit rate, the
// frames in between are taken as the lattice says, and only the last few are walked.
// Anything else (a varying bit rate, damage, a different padding scheme) gives nothing,
// and every frame is counted.
std::optional<FrameWalk> constantBitrateFrames(ReadOnlyFile& file, WindowReader& reader, qint64 first,
                                               qint64 audioEnd, const MpegFrameHeader& stream)
{
    const int slot = stream.layer == 1 ? 4 : 1;
    const double average = stream.layer == 1
        ? 48.0 * stream.bitrateKbps * 1000 / stream.sampleRate
        : (stream.layer == 3 && stream.version != 10 ? 72.0 : 144.0) * stream.bitrateKbps * 1000 / stream.sampleRate;
    constexpr int kProbes = 4;
    // Short streams are counted: walking them costs less than sampling.
    if (audioEnd - first < qint64(average * 256))
        return std::nullopt;
    const qint64 maxFrame = qint64(average) + slot;
    std::vector<char> window(size_t(2 * maxFrame + 8));

    // The frame that should start near `target`: its index and position.
    auto frameNear = [&](qint64 target, qint64& index, qint64& position) {
        index = qint64(std::llround(double(target - first) / average));
        const qint64 expected = first + qint64(std::llround(double(index) * average));
        const qint64 from = expected - slot;
        const qint64 got = file.readAt(from, window.data(), qint64(window.size()));
        if (got < 2 * slot + 4)
            return false;
        for (qint64 at = 0; at <= 2 * slot && at + 4 <= got; ++at) {
            MpegFrameHeader h;
            const auto* p = reinterpret_cast<const uchar*>(window.data() + at);
            if (!parseMpegFrameHeader(p, h) || !h.sameStream(stream) || h.bitrateKbps != stream.bitrateKbps)
                continue;
            // Its successor must follow it, or the audio end.
            const qint64 next = at + h.frameSize;
            if (from + next != audioEnd) {
                MpegFrameHeader n;
                if (next + 4 > got
                    || !parseMpegFrameHeader(reinterpret_cast<const uchar*>(window.data() + next), n)
                    || !n.sameStream(stream) || n.bitrateKbps != stream.bitrateKbps)
                    continue;
            }
            position = from + at;
            return std::abs(double(position - first) - double(index) * average) <= slot;
        }
        return false;
    };

    // The last probe stands a few frames before the end; the walk takes it from there.
    auto probeTarget = [&](int i) {
        return i < kProbes ? first + (audioEnd - first) / kProbes * i : audioEnd - 8 * maxFrame;
    };
    // Ask for every probe's block at once: on a cold cache the disk then serves them
    // together instead of one seek after the other.
    if (file.descriptor() >= 0) {
        for (int i = 1; i <= kProbes; ++i) {
            const qint64 from = probeTarget(i) - maxFrame;
            const qint64 length = i < kProbes ? qint64(window.size()) + 2 * maxFrame : audioEnd - from;
            ::posix_fadvise(file.descriptor(), off_t(from), off_t(length), POSIX_FADV_WILLNEED);
        }
    }

    qint64 index = 0;
    qint64 position = first;
    for (int i = 1; i <= kProbes; ++i) {
        const qint64 target = probeTarget(i);
        if (!frameNear(target, index, position))
            return std::nullopt;
    }
    MpegFrameHeader h = stream;
    const FrameWalk tail = countFrames(reader, position, audioEnd, h);
    if (tail.frames == 0)
        return std::nullopt;
    FrameWalk walk;
    walk.frames = index + tail.frames;
    walk.bytes = position - first + tail.bytes;
    return walk;
}

int sideInfoSize(const MpegFrameHeader& h)
{
    const bool mono = h.channelMode == 3;
    if (h.version == 10)
        return mono ? 17 : 32;
    return mono ? 9 : 17;
}

struct LengthHeader {
    enum Kind { None, Xing, Info, Vbri } kind = None;
    qint64 frames = -1;
    qint64 bytes = -1;
    int delay = 0;
    int padding = 0;
};

LengthHeader readLengthHeader(WindowReader& reader, qint64 frameOffset, const MpegFrameHeader& h,
                              qint64 audioEnd)
{
    LengthHeader result;
    const int frameSize = int(std::min<qint64>(h.frameSize, audioEnd - frameOffset));
    const uchar* frame = frameSize >= 4 ? reader.at(frameOffset, frameSize) : nullptr;
    if (!frame)
        return result;
    // Encoders put the header right after the side information, some of them leaving
    // out the two CRC bytes of a protected frame from that count.
    auto isXing = [&](int at) {
        return at + 8 <= frameSize
            && (std::memcmp(frame + at, "Xing", 4) == 0 || std::memcmp(frame + at, "Info", 4) == 0);
    };
    int xing = 4 + sideInfoSize(h);
    if (h.crcProtected && !isXing(xing))
        xing += 2;
    if (isXing(xing)) {
        result.kind = std::memcmp(frame + xing, "Xing", 4) == 0 ? LengthHeader::Xing : LengthHeader::Info;
        const quint32 flags = bigEndian32(frame + xing + 4);
        int at = xing + 8;
        if ((flags & 1) && at + 4 <= frameSize) {
            result.frames = bigEndian32(frame + at);
            at += 4;
        }
        if ((flags & 2) && at + 4 <= frameSize) {
            result.bytes = bigEndian32(frame + at);
            at += 4;
        }
        if (flags & 4)
            at += 100;
        if (flags & 8)
            at += 4;
        // The LAME extension records the samples the encoder added in front and at the
        // end; ffmpeg's muxer writes the same block.
        if (at + 24 <= frameSize
            && (std::memcmp(frame + at, "LAME", 4) == 0 || std::memcmp(frame + at, "Lavf", 4) == 0
                || std::memcmp(frame + at, "Lavc", 4) == 0)) {
            const uchar* d = frame + at + 21;
            result.delay = (d[0] << 4) | (d[1] >> 4);
            result.padding = ((d[1] & 0x0F) << 8) | d[2];
        }
        return result;
    }
    if (36 + 18 <= frameSize && std::memcmp(frame + 36, "VBRI", 4) == 0) {
        result.kind = LengthHeader::Vbri;
        result.bytes = bigEndian32(frame + 36 + 10);
        result.frames = bigEndian32(frame + 36 + 14);
    }
    return result;
}

bool carriesLengthHeader(WindowReader& reader, qint64 position, qint64 audioEnd)
{
    MpegFrameHeader header;
    return headerAt(reader, position, header)
        && readLengthHeader(reader, position, header, audioEnd).kind != LengthHeader::None;
}

} // namespace

bool parseMpegFrameHeader(const uchar* b, MpegFrameHeader& h)
{
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return false;
    const int versionBits = (b[1] >> 3) & 3;
    const int layerBits = (b[1] >> 1) & 3;
    const int bitrateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15
        || rateIndex == 3 || (b[3] & 3) == 2)
        return false;
    h.version = versionBits == 3 ? 10 : versionBits == 2 ? 20 : 25;
    h.layer = 4 - layerBits;
    h.bitrateKbps = (h.version == 10 ? kMpeg1Bitrates : kMpeg2Bitrates)[h.layer - 1][bitrateIndex];
    static constexpr int rates[3] = {44100, 48000, 32000};
    h.sampleRate = rates[rateIndex] / (h.version == 10 ? 1 : h.version == 20 ? 2 : 4);
    const bool padding = (b[2] & 0x02) != 0;
    h.crcProtected = (b[1] & 1) == 0;
    h.channelMode = b[3] >> 6;
    h.copyright = (b[3] & 0x08) != 0;
    h.original = (b[3] & 0x04) != 0;
    if (h.layer == 1) {
        h.samplesPerFrame = 384;
        h.frameSize = (12 * h.bitrateKbps * 1000 / h.sampleRate + (padding ? 1 : 0)) * 4;
    } else {
        const bool half = h.layer == 3 && h.version != 10;
        h.samplesPerFrame = half ? 576 : 1152;
        h.frameSize = (half ? 72 : 144) * h.bitrateKbps * 1000 / h.sampleRate + (padding ? 1 : 0);
    }
    return h.frameSize >= 4;
}

qint64 endOfLeadingId3v2Tags(ReadOnlyFile& file)
{
    qint64 position = 0;
    for (;;) {
        const qint64 size = id3v2TagSize(file, position);
        if (size < 0)
            return position;
        position += size;
    }
}

MpegAudioInfo probeMpegAudio(ReadOnlyFile& file, qint64 searchFrom, bool measureLength)
{
    MpegAudioInfo info;
    if (!file.isOpen() || searchFrom >= file.size())
        return info;
    WindowReader reader(file);
    info.audioEnd = findAudioEnd(file, searchFrom);
    MpegFrameHeader first;
    const qint64 firstOffset = findFirstFrame(reader, searchFrom, info.audioEnd, first);
    if (firstOffset < 0)
        return info;
    info.found = true;
    info.firstFrameOffset = firstOffset;
    info.firstFrame = first;
    info.sampleRate = first.sampleRate;
    info.copyright = first.copyright;
    info.bitrateKbps = first.bitrateKbps;

    const LengthHeader lengthHeader = readLengthHeader(reader, firstOffset, first, info.audioEnd);
    const qint64 audioFrom = lengthHeader.kind == LengthHeader::None ? firstOffset
                                                                      : firstOffset + first.frameSize;
    const qint64 spf = first.samplesPerFrame;
    if (lengthHeader.frames > 0) {
        info.frames = lengthHeader.frames;
        info.lengthFrom = lengthHeader.kind == LengthHeader::Xing ? MpegAudioInfo::LengthFrom::XingHeader
            : lengthHeader.kind == LengthHeader::Info            ? MpegAudioInfo::LengthFrom::InfoHeader
                                                                 : MpegAudioInfo::LengthFrom::VbriHeader;
        // The header's byte count takes in its own frame, whose time the frame count
        // leaves out: the average is over the audio frames alone.
        const qint64 bytes = lengthHeader.bytes > 0 ? lengthHeader.bytes - first.frameSize : info.audioEnd - audioFrom;
        MpegFrameHeader audio;
        if (lengthHeader.kind == LengthHeader::Info) {
            // A constant rate is the audio's: the Info frame may be coded at another.
            if (headerAt(reader, audioFrom, audio) && audio.sameStream(first))
                info.bitrateKbps = audio.bitrateKbps;
        } else if (bytes > 0) {
            const double seconds = double(info.frames * spf) / first.sampleRate;
            info.bitrateKbps = int(std::lround(bytes * 8.0 / seconds / 1000.0));
        }
    } else if (measureLength) {
        MpegFrameHeader stream = first;
        std::optional<FrameWalk> sampled = constantBitrateFrames(file, reader, audioFrom, info.audioEnd, first);
        const FrameWalk walk = sampled ? *sampled : countFrames(reader, audioFrom, info.audioEnd, stream);
        info.frames = walk.frames;
        info.lengthFrom = sampled ? MpegAudioInfo::LengthFrom::SampledFrames : MpegAudioInfo::LengthFrom::CountedFrames;
        if (walk.frames > 0) {
            const double seconds = double(walk.frames * spf) / first.sampleRate;
            info.bitrateKbps = int(std::lround(walk.bytes * 8.0 / seconds / 1000.0));
        }
    } else {
        info.lengthFrom = MpegAudioInfo::LengthFrom::FirstFrame;
        return info;
    }

    qint64 samples = info.frames * spf;
    const qint64 trimmed = qint64(lengthHeader.delay) + lengthHeader.padding;
    if (trimmed > 0 && trimmed < samples) {
        samples -= trimmed;
        info.encoderDelay = lengthHeader.delay;
        info.encoderPadding = lengthHeader.padding;
    }
    info.samples = samples;
    info.durationMs = double(samples) * 1000.0 / first.sampleRate;
    return info;
}

double probeDurationMs(const QString& path)
{
    ReadOnlyFile file;
    if (!file.open(path))
        return 0;
    const MpegAudioInfo info = probeMpegAudio(file, endOfLeadingId3v2Tags(file), true);
    return info.found ? info.durationMs : 0;
}
