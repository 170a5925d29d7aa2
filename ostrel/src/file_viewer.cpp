/*
 * Turns a file's bytes into something to show, as text or as a picture, in the Mode asked for. A
 * Recognition gives the mode to open with and the list of modes offered; text() or picture() then
 * does the work for the chosen one, and text mode is served by both. The BASIC listing and the hex
 * dump are built here, while the other views come from Screen, Graphics, Sid and Disassembler.
 * Nothing is kept between calls but constant tables.
 */
#include "ostrel/file_viewer.h"
#include "ostrel/disassembler.h"
#include "ostrel/listing.h"
#include "ostrel/petscii.h"
#include "ostrel/petscii_screen.h"
#include "ostrel/sid.h"

// std
#include <cstdio>

namespace ostrel::FileViewer {

// The position is the token: keyword i has the byte 0x80 + i, so the order must not change. PRINT
// at index 25 is 0x99, and the last of the 76, GO, is 0xCB.
const std::array<std::string_view, 76> tokens{
    "END",   "FOR",  "NEXT", "DATA", "INPUT#", "INPUT", "DIM",   "READ",   "LET",  "GOTO",
    "RUN",   "IF",   "RESTORE", "GOSUB", "RETURN", "REM", "STOP", "ON",   "WAIT", "LOAD",
    "SAVE",  "VERIFY", "DEF", "POKE", "PRINT#", "PRINT", "CONT", "LIST",  "CLR",  "CMD",
    "SYS",   "OPEN", "CLOSE", "GET", "NEW",    "TAB(",  "TO",    "FN",     "SPC(", "THEN",
    "NOT",   "STEP", "+",    "-",    "*",      "/",     "^",     "AND",    "OR",   ">",
    "=",     "<",    "SGN",  "INT",  "ABS",    "USR",   "FRE",   "POS",    "SQR",  "RND",
    "LOG",   "EXP",  "COS",  "SIN",  "TAN",    "ATN",   "PEEK",  "LEN",    "STR$", "VAL",
    "ASC",   "CHR$", "LEFT$", "RIGHT$", "MID$", "GO",
};

// Built on the first call, so it is ready even for code that runs before main.
const std::map<Byte, std::string_view>& controlNames() {
    static const std::map<Byte, std::string_view> names{
        {0x05, "wht"},  {0x0D, "cr"},   {0x0E, "lower"}, {0x11, "down"}, {0x12, "rvon"},
        {0x13, "home"}, {0x14, "del"},  {0x1C, "red"},   {0x1D, "rght"}, {0x1E, "grn"},
        {0x1F, "blu"},  {0x81, "orng"}, {0x85, "f1"},    {0x86, "f3"},   {0x87, "f5"},
        {0x88, "f7"},   {0x89, "f2"},   {0x8A, "f4"},    {0x8B, "f6"},   {0x8C, "f8"},
        {0x8E, "upper"}, {0x90, "blk"}, {0x91, "up"},    {0x92, "rvof"}, {0x93, "clr"},
        {0x94, "inst"}, {0x95, "brn"},  {0x96, "lred"},  {0x97, "gry1"}, {0x98, "gry2"},
        {0x99, "lgrn"}, {0x9A, "lblu"}, {0x9B, "gry3"},  {0x9C, "pur"},  {0x9D, "left"},
        {0x9E, "yel"},  {0x9F, "cyn"},
    };
    return names;
}

namespace {

// Where this bound stops a listing, the bytes left over are counted in its closing note.
constexpr int kMaxLines = 10000;

using PETSCII::isPrintable;

// For short pieces only: the result must stay below 64 characters, since snprintf returns the
// length it wanted, not the length it wrote.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, pattern, args...);
    return std::string(buffer, static_cast<std::size_t>(length > 0 ? length : 0));
}

// A control byte goes between braces, by name if it has one: 0x93 gives {clr}. Others show their
// value, as in {$01}.
void appendListingByte(std::string& out, Byte b, bool lowercase) {
    if (isPrintable(b)) {
        PETSCII::appendUtf8(out, PETSCII::character(b, lowercase));
        return;
    }
    const auto& names = controlNames();
    if (const auto it = names.find(b); it != names.end()) {
        out += "{";
        out += it->second;
        out += "}";
    } else {
        out += "{";
        out += format("$%02x", b);
        out += "}";
    }
}

} // namespace

namespace {

using FileKinds::Kind;

// Read in both directions, so names must be unique. A mode without a row would be called "hex" and
// could not be found by name.
constexpr std::pair<Mode, std::string_view> modeNames[] = {
    {Mode::basic, "basic"},     {Mode::hex, "hex"},         {Mode::text, "text"},
    {Mode::disassembly, "disasm"}, {Mode::sid, "sid"},      {Mode::picture, "picture"},
    {Mode::charset, "charset"}, {Mode::sprites, "sprites"}, {Mode::screen, "screen"},
};

bool isBitmap(Kind kind) {
    return kind == Kind::koala || kind == Kind::doodle || kind == Kind::artStudio || kind == Kind::advancedArtStudio ||
           kind == Kind::hiresBitmap || kind == Kind::multicolourBitmap;
}

} // namespace

