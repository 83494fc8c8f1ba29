#include "tags/bounded_frame_factory.h"

#include <taglib/id3v2synchdata.h>

namespace {

// The same header with the given size and no flags: TagLib parses the stored bytes as
// they are.
void plainHeader(TagLibFrameHeader::Type* header, unsigned size)
{
    const unsigned version = header->version();
    const TagLib::ByteVector sizeBytes = version >= 4 ? TagLib::ID3v2::SynchData::fromUInt(size)
                                                      : TagLib::ByteVector::fromUInt(size);
    header->setData(header->frameID() + sizeBytes + TagLib::ByteVector(2, '\0'), version);
    header->setFrameSize(size);
}

} // namespace

bool BoundedFrameFactory::updateFrame(TagLibFrameHeader::Type* header) const
{
    if (++framesSeen_ > kMaxId3v2Frames) {
        // A frame of size 0 ends TagLib's walk over the tag.
        plainHeader(header, 0);
        return false;
    }
    if (header->compression() && header->version() >= 3) {
        const unsigned size = header->frameSize();
        if (!budget_.take(size))
            plainHeader(header, size);
    }
    return FrameFactory::updateFrame(header);
}
