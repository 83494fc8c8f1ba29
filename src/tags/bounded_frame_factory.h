#pragma once

#include <taglib/id3v2frame.h>
#include <taglib/id3v2framefactory.h>

// TagLib names a frame's header type only for classes derived from its Frame.
struct TagLibFrameHeader : TagLib::ID3v2::Frame {
    using Type = Header;
};

// TagLib's frame factory with a bound on decompression. TagLib inflates every
// compressed frame while it parses a tag, and deflate packs up to a thousand bytes into
// one: a hostile file could make it allocate without end. Small compressed frames (the
// texts) are still inflated; larger ones and any beyond a fixed number are parsed
// without inflating, and their parsed content must not be used.
class BoundedFrameFactory : public TagLib::ID3v2::FrameFactory {
public:
    static constexpr unsigned kMaxInflatedFrameSize = 4096;
    static constexpr int kMaxInflatedFrames = 64;

    BoundedFrameFactory() = default;

    // Whether the n-th compressed frame (0-based, in file order) of a tag whose
    // stored size is `storedSize` is inflated.
    static bool inflates(int compressedIndex, unsigned storedSize)
    {
        return compressedIndex < kMaxInflatedFrames && storedSize <= kMaxInflatedFrameSize;
    }

protected:
    bool updateFrame(TagLibFrameHeader::Type* header) const override;

private:
    mutable int compressedSeen_ = 0;
};