std::string_view modeName(Mode mode) {
    for (const auto& [m, name] : modeNames)
        if (m == mode) return name;
    return "hex";
}

std::optional<Mode> modeNamed(std::string_view name) {
    for (const auto& [m, n] : modeNames)
        if (n == name) return m;
    return std::nullopt;
}

// Text is left out, though picture() can draw that as well.
bool isPicture(Mode mode) {
    return mode == Mode::picture || mode == Mode::charset || mode == Mode::sprites || mode == Mode::screen;
}

Mode initialMode(const FileKinds::Recognition& recognition) {
    switch (recognition.kind) {
    case Kind::unknown: return Mode::hex;
    case Kind::basic: return Mode::basic;
    case Kind::machineCode: return Mode::disassembly;
    case Kind::charset: return Mode::charset;
    case Kind::sprites: return Mode::sprites;
    case Kind::screen: return Mode::screen;
    case Kind::text: return Mode::text;
    case Kind::sid: return Mode::sid;
    default: return isBitmap(recognition.kind) ? Mode::picture : Mode::hex;
    }
}

Mode initialMode(ByteView data, bool isProgram) { return initialMode(FileKinds::recognise(data, isProgram)); }

// The best view comes first, then the three that can be tried on any file, without repeating the
// first: a SID tune gets sid, basic, hex, disasm.
std::vector<Mode> modes(const FileKinds::Recognition& recognition) {
    std::vector<Mode> list{initialMode(recognition)};
    for (Mode always : {Mode::basic, Mode::hex, Mode::disassembly})
        if (list.front() != always) list.push_back(always);
    return list;
}

// Empty for modes that have no text form, and for data that the chosen mode cannot read.
std::optional<std::string> text(ByteView data, bool isProgram, Mode mode, bool lowercase) {
    switch (mode) {
    case Mode::basic: return isProgram ? basicListing(data, lowercase) : std::nullopt;
    case Mode::hex: return hexDump(data, isProgram, lowercase, dumpLimit);
    case Mode::disassembly: return Disassembler::listing(data, isProgram);
    case Mode::text:
        return Screen::toText(Screen::printed(isProgram && data.size() >= 2 ? data.subspan(2) : data, lowercase));
    case Mode::sid: {
        const std::optional<Sid::Header> header = Sid::header(data);
        if (!header) return std::nullopt;
        return Sid::describe(data, *header);
    }
    default: return std::nullopt;
    }
}

// What the recognition found counts only while the file is shown as the kind it was recognised as;
// a forced view starts in hires.
Graphics::ColourMode colourMode(const FileKinds::Recognition& recognition, Mode mode) {
    if (mode == Mode::picture && isBitmap(recognition.kind)) return recognition.layout.mode;
    if ((mode == Mode::charset && recognition.kind == Kind::charset) ||
        (mode == Mode::sprites && recognition.kind == Kind::sprites))
        return recognition.colourMode;
    return Graphics::ColourMode::hires;
}

// A format with screen RAM settles the mode itself. A bare bitmap of 8000 bytes doesn't, nor does
// other data viewed as a picture, so there the choice is open.
bool colourModeChoosable(const FileKinds::Recognition& recognition, Mode mode) {
    if (mode == Mode::charset || mode == Mode::sprites) return true;
    if (mode != Mode::picture) return false;
    return !isBitmap(recognition.kind) || !recognition.layout.screen;
}

Picture picture(ByteView data, const FileKinds::Recognition& recognition, Mode mode, Graphics::ColourMode colourMode,
                bool lowercase, const Glyphs::Source& glyphs) {
    const ByteView payload = FileKinds::payload(data, recognition);
    Picture result;
    switch (mode) {
    case Mode::charset:
        result.image = Graphics::renderCharacters(payload, colourMode);
        result.border = Palette::black;
        break;
    case Mode::sprites:
        result.image = Graphics::renderSprites(payload, colourMode, glyphs);
        result.border = Palette::blue;
        break;
    case Mode::text: {
        const Screen::Page page = Screen::printed(payload, lowercase);
        result.image = Screen::render(page, glyphs);
        result.border = page.border;
        break;
    }
    case Mode::screen: {
        // A recognised screen already knows whether colours follow the codes. For other data, the
        // length decides: two screenfuls or more are taken to include them.
        const bool colours = recognition.kind == Kind::screen ? recognition.screenColours
                                                              : payload.size() >= 2 * Screen::cells;
        const Screen::Page page = Screen::fromScreenFile(payload, colours, lowercase);
        result.image = Screen::render(page, glyphs);
        result.border = page.border;
        break;
    }
    default: {
        Graphics::BitmapLayout layout = isBitmap(recognition.kind) ? recognition.layout : Graphics::BitmapLayout{};
        // The caller's mode is ignored where the format fixes it, as for Koala.
        if (colourModeChoosable(recognition, Mode::picture)) layout.mode = colourMode;
        result.image = Graphics::renderBitmap(payload, layout);
        const auto border = Graphics::borderColour(payload, layout);
        // The background's offset is passed in the border's place, so that the same function reads
        // it. It serves as the border for formats that store none, such as Koala; with neither,
        // the border is black.
        const auto background = Graphics::borderColour(payload, {layout.mode, 0, {}, {}, {}, layout.background});
        result.border = border.value_or(background.value_or(Palette::black));
        break;
    }
    }
    return result;
}

