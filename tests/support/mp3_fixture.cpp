/*
 * Builds MP3 test files: silent Layer III frames, an optional Xing, Info or VBRI frame before
 * them, and ID3 tags made by TagLib or by hand. audioFrames lays down all frames through one
 * FrameWriter and only then fills the info frame, which needs the final offsets and byte count.
 * writeMp3 writes the audio first and lets TagLib add tags to the file on disk, while writeRaw
 * puts ready-made bytes around the audio. audioRegion goes the other way and cuts the tags off a
 * file's bytes.
 */
#include "support/mp3_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tstring.h>

#include <algorithm>
#include <array>

namespace mp3fixture {
namespace {

// Layer III rates in kbit/s, placed so that the array index is the four-bit value in the frame
// header. Entry 0 means free format there and is not chosen below: a rate of 0 would give a frame
// without bytes.
constexpr std::array<int, 15> kMpeg1Bitrates{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 15> kMpeg2Bitrates{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

// Any other rate is treated as MPEG-2, so audioFrames rejects unsupported rates through
// sampleRateIndex first.
bool isMpeg1(int sampleRate)
{
    return sampleRate == 44100 || sampleRate == 48000 || sampleRate == 32000;
}

// The header's two-bit code. A rate and its half share a code because the version bits tell them
// apart.
int sampleRateIndex(int sampleRate)
{
    switch (sampleRate) {
    case 44100: case 22050: return 0;
    case 48000: case 24000: return 1;
    case 32000: case 16000: return 2;
    default: return -1;
    }
}

int samplesPerFrame(int sampleRate)
{
    return isMpeg1(sampleRate) ? 1152 : 576;
}

const std::array<int, 15>& bitrates(int sampleRate)
{
    return isMpeg1(sampleRate) ? kMpeg1Bitrates : kMpeg2Bitrates;
}

int nearestBitrateIndex(int sampleRate, int kbps)
{
    const auto& table = bitrates(sampleRate);
    int best = 1;
    for (int i = 1; i < 15; ++i) {
        // Strictly less, so a tie keeps the lower rate: 120 at 44100 Hz lies between 112 and 128
        // and gives 112.
        if (std::abs(table[i] - kbps) < std::abs(table[best] - kbps))
            best = i;
    }
    return best;
}

// Bytes per frame without padding, in 1/sampleRate units (the remainder decides padding).
qint64 slotNumerator(int sampleRate, int kbps)
{
    // 144000 is 1152 samples / 8 bits * 1000, and 72000 the same for 576 samples. At 44100 Hz, 128
    // kbit/s gives 18432000 / 44100 = 417 bytes, remainder 42300.
    return qint64(isMpeg1(sampleRate) ? 144000 : 72000) * kbps;
}

// Bytes between the four-byte frame header and the audio data; a Xing or Info header starts right
// behind them.
int sideInfoSize(int sampleRate, bool mono)
{
    if (isMpeg1(sampleRate))
        return mono ? 17 : 32;
    return mono ? 9 : 17;
}

// Writes frames one after the other, padding them the way encoders do so that the
// average frame length matches the bit rate exactly.
class FrameWriter {
public:
    explicit FrameWriter(const Audio& audio) : audio_(audio) {}

    // Appends one zero-filled frame (an all-zero side info decodes as silence) and
    // returns its offset in `out`.
    int append(QByteArray& out, int bitrateIndex)
    {
        const int kbps = bitrates(audio_.sampleRate)[bitrateIndex];
        const qint64 num = slotNumerator(audio_.sampleRate, kbps);
        int size = int(num / audio_.sampleRate);
        // The remainder carries over from frame to frame. At 44100 Hz and 128 kbit/s the first
        // frame has 417 bytes and leaves 42300; the second reaches 84600, so it gets a padding
        // byte (418) and leaves 40500. Both parts are below the sample rate, so one byte is
        // enough.
        remainder_ += num % audio_.sampleRate;
        bool padding = false;
        if (remainder_ >= audio_.sampleRate) {
            remainder_ -= audio_.sampleRate;
            padding = true;
            ++size;
        }
        const int offset = int(out.size());
        QByteArray frame(size, '\0');
        frame[0] = char(0xFF);
        // Completes the sync bits and names Layer III without a checksum, as MPEG-1 or MPEG-2.
        frame[1] = char(isMpeg1(audio_.sampleRate) ? 0xFB : 0xF3);
        // Bit rate index, sample rate code and padding bit: 128 kbit/s at 44100 Hz has index 9 and
        // gives 0x90, or 0x92 when padded. The padding bit must agree with the size, or a reader
        // misses the next frame.
        frame[2] = char((bitrateIndex << 4) | (sampleRateIndex(audio_.sampleRate) << 2)
                        | (padding ? 0x02 : 0));
        const int mode = audio_.mono ? 3 : 1; // joint stereo or single channel
        // The fixed 0x04 is the header's "original" bit.
        frame[3] = char((mode << 6) | (audio_.copyright ? 0x08 : 0) | 0x04);
        out.append(frame);
        return offset;
    }

private:
    // Held by reference: the Audio must outlive the writer.
    const Audio& audio_;
    qint64 remainder_ = 0;
};

QList<int> audioBitrateIndexes(const Audio& audio)
{
    QList<int> result;
    const int centre = nearestBitrateIndex(audio.sampleRate, audio.bitrateKbps);
    if (audio.kind == Audio::Kind::Cbr) {
        for (int i = 0; i < audio.frames; ++i)
            result.append(centre);
        return result;
    }
    // The first frame is far above the average so that a length guessed from it is
    // plainly wrong.
    static constexpr int offsets[] = {0, -1, 1, -2, 2, 0, 1, -1, -2, 0};
    for (int i = 0; i < audio.frames; ++i) {
        // The clamp keeps rates near either end inside the table and off entry 0. For 128 kbit/s
        // at 44100 Hz the stream starts with 320, 112, 160, 96 and 192.
        const int index = i == 0 ? 14 : std::clamp(centre + offsets[i % 10], 1, 14);
        result.append(index);
    }
    return result;
}

// Overwrites four bytes that must already exist in `bytes`.
void putBigEndian32(QByteArray& bytes, int at, quint32 value)
{
    bytes[at] = char(value >> 24);
    bytes[at + 1] = char(value >> 16);
    bytes[at + 2] = char(value >> 8);
    bytes[at + 3] = char(value);
}

// Works from the lowest bit up with a start value of 0; 0xA001 is the polynomial 0x8005 with its
// bits reversed to match the right shift.
quint16 crc16(const char* data, int size)
{
    quint16 crc = 0;
    for (int i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// A LAME header also asks for the frame in a constant stream, since it sits behind the Info
// header.
bool wantsInfoFrame(const Audio& audio)
{
    if (audio.kind == Audio::Kind::VbrWithXing || audio.kind == Audio::Kind::VbrWithVbri)
        return true;
    return audio.kind == Audio::Kind::Cbr && (audio.infoHeader || audio.lameHeader);
}

// A VBRI stream gets no LAME part even when the flag is set. durationMs uses this same test, so it
// subtracts delay and padding only when the file states them.
bool hasLameHeader(const Audio& audio)
{
    return audio.lameHeader
        && (audio.kind == Audio::Kind::VbrWithXing || audio.kind == Audio::Kind::Cbr);
}

// The Xing/Info (with an optional LAME extension) or VBRI header written into the
// frame at `frameOffset` of `out`, once the audio frames behind it are known.
void fillInfoFrame(QByteArray& out, int frameOffset, const QList<int>& audioOffsets,
                   const Audio& audio)
{
    // Counts the info frame itself, whereas the frame counts written below leave it out.
    const int totalBytes = int(out.size()) - frameOffset;
    if (audio.kind == Audio::Kind::VbrWithVbri) {
        // VBRI stands 32 bytes behind the frame header whatever the side info size is.
        const int at = frameOffset + 4 + 32;
        out.replace(at, 4, "VBRI");
        out[at + 4] = 0;
        out[at + 5] = 1;                  // version
        out[at + 6] = 0;                  // delay (ignored by readers)
        out[at + 7] = 0;
        out[at + 8] = 0;                  // quality
        out[at + 9] = 75;
        putBigEndian32(out, at + 10, quint32(totalBytes));
        putBigEndian32(out, at + 14, quint32(audio.frames));
        // An empty table of contents: entries 0, scale 1, entry size 2, frames per entry 1.
        const char tail[] = {0, 0, 0, 1, 0, 2, 0, 1};
        out.replace(at + 18, 8, QByteArray(tail, 8));
        return;
    }
    const int x = frameOffset + 4 + sideInfoSize(audio.sampleRate, audio.mono);
    out.replace(x, 4, audio.kind == Audio::Kind::Cbr ? "Info" : "Xing");
    // All four flags are set, so every field has a fixed place: frames at 8, bytes at 12, table at
    // 16 and quality at 116.
    putBigEndian32(out, x + 4, 0x0F); // frames, bytes, table of contents, quality
    putBigEndian32(out, x + 8, quint32(audio.frames));
    putBigEndian32(out, x + 12, quint32(totalBytes));
    // Entry i tells where i percent of the playing time starts, in 256ths of the byte count. With
    // 200 equal frames, entry 50 points at frame 100 and holds about 128. Without audio frames all
    // entries are 0.
    for (int i = 0; i < 100; ++i) {
        const int frame = audio.frames > 0 ? i * audio.frames / 100 : 0;
        const qint64 position = frame < audioOffsets.size() ? audioOffsets[frame] - frameOffset : 0;
        out[x + 16 + i] = char(std::min<qint64>(255, position * 256 / std::max(1, totalBytes)));
    }
    putBigEndian32(out, x + 116, 50);
    if (!hasLameHeader(audio))
        return;
    const int l = x + 120;
    out.replace(l, 9, "LAME3.100");
    out[l + 9] = char(audio.kind == Audio::Kind::Cbr ? 0x01 : 0x04);
    out[l + 10] = char(160);             // lowpass 16 kHz
    // One byte only, so 320 is stored as 255.
    out[l + 20] = char(std::min(255, audio.bitrateKbps));
    const quint32 delay = quint32(std::clamp(audio.encoderDelay, 0, 4095));
    const quint32 padding = quint32(std::clamp(audio.encoderPadding, 0, 4095));
    // Two 12-bit numbers share three bytes, hence the clamp to 4095. A delay of 576 (0x240) and a
    // padding of 1152 (0x480) become 24 04 80.
    out[l + 21] = char(delay >> 4);
    out[l + 22] = char(((delay & 0x0F) << 4) | (padding >> 8));
    out[l + 23] = char(padding & 0xFF);
    putBigEndian32(out, l + 28, quint32(totalBytes));
    // Comes last because it covers everything from the frame's start up to the checksum itself: 4
    // + 32 + 120 + 34 = 190 bytes for MPEG-1 stereo.
    const quint16 crc = crc16(out.constData() + frameOffset, l + 34 - frameOffset);
    out[l + 34] = char(crc >> 8);
    out[l + 35] = char(crc & 0xFF);
}

int infoFrameBitrateIndex(const Audio& audio)
{
    // The smallest bit rate whose frame holds the header, and the stream's own rate
    // for CBR when that is large enough.
    const int needed = 4 + std::max(32, sideInfoSize(audio.sampleRate, audio.mono)) + 160;
    const int centre = nearestBitrateIndex(audio.sampleRate, audio.bitrateKbps);
    for (int i = audio.kind == Audio::Kind::Cbr ? centre : 1; i < 15; ++i) {
        const qint64 size = slotNumerator(audio.sampleRate, bitrates(audio.sampleRate)[i])
            / audio.sampleRate;
        if (size >= needed)
            return i;
    }
    return 14;
}

TagLib::String toTagLib(const QString& text)
{
    return TagLib::String(text.toStdWString());
}

// Seven bits to a byte, so that no byte has its top bit set and the size cannot look like a frame
// sync. 257 becomes 00 00 02 01. Bits above the 28th are lost.
QByteArray syncSafe(quint32 value)
{
    QByteArray bytes(4, '\0');
    bytes[0] = char((value >> 21) & 0x7F);
    bytes[1] = char((value >> 14) & 0x7F);
    bytes[2] = char((value >> 7) & 0x7F);
    bytes[3] = char(value & 0x7F);
    return bytes;
}

bool fitsLatin1(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
}

QByteArray utf16WithBom(const QString& text)
{
    // The byte order mark FF FE announces low byte first, the order the loop writes.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Cuts or zero-fills to exactly `size` bytes; ID3v1 fields are found by position alone, so a wrong
// width would shift all that follow.
QByteArray fixedLatin1(const QString& text, int size)
{
    QByteArray bytes = text.toLatin1().left(size);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

} // namespace

QByteArray audioFrames(const Audio& audio)
{
    QByteArray out;
    // An unsupported sample rate or a negative frame count gives no bytes at all.
    if (sampleRateIndex(audio.sampleRate) < 0 || audio.frames < 0)
        return out;
    FrameWriter writer(audio);
    int infoOffset = -1;
    // Goes through the same writer as the audio, so its remainder counts towards their padding.
    if (wantsInfoFrame(audio))
        infoOffset = writer.append(out, infoFrameBitrateIndex(audio));
    QList<int> offsets;
    for (int index : audioBitrateIndexes(audio))
        offsets.append(writer.append(out, index));
    if (infoOffset >= 0)
        fillInfoFrame(out, infoOffset, offsets, audio);
    return out;
}

// The info frame adds no time. 100 frames at 44100 Hz are 115200 samples or about 2612 ms; a LAME
// delay of 576 and padding of 1152 leave 113472, about 2573 ms.
double durationMs(const Audio& audio)
{
    qint64 samples = qint64(audio.frames) * samplesPerFrame(audio.sampleRate);
    if (hasLameHeader(audio))
        samples -= audio.encoderDelay + audio.encoderPadding;
    return double(std::max<qint64>(0, samples)) * 1000.0 / audio.sampleRate;
}

bool writeMp3(const QString& path, const Tags& tags, const Audio& audio)
{
    if (!writeRaw(path, {}, audio))
        return false;
    if (!tags.id3v1 && !tags.id3v2)
        return true;
    const QByteArray name = QFile::encodeName(path);
    // false skips reading the audio properties, which are not needed for writing tags.
    TagLib::MPEG::File file(name.constData(), false);
    if (!file.isValid())
        return false;
    auto fill = [&](TagLib::Tag* tag) {
        tag->setTitle(toTagLib(tags.title));
        tag->setArtist(toTagLib(tags.artist));
        tag->setAlbum(toTagLib(tags.album));
        tag->setComment(toTagLib(tags.comment));
        tag->setGenre(toTagLib(tags.genre));
        // Text that is not a number gives 0, which TagLib takes as no year; track 0 likewise means
        // no track.
        tag->setYear(tags.year.toUInt());
        tag->setTrack(unsigned(std::max(0, tags.track)));
    };
    int which = 0;
    if (tags.id3v2) {
        fill(file.ID3v2Tag(true));
        which |= TagLib::MPEG::File::ID3v2;
    }
    if (tags.id3v1) {
        fill(file.ID3v1Tag(true));
        which |= TagLib::MPEG::File::ID3v1;
    }
    // Saves the requested tags and strips the rest. Any id3v2Version other than 4 is written as
    // version 3.
    return file.save(which, TagLib::File::StripOthers,
                     tags.id3v2Version == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3);
}

bool writeRaw(const QString& path, const QByteArray& prefix, const Audio& audio,
              const QByteArray& suffix)
{
    return writeFile(path, prefix + audioFrames(audio) + suffix);
}

QByteArray id3v2Tag(const QList<QPair<QByteArray, QByteArray>>& framesIdAndBody, int version,
                    int padding)
{
    QByteArray frames;
    for (const auto& [id, body] : framesIdAndBody) {
        // Taken as given: version 2 needs three-letter identifiers, versions 3 and 4 four-letter
        // ones.
        frames.append(id);
        const quint32 size = quint32(body.size());
        if (version == 2) {
            frames.append(char(size >> 16));
            frames.append(char(size >> 8));
            frames.append(char(size));
        } else {
            // Version 4 sizes are sync-safe, version 3 sizes plain: a body of 200 bytes is 00 00
            // 01 48 in the first and 00 00 00 C8 in the second. Both are followed by two flag
            // bytes, which version 2 lacks.
            if (version == 4) {
                frames.append(syncSafe(size));
            } else {
                QByteArray plain(4, '\0');
                putBigEndian32(plain, 0, size);
                frames.append(plain);
            }
            frames.append(QByteArray(2, '\0'));
        }
        frames.append(body);
    }
    frames.append(QByteArray(std::max(0, padding), '\0'));
    QByteArray tag("ID3");
    tag.append(char(version));
    tag.append('\0');
    tag.append('\0');
    // Counts frames and padding but not this ten-byte header, and is sync-safe in every version.
    tag.append(syncSafe(quint32(frames.size())));
    return tag + frames;
}

// The first byte names the encoding: 0 for Latin-1, 1 for UTF-16 with a byte order mark.
QByteArray textFrameBody(const QString& text)
{
    if (fitsLatin1(text))
        return QByteArray(1, '\0') + text.toLatin1();
    return QByteArray(1, '\1') + utf16WithBom(text);
}

QByteArray commentFrameBody(const QString& description, const QString& text,
                            const QByteArray& language)
{
    const QByteArray lang = (language + "   ").left(3);
    // One encoding byte governs both texts, so a single character outside Latin-1 in either turns
    // both to UTF-16. The zero that ends the description is then two bytes wide.
    if (fitsLatin1(description) && fitsLatin1(text))
        return QByteArray(1, '\0') + lang + description.toLatin1() + QByteArray(1, '\0')
            + text.toLatin1();
    return QByteArray(1, '\1') + lang + utf16WithBom(description) + QByteArray(2, '\0')
        + utf16WithBom(text);
}

QByteArray id3v1Tag(const Tags& tags, int genreNumber)
{
    QByteArray tag("TAG");
    tag += fixedLatin1(tags.title, 30);
    tag += fixedLatin1(tags.artist, 30);
    tag += fixedLatin1(tags.album, 30);
    tag += fixedLatin1(tags.year, 4);
    // A zero byte before the last comment byte marks that byte as a track number. 28 + 1 + 1 fills
    // the same 30 bytes as a full comment, so the tag stays 128 bytes long.
    if (tags.track >= 1 && tags.track <= 255) {
        tag += fixedLatin1(tags.comment, 28);
        tag.append('\0');
        tag.append(char(tags.track));
    } else {
        tag += fixedLatin1(tags.comment, 30);
    }
    tag.append(char(genreNumber));
    return tag;
}

QByteArray audioRegion(const QByteArray& fileBytes)
{
    qsizetype begin = 0;
    if (fileBytes.size() >= 10 && fileBytes.startsWith("ID3")) {
        const auto b = [&](int i) { return quint32(quint8(fileBytes[i])) & 0x7F; };
        // Reverses syncSafe and adds the ten header bytes: 00 00 02 01 is 257, so the audio begins
        // at 267.
        begin = 10 + ((b(6) << 21) | (b(7) << 14) | (b(8) << 7) | b(9));
        if (quint8(fileBytes[5]) & 0x10)
            begin += 10; // footer
    }
    qsizetype end = fileBytes.size();
    // The first test keeps the search behind the ID3v2 tag and within short files.
    if (end - 128 >= begin && fileBytes.mid(end - 128, 3) == "TAG")
        end -= 128;
    // Also reached when the tag claims more bytes than the file has.
    if (begin >= end)
        return {};
    return fileBytes.mid(begin, end - begin);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file looks the same as an empty one to the caller.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Flushing brings out a write error while it can still be returned.
    return file.write(bytes) == bytes.size() && file.flush();
}

// Takes the path as raw bytes, so a test can create names that do not pass through QString's
// encoding.
bool writeNativeFile(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // close comes first in the condition so that it also runs after a failed or short write.
    return ::close(fd) == 0 && written;
}

} // namespace mp3fixture
