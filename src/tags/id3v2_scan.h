#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

class ReadOnlyFile;

// One frame of an ID3v2 tag as it is stored.
struct Id3v2RawFrame {
    QByteArray id;        // as stored: "TIT2", or "TT2" in an ID3v2.2 tag
    QByteArray id23;      // the ID3v2.3 id of the same frame; "" when there is none
    quint16 flags = 0;    // the two flag bytes (ID3v2.3/2.4)
    // The frame data after the header, with unsynchronisation undone, still holding
    // the extra bytes that flags announce (group, encryption method, data length).
    QByteArray data;
    qint64 storedSize = 0; // the size in the frame header
    bool cutOff = false;  // the tag ended inside this frame; `data` is what there was

    bool compressed(int major) const;
    bool encrypted(int major) const;
    bool grouped(int major) const;
    bool hasDataLength(int major) const;
    // The frame's content without the extra bytes; empty when compressed or encrypted.
    QByteArray content(int major) const;
};

// What a raw walk over an ID3v2 tag found.
struct Id3v2Scan {
    bool present = false;      // an ID3v2 header was found at the offset
    qint64 offset = 0;
    int major = 0;             // 2, 3 or 4 (others are reported, not read)
    int revision = 0;
    quint8 flags = 0;
    qint64 totalSize = 0;      // header, extended header, frames, padding and footer
    bool truncated = false;    // the tag runs past the end of the file
    bool extendedHeader = false;
    bool extendedHeaderCrc = false;
    QList<Id3v2RawFrame> frames;
    // Defects that stop a faithful rewrite, one sentence each ("frame 'Date' has an
    // invalid id"). Empty for a sound tag.
    QStringList damage;
    qint64 padding = 0;
    // Frames of size 0 carry nothing; they are skipped, counted and named here (the
    // first few ids) so that a write can say what it left out.
    int emptyFrames = 0;
    QList<QByteArray> emptyFrameIds;
    // The header's unsynchronisation flag was wrong: the frames only line up when the
    // tag is read as stored.
    bool unsyncFlagIgnored = false;
    bool frameLimitReached = false;  // kMaxId3v2Frames were read; the rest was not


    bool supported() const { return major >= 2 && major <= 4; }
};

// A tag holding more frames than this is read up to here and counts as damaged: real
// tags hold a few hundred at most, and every frame costs memory in every reader.
inline constexpr int kMaxId3v2Frames = 10000;

// Walks the tag whose header starts `tagBytes` (everything from the header on, cut
// where the file ends). Never reads outside `tagBytes`.
Id3v2Scan scanId3v2(const QByteArray& tagBytes, qint64 offset = 0, qint64 bytesAfter = 0);

// The complete size of the ID3v2 tag whose header is the 10 bytes at `header` (header,
// body and the footer its flag announces: the most it can span); -1 when they are not a
// tag header.
qint64 id3v2TagSize(const char* header);
// The size of the tag at `offset` of `file`, counting a footer only where there is one;
// -1 when no tag starts there.
qint64 id3v2TagSize(ReadOnlyFile& file, qint64 offset);

// Reads and walks the tag at `offset` of `file`.
Id3v2Scan scanId3v2(ReadOnlyFile& file, qint64 offset);

// ID3v2 unsynchronisation undone: every 0xFF 0x00 becomes 0xFF.
QByteArray removeUnsynchronisation(const QByteArray& bytes);

// The ID3v2.3 id of an ID3v2.2 frame id; "" when ID3v2.3 has no such frame.
QByteArray id3v23IdForV22(const QByteArray& id22);

bool isValidFrameId(const QByteArray& id, int major);
