#include "ostrel/petscii_screen.h"
#include "ostrel/directory_art.h"
#include "ostrel/petscii.h"

// std
#include <algorithm>
#include <array>

namespace ostrel::Screen {

namespace {

constexpr std::size_t printLimit = 65536;
/// Enough for any text a disk holds; a file of cursor moves stops here.
constexpr int maxRows = 2000;

std::optional<Palette::ColourIndex> colourOfCode(Byte b) {
    const auto& codes = PETSCII::colourCodes;
    const auto it = std::find(codes.begin(), codes.end(), b);
    if (it == codes.end()) return std::nullopt;
    return static_cast<Palette::ColourIndex>(it - codes.begin());
}

/// The screen editor's state while printing: the rows so far, where the current page starts.
class Printer {
public:
    explicit Printer(bool lowercase) : lowercase_(lowercase) { newPage(); }

    void print(Byte b) {
        if (full_) return;
        if (const auto colour = colourOfCode(b)) {
            colour_ = *colour;
            return;
        }
        switch (b) {
        case 0x0D:
        case 0x8D: newLine(); reverse_ = false; return;
        case 0x0E: lowercase_ = true; return;
        case 0x8E: lowercase_ = false; return;
        case PETSCII::reverseOn: reverse_ = true; return;
        case PETSCII::reverseOff: reverse_ = false; return;
        case 0x13: row_ = top_; column_ = 0; return;
        case 0x93: newPage(); return;
        case 0x11: down(); return;
        case 0x91: if (row_ > top_) --row_; return;
        case 0x1D: advance(); return;
        case 0x9D: back(); return;
        case 0x14: deleteLeft(); return;
        case 0x94: insert(); return;
        default: break;
        }
        const std::optional<Byte> code = Art::screenCodeOfNameByte(b);
        if (!code) return;
        cell() = Cell{static_cast<Byte>(*code | (reverse_ ? 0x80 : 0)), colour_, lowercase_};
        advance();
    }

    Page finish() {
        Page page;
        // Rows made by a RETURN after the last character show nothing: drop blank rows at the end.
        std::size_t used = cells_.size() / columns;
        while (used > 1 && rowBlank(used - 1) && static_cast<int>(used - 1) > lastWritten_) --used;
        cells_.resize(used * columns);
        page.cells = std::move(cells_);
        return page;
    }

private:
    bool rowBlank(std::size_t row) const {
        const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(row * columns);
        return std::all_of(begin, begin + columns, [](const Cell& c) { return c.code == 0x20; });
    }
    Cell& cell() {
        ensureRow(row_);
        lastWritten_ = std::max(lastWritten_, row_);
        pageWritten_ = true;
        return cells_[static_cast<std::size_t>(row_ * columns + column_)];
    }
    void ensureRow(int row) {
        const std::size_t needed = static_cast<std::size_t>(row + 1) * columns;
        if (cells_.size() < needed) cells_.resize(needed, Cell{0x20, colour_, lowercase_});
    }
    void advance() {
        if (++column_ == columns) {
            column_ = 0;
            down();
        }
    }
    void back() {
        if (column_ > 0) {
            --column_;
        } else if (row_ > top_) {
            --row_;
            column_ = columns - 1;
        }
    }
    void down() {
        if (row_ + 1 >= maxRows) {
            full_ = true;
            return;
        }
        ++row_;
        ensureRow(row_);
    }
    void newLine() {
        column_ = 0;
        down();
    }
    void newPage() {
        // The first page starts at the top; a later one below every row printed so far,
        // unless nothing was printed on this one yet.
        if (!pageWritten_ && !cells_.empty()) {
            row_ = top_;
            column_ = 0;
            return;
        }
        pageWritten_ = false;
        const int top = cells_.empty() ? 0 : static_cast<int>(cells_.size() / columns);
        if (top + rows > maxRows) {
            full_ = true;
            return;
        }
        top_ = top;
        row_ = top_;
        column_ = 0;
        ensureRow(row_ + rows - 1);
    }
    void deleteLeft() {
        if (column_ == 0) return;
        ensureRow(row_);
        const auto rowStart = cells_.begin() + static_cast<std::ptrdiff_t>(row_ * columns);
        std::rotate(rowStart + column_ - 1, rowStart + column_, rowStart + columns);
        rowStart[columns - 1] = Cell{0x20, colour_, lowercase_};
        --column_;
    }
    void insert() {
        ensureRow(row_);
        const auto rowStart = cells_.begin() + static_cast<std::ptrdiff_t>(row_ * columns);
        std::rotate(rowStart + column_, rowStart + columns - 1, rowStart + columns);
        rowStart[column_] = Cell{0x20, colour_, lowercase_};
    }

