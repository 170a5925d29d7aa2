#pragma once

// std
#include <array>

namespace hostio {

/// Where Debian's fonts-unifont puts the faces that draw every PETSCII character (Unifont
/// for box drawing and block elements, Unifont Upper for Symbols for Legacy Computing), in
/// the order to try them. The application draws with them, whatever fontconfig offers, and
/// the CLI's glyphs are made from them at build time (cli/make_unifont_table.cpp).
inline constexpr std::array unifontFiles{
    "/usr/share/fonts/opentype/unifont/unifont.otf",
    "/usr/share/fonts/opentype/unifont/unifont_upper.otf",
    "/usr/share/fonts/truetype/unifont/unifont.ttf",
    "/usr/share/fonts/truetype/unifont/unifont_upper.ttf",
};

} // namespace hostio
