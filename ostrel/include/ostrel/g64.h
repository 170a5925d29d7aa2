#pragma once

// project
#include "ostrel/disk_image.h"
#include "ostrel/error_bytes.h"
#include "ostrel/types.h"

// std
#include <vector>

namespace ostrel {

struct SectorFailure {
    TrackSector at;
    DriveError error = DriveError::headerNotFound;
    bool operator==(const SectorFailure&) const = default;
};

/// A G64 decoded into a D64, with what the decoding met on the way.
struct DecodedG64 {
    /// A 35- or 40-track D64; with error bytes exactly when some sector failed.
    DiskImage image;
    /// Every sector that failed, in track and sector order. Its data is what could be
    /// decoded (a header or data checksum error) or zeros (nothing found).
    std::vector<SectorFailure> failures;
    int sectorsDecoded = 0;
    /// Half-tracks holding sector headers; a D64 has no place for them.
    int halfTracksIgnored = 0;
    /// Tracks beyond 40 holding sector headers; a D64 has no place for them either.
    int tracksIgnored = 0;

    /// How many sectors failed with the error.
    [[nodiscard]] int count(DriveError error) const;
};

/// G64 images: the bit-level copy of a 1541 disk, track by track, as GCR.
namespace G64 {

/// Whether the bytes begin as every G64 does, with "GCR-1541" and room for the track count.
[[nodiscard]] bool hasSignature(ByteView data);

/// Reads every sector of tracks 1 to 35, and of 36 to 40 when any of them holds sector
/// headers, the way the drive reads them. Throws unsupportedFile when the bytes are no G64.
[[nodiscard]] DecodedG64 decode(ByteView data);

} // namespace G64

} // namespace ostrel
