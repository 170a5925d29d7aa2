#pragma once

// std
#include <array>
#include <cstdint>
#include <span>

namespace cli {

/// One character's glyph as Unifont draws it: 8 or 16 columns, bit 15 of a row leftmost.
struct UnifontEntry {
    char32_t code;
    std::uint8_t width;
    std::array<std::uint16_t, 16> rows;
};

/// The glyphs of every character view -o can draw, by code point in ascending order; made at
/// build time from the Unifont faces (make_unifont_table).
[[nodiscard]] std::span<const UnifontEntry> unifontTable();

} // namespace cli
