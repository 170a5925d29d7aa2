#pragma once

// project
#include "ostrel/disk_image.h"

// std
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavrik {

/// The difference between two images, kept as the 256-byte blocks of the file that differ,
/// each with its old and new contents, so an undo step holds only what an edit touched.
///
/// Blocks are counted from the start of the file, so the trailing error bytes are covered
/// too. When the two images have different layouts the delta keeps both whole images.
class ImageDelta {
public:
    [[nodiscard]] static ImageDelta between(const ostrel::DiskImage& before,
                                            const ostrel::DiskImage& after);

    /// True when the two images were equal.
    [[nodiscard]] bool isEmpty() const { return blocks_.empty() && !whole_; }
    [[nodiscard]] std::size_t changedBlocks() const { return blocks_.size(); }

    /// `image` must be the delta's "before" image; gives its "after" image.
    [[nodiscard]] ostrel::DiskImage forward(const ostrel::DiskImage& image) const;
    /// `image` must be the delta's "after" image; gives its "before" image.
    [[nodiscard]] ostrel::DiskImage backward(const ostrel::DiskImage& image) const;

    /// Heap and object bytes this delta keeps alive.
    [[nodiscard]] std::size_t bytesHeld() const;

private:
    struct Block {
        std::uint32_t offset = 0;
        /// Old contents followed by new contents, `length` bytes each.
        std::vector<std::uint8_t> contents;
        [[nodiscard]] std::size_t length() const { return contents.size() / 2; }
    };
    struct Whole {
        ostrel::DiskImage before;
        ostrel::DiskImage after;
    };

    [[nodiscard]] ostrel::DiskImage patched(const ostrel::DiskImage& image, bool toAfter) const;

    std::vector<Block> blocks_;
    std::optional<Whole> whole_;
};

} // namespace tavrik