    std::vector<Cell> cells_;
    int top_ = 0;
    int row_ = 0;
    int column_ = 0;
    int lastWritten_ = 0;
    Palette::ColourIndex colour_ = Palette::lightBlue;
    bool reverse_ = false;
    bool lowercase_;
    bool full_ = false;
    bool pageWritten_ = false;
};

} // namespace

Page fromScreenFile(ByteView payload, bool withColours, bool lowercase) {
    Page page;
    page.cells.resize(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        Cell& cell = page.cells[i];
        cell.code = i < payload.size() ? payload[i] : Byte{0x20};
        const std::size_t colour = cells + i;
        cell.colour = withColours && colour < payload.size() ? (payload[colour] & 0x0F) : Palette::lightBlue;
        cell.lowercase = lowercase;
    }
    return page;
}

Page printed(ByteView petscii, bool lowercase) {
    Printer printer(lowercase);
    const std::size_t n = std::min(petscii.size(), printLimit);
    for (std::size_t i = 0; i < n; ++i) printer.print(petscii[i]);
    return printer.finish();
}

char32_t character(const Cell& cell) {
    const std::optional<Byte> byte = Art::nameByteOfScreenCode(static_cast<Byte>(cell.code & 0x7F));
    return PETSCII::character(byte.value_or(0x20), cell.lowercase);
}

std::string toText(const Page& page) {
    std::string text;
    for (int row = 0; row < page.rowCount(); ++row) {
        std::string line;
        std::size_t kept = 0;
        for (int column = 0; column < columns; ++column) {
            const Cell& cell = page.cells[static_cast<std::size_t>(row * columns + column)];
            PETSCII::appendUtf8(line, character(cell));
            if ((cell.code & 0x7F) != 0x20 && (cell.code & 0x7F) != 0x60) kept = line.size();
        }
        line.resize(kept);
        text += line;
        text += '\n';
    }
    return text;
}

IndexedImage render(const Page& page, const Glyphs::Source& glyphs) {
    const Palette::ColourIndex background = page.background & 0x0F;
    IndexedImage image(columns * Glyphs::cellWidth, page.rowCount() * Glyphs::cellHeight, background);
    // Each cell's rows as 8-pixel masks, looked up once per character and set.
    using Masks = std::array<Byte, Glyphs::cellHeight>;
    std::array<std::optional<Masks>, 256> cache;
    const auto masksOf = [&](const Cell& cell) -> const Masks& {
        std::optional<Masks>& slot = cache[static_cast<std::size_t>((cell.code & 0x7F) | (cell.lowercase ? 0x80 : 0))];
        if (!slot) {
            Masks masks{};
            if (const std::optional<Glyphs::Glyph> glyph = glyphs ? glyphs(character(cell)) : std::nullopt) {
                for (int y = 0; y < Glyphs::cellHeight; ++y)
                    for (int x = 0; x < Glyphs::cellWidth; ++x)
                        if (Glyphs::pixel(*glyph, x, y)) masks[static_cast<std::size_t>(y)] |= static_cast<Byte>(0x80 >> x);
            }
            slot = masks;
        }
        return *slot;
    };
    const std::size_t stride = static_cast<std::size_t>(image.width);
    for (int row = 0; row < page.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            const Cell& cell = page.cells[static_cast<std::size_t>(row * columns + column)];
            const bool reversed = cell.code >= 0x80;
            const Palette::ColourIndex colour = cell.colour & 0x0F;
            const Palette::ColourIndex ink = reversed ? background : colour;
            const Palette::ColourIndex paper = reversed ? colour : background;
            const Masks& masks = masksOf(cell);
            Byte* top = image.pixels.data() + static_cast<std::size_t>(row * Glyphs::cellHeight) * stride +
                        static_cast<std::size_t>(column * Glyphs::cellWidth);
            for (std::size_t y = 0; y < Glyphs::cellHeight; ++y) {
                Byte* line = top + y * stride;
                for (int x = 0; x < Glyphs::cellWidth; ++x) line[x] = (masks[y] & (0x80 >> x)) ? ink : paper;
            }
        }
    }
    return image;
}

bool printsSomething(Byte b) {
    if ((b >= 0x20 && b <= 0x7F) || b >= 0xA0) return true;
    if (colourOfCode(b)) return true;
    switch (b) {
    case 0x0D: case 0x8D: case 0x0E: case 0x8E: case 0x12: case 0x92: case 0x13: case 0x93:
    case 0x11: case 0x91: case 0x1D: case 0x9D: case 0x14: case 0x94:
        return true;
    default:
        return false;
    }
}

} // namespace ostrel::Screen
