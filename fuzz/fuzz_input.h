#pragma once

// The input format of the engine and read fuzzers, shared with the seed generator.
//
// A whole image is up to 822400 bytes, far too large for the fuzzer to mutate usefully, so the
// input describes an image instead:
//   byte 0      layout: taken modulo 16, 0 to 7 name the eight accepted image sizes and 8 to 15
//               the four d64 ones again, so that most runs work on the smallest images
//   byte 1      flags: bit 0 fills every sector with the record bytes repeated before the
//               records are applied (otherwise the start is a blank image); bit 1 selects the
//               lower-case set for the renderers; bit 2 validates the damaged image before
//               the edits run on it; the whole input seeds the edit choices
//   then        records: track, sector, offset, length, then `length` bytes written into that
//               sector from `offset` (cut at the sector's end and at the input's end). A track
//               outside the disk wraps onto it and the sector is taken modulo the track's count.
// The error bytes of the layouts that have them are a fixed pattern, so the fuzzer can tell
// whether anything touched them.

// project
#include "ostrel/ostrel.h"

// std
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace fuzz_input {

struct Layout {
    ostrel::DiskFormat format;
    int tracks;
    bool errorBytes;
};

inline constexpr std::array<Layout, 8> layouts{{
    {ostrel::DiskFormat::d64, 35, false},
    {ostrel::DiskFormat::d64, 35, true},
    {ostrel::DiskFormat::d64, 40, false},
    {ostrel::DiskFormat::d64, 40, true},
    {ostrel::DiskFormat::d71, 70, false},
    {ostrel::DiskFormat::d71, 70, true},
    {ostrel::DiskFormat::d81, 80, false},
    {ostrel::DiskFormat::d81, 80, true},
}};

inline constexpr std::uint8_t fillFlag = 0x01;
inline constexpr std::uint8_t lowercaseFlag = 0x02;
inline constexpr std::uint8_t editValidatedFlag = 0x04;

inline ostrel::Byte errorByte(std::size_t index) { return static_cast<ostrel::Byte>(index * 13 + 7); }

inline ostrel::DiskImage blank(const Layout& layout) {
    const ostrel::Bytes name{'F', 'U', 'Z', 'Z'};
    const ostrel::Bytes id{'F', 'Z'};
    ostrel::DiskImage image = ostrel::DiskImage::blank(layout.format, layout.tracks, name, id);
    if (!layout.errorBytes) return image;
    ostrel::Bytes bytes = image.bytes();
    const auto sectors = static_cast<std::size_t>(image.geometry().totalSectors());
    for (std::size_t i = 0; i < sectors; ++i) bytes.push_back(errorByte(i));
    return ostrel::DiskImage(std::move(bytes));
}

/// The index into `layouts` that an input's first byte names.
inline std::size_t layoutIndex(std::uint8_t first) {
    const std::size_t k = first % 16u;
    return k < 8 ? k : (k - 8) % 4;
}

/// The image bytes an input describes; nothing for an input shorter than two bytes.
inline std::optional<ostrel::Bytes> expand(std::span<const std::uint8_t> input) {
    if (input.size() < 2) return std::nullopt;
    static const std::array<ostrel::DiskImage, 8> blanks{blank(layouts[0]), blank(layouts[1]), blank(layouts[2]),
                                                         blank(layouts[3]), blank(layouts[4]), blank(layouts[5]),
                                                         blank(layouts[6]), blank(layouts[7])};
    const ostrel::DiskImage& start = blanks[layoutIndex(input[0])];
    const ostrel::Geometry& geometry = start.geometry();
    ostrel::Bytes bytes = start.bytes();
    const std::size_t sectorBytes = static_cast<std::size_t>(geometry.totalSectors()) * 256;
    const auto records = input.subspan(2);

    if ((input[1] & fillFlag) != 0 && !records.empty()) {
        // The pattern once, then the filled part doubled until the sectors are full.
        std::size_t filled = std::min(records.size(), sectorBytes);
        std::copy_n(records.begin(), filled, bytes.begin());
        for (; filled < sectorBytes; filled *= 2) {
            std::copy_n(bytes.begin(), std::min(filled, sectorBytes - filled),
                        bytes.begin() + static_cast<std::ptrdiff_t>(filled));
        }
    }

    std::size_t at = 0;
    while (at + 4 <= records.size()) {
        int track = records[at];
        if (track < 1 || track > geometry.tracks()) track = 1 + track % geometry.tracks();
        const int sector = records[at + 1] % geometry.sectors(track);
        const std::size_t offset = records[at + 2];
        const std::size_t length = records[at + 3];
        at += 4;
        const std::size_t take = std::min({length, 256 - offset, records.size() - at});
        const std::size_t base = *geometry.offset(track, sector) + offset;
        std::copy_n(records.begin() + static_cast<std::ptrdiff_t>(at), take,
                    bytes.begin() + static_cast<std::ptrdiff_t>(base));
        at += length;
    }
    return bytes;
}

} // namespace fuzz_input
