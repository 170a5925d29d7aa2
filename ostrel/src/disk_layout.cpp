#include "ostrel/disk_layout.h"

// std
#include <algorithm>
#include <cctype>

namespace ostrel {

namespace {

constexpr std::array<DiskLayoutInfo, 4> layouts{{
    {"d64", DiskFormat::d64, 35, 664},
    {"d64x40", DiskFormat::d64, 40, 749},
    {"d71", DiskFormat::d71, 70, 1328},
    {"d81", DiskFormat::d81, 80, 3160},
}};

} // namespace

const DiskLayoutInfo& info(DiskLayout layout) { return layouts[static_cast<std::size_t>(layout)]; }

std::optional<DiskLayout> diskLayoutNamed(std::string_view name) {
    for (const DiskLayout layout : allDiskLayouts) {
        const std::string_view own = info(layout).name;
        if (own.size() == name.size() &&
            std::equal(own.begin(), own.end(), name.begin(), [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            }))
            return layout;
    }
    return std::nullopt;
}

DiskLayout defaultLayout(DiskFormat format) {
    switch (format) {
    case DiskFormat::d64: return DiskLayout::d64;
    case DiskFormat::d71: return DiskLayout::d71;
    case DiskFormat::d81: return DiskLayout::d81;
    }
    return DiskLayout::d64;
}

DiskImage blankImage(DiskLayout layout, const Bytes& name, const Bytes& id) {
    const DiskLayoutInfo& shape = info(layout);
    return DiskImage::blank(shape.format, shape.tracks, name, id);
}

} // namespace ostrel
