#pragma once

#include "tags/id3v2_scan.h"

#include <taglib/id3v2frame.h>
#include <taglib/id3v2framefactory.h>

// TagLib names a frame's header type only for classes derived from its Frame.
struct TagLibFrameHeader : TagLib::ID3v2::Frame {
    using Type = Header;
};

// TagLib's frame factory with bounds on what one tag may cost. TagLib inflates every
// compressed frame while it parses a tag, and deflate packs up to about a thousand
// bytes into one: a hostile file could make it allocate without end. Small compressed
// frames (the texts) are still inflated until their stored bytes reach a budget for
// the whole tag; the others are parsed without inflating, and their parsed content must
// not be used. TagLib also builds an object per frame: past the frame limit of the raw
// walk it is stopped, so a tag of a million tiny frames costs no more than the walk.
class BoundedFrameFactory : public TagLib::ID3v2::FrameFactory {
public:
    static constexpr unsigned kMaxInflatedFrameSize = 1024;
    // Stored bytes of all inflated frames of a tag together: at most about 4 MiB once
    // inflated, however the frames were packed.
    static constexpr unsigned kInflateBudget = 4 * 1024;

    BoundedFrameFactory() = default;

    // Decides, frame by frame in file order, which compressed frames are inflated.
    class InflateBudget {
    public:
        // Whether the next compressed frame, of `storedSize` bytes, is inflated.
        bool take(unsigned storedSize)
        {
            if (exhausted_ || storedSize > kMaxInflatedFrameSize || spent_ + storedSize > kInflateBudget) {
                // Once one is left packed, all later ones are too: both walks agree.
                exhausted_ = true;
                return false;
            }
            spent_ += storedSize;
            return true;
        }
        bool exhausted() const { return exhausted_; }

    private:
        unsigned spent_ = 0;
        bool exhausted_ = false;
    };

protected:
    bool updateFrame(TagLibFrameHeader::Type* header) const override;

private:
    mutable InflateBudget budget_;
    mutable int framesSeen_ = 0;
};