// Also the test for BASIC in FileKinds::recognise, so an empty result means "not BASIC". Only the
// load address $0801 is taken. The link pointers are not followed: a line ends at its zero byte,
// and a link matters only when both its bytes are zero, which ends the program.
std::optional<std::string> basicListing(ByteView data, bool lowercase) {
    const std::size_t n = data.size();
    if (n < 5 || data[0] != 0x01 || data[1] != 0x08) return std::nullopt;

    std::vector<std::string> lines;
    std::size_t pos = 2;
    std::optional<unsigned> previous;
    while (true) {
        if (n < pos + 2) break;
        if (lines.size() >= kMaxLines) break;
        if (data[pos] == 0 && data[pos + 1] == 0) {
            pos += 2;
            break;
        }
        if (n < pos + 4) break;
        const unsigned number = data[pos + 2] | unsigned(data[pos + 3]) << 8;
        // Line numbers must rise; one that doesn't is taken as the start of other data, and the
        // listing stops before it.
        if (previous && number <= *previous) break;

        std::string line = std::to_string(number) + " ";
        bool quoted = false;
        // Stands if no zero byte ends the line. It puts pos past the data, so the loop stops and
        // no trailing bytes are reported.
        std::size_t next = n + 1;
        for (std::size_t i = pos + 4; i < n; ++i) {
            const Byte b = data[i];
            if (b == 0x22) {
                line += '"';
                quoted = !quoted;
            } else if (b == 0x00) {
                next = i + 1;
                // Tokens count only outside quotes: 0x93 is LOAD there, but {clr} within a string.
                break;
            } else if (!quoted && b >= 0x80 && b <= 0xCB) {
                line += tokens[b - 0x80];
            } else if (!quoted && b == 0xFF) {
                line += "\u03C0";
            } else {
                appendListingByte(line, b, lowercase);
            }
        }
        lines.push_back(std::move(line));
        previous = number;
        pos = next;
    }
    if (lines.empty()) return std::nullopt;
    // Holds after the end marker as well as after an early stop, so bytes that were not listed are
    // still mentioned.
    if (pos < n) {
        lines.emplace_back();
        lines.push_back("; + " + Listing::counted(n - pos, "byte", "bytes") +
                        " after the BASIC program (machine code or data)");
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

std::string hexDump(ByteView data, bool loadAddress, bool lowercase, int limit) {
    const std::size_t n = data.size();
    std::string out;
    std::size_t start = 0;
    unsigned long base = 0;
    if (loadAddress && n >= 2) {
        base = data[0] + 256ul * data[1];
        // The end is the address after the last byte: 12 bytes loading at $0801 hold 10 of content
        // and end at $080B.
        out += format("Load address $%04lX, end $%04lX\n\n", base, base + n - 2);
        start = 2;
    }
    // The limit leaves the load address out of the count, and a negative one counts as zero.
    const std::size_t stop = start + static_cast<std::size_t>(limit > 0 ? limit : 0);
    const std::size_t end = std::min(stop, n);
    for (std::size_t i = start; i < end; i += 16) {
        const std::size_t rowEnd = std::min(i + 16, end);
        const std::size_t k = rowEnd - i;
        // Addresses wrap to $0000 after $FFFF.
        out += format("%04lX  ", (base + (i - start)) % 65536);
        for (std::size_t j = i; j < rowEnd; ++j) {
            out += format("%02X ", data[j]);
            // The gap after the eighth byte only where a ninth follows.
            if (j - i == 7 && k > 8) out += ' ';
        }
        // Fills a short row to the 49 columns of a full one, so that the characters line up. Five
        // bytes take 15 columns and need 33 more, plus one for the gap they never reached.
        out.append(3 * (16 - k) + (k < 9 ? 1 : 0), ' ');
        out += ' ';
        for (std::size_t j = i; j < rowEnd; ++j) {
            if (isPrintable(data[j])) {
                PETSCII::appendUtf8(out, PETSCII::character(data[j], lowercase));
            } else {
                out += '.';
            }
        }
        out += '\n';
    }
    // Only a dump cut by the limit gets this line: 300 bytes without a load address, at a limit of
    // 256, leave 44.
    if (stop < n) {
        out += "\u2026 ";
        out += Listing::counted(n - stop, "more byte", "more bytes");
        out += '\n';
    }
    return out;
}

} // namespace ostrel::FileViewer
