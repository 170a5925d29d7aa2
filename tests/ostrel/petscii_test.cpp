// project
#include "ostrel/petscii.h"
#include "test_support.h"

// std
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using ostrel::Byte;
using ostrel::Bytes;
namespace PETSCII = ostrel::PETSCII;

namespace {

// Expected characters for bytes 0xA0 to 0xBF, indexed by byte minus 0xA0, so 0xA1 is entry 1,
// U+258C. The same entries serve 0xE0 to 0xFE. The last one is reached only through 0xBF, because
// 0xFF shows pi instead.
constexpr std::array<char32_t, 32> tableA0{
    0x00A0,  0x258C,  0x2584, 0x2594, 0x2581, 0x258F,  0x2592,  0x2595,
    0x1FB8F, 0x25E4,  0x1FB87, 0x251C, 0x2597, 0x2514, 0x2510,  0x2582,
    0x250C,  0x2534,  0x252C, 0x2524, 0x258E, 0x258D,  0x1FB88, 0x1FB82,
    0x1FB83, 0x2583,  0x1FB7F, 0x2596, 0x259D, 0x2518,  0x2598,  0x259A,
};
// Expected characters for 0x60 to 0x7F and again for 0xC0 to 0xDF, so 0x61 and 0xC1 both select
// entry 1, U+2660. Entry 30 is pi, which gives 0x7E and 0xDE the same character as 0xFF.
constexpr std::array<char32_t, 32> table60{
    0x2500,  0x2660,  0x1FB72, 0x1FB78, 0x1FB77, 0x1FB76, 0x1FB7A, 0x1FB71,
    0x1FB74, 0x256E,  0x2570,  0x256F,  0x1FB7C, 0x2572,  0x2571,  0x1FB7D,
    0x1FB7E, 0x25CF,  0x1FB7B, 0x2665,  0x1FB70, 0x256D,  0x2573,  0x25CB,
    0x2663,  0x1FB75, 0x2666,  0x253C,  0x1FB8C, 0x2502,  0x03C0,  0x25E5,
};

// Stands for all 64 control bytes on screen, so the dot cannot tell which byte it came from and
// encodes to 0x3F.
constexpr char32_t middleDot = 0x00B7;
constexpr char32_t pi = 0x03C0;

/// The character of one byte, read straight off the byte-to-character table.
char32_t expectedCharacter(int b, bool lowercase) {
    // The two control ranges go first, which lets the plain upper bounds below start at 0x20.
    if (b <= 0x1F || (b >= 0x80 && b <= 0x9F)) return middleDot;
    if (b <= 0x40) return static_cast<char32_t>(b);
    // The lowercase set moves the letters up by 0x20: 0x48 shows "H" in one set and 0x68, "h", in
    // the other.
    if (b <= 0x5A) return static_cast<char32_t>(lowercase ? b + 0x20 : b);
    // These bytes look the same in both sets. 0xFF has to be caught here, since the last lookup
    // would turn it into entry 31 of tableA0.
    switch (b) {
    case 0x5B: return U'[';
    case 0x5C: return 0x00A3;
    case 0x5D: return U']';
    case 0x5E: return 0x2191;
    case 0x5F: return 0x2190;
    case 0xFF: return pi;
    default: break;
    }
    // The capitals of the lowercase set must be tested before table60, which covers the same
    // bytes. Both 0x61 - 0x20 and 0xC1 - 0x80 give 0x41, "A"; the neighbours 0x60 and 0x7B to 0x7F
    // still fall through to the graphics.
    if (lowercase && b >= 0x61 && b <= 0x7A) return static_cast<char32_t>(b - 0x20);
    if (lowercase && b >= 0xC1 && b <= 0xDA) return static_cast<char32_t>(b - 0x80);
    if (b >= 0x60 && b <= 0x7F) return table60[static_cast<std::size_t>(b - 0x60)];
    if (b >= 0xC0 && b <= 0xDF) return table60[static_cast<std::size_t>(b - 0xC0)];
    if (b >= 0xA0 && b <= 0xBF) return tableA0[static_cast<std::size_t>(b - 0xA0)];
    // Only 0xE0 to 0xFE get this far, so the index stays between 0 and 30.
    return tableA0[static_cast<std::size_t>(b - 0xE0)];
}

/// What display-then-encode must give for one byte, in either set.
Byte expectedRoundTrip(int b) {
    // Control bytes show as a dot and 0xA0 and 0xE0 as a no-break space; neither character can be
    // encoded, so they come back as a question mark.
    if (b <= 0x1F || (b >= 0x80 && b <= 0x9F) || b == 0xA0 || b == 0xE0) return 0x3F;
    // Three bytes show pi, and encoding settles on 0xFF. This must precede the next two ranges,
    // which would send 0x7E to 0xDE and 0xDE to itself.
    if (b == 0x7E || b == 0xDE) return 0xFF;
    // A character shared by two bytes encodes to the one in 0xC0 to 0xDF: 0x61 + 0x60 = 0xC1. That
    // also holds in the lowercase set, where both bytes show "A", so the function needs no set
    // argument.
    if (b >= 0x60 && b <= 0x7F) return static_cast<Byte>(b + 0x60);
    // The copies from 0xE1 up fold back the same way: 0xE1 - 0x40 = 0xA1.
    if (b >= 0xE1 && b <= 0xFE) return static_cast<Byte>(b - 0x40);
    return static_cast<Byte>(b);
}

/// UTF-8 written out independently of the code under test.
std::string utf8(char32_t c) {
    // There is no check for surrogates or values past U+10FFFF, because the callers pass only
    // results of expectedCharacter. For U+2660 the three-byte branch gives E2 99 A0.
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Lets a test write its bytes as a braced list; they are copied into a named Bytes that lives
// until the call returns.
std::string display(std::initializer_list<Byte> bytes, bool lowercase) {
    const Bytes data(bytes);
    return PETSCII::display(data, lowercase);
}

TEST(PETSCIITest, GraphicsTables) {
    EXPECT_EQ(PETSCII::graphicsA0, tableA0);
    EXPECT_EQ(PETSCII::graphics60, table60);
    // 32 + 32 entries leave 64 in the set only if none repeats. A repeat would make the way from a
    // character back to its table entry ambiguous.
    std::set<char32_t> all(tableA0.begin(), tableA0.end());
    all.insert(table60.begin(), table60.end());
    EXPECT_EQ(all.size(), 64u) << "the two tables must not share or repeat a value";
}

// Each byte is checked alone through character() and display(), then all 256 in one call, which
// would expose a byte whose output depends on its neighbours.
TEST(PETSCIITest, EveryByteShowsItsCharacter) {
    for (bool lowercase : {false, true}) {
        std::string whole;
        Bytes all;
        // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would
        // not end.
        for (int b = 0; b <= 255; ++b) {
            SCOPED_TRACE(std::to_string(b) + (lowercase ? " lower" : " upper"));
            const char32_t expected = expectedCharacter(b, lowercase);
            EXPECT_EQ(PETSCII::character(static_cast<Byte>(b), lowercase), expected);
            EXPECT_EQ(display({static_cast<Byte>(b)}, lowercase), utf8(expected));
            whole += utf8(expected);
            all.push_back(static_cast<Byte>(b));
        }
        EXPECT_EQ(PETSCII::display(all, lowercase), whole);
    }
}

// The answers are written out as literals, so a mistake in expectedCharacter or the tables above
// cannot hide here.
TEST(PETSCIITest, DisplayExamples) {
    EXPECT_EQ(PETSCII::display(Bytes{}, false), "");
    EXPECT_EQ(display({0x48, 0x49}, false), "HI");
    EXPECT_EQ(display({0x48, 0x49}, true), "hi");
    EXPECT_EQ(display({0xC1}, true), "A");
    EXPECT_EQ(display({0xC1}, false), "\u2660");
    EXPECT_EQ(display({0x61}, true), "A");
    EXPECT_EQ(display({0x61}, false), "\u2660");
    for (bool lowercase : {false, true}) {
        for (Byte control : {0x00, 0x0D, 0x8D}) EXPECT_EQ(display({control}, lowercase), "\u00B7");
        EXPECT_EQ(display({0xA0}, lowercase), "\u00A0");
        EXPECT_EQ(display({0xE0}, lowercase), "\u00A0");
        for (Byte b : {0xFF, 0x7E, 0xDE}) EXPECT_EQ(display({b}, lowercase), "\u03C0");
        EXPECT_EQ(display({0x5C, 0x5E, 0x5F}, lowercase), "\u00A3\u2191\u2190");
    }
    // Nothing is a terminator: the fill and a zero byte are shown like any other byte.
    EXPECT_EQ(display({0x41, 0x00, 0x42, 0xA0}, false), "A\u00B7B\u00A0");
}

TEST(PETSCIITest, EveryByteRoundTrips) {
    for (bool lowercase : {false, true}) {
        Bytes all;
        Bytes expected;
        for (int b = 0; b <= 255; ++b) {
            SCOPED_TRACE(std::to_string(b) + (lowercase ? " lower" : " upper"));
            const std::string shown = display({static_cast<Byte>(b)}, lowercase);
            EXPECT_EQ(PETSCII::encodeCharacter(shown, lowercase), expectedRoundTrip(b));
            all.push_back(static_cast<Byte>(b));
            expected.push_back(expectedRoundTrip(b));
        }
        // Every byte shows as one character, so a limit of 256 just lets the whole text through; a
        // lower one would cut the end off.
        EXPECT_EQ(PETSCII::encode(PETSCII::display(all, lowercase), 256, lowercase), expected);
    }
}

// The text is one character as a reader sees it, which may be several code points, and the result
// is always a single byte. Whatever the set lacks becomes 0x3F.
TEST(PETSCIITest, EncodeCharacterRules) {
    struct Case {
        const char* text;
        Byte upper;  // lowercase false
        Byte lower;  // lowercase true
    };
    // Small letters give 0x41 to 0x5A in both sets, while capitals move to 0xC1 to 0xDA in the
    // lowercase set. The ASCII backslash, caret and underscore share bytes with the pound sign and
    // the two arrows. An "e" with a combining accent, a carriage return with its line feed, a
    // joined emoji and a flag each count as one character.
    const Case cases[] = {
        {"a", 0x41, 0x41},          {"z", 0x5A, 0x5A},         {"A", 0x41, 0xC1},
        {"Z", 0x5A, 0xDA},          {" ", 0x20, 0x20},         {"0", 0x30, 0x30},
        {"?", 0x3F, 0x3F},          {"@", 0x40, 0x40},         {"[", 0x5B, 0x5B},
        {"\\", 0x5C, 0x5C},         {"]", 0x5D, 0x5D},         {"^", 0x5E, 0x5E},
        {"_", 0x5F, 0x5F},          {"\u00A3", 0x5C, 0x5C},    {"\u2191", 0x5E, 0x5E},
        {"\u2190", 0x5F, 0x5F},     {"\u03C0", 0xFF, 0xFF},    {"\u2500", 0xC0, 0xC0},
        {"\u2660", 0xC1, 0xC1},     {"\u25E5", 0xDF, 0xDF},    {"\u258C", 0xA1, 0xA1},
        {"\u259A", 0xBF, 0xBF},     {"\u00A0", 0x3F, 0x3F},    {"\u00B7", 0x3F, 0x3F},
        {"\u00E9", 0x3F, 0x3F},     {"e\u0301", 0x3F, 0x3F},   {"`", 0x3F, 0x3F},
        {"{", 0x3F, 0x3F},          {"|", 0x3F, 0x3F},         {"}", 0x3F, 0x3F},
        {"~", 0x3F, 0x3F},          {"\x7F", 0x3F, 0x3F},      {"\t", 0x3F, 0x3F},
        {"\r\n", 0x3F, 0x3F},       {"\u00C4", 0x3F, 0x3F},    {"\U0001F600", 0x3F, 0x3F},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 0x3F, 0x3F},
        {"\U0001F1E9\U0001F1EA", 0x3F, 0x3F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PETSCII::encodeCharacter(c.text, false), c.upper);
        EXPECT_EQ(PETSCII::encodeCharacter(c.text, true), c.lower);
    }
}

TEST(PETSCIITest, EncodeText) {
    struct Case {
        const char* text;
        // Counts stored bytes, one for each visible character, not UTF-8 bytes. Zero and negative
        // limits give an empty result.
        int maxLength;
        bool lowercase;
        Bytes bytes;
    };
    // Twenty letters with a limit of 16 end at "P", 0x50, and a short text is not padded: "1" with
    // a limit of 2 stays one byte. The joined emoji between "a" and "b" uses one place of two, so
    // only the "b" is dropped.
    const Case cases[] = {
        {"hello", 16, false, {0x48, 0x45, 0x4C, 0x4C, 0x4F}},
        {"hello", 16, true, {0x48, 0x45, 0x4C, 0x4C, 0x4F}},
        {"Hello", 16, true, {0xC8, 0x45, 0x4C, 0x4C, 0x4F}},
        {"Hello", 16, false, {0x48, 0x45, 0x4C, 0x4C, 0x4F}},
        {"ABCDEFGHIJKLMNOPQRST", 16, false,
         {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E,
          0x4F, 0x50}},
        {"ABCDEFGHIJKLMNOPQRST", 0, false, {}},
        {"ABC", -1, false, {}},
        {"ABC", -100, true, {}},
        {"", 16, false, {}},
        {"01", 2, false, {0x30, 0x31}},
        {"1", 2, false, {0x31}},
        {"he\u0301llo", 16, false, {0x48, 0x3F, 0x4C, 0x4C, 0x4F}},
        {"e\u0301", 16, false, {0x3F}},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 16, false, {0x3F}},
        {"a\U0001F468\u200D\U0001F469\u200D\U0001F467b", 2, false, {0x41, 0x3F}},
        {"{~}", 16, false, {0x3F, 0x3F, 0x3F}},
        {"x\r\ny", 16, false, {0x58, 0x3F, 0x59}},
        {"\u03C0\u00A3\u2500", 16, true, {0xFF, 0x5C, 0xC0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " max " + std::to_string(c.maxLength));
        EXPECT_EQ(PETSCII::encode(c.text, c.maxLength, c.lowercase), c.bytes);
    }
}

TEST(PETSCIITest, LackingCharactersAreTheOnesStoredAsQuestionMarks) {
    struct Case {
        const char* text;
        int maxLength;
        bool lowercase;
        std::vector<std::string> lacking;
    };
    // Only characters within the limit count: after sixteen letters the accented "e" is cut off
    // and not reported, after fifteen it is the sixteenth and is. A question mark typed by the
    // user is not lacking, although it is stored as the same byte.
    const Case cases[] = {
        {"HELLO", 16, false, {}},
        {"what?", 16, false, {}},
        {"Caf\u00E9", 16, false, {"\u00E9"}},
        {"\u00F6l \u00F6l \u00FC", 16, false, {"\u00F6", "\u00FC"}},
        {"he\u0301llo", 16, false, {"e\u0301"}},
        {"{~}{", 16, false, {"{", "~", "}"}},
        {"\u03C0\u00A3", 16, true, {}},
        {"ABCDEFGHIJKLMNOP\u00E9", 16, false, {}},
        {"ABCDEFGHIJKLMNO\u00E9", 16, false, {"\u00E9"}},
        {"\u00E9", 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " max " + std::to_string(c.maxLength));
        EXPECT_EQ(PETSCII::lacking(c.text, c.maxLength, c.lowercase), c.lacking);
    }
}

TEST(PETSCIITest, AppendUtf8) {
    struct Case {
        char32_t scalar;
        std::string text;
    };
    // Surrogates and values past U+10FFFF have no UTF-8 form and append a question mark. The zero
    // row builds its string by count, because a plain literal would end at the zero and be empty.
    const Case cases[] = {
        {U'A', "A"},
        {0x00A0, "\xC2\xA0"},
        {0x2500, "\xE2\x94\x80"},
        {0x1FB72, "\xF0\x9F\xAD\xB2"},
        // Each length's first and last scalar, and those beside the surrogates.
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "?"},
        {0xDFFF, "?"},
        {0x110000, "?"},
        {0xFFFFFFFF, "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.scalar));
        // Starting from a non-empty string shows that the call adds to the text and does not
        // replace it.
        std::string out = "x";
        PETSCII::appendUtf8(out, c.scalar);
        EXPECT_EQ(out, "x" + c.text);
    }
}

} // namespace
