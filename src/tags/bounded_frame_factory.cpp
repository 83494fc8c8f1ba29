#include "tags/bounded_frame_factory.h"

#include <taglib/id3v2synchdata.h>

bool BoundedFrameFactory::updateFrame(TagLibFrameHeader::Type* header) const
{
    if (header->compression() && header->version() >= 3) {
        const unsigned size = header->frameSize();
        if (!inflates(compressedSeen_, size)) {
            // The same header without flags: TagLib parses the stored bytes as they are.
            const unsigned version = header->version();
            const TagLib::ByteVector sizeBytes = version >= 4 ? TagLib::ID3v2::SynchData::fromUInt(size)
                                                              : TagLib::ByteVector::fromUInt(size);
            header->setData(header->frameID() + sizeBytes + TagLib::ByteVector(2, '\0'), version);
            header->setFrameSize(size);
        }
        ++compressedSeen_;
    }
    return FrameFactory::updateFrame(header);
}
