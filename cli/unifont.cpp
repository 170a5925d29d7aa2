#include "cli/unifont.h"

// project
#include "cli/unifont_table.h"

// std
#include <algorithm>

namespace cli {

ostrel::Glyphs::Source unifontGlyphs() {
    return [](char32_t c) -> std::optional<ostrel::Glyphs::Glyph> {
        const std::span<const UnifontEntry> table = unifontTable();
        const auto it = std::lower_bound(table.begin(), table.end(), c,
                                         [](const UnifontEntry& entry, char32_t code) { return entry.code < code; });
        if (it == table.end() || it->code != c) return std::nullopt;
        return ostrel::Glyphs::Glyph{it->width, it->rows};
    };
}

} // namespace cli
