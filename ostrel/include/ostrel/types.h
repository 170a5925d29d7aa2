#pragma once

// std
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ostrel {

using Byte = std::uint8_t;
using Bytes = std::vector<Byte>;
/// A read-only view into an image, such as one sector.
using ByteView = std::span<const Byte>;

/// Tracks count from 1, as the drives number them.
using Track = int;
/// Sectors count from 0.
using Sector = int;
/// One integer naming a block: track × 256 + sector.
using Block = int;
/// A byte position inside an image file.
using Offset = std::size_t;

struct TrackSector {
    Track track = 0;
    Sector sector = 0;

    [[nodiscard]] constexpr Block block() const { return track * 256 + sector; }
    bool operator==(const TrackSector&) const = default;
};

} // namespace ostrel
