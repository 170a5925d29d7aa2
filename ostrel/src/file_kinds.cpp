#include "ostrel/file_kinds.h"
#include "ostrel/file_viewer.h"
#include "ostrel/petscii_screen.h"

// std
#include <algorithm>
#include <array>

namespace ostrel::FileKinds {

namespace {

using Graphics::BitmapLayout;
using Graphics::ColourMode;

/// Colour RAM keeps four bits; a saved screen's high nibbles are whatever the bus gave,
/// the same for all, or zeros.
bool colourBytes(ByteView payload) {
    const ByteView colours = payload.subspan(Screen::cells, Screen::cells);
    const Byte high = colours[0] & 0xF0;
    return std::all_of(colours.begin(), colours.end(), [&](Byte b) { return (b & 0xF0) == high; });
}

/// A sprite's 64th byte holds no pixels; editors keep its colour (low nibble) and whether
/// it is multicolour (bit 7) there, or leave it 0.
bool spareBytes(ByteView payload) {
    for (std::size_t i = Graphics::spriteBytes - 1; i < payload.size(); i += Graphics::spriteBytes)
        if ((payload[i] & 0x70) != 0) return false;
    return true;
}

/// Printable PETSCII and the codes the screen editor acts on, a slip in fifty allowed;
/// zeros that pad the end are no part of it.
bool printable(ByteView payload) {
    std::size_t n = payload.size();
    while (n > 0 && payload[n - 1] == 0) --n;
    if (n == 0) return false;
    const std::size_t slips = static_cast<std::size_t>(
        std::count_if(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(n), [](Byte b) { return !Screen::printsSomething(b); }));
    return slips * 50 <= n;
}

/// A program's text must be long enough that a few bytes of code cannot pass for it.
bool printableProgram(ByteView payload) { return payload.size() >= 32 && printable(payload); }

struct Rule {
    Kind kind;
    /// The bytes after any load address: exactly this many, or a whole number of sprites.
    std::size_t length;
    /// Load addresses taken: those with (address & mask) == value.
    std::uint16_t mask;
    std::uint16_t value;
    /// The format's bytes may also stand in a file without a load address.
    bool bare;
    BitmapLayout layout;
    bool (*content)(ByteView payload);
};

constexpr std::size_t spritesLength = 0;

constexpr BitmapLayout hires{ColourMode::hires, 0, {}, {}, {}, {}};

// Offsets count from the first byte after the load address.
const std::array rules{
    // Koala Painter: $6000 bitmap 8000, $7F40 screen 1000, $8328 colour 1000, $8710 background.
    Rule{Kind::koala, 10001, 0xFFFF, 0x6000, false, {ColourMode::multicolour, 0, 8000, 9000, 10000, {}}, nullptr},
    // Doodle: $5C00 screen 1000 (24 unused), $6000 bitmap 8000 (192 unused); also at $1C00.
    Rule{Kind::doodle, 9216, 0xBFFF, 0x1C00, false, {ColourMode::hires, 1024, 0, {}, {}, {}}, nullptr},
    // Art Studio: $2000 bitmap 8000, $3F40 screen 1000, $4328 border, 6 unused.
    Rule{Kind::artStudio, 9007, 0xFFFF, 0x2000, false, {ColourMode::hires, 0, 8000, {}, {}, 9000}, nullptr},
    // Advanced Art Studio: $2000 bitmap 8000, $3F40 screen 1000, $4328 border, $4329
    // background, 14 unused, $4338 colour 1000.
    Rule{Kind::advancedArtStudio, 10016, 0xFFFF, 0x2000, false, {ColourMode::multicolour, 0, 8000, 9016, 9001, 9000},
         nullptr},
    // Plain bitmaps at an 8K boundary, as the VIC-II reads them: the bitmap, then screen RAM,
    // colour RAM and the background as far as the length says.
    Rule{Kind::multicolourBitmap, 10001, 0x1FFF, 0, true, {ColourMode::multicolour, 0, 8000, 9000, 10000, {}}, nullptr},
    Rule{Kind::multicolourBitmap, 10000, 0x1FFF, 0, true, {ColourMode::multicolour, 0, 8000, 9000, {}, {}}, nullptr},
    Rule{Kind::hiresBitmap, 9000, 0x1FFF, 0, true, {ColourMode::hires, 0, 8000, {}, {}, {}}, nullptr},
    Rule{Kind::hiresBitmap, 8000, 0x1FFF, 0, true, hires, nullptr},
    // Character sets at a 2K boundary: one or two sets of 256 characters, 8 bytes each.
    Rule{Kind::charset, 2048, 0x07FF, 0, true, hires, nullptr},
    Rule{Kind::charset, 4096, 0x07FF, 0, true, hires, nullptr},
    // A screen: 1000 screen codes, 1000 colours; anywhere.
    Rule{Kind::screen, 2000, 0x0000, 0, true, hires, colourBytes},
    // Screen codes alone, where a screen can be ($0400 is the C64's own).
    Rule{Kind::screen, 1000, 0x03FF, 0, false, hires, nullptr},
    // Sprites: 64 bytes each, at a 64-byte boundary as the VIC-II fetches them.
    Rule{Kind::sprites, spritesLength, 0x003F, 0, true, hires, spareBytes},
};

bool lengthFits(const Rule& rule, std::size_t length) {
    if (rule.length != spritesLength) return length == rule.length;
    // At least two, and no more than the 256 that one bank of the VIC-II's 16K holds.
    return length >= 2 * Graphics::spriteBytes && length % Graphics::spriteBytes == 0 &&
           length <= 256 * Graphics::spriteBytes;
}

std::optional<Recognition> byRule(const Rule& rule, ByteView file, bool loadAddress) {
    ByteView payload = file;
    if (loadAddress) {
        if (file.size() < 2) return std::nullopt;
        const std::uint16_t address = static_cast<std::uint16_t>(file[0] | file[1] << 8);
        if ((address & rule.mask) != rule.value) return std::nullopt;
        payload = file.subspan(2);
    } else if (!rule.bare) {
        return std::nullopt;
    }
    if (!lengthFits(rule, payload.size())) return std::nullopt;
    if (rule.content && !rule.content(payload)) return std::nullopt;
    Recognition r;
    r.kind = rule.kind;
    r.loadAddress = loadAddress;
    r.layout = rule.layout;
    if (rule.kind == Kind::charset) r.count = static_cast<int>(payload.size() / Graphics::charsetBytes);
    if (rule.kind == Kind::sprites) {
        r.count = static_cast<int>(payload.size() / Graphics::spriteBytes);
        // Most sprites marked multicolour in their spare byte: the editor saved them so.
        int marked = 0;
        for (std::size_t i = Graphics::spriteBytes - 1; i < payload.size(); i += Graphics::spriteBytes)
            if (payload[i] & 0x80) ++marked;
        if (marked * 2 > r.count) r.colourMode = ColourMode::multicolour;
    }
    if (rule.kind == Kind::screen) r.screenColours = payload.size() == 2 * Screen::cells;
    return r;
}

} // namespace

Recognition recognise(ByteView file, bool isProgram) {
    if (const std::optional<Sid::Header> sid = Sid::header(file)) {
        Recognition r;
        r.kind = Kind::sid;
        r.sid = sid;
        return r;
    }
    if (isProgram) {
        if (const std::optional<Disassembler::SysStub> stub = Disassembler::sysStub(file)) {
            Recognition r;
            r.kind = Kind::machineCode;
            r.loadAddress = true;
            r.stub = stub;
            return r;
        }
        if (FileViewer::basicListing(file, false)) {
            Recognition r;
            r.kind = Kind::basic;
            r.loadAddress = true;
            return r;
        }
    }
    for (const Rule& rule : rules) {
        if (auto r = byRule(rule, file, true)) return *r;
        if (!isProgram)
            if (auto r = byRule(rule, file, false)) return *r;
    }
    const ByteView text = isProgram && file.size() >= 2 ? file.subspan(2) : file;
    if (isProgram ? printableProgram(text) : printable(text)) {
        Recognition r;
        r.kind = Kind::text;
        r.loadAddress = isProgram;
        return r;
    }
    Recognition r;
    r.loadAddress = isProgram;
    return r;
}

std::string description(const Recognition& r) {
    switch (r.kind) {
    case Kind::unknown: return {};
    case Kind::basic: return "BASIC program";
    case Kind::machineCode:
        return "Machine code program, started by SYS " + std::to_string(r.stub ? r.stub->target : 0);
    case Kind::koala: return "Koala Painter picture";
    case Kind::doodle: return "Doodle picture";
    case Kind::artStudio: return "Art Studio picture";
    case Kind::advancedArtStudio: return "Advanced Art Studio picture";
    case Kind::hiresBitmap: return "Hires bitmap picture";
    case Kind::multicolourBitmap: return "Multicolour bitmap picture";
    case Kind::charset: return r.count == 2 ? "Two character sets" : "Character set";
    case Kind::sprites: return std::to_string(r.count) + (r.count == 1 ? " sprite" : " sprites");
    case Kind::screen: return "PETSCII screen";
    case Kind::text: return "PETSCII text";
    case Kind::sid: {
        std::string text = "SID tune";
        if (r.sid && !r.sid->title.empty()) text += " \u201C" + r.sid->title + "\u201D";
        if (r.sid && !r.sid->author.empty()) text += " by " + r.sid->author;
        return text;
    }
    }
    return {};
}

std::string_view key(Kind kind) {
    switch (kind) {
    case Kind::unknown: return "unknown";
    case Kind::basic: return "basic";
    case Kind::machineCode: return "machineCode";
    case Kind::koala: return "koala";
    case Kind::doodle: return "doodle";
    case Kind::artStudio: return "artStudio";
    case Kind::advancedArtStudio: return "advancedArtStudio";
    case Kind::hiresBitmap: return "hiresBitmap";
    case Kind::multicolourBitmap: return "multicolourBitmap";
    case Kind::charset: return "charset";
    case Kind::sprites: return "sprites";
    case Kind::screen: return "screen";
    case Kind::text: return "text";
    case Kind::sid: return "sid";
    }
    return "unknown";
}

ByteView payload(ByteView file, const Recognition& r) {
    if (r.kind == Kind::sid && r.sid) return Sid::data(file, *r.sid);
    return r.loadAddress && file.size() >= 2 ? file.subspan(2) : file;
}

} // namespace ostrel::FileKinds
