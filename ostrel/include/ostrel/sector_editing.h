#pragma once

// project
#include "ostrel/message.h"
#include "ostrel/types.h"

// std
#include <cstddef>
#include <optional>
#include <string>

namespace ostrel {

class DiskImage;
class Geometry;

/// What a sector's two link bytes say: "next: 17/5", "next: 99/0 (off the disk)" or, for a
/// chain's last block, "last block, 120 bytes used".
[[nodiscard]] std::string linkText(const DiskImage& image, ByteView sector);
/// linkText's identity and arguments; nothing for fewer than two bytes.
[[nodiscard]] std::optional<Message> linkMessage(const DiskImage& image, ByteView sector);

/// The 256 bytes as 16 rows of offset, hex and PETSCII, the two link bytes between brackets:
/// "0000 [11 05] 41 42 …".
[[nodiscard]] std::string sectorDump(ByteView sector, bool lowercase);

/// The sector its link bytes lead to, when they name one of the disk.
[[nodiscard]] std::optional<TrackSector> nextInChain(const DiskImage& image, TrackSector at);

/// The sector before `at` in its chain: the one before it in a listed file's chain or the
/// directory's, else the first sector of the disk, in track order, whose link bytes name
/// it. Nothing for a chain's first block and for a pair off the disk.
[[nodiscard]] std::optional<TrackSector> previousInChain(const DiskImage& image, TrackSector at);

/// Why a pair is no sector of the disk, naming the range it missed: "36/0 is off the disk:
/// its tracks are 1 to 35", "18/19 is off the disk: track 18 has sectors 0 to 18". Nothing
/// for a sector of the disk.
[[nodiscard]] std::optional<std::string> offDiskText(const Geometry& geometry, TrackSector at);
/// offDiskText's identity and numbers.
[[nodiscard]] std::optional<Message> offDiskMessage(const Geometry& geometry, TrackSector at);

/// Writes `bytes` into the sector from byte `offset` and gives back the bytes that stood
/// there. Throws badTrackSector for a pair off the disk, and unsupportedFile when the bytes
/// would run past the sector's end; nothing changes then.
Bytes poke(DiskImage& image, TrackSector at, std::size_t offset, ByteView bytes);

} // namespace ostrel
