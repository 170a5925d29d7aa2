#pragma once

// project
#include "ostrel/disk_image.h"
#include "ostrel/types.h"

// std
#include <optional>
#include <string_view>

// The error bytes some images carry after their sectors: one per sector, in sector
// order, recording what the drive met when the disk was read.

namespace ostrel {

/// The sector's error byte; nothing when the image has no error bytes or the pair is off the disk.
[[nodiscard]] std::optional<Byte> sectorErrorByte(const DiskImage& image, Track track, Sector sector);

/// False for 0x00 and 0x01, which both mean the sector was read without error.
[[nodiscard]] constexpr bool marksError(Byte code) { return code > 0x01; }

/// The drive's error for a code, such as "21 READ ERROR (no sync)"; nothing for the
/// codes that mean no error and for codes the drives never write.
[[nodiscard]] std::optional<std::string_view> errorCodeDescription(Byte code);

} // namespace ostrel
