#pragma once

// Shared fixtures for the engine, CLI and application tests.

// project
#include "ostrel/ostrel.h"

// std
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

/// One of the four layouts a blank image can have.
struct Layout {
    const char* label;
    ostrel::DiskFormat format;
    std::optional<int> tracks;
    int trackCount;
    std::size_t size;
    int blocksFree;
};

/// Names a layout in test output instead of dumping its bytes.
inline void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.label; }

inline const std::vector<Layout>& layouts() {
    static const std::vector<Layout> all{
        {"d64", ostrel::DiskFormat::d64, std::nullopt, 35, 174848, 664},
        {"d64x40", ostrel::DiskFormat::d64, 40, 40, 196608, 749},
        {"d71", ostrel::DiskFormat::d71, std::nullopt, 70, 349696, 1328},
        {"d81", ostrel::DiskFormat::d81, std::nullopt, 80, 819200, 3160},
    };
    return all;
}

/// ASCII text as bytes (letters are already PETSCII capitals in the upper-case set).
inline ostrel::Bytes ascii(std::string_view text) {
    return ostrel::Bytes(text.begin(), text.end());
}

inline ostrel::DiskImage blankImage(const Layout& layout, std::string_view name = "TEST",
                                    std::string_view id = "01") {
    return ostrel::DiskImage::blank(layout.format, layout.tracks, ascii(name), ascii(id));
}

/// `count` bytes of a simple, position-dependent pattern.
inline ostrel::Bytes patternBytes(std::size_t count, unsigned seed = 1) {
    ostrel::Bytes data(count);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : data) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return data;
}

/// Sectors on a track, from the zone table rather than from the engine.
inline int zoneSectors(ostrel::DiskFormat format, int track) {
    if (format == ostrel::DiskFormat::d81) return 40;
    if (format == ostrel::DiskFormat::d71 && track > 35) track -= 35;
    if (track <= 17) return 21;
    if (track <= 24) return 19;
    if (track <= 30) return 18;
    return 17;
}

/// Byte position of a sector, summed independently of the engine's track offsets.
inline std::size_t sectorOffset(ostrel::DiskFormat format, int track, int sector) {
    std::size_t at = 0;
    for (int t = 1; t < track; ++t) at += static_cast<std::size_t>(zoneSectors(format, t)) * 256;
    return at + static_cast<std::size_t>(sector) * 256;
}

} // namespace test_support
