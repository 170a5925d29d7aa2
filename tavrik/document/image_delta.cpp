/*
 * Records what differs between two disk images and carries an image from either state to the
 * other. between() compares the raw bytes piece by piece; forward() and backward() write the new
 * or the old half of each stored block over a copy. A delta holds blocks or two whole images,
 * never both, and with whole images the image passed in is ignored.
 */
#include "tavrik/document/image_delta.h"

// std
#include <algorithm>

namespace tavrik {

namespace {

/// The file is compared in pieces of one sector each.
constexpr std::size_t blockSize = 256;

} // namespace

ImageDelta ImageDelta::between(const ostrel::DiskImage& before, const ostrel::DiskImage& after) {
    ImageDelta delta;
    // Blocks sit at fixed offsets and cannot express a new layout or length. Equal sizes also keep
    // the reads from newBytes below in range.
    if (before.geometry() != after.geometry() || before.bytes().size() != after.bytes().size()) {
        if (before != after) delta.whole_ = Whole{before, after};
        return delta;
    }
    const ostrel::Bytes& oldBytes = before.bytes();
    const ostrel::Bytes& newBytes = after.bytes();
    for (std::size_t at = 0; at < oldBytes.size(); at += blockSize) {
        // The last piece may be short: a 35-track D64 with error bytes has 175531 bytes, so 685
        // full pieces end at 175360 and 171 bytes remain.
        const std::size_t length = std::min(blockSize, oldBytes.size() - at);
        const auto oldBegin = oldBytes.begin() + static_cast<std::ptrdiff_t>(at);
        const auto newBegin = newBytes.begin() + static_cast<std::ptrdiff_t>(at);
        if (std::equal(oldBegin, oldBegin + static_cast<std::ptrdiff_t>(length), newBegin)) continue;
        Block block;
        block.offset = static_cast<std::uint32_t>(at);
        // Both halves must be equally long, since length() is half of the contents; one changed
        // byte in a full piece stores 512 bytes.
        block.contents.reserve(2 * length);
        block.contents.insert(block.contents.end(), oldBegin, oldBegin + static_cast<std::ptrdiff_t>(length));
        block.contents.insert(block.contents.end(), newBegin, newBegin + static_cast<std::ptrdiff_t>(length));
        delta.blocks_.push_back(std::move(block));
    }
    delta.blocks_.shrink_to_fit();
    return delta;
}

ostrel::DiskImage ImageDelta::forward(const ostrel::DiskImage& image) const {
    if (whole_) return whole_->after;
    return patched(image, true);
}

ostrel::DiskImage ImageDelta::backward(const ostrel::DiskImage& image) const {
    if (whole_) return whole_->before;
    return patched(image, false);
}

ostrel::DiskImage ImageDelta::patched(const ostrel::DiskImage& image, bool toAfter) const {
    // A copy, not an image rebuilt from bytes: the image keeps the choices it made when it
    // was read.
    ostrel::DiskImage result = image;
    for (const Block& block : blocks_) {
        const std::size_t length = block.length();
        // The new half starts right after the old one: at 256 in a full block, at 171 in a block
        // of 342 bytes.
        const auto* from = block.contents.data() + (toAfter ? length : 0);
        result.overwrite(block.offset, ostrel::ByteView(from, length));
    }
    return result;
}

std::size_t ImageDelta::bytesHeld() const {
    // Counts capacity, not size, because reserved but unused room is held as well.
    std::size_t held = sizeof(*this) + blocks_.capacity() * sizeof(Block);
    for (const Block& block : blocks_) held += block.contents.capacity();
    if (whole_) {
        held += whole_->before.bytes().capacity() + whole_->after.bytes().capacity();
        held += (whole_->before.geometry().trackOffsets().capacity() +
                 whole_->after.geometry().trackOffsets().capacity()) *
                sizeof(ostrel::Offset);
    }
    return held;
}

} // namespace tavrik
