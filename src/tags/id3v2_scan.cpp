/*
 * Measures an ID3v2 tag and cuts it into raw frames, checking sizes and flags against the bytes
 * around them and listing defects in the scan instead of failing. The scanId3v2() that takes a
 * file fetches the tag's bytes and hands them to the one that takes a byte array. That one checks
 * the header, undoes unsynchronisation where it covers the whole body, steps over the extended
 * header and lets walkFrames() do the rest. The walk reads the version from the scan, so the
 * header fields must be filled in first. id3v2TagSize() measures a tag without walking it.
 */
#include "tags/id3v2_scan.h"

#include "tags/read_only_file.h"

#include <QHash>

#include <algorithm>

namespace {

quint32 bigEndian(const uchar* p, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

quint32 syncSafe(const uchar* p)
{
    // 00 00 02 01 gives 2 * 128 + 1 = 257. Top bits are masked off silently, so callers that care
    // test them themselves.
    return (quint32(p[0] & 0x7F) << 21) | (quint32(p[1] & 0x7F) << 14) | (quint32(p[2] & 0x7F) << 7)
        | quint32(p[3] & 0x7F);
}

const uchar* bytesOf(const QByteArray& a)
{
    return reinterpret_cast<const uchar*>(a.constData());
}

QString idText(const QByteArray& id)
{
    QString text;
    for (char c : id)
        text += (uchar(c) >= 0x20 && uchar(c) < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    return text;
}

// The body of a tag with where its zero padding begins: a frame walk that meets a zero
// byte before it has lost step rather than reached the padding.
struct Body {
    const QByteArray& bytes;
    qint64 paddingFrom;

    explicit Body(const QByteArray& b) : bytes(b), paddingFrom(b.size())
    {
        // Zeros that end the last frame's data are counted as padding too, so `paddingFrom` may
        // lie inside that frame, and a frame may end behind it.
        while (paddingFrom > 0 && bytes.at(paddingFrom - 1) == 0)
            --paddingFrom;
    }
};

// Whether a frame of `body` may end at `end`: at the end, where the padding begins, or
// where the next frame starts.
bool plausibleFrameEnd(const Body& body, qint64 end, int major)
{
    if (end > body.bytes.size())
        return false;
    if (end == body.bytes.size() || end >= body.paddingFrom)
        return true;
    // Only the id of the next frame is looked at, not its size, so this is a hint for choosing
    // between two sizes and no proof.
    return end + 4 <= body.bytes.size() && isValidFrameId(body.bytes.mid(end, 4), major);
}

} // namespace

bool isValidFrameId(const QByteArray& id, int major)
{
    if (id.size() != (major == 2 ? 3 : 4))
        return false;
    for (char c : id) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

QByteArray id3v23IdForV22(const QByteArray& id22)
{
    static const QHash<QByteArray, QByteArray> map{
        {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"},
        {"EQU", "EQUA"}, {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"},
        {"PIC", "APIC"}, {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"},
        {"STC", "SYTC"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"},
        {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TFT", "TFLT"},
        {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"},
        {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"},
        {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"},
        {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TSI", "TSIZ"},
        {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"},
        {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"}, {"WAF", "WOAF"},
        {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
        {"WXX", "WXXX"},
        // iTunes' own additions, with the ids later versions gave them.
        {"TCP", "TCMP"}, {"TS2", "TSO2"}, {"TSA", "TSOA"}, {"TSC", "TSOC"}, {"TSP", "TSOP"},
        {"TST", "TSOT"}};
    return map.value(id22);
}

QByteArray removeUnsynchronisation(const QByteArray& bytes)
{
    if (!bytes.contains('\xFF'))
        return bytes;
    // The zero after an 0xFF is skipped without being looked at again, so FF 00 00 becomes FF 00
    // and a zero that belongs to the data survives.
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes.at(i));
        if (uchar(bytes.at(i)) == 0xFF && i + 1 < bytes.size() && bytes.at(i + 1) == 0)
            ++i;
    }
    return out;
}

bool Id3v2RawFrame::compressed(int major) const
{
    // The same property sits on different bits in ID3v2.3 and ID3v2.4, so the tag's version must
    // be passed in; ID3v2.2 frames have no flags.
    return major == 3 ? (flags & 0x0080) != 0 : major == 4 ? (flags & 0x0008) != 0 : false;
}

bool Id3v2RawFrame::encrypted(int major) const
{
    return major == 3 ? (flags & 0x0040) != 0 : major == 4 ? (flags & 0x0004) != 0 : false;
}

bool Id3v2RawFrame::grouped(int major) const
{
    return major == 3 ? (flags & 0x0020) != 0 : major == 4 ? (flags & 0x0040) != 0 : false;
}

bool Id3v2RawFrame::hasDataLength(int major) const
{
    return major == 4 && (flags & 0x0001) != 0;
}

QByteArray Id3v2RawFrame::content(int major) const
{
    if (compressed(major) || encrypted(major))
        return {};
    // One group byte and four bytes of data length may stand before the content, five in all when
    // both flags are set. Data shorter than that gives an empty result.
    qsizetype skip = 0;
    if (grouped(major))
        ++skip;
    if (hasDataLength(major))
        skip += 4;
    return data.mid(skip);
}

namespace {

// A damaged tag could name a defect per frame; a few say enough.
void noteDamage(Id3v2Scan& scan, const QString& defect)
{
    constexpr int kKept = 16;
    // Sixteen defects are kept and the seventeenth entry says there are more. Defects that end the
    // walk are added directly in walkFrames(), so this limit never hides them.
    if (scan.damage.size() < kKept)
        scan.damage << defect;
    else if (scan.damage.size() == kKept)
        scan.damage << QStringLiteral("The ID3v2 tag has further defects.");
}

void walkFrames(const QByteArray& bodyBytes, qint64 pos, Id3v2Scan& scan, bool tagUnsync)
{
    // `tagUnsync` matters to ID3v2.4 alone; for older versions the caller passes a body already in
    // the form to be read.
    const Body body(bodyBytes);
    const uchar* b = bytesOf(bodyBytes);
    const int headerSize = scan.major == 2 ? 6 : 10;
    const int idSize = scan.major == 2 ? 3 : 4;
    const qint64 end = bodyBytes.size();
    int walked = 0;
    while (pos < end) {
        // No id starts with a zero byte. From `paddingFrom` on there are only zeros, so the rest
        // is padding; before it, the walk has lost its place.
        if (b[pos] == 0) {
            if (pos < body.paddingFrom) {
                scan.damage << QStringLiteral("The frames of the ID3v2 tag could not be followed: "
                                              "what follows them is not empty padding.");
                break;
            }
            scan.padding = end - pos;
            break;
        }
        // Empty frames and those with invalid ids count too, which bounds the work and not just
        // the list.
        if (++walked > kMaxId3v2Frames) {
            scan.frameLimitReached = true;
            scan.damage << QStringLiteral("The ID3v2 tag holds more than %1 frames; the rest were not read.")
                               .arg(kMaxId3v2Frames);
            break;
        }
        if (pos + headerSize > end) {
            scan.damage << QStringLiteral("The last frame header of the ID3v2 tag is cut off.");
            break;
        }
        Id3v2RawFrame frame;
        frame.id = bodyBytes.mid(pos, idSize);
        qint64 size = 0;
        if (scan.major == 2) {
            size = bigEndian(b + pos + 3, 3);
        } else if (scan.major == 3) {
            size = bigEndian(b + pos + 4, 4);
            frame.flags = quint16(bigEndian(b + pos + 8, 2));
        } else {
            // Below 128 both readings agree. A plain 256 is stored as 00 00 01 00 and reads as 128
            // when taken as sync-safe; the plain size wins only if a frame can end there and not
            // at 128. A plain 200 has a top bit set, which no sync-safe size has, and is taken as
            // plain at once.
            const quint32 plain = bigEndian(b + pos + 4, 4);
            const quint32 safe = syncSafe(b + pos + 4);
            size = safe;
            // iTunes wrote ID3v2.4 frames with ID3v2.3 (plain) sizes.
            const bool notSyncSafe = (b[pos + 4] | b[pos + 5] | b[pos + 6] | b[pos + 7]) & 0x80;
            if (notSyncSafe
                || (plain != safe && !plausibleFrameEnd(body, pos + 10 + safe, 4)
                    && plausibleFrameEnd(body, pos + 10 + plain, 4)))
                size = plain;
            frame.flags = quint16(bigEndian(b + pos + 8, 2));
        }
        // A frame with an invalid id is left out of the list, but its size is still used to step
        // to the next one.
        const bool validId = isValidFrameId(frame.id, scan.major);
        if (!validId)
            noteDamage(scan, QStringLiteral("Frame '%1' has an invalid id.").arg(idText(frame.id)));
        if (size == 0) {
            ++scan.emptyFrames;
            if (scan.emptyFrameIds.size() < 8 && !scan.emptyFrameIds.contains(frame.id))
                scan.emptyFrameIds.append(frame.id);
            pos += headerSize;
            continue;
        }
        // `size` is 64 bits wide, so even a 32-bit size near its maximum cannot wrap this sum. The
        // header fits by now, so the shortened size is zero or more.
        if (pos + headerSize + size > end) {
            noteDamage(scan, QStringLiteral("Frame %1 runs past the end of the tag.").arg(idText(frame.id)));
            frame.cutOff = true;
            size = end - pos - headerSize;
        }
        frame.storedSize = size;
        frame.data = bodyBytes.mid(pos + headerSize, size);
        // Done after the frame is cut out, because ID3v2.4 sizes count the bytes as stored; `pos`
        // moves on by that size too, not by the length of the data.
        if (scan.major == 4 && ((frame.flags & 0x0002) || tagUnsync))
            frame.data = removeUnsynchronisation(frame.data);
        frame.id23 = scan.major == 2 ? id3v23IdForV22(frame.id) : frame.id;
        if (validId)
            scan.frames.append(frame);
        pos += headerSize + size;
        if (frame.cutOff)
            break;
    }
}

} // namespace

Id3v2Scan scanId3v2(const QByteArray& tagBytes, qint64 offset, qint64 bytesAfter)
{
    Id3v2Scan scan;
    scan.offset = offset;
    if (tagBytes.size() < 10 || !tagBytes.startsWith("ID3"))
        return scan;
    const uchar* h = bytesOf(tagBytes);
    // A real header has no 0xFF in its version bytes and no top bit in its four size bytes;
    // otherwise "ID3" is just three bytes of other data.
    if (h[3] == 0xFF || h[4] == 0xFF || (h[6] | h[7] | h[8] | h[9]) >= 0x80)
        return scan;
    scan.present = true;
    scan.major = h[3];
    scan.revision = h[4];
    scan.flags = h[5];
    const qint64 declared = syncSafe(h + 6);
    // A footer flag is believed only where the footer is: a tag that claims one it does
    // not have ends at its size, and the bytes after it are the audio's.
    const bool footer = scan.major == 4 && (scan.flags & 0x10)
        && tagBytes.mid(10 + declared, 3) == "3DI";
    scan.totalSize = 10 + declared + (footer ? 10 : 0);
    // `bytesAfter` is what the file holds beyond `tagBytes`, so a tag passed in part is not
    // reported as running past the file.
    const qint64 available = qint64(tagBytes.size()) + bytesAfter;
    if (scan.totalSize > available) {
        scan.truncated = true;
        scan.damage << QStringLiteral("The ID3v2 tag runs past the end of the file.");
    }
    // Size and version are already set here, so a caller can still step over a tag whose frames
    // are not read.
    if (!scan.supported()) {
        scan.damage << QStringLiteral("ID3v2.%1 tags are not supported.").arg(scan.major);
        return scan;
    }

    // A view, not a copy: a tag may be as large as the file.
    const QByteArray storedBody = QByteArray::fromRawData(tagBytes.constData() + 10,
                                                          std::min<qint64>(declared, tagBytes.size() - 10));
    const bool tagUnsync = (scan.flags & 0x80) != 0;
    // Up to ID3v2.3 the flag covers the whole body, extended header included, so it is undone
    // before anything is parsed. In ID3v2.4 it is left to walkFrames(), frame by frame.
    const QByteArray body = tagUnsync && scan.major < 4 ? removeUnsynchronisation(storedBody) : storedBody;
    const uchar* b = bytesOf(body);
    qint64 pos = 0;

    if (scan.major >= 3 && (scan.flags & 0x40)) {
        scan.extendedHeader = true;
        // Six bytes cover the size and both bytes read behind it below.
        if (body.size() < 6) {
            scan.damage << QStringLiteral("The extended header of the ID3v2 tag is cut off.");
            return scan;
        }
        if (scan.major == 3) {
            // The ID3v2.3 size leaves out its own four bytes.
            const qint64 size = bigEndian(b, 4);
            scan.extendedHeaderCrc = (b[4] & 0x80) != 0;
            pos = 4 + size;
        } else {
            // Here the size counts its own four bytes: a stored 6 ends the header at 6, where
            // ID3v2.3 would end it at 10.
            pos = syncSafe(b);
            scan.extendedHeaderCrc = body.size() > 5 && b[4] >= 1 && (b[5] & 0x20);
        }
        // Letters of a frame id read as a size come out huge: "TIT2" is over a billion, far past
        // the body, and so lands here.
        if (pos > body.size() || pos < 6) {
            scan.damage << QStringLiteral("The extended header of the ID3v2 tag has a wrong size.");
            // The flag was set by mistake when a frame starts where the extended header
            // would: the frames are read from there, and the damage keeps writes away.
            if (!isValidFrameId(body.left(4), scan.major))
                return scan;
            scan.extendedHeader = false;
            scan.extendedHeaderCrc = false;
            pos = 0;
        }
    }

    const qint64 framesFrom = pos;
    if (tagUnsync && scan.major < 4) {
        // Some writers set the flag without unsynchronising: when the frames do not line
        // up as the flag says but do as stored, the tag is read as stored.
        Id3v2Scan asFlagged = scan;
        // Each reading walks with its own copy of the scan, so frames and defects of one do not
        // mix into the other. The stored reading wins only when it has frames and no damage at
        // all.
        walkFrames(body, framesFrom, asFlagged, false);
        if (!asFlagged.damage.isEmpty() && body != storedBody) {
            Id3v2Scan asStored = scan;
            walkFrames(storedBody, framesFrom, asStored, false);
            if (asStored.damage.isEmpty() && !asStored.frames.isEmpty()) {
                asStored.unsyncFlagIgnored = true;
                return asStored;
            }
        }
        return asFlagged;
    }
    walkFrames(body, framesFrom, scan, tagUnsync);
    return scan;
}

qint64 id3v2TagSize(ReadOnlyFile& file, qint64 offset)
{
    const QByteArray header = file.bytesAt(offset, 10);
    if (header.size() < 10)
        return -1;
    const qint64 total = id3v2TagSize(header.constData());
    // The two sizes differ only when the flags announce a footer. With 1000 declared bytes the
    // total is 1020, and "3DI" is looked for at 1010; without it the tag ends there.
    if (total < 0 || total == 10 + qint64(syncSafe(bytesOf(header) + 6)))
        return total;
    return file.bytesAt(offset + total - 10, 3) == "3DI" ? total : total - 10;
}

qint64 id3v2TagSize(const char* header)
{
    // Ten readable bytes are a precondition, as no length comes with the pointer. The footer is
    // counted on its flag alone.
    const auto* h = reinterpret_cast<const uchar*>(header);
    if (h[0] != 'I' || h[1] != 'D' || h[2] != '3' || h[3] == 0xFF || h[4] == 0xFF
        || (h[6] | h[7] | h[8] | h[9]) >= 0x80)
        return -1;
    qint64 total = 10 + qint64(syncSafe(h + 6));
    if (h[3] == 4 && (h[5] & 0x10))
        total += 10;
    return total;
}

Id3v2Scan scanId3v2(ReadOnlyFile& file, qint64 offset)
{
    const QByteArray header = file.bytesAt(offset, 10);
    // The short or foreign header is passed on all the same, which gives a scan with `present`
    // false and the offset set.
    if (header.size() < 10 || !header.startsWith("ID3"))
        return scanId3v2(header, offset);
    // This size includes a footer that is only announced, so the scan has the bytes it needs to
    // check for one.
    const qint64 total = id3v2TagSize(header.constData());
    if (total < 0)
        return scanId3v2(header, offset);
    file.keepHead(offset + total);
    // The kept head holds the tag already: a view of it saves a copy per file.
    const qint64 length = std::min(total, file.size() - offset);
    const char* kept = file.keptBytes(offset, length);
    // A view does not own its bytes: the kept ones must stay in place until the scan returns.
    const QByteArray bytes = kept ? QByteArray::fromRawData(kept, length) : file.bytesAt(offset, total);
    // In a file of 5000 bytes, a 1020-byte tag at offset 0 leaves 3980 after it. For a tag that is
    // cut off nothing is left, and the scan marks it truncated.
    return scanId3v2(bytes, offset, std::max<qint64>(0, file.size() - offset - bytes.size()));
}
