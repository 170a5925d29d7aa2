// make_unifont_table: at build time, writes the C++ table of the Unifont glyphs view -o draws,
// so that the ostrel binary needs no font and no rasteriser, and draws the same on every
// machine. Unifont's outlines are its 16-pixel bitmaps, so FreeType at that size gives the
// bitmaps back exactly.
//
// Usage: make_unifont_table OUT.cpp

// project
#include "hostio/fonts.h"
#include "ostrel/petscii.h"

// FreeType
#include <ft2build.h>
#include FT_FREETYPE_H

// std
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

struct Glyph {
    char32_t code = 0;
    int width = 8;
    std::array<std::uint16_t, 16> rows{};
};

std::optional<Glyph> render(FT_Face face, char32_t code) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) return std::nullopt;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return std::nullopt;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    Glyph glyph;
    glyph.code = code;
    glyph.width = (slot->advance.x >> 6) > 8 ? 16 : 8;
    // The cell's top is the font's ascent above the baseline.
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int top = ascent - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= 16) continue;
        const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = slot->bitmap_left + static_cast<int>(column);
            if (x < 0 || x >= 16) continue;
            if (line[column / 8] & (0x80 >> (column % 8)))
                glyph.rows[static_cast<std::size_t>(y)] |= static_cast<std::uint16_t>(0x8000u >> x);
        }
    }
    return glyph;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_unifont_table OUT.cpp\n";
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::cerr << "make_unifont_table: FreeType could not start\n";
        return 1;
    }
    // The faces the application draws with, in its order; those not installed are skipped.
    std::vector<FT_Face> faces;
    for (const char* path : hostio::unifontFiles) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path, 0, &face) != 0) continue;
        if (FT_Set_Pixel_Sizes(face, 0, 16) != 0) {
            FT_Done_Face(face);
            continue;
        }
        faces.push_back(face);
    }
    if (faces.empty()) {
        std::cerr << "make_unifont_table: GNU Unifont is not installed (Debian package fonts-unifont)\n";
        return 1;
    }

    // Every character a screen can show in either character set, and the printable ASCII
    // the pictures' labels are written in.
    std::set<char32_t> wanted;
    for (int byte = 0; byte < 256; ++byte)
        for (const bool lowercase : {false, true})
            wanted.insert(ostrel::PETSCII::character(static_cast<ostrel::Byte>(byte), lowercase));
    for (char32_t c = 0x20; c < 0x7F; ++c) wanted.insert(c);

    std::vector<Glyph> glyphs;
    for (const char32_t code : wanted) {
        for (FT_Face face : faces) {
            if (const std::optional<Glyph> glyph = render(face, code)) {
                glyphs.push_back(*glyph);
                break;
            }
        }
    }
    for (FT_Face face : faces) FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::ofstream out(argv[1]);
    out << "// Made by make_unifont_table from GNU Unifont at build time; do not edit.\n"
           "#include \"cli/unifont_table.h\"\n\n"
           "namespace cli {\n\n"
           "namespace {\n\n"
           "const UnifontEntry table[] = {\n";
    char buffer[16];
    for (const Glyph& glyph : glyphs) {
        std::snprintf(buffer, sizeof buffer, "0x%05X", static_cast<unsigned>(glyph.code));
        out << "    {" << buffer << ", " << glyph.width << ", {{";
        for (std::size_t y = 0; y < glyph.rows.size(); ++y) {
            std::snprintf(buffer, sizeof buffer, "0x%04X", glyph.rows[y]);
            out << (y ? ", " : "") << buffer;
        }
        out << "}}},\n";
    }
    out << "};\n\n} // namespace\n\n"
           "std::span<const UnifontEntry> unifontTable() { return table; }\n\n"
           "} // namespace cli\n";
    out.close();
    if (!out) {
        std::cerr << "make_unifont_table: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
