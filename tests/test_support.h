#pragma once

// Shared fixtures for the engine, CLI and application tests.

// project
#include "ostrel/ostrel.h"

// std
#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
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

/// A T64 entry: the name as stored (16 bytes, filled with `padding`), the 1541 type byte,
/// and the data after the load address $0801.
struct TapeFile {
    TapeFile(std::string name, ostrel::Byte padding, ostrel::Byte type1541, ostrel::Bytes data,
             std::optional<std::uint16_t> end = std::nullopt)
        : name(std::move(name)), padding(padding), type1541(type1541), data(std::move(data)), end(end) {}
    std::string name;
    ostrel::Byte padding;
    ostrel::Byte type1541;
    ostrel::Bytes data;
    /// The end address when it is not the true one.
    std::optional<std::uint16_t> end;
};

/// A T64 as the tools that write them lay it out: header, 32 directory slots (more when
/// needed), then the files' data in order.
inline ostrel::Bytes tapeImage(const std::vector<TapeFile>& files, std::string_view name = "MY TAPE") {
    const auto put16 = [](ostrel::Bytes& out, std::size_t at, std::uint32_t value) {
        out[at] = static_cast<ostrel::Byte>(value);
        out[at + 1] = static_cast<ostrel::Byte>(value >> 8);
    };
    ostrel::Bytes out(64, 0);
    const std::string_view signature = "C64S tape image file";
    std::copy(signature.begin(), signature.end(), out.begin());
    put16(out, 0x20, 0x0101);
    const std::size_t slotCount = std::max<std::size_t>(32, files.size());
    put16(out, 0x22, static_cast<std::uint32_t>(slotCount));
    put16(out, 0x24, static_cast<std::uint32_t>(files.size()));
    ostrel::Bytes tapeName = ascii(name);
    tapeName.resize(24, 0x20);
    std::copy(tapeName.begin(), tapeName.end(), out.begin() + 0x28);
    out.resize(64 + 32 * slotCount, 0);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const TapeFile& f = files[i];
        const std::size_t slot = 64 + 32 * i;
        out[slot] = 1;
        out[slot + 1] = f.type1541;
        put16(out, slot + 2, 0x0801);
        put16(out, slot + 4, f.end.value_or(static_cast<std::uint16_t>(0x0801 + f.data.size())));
        const auto offset = static_cast<std::uint32_t>(out.size());
        put16(out, slot + 8, offset & 0xFFFF);
        put16(out, slot + 10, offset >> 16);
        ostrel::Bytes field = ascii(f.name);
        field.resize(16, f.padding);
        std::copy(field.begin(), field.end(), out.begin() + static_cast<long>(slot + 16));
        out.insert(out.end(), f.data.begin(), f.data.end());
    }
    return out;
}

/// A T64 of one PRG per name, each `size` bytes of its own pattern.
inline ostrel::Bytes tapeOfPrgs(const std::vector<std::string>& names, std::size_t size) {
    std::vector<TapeFile> files;
    for (std::size_t i = 0; i < names.size(); ++i)
        files.emplace_back(names[i], ostrel::Byte{0xA0}, ostrel::Byte{0x82}, patternBytes(size, static_cast<unsigned>(i + 5)));
    return tapeImage(files);
}

} // namespace test_support
