#pragma once

// project
#include "ostrel/disk_image.h"
#include "ostrel/geometry.h"
#include "ostrel/types.h"

// std
#include <array>
#include <optional>
#include <string_view>

namespace ostrel {

/// The four layouts a blank image can have.
enum class DiskLayout { d64, d64x40, d71, d81 };

inline constexpr std::array<DiskLayout, 4> allDiskLayouts{DiskLayout::d64, DiskLayout::d64x40, DiskLayout::d71,
                                                          DiskLayout::d81};

struct DiskLayoutInfo {
    /// "d64", "d64x40", "d71" or "d81".
    std::string_view name;
    DiskFormat format;
    int tracks;
    /// The blocks free on a blank disk of the layout.
    int blocksFree;
};

[[nodiscard]] const DiskLayoutInfo& info(DiskLayout layout);
/// The layout named `name` in any case ("D64X40" too); nothing for any other text.
[[nodiscard]] std::optional<DiskLayout> diskLayoutNamed(std::string_view name);
/// The layout a format makes when nothing else is said: 35 tracks for a d64.
[[nodiscard]] DiskLayout defaultLayout(DiskFormat format);
/// A blank image of the layout.
[[nodiscard]] DiskImage blankImage(DiskLayout layout, const Bytes& name, const Bytes& id);

} // namespace ostrel
