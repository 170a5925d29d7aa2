#pragma once

// std
#include <algorithm>
#include <cstddef>

/// The sizes every disk of the three drives shares.
namespace ostrel {

/// A file name or disk name: at most 16 PETSCII bytes, filled with 0xA0 in its field.
inline constexpr std::size_t nameLength = 16;
/// A disk ID: two bytes.
inline constexpr std::size_t idLength = 2;
/// The data bytes of one block of a file's chain, after its two link bytes.
inline constexpr std::size_t blockDataBytes = 254;

/// The blocks a file of `bytes` bytes takes: at least one, even when empty.
[[nodiscard]] constexpr std::size_t blocksFor(std::size_t bytes) {
    return std::max<std::size_t>(1, (bytes + blockDataBytes - 1) / blockDataBytes);
}

/// A REL file's record length: 1 to 254 bytes, kept in the entry and in every side sector.
inline constexpr int minRecordLength = 1;
inline constexpr int maxRecordLength = 254;
/// A side sector points at up to 120 data blocks; six side sectors make a group, the whole
/// file on a 1541 or 1571 (720 blocks), one of up to 126 under a 1581's super side sector.
inline constexpr int sideSectorPointers = 120;
inline constexpr int sideSectorsPerGroup = 6;
inline constexpr int superSideSectorGroups = 126;

} // namespace ostrel
