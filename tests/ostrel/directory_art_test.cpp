// project
#include "ostrel/directory_art.h"
#include "ostrel/disk_image.h"
#include "ostrel/petscii.h"
#include "test_support.h"

// std
#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// gtest
#include <gtest/gtest.h>

using ostrel::Byte;
using ostrel::Bytes;
using ostrel::DiskError;
using test_support::ascii;
using test_support::patternBytes;
namespace Art = ostrel::Art;

namespace {

using Rows = std::vector<Bytes>;

/// The message of the DiskError a call throws; a failure when it throws none or another kind.
std::string refusal(const std::function<void()>& call) {
    // Only a DiskError is caught; another exception type escapes and fails the test through gtest.
    // A wrong kind is recorded as a failure, but the message is still returned so that the
    // caller's comparison runs too. When nothing is thrown, the empty string returned cannot match
    // an expected message either.
    try {
        call();
    } catch (const DiskError& e) {
        EXPECT_EQ(e.kind(), DiskError::Kind::unsupportedFile) << e.what();
        return e.what();
    }
    ADD_FAILURE() << "nothing was refused";
    return {};
}

/// Rows of ASCII text (letters are PETSCII capitals in the upper-case set).
Rows asciiRows(std::initializer_list<std::string_view> rows) {
    Rows out;
    for (auto row : rows) out.push_back(ascii(row));
    return out;
}

// Screen dumps give rows of exactly 16 bytes, so expected rows are filled up with spaces before
// they are compared. A longer row would be cut by the same resize, and padded({}) is a fully blank
// row.
Bytes padded(Bytes row) {
    row.resize(16, 0x20);
    return row;
}

/// A 40×25 grid of screen codes, all spaces, that tests draw on.
struct Screen {
    // 25 rows of 40 cells, stored row after row. 0x20 is the space both as a screen code and as a
    // name byte.
    Bytes codes = Bytes(1000, 0x20);

    // Nothing checks the bounds: the cells must end inside the 1000 codes, and cells that run past
    // column 39 continue at the start of the next row. Rows and columns count from 0 here, while
    // the messages under test count from 1. Returning the screen lets calls be chained.
    Screen& put(int row, int column, const Bytes& cells) {
        std::copy(cells.begin(), cells.end(), codes.begin() + row * 40 + column);
        return *this;
    }
    // The load address comes first, low byte before high byte, so the defaults spell $0400, the
    // usual place of the C64's screen memory. The result is 2 + 1000 = 1002 bytes long.
    [[nodiscard]] Bytes withLoadAddress(Byte low = 0x00, Byte high = 0x04) const {
        Bytes out{low, high};
        out.insert(out.end(), codes.begin(), codes.end());
        return out;
    }
    [[nodiscard]] int at(int row, int column) const { return codes[static_cast<std::size_t>(row * 40 + column)]; }
};

/// A .petmate file as the editor saves it: a version, the screens' order, and per screen its
/// size, colours, character set, name and rows of cells holding a screen code and a colour.
/// `code(row, column)` gives each cell's code as JSON text. A second screen of hearts follows
/// the first, so reading anything but the first screen shows.
std::string petmate(int width, int height, const std::function<std::string(int, int)>& code) {
    // Both screens are built with the same width and height, so a reader that picked the wrong one
    // would return rows of hearts rather than stumble over a size.
    const auto framebuf = [&](const std::function<std::string(int, int)>& cellCode, const char* name) {
        std::string out = R"({"width":)" + std::to_string(width) + R"(,"height":)" + std::to_string(height) +
                          R"(,"backgroundColor":6,"borderColor":14,"charset":"upper","name":")" + name +
                          R"(","framebuf":[)";
        for (int r = 0; r < height; ++r) {
            out += r ? ",[" : "[";
            // The comma goes before each cell but the first, as it does for the rows, because JSON
            // allows none after the last element.
            for (int c = 0; c < width; ++c)
                out += (c ? "," : "") + std::string(R"({"code":)") + cellCode(r, c) + R"(,"color":14})";
            out += "]";
        }
        return out + "]}";
    };
    // 83 is screen code 0x53, which becomes name byte 0xC0 + 0x13 = 0xD3, the heart.
    return R"({"version":2,"screens":[0,1],"framebufs":[)" + framebuf(code, "screen_001") + "," +
           framebuf([](int, int) { return std::string("83"); }, "screen_002") + "]}";
}

std::string petmateOf(const Screen& screen) {
    return petmate(40, 25, [&](int r, int c) { return std::to_string(screen.at(r, c)); });
}

/// Name bytes, one per printable character shape, as text and screen codes both give them back.
bool shownByBoth(Byte b) { return (b >= 0x20 && b <= 0x5F) || (b >= 0xA1 && b <= 0xBF) || (b >= 0xC0 && b <= 0xDD) || b == 0xDF; }

/// The byte the listing's text gives back for a printable byte: one byte per shape, worked out
/// from the character tables rather than by the code under test.
Byte textForm(Byte b) {
    // This check has to come before the ranges below: 0x7E would otherwise become 0xDE, while the
    // text has one character for pi and gives it back as 0xFF. 0xA0 and 0xE0 lie outside both
    // ranges and pass unchanged.
    if (b == 0x7E || b == 0xDE) return 0xFF;
    if (b >= 0x60 && b <= 0x7F) return static_cast<Byte>(b + 0x60);
    if (b >= 0xE1 && b <= 0xFE) return static_cast<Byte>(b - 0x40);
    return b;
}

/// The byte a screen code gives back for a printable byte.
Byte screenForm(Byte b) {
    // Both shifted spaces become screen code 0x60, which is read back as the plain space 0x20. Pi
    // differs from the text form: 0xFF has screen code 0x5E and comes back as 0xDE, the value 0x7E
    // also reaches through the range below (0x7E + 0x60).
    if (b == 0xA0 || b == 0xE0) return 0x20;
    if (b == 0xFF) return 0xDE;
    if (b >= 0x60 && b <= 0x7F) return static_cast<Byte>(b + 0x60);
    if (b >= 0xE1 && b <= 0xFE) return static_cast<Byte>(b - 0x40);
    return b;
}

// The two gaps, 0x00 to 0x1F and 0x80 to 0x9F, are PETSCII's control codes, which have no shape
// and so no screen code.
bool isPrintable(Byte b) { return (b >= 0x20 && b <= 0x7F) || b >= 0xA0; }

// The form is textForm or screenForm, depending on which round trip is expected. It replaces bytes
// one for one, so the number of rows and their lengths stay as they were.
Rows mapped(const Rows& rows, Byte (*form)(Byte)) {
    Rows out = rows;
    for (auto& row : out) std::transform(row.begin(), row.end(), row.begin(), form);
    return out;
}

// Used in failure messages only. The brackets make empty rows and trailing spaces visible.
std::string describe(const Rows& rows) {
    std::string out;
    for (const auto& row : rows) out += "[" + ostrel::PETSCII::display(row, false) + "]";
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Screen codes and name bytes

TEST(DirectoryArtCodes, EveryScreenCodeAndEveryNameByte) {
    // The field to is the result for first, and later values follow at the same distance: code
    // 0x53 in the range from 0x40 to 0x5F gives 0xC0 + 0x13 = 0xD3. Without a value, the whole
    // range must have no counterpart.
    struct Range {
        int first;
        int last;
        std::optional<int> to;
    };
    // Code 0x60 needs a range of its own: by its neighbours' rule it would become 0xA0, but it has
    // to come back as the plain space 0x20.
    const std::vector<Range> nameOfCode{
        {0x00, 0x1F, 0x40}, {0x20, 0x3F, 0x20}, {0x40, 0x5F, 0xC0},
        {0x60, 0x60, 0x20}, {0x61, 0x7F, 0xA1}, {0x80, 0xFF, std::nullopt},
    };
    // 0xFF stands apart from the range before it, whose rule would give 0x7F; as pi it shares code
    // 0x5E with 0x7E and 0xDE.
    const std::vector<Range> codeOfName{
        {0x00, 0x1F, std::nullopt}, {0x20, 0x3F, 0x20}, {0x40, 0x5F, 0x00}, {0x60, 0x7F, 0x40},
        {0x80, 0x9F, std::nullopt}, {0xA0, 0xBF, 0x60}, {0xC0, 0xDF, 0x40}, {0xE0, 0xFE, 0x60},
        {0xFF, 0xFF, 0x5E},
    };
    const auto check = [](const std::vector<Range>& ranges, auto convert, const char* what) {
        int covered = 0;
        for (const Range& range : ranges)
            for (int v = range.first; v <= range.last; ++v, ++covered) {
                SCOPED_TRACE(std::string(what) + " " + std::to_string(v));
                const std::optional<Byte> got = convert(static_cast<Byte>(v));
                if (range.to) {
                    ASSERT_TRUE(got.has_value());
                    EXPECT_EQ(*got, *range.to + (v - range.first));
                } else {
                    EXPECT_FALSE(got.has_value());
                }
            }
        // Guards the tables themselves: a gap or an overlap between ranges would move the count
        // away from the 256 values of a byte.
        EXPECT_EQ(covered, 256);
    };
    check(nameOfCode, Art::nameByteOfScreenCode, "screen code");
    check(codeOfName, Art::screenCodeOfNameByte, "name byte");
}

TEST(DirectoryArtCodes, RoundTripsKeepTheCharacter) {
    // The loop stops at 0x7F because the codes from 0x80 on are the reversed characters, which
    // have no name byte.
    for (int code = 0; code <= 0x7F; ++code) {
        SCOPED_TRACE(code);
        const auto name = Art::nameByteOfScreenCode(static_cast<Byte>(code));
        ASSERT_TRUE(name.has_value());
        // 0xA0 is the padding that follows a name in a directory entry, so a cell turned into it
        // would cut the name short.
        EXPECT_NE(*name, 0xA0) << "0xA0 would end the name";
        if (code == 0x60) continue; // the shifted space comes back as a plain one
        EXPECT_EQ(Art::screenCodeOfNameByte(*name), code);
    }
    for (int b = 0; b <= 0xFF; ++b) {
        SCOPED_TRACE(b);
        const auto byte = static_cast<Byte>(b);
        const auto code = Art::screenCodeOfNameByte(byte);
        // Fails in both directions: a printable byte without a screen code, and a control code
        // that is given one.
        ASSERT_EQ(code.has_value(), isPrintable(byte));
        if (!code) continue;
        const auto back = Art::nameByteOfScreenCode(*code);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, screenForm(byte));
        if (shownByBoth(byte)) {
            EXPECT_EQ(*back, byte);
        }
        // Whatever byte comes back shows the same shape in both character sets.
        if (byte == 0xA0 || byte == 0xE0) continue;
        // A byte and the one that comes back must agree in both sets, since a name does not record
        // which set will display it. For example, 0x61 returns as 0xC1, and the two must look
        // alike in either set.
        for (bool lowercase : {false, true}) {
            EXPECT_EQ(ostrel::PETSCII::character(*back, lowercase), ostrel::PETSCII::character(byte, lowercase));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Screen dumps

TEST(DirectoryArtScreenDump, RowsThroughTheWindow) {
    Screen screen;
    screen.put(0, 0, {0x08, 0x09, 0x60, 0x41, 0x5E, 0x7F, 0x00, 0x1F})
        .put(2, 15, {0x21, 0x01}) // the 0x01 lies outside a window at column 0
        .put(3, 39, {0x2A})
        .put(4, 20, {0x60, 0x60});  // shifted spaces are blank too
    // Puts the given cells at the right end of a 16-byte row, to show that the window's last
    // column is included.
    const auto endingIn = [](Bytes last) {
        Bytes row(16 - last.size(), 0x20);
        row.insert(row.end(), last.begin(), last.end());
        return row;
    };
    struct Case {
        int column;
        Rows expected;
    };
    // The window covers 16 columns from the given one. From 0 it ends at column 15 and sees only
    // the 0x21 of row 2; from 1 it also takes in the 0x01 at column 16. From 24 it reaches column
    // 39, the last, and keeps the three blank rows above the 0x2A. From 20 it meets nothing but
    // the shifted spaces of row 4, so no row is left.
    const std::vector<Case> cases{
        {0, {padded({0x48, 0x49, 0x20, 0xC1, 0xDE, 0xBF, 0x40, 0x5F}), padded({}), endingIn({0x21})}},
        {1, {padded({0x49, 0x20, 0xC1, 0xDE, 0xBF, 0x40, 0x5F}), padded({}), endingIn({0x21, 0x41})}},
        {24, {padded({}), padded({}), padded({}), endingIn({0x2A})}},
        {20, {}},
    };
    for (const auto& [column, expected] : cases) {
        SCOPED_TRACE(column);
        EXPECT_EQ(Art::fromScreenDump(screen.codes, column), expected) << describe(Art::fromScreenDump(screen.codes, column));
        EXPECT_EQ(Art::fromScreenDump(screen.withLoadAddress(), column), expected);
        // The address itself must not matter: two leading bytes are recognised by the length of
        // 1002 and then skipped, even when they hold $FFFF.
        EXPECT_EQ(Art::fromScreenDump(screen.withLoadAddress(0xFF, 0xFF), column), expected);
    }
}

TEST(DirectoryArtScreenDump, BlankRowsAtTheBottomAreLeftOut) {
    EXPECT_TRUE(Art::fromScreenDump(Screen{}.codes).empty());
    Screen shifted;
    std::fill(shifted.codes.begin(), shifted.codes.end(), Byte{0x60});
    EXPECT_TRUE(Art::fromScreenDump(shifted.codes).empty());

    Screen last;
    // A single character in row 24, the bottom one, must keep the 24 blank rows above it, since
    // blank rows are dropped only from the end.
    last.put(24, 0, {0x01});
    const Rows rows = Art::fromScreenDump(last.codes);
    ASSERT_EQ(rows.size(), 25u) << "blank rows above a drawn one stay";
    EXPECT_EQ(rows.back(), padded({0x41}));
    EXPECT_EQ(rows.front(), padded({}));

    // Something drawn outside the window does not keep a row.
    Screen outside;
    outside.put(0, 0, {0x01}).put(5, 30, {0x02});
    EXPECT_EQ(Art::fromScreenDump(outside.codes), Rows{padded({0x41})});
}

TEST(DirectoryArtScreenDump, Refusals) {
    Screen reversed;
    // Row 2 and column 6 are reported as row 3 and column 7, because messages count from 1. The
    // column is the screen's and not the window's, so moving the window to column 4 leaves the
    // message unchanged.
    reversed.put(2, 6, {0xA0});
    EXPECT_EQ(refusal([&] { (void)Art::fromScreenDump(reversed.codes); }),
              "row 3, column 7: a reversed character (screen code $A0) cannot be shown in a name");
    EXPECT_EQ(refusal([&] { (void)Art::fromScreenDump(reversed.withLoadAddress(), 4); }),
              "row 3, column 7: a reversed character (screen code $A0) cannot be shown in a name");
    EXPECT_NO_THROW((void)Art::fromScreenDump(reversed.codes, 7)) << "outside the window it is no name's";

    // 999, 1001 and 1003 sit right beside the two accepted lengths, 1000 and 1002, so a check such
    // as "at least 1000" would be caught.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{999}, std::size_t{1001}, std::size_t{1003}, std::size_t{2000}}) {
        SCOPED_TRACE(size);
        const Bytes bytes(size, 0x20);
        EXPECT_EQ(refusal([&] { (void)Art::fromScreenDump(bytes); }),
                  "a screen dump holds 1000 bytes, or 1002 with a load address; this one has " + std::to_string(size));
    }
    // The last column that fits is 24, as 24 + 16 = 40, so 25 is the first one refused. INT_MAX
    // and INT_MIN show that the range check and the message cope with the ends of int.
    for (int column : {-1, 25, 39, 40, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(column);
        const std::string why = refusal([&] { (void)Art::fromScreenDump(Screen{}.codes, column); });
        // Only the column number is looked for, since a negative column and one too far right are
        // refused in different words. The sum is made in long long because INT_MAX + 1 would
        // overflow an int.
        EXPECT_NE(why.find("column " + std::to_string(static_cast<long long>(column) + 1)), std::string::npos) << why;
    }
    EXPECT_EQ(refusal([&] { (void)Art::fromScreenDump(Screen{}.codes, 25); }),
              "16 columns from column 26 do not fit in a screen 40 columns wide: the first column taken can be 1 to 25");
}

// ---------------------------------------------------------------------------------------------
// PETSCII streams

TEST(DirectoryArtStream, Rows) {
    struct Case {
        const char* label;
        Bytes stream;
        int column;
        Rows expected;
    };
    // Twenty characters are more than a window holds, so the cases show both of its ends: from
    // column 2 it takes "2" to "H" and drops "0", "1", "I" and "J".
    const Bytes twenty = ascii("0123456789ABCDEFGHIJ\r");
    // RETURN ends a row rather than separating two. A final RETURN therefore adds no empty row, a
    // lone one gives a single empty row, and codes alone give none. Unlike rows from a screen
    // dump, these are not padded: "DEFGHIJ" from column 5 is just "IJ". With INT_MAX as the
    // column, the end of the window must be worked out without overflow.
    const std::vector<Case> cases{
        {"rows end at RETURN", ascii("AB\rCD\r"), 0, asciiRows({"AB", "CD"})},
        {"no RETURN after the last row", ascii("AB\rCD"), 0, asciiRows({"AB", "CD"})},
        {"shifted RETURN ends a row too", {'A', 0x8D, 'B'}, 0, asciiRows({"A", "B"})},
        {"empty rows between are kept", ascii("A\r\rB\r"), 0, asciiRows({"A", "", "B"})},
        {"colour, cursor, clear and charset codes print nothing",
         {0x93, 0x05, 'A', 0x1C, 0x11, 0x91, 0x1D, 0x9D, 0x13, 0x14, 0x94, 'B', 0x0E, 0x8E, 0x08, 0x09, 0x00, 0x81,
          0x90, 0x95, 0x9C, 0x9E, 0x9F, 0x1E, 0x1F, 'C', 0x0D},
         0,
         asciiRows({"ABC"})},
        {"codes after the last RETURN are no row", {'A', 0x0D, 0x05, 0x93, 0x12}, 0, asciiRows({"A"})},
        {"printable bytes are kept, the shifted space as a space",
         {0xA0, 'A', 0xFF, 0x7E, 0xC1, 0x60, 0xE9, 0xBF},
         0,
         {{0x20, 'A', 0xFF, 0x7E, 0xC1, 0x60, 0xE9, 0xBF}}},
        {"reverse off before the characters", {0x12, 0x92, 'A'}, 0, asciiRows({"A"})},
        {"reverse on lasts only to the row's end", {0x12, 0x0D, 'A'}, 0, asciiRows({"", "A"})},
        {"sixteen from the column", twenty, 2, asciiRows({"23456789ABCDEFGH"})},
        {"sixteen from the first", twenty, 0, asciiRows({"0123456789ABCDEF"})},
        {"codes do not count as columns", {0x05, 'A', 0x1C, 'B', 'C'}, 1, asciiRows({"BC"})},
        {"a short row stays short", ascii("ABC\rDEFGHIJ\r"), 5, asciiRows({"", "IJ"})},
        {"reversed characters outside the window", [] {
             // The reversed X is in column 0, the sixteen As fill columns 1 to 16 and the reversed
             // Y is in column 17. A window from column 1 holds exactly the As, so neither reversed
             // character may lead to a refusal.
             Bytes b{0x12, 'X', 0x92};
             b.insert(b.end(), 16, 'A');
             b.insert(b.end(), {0x12, 'Y'});
             return b;
         }(), 1, asciiRows({"AAAAAAAAAAAAAAAA"})},
        {"empty input", {}, 0, {}},
        {"only codes", {0x93, 0x05}, 0, {}},
        {"one RETURN", {0x0D}, 0, asciiRows({""})},
        {"a column past every row", ascii("ABC\rDE"), INT_MAX, asciiRows({"", ""})},
    };
    for (const auto& [label, stream, column, expected] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(Art::fromPetsciiStream(stream, column), expected) << describe(Art::fromPetsciiStream(stream, column));
    }
}

TEST(DirectoryArtStream, Refusals) {
    // In the second row, $05 and $1C take up no column, so B and C are columns 1 and 2, and the
    // first reversed character, A, is column 3. The colour code after reverse on must not switch
    // reverse off.
    const Bytes reversed{'A', 0x0D, 0x05, 'B', 'C', 0x12, 0x1C, 'A', 'D', 0x92, 'E'};
    EXPECT_EQ(refusal([&] { (void)Art::fromPetsciiStream(reversed); }),
              "row 2, column 3: a reversed character ($41 after reverse on) cannot be shown in a name");
    EXPECT_EQ(refusal([&] { (void)Art::fromPetsciiStream(reversed, 2); }),
              "row 2, column 3: a reversed character ($41 after reverse on) cannot be shown in a name");
    // Starting at index 4, the window begins at E, the fifth character, after reverse off. The
    // first row is too short to reach it and stays as an empty row.
    EXPECT_EQ(Art::fromPetsciiStream(reversed, 4), asciiRows({"", "E"}));
    // A shifted space is read as a blank, but after reverse on it would show as a solid block, so
    // it must be refused like other reversed characters.
    EXPECT_EQ(refusal([&] { (void)Art::fromPetsciiStream(Bytes{0x12, 0xA0}); }),
              "row 1, column 1: a reversed character ($A0 after reverse on) cannot be shown in a name");
    EXPECT_EQ(refusal([&] { (void)Art::fromPetsciiStream(ascii("A"), -1); }),
              "the first column taken must be column 1 or later, not column 0");
}

// ---------------------------------------------------------------------------------------------
// Text

TEST(DirectoryArtText, Rows) {
    struct Case {
        const char* label;
        std::string text;
        bool lowercase;
        int column;
        Rows expected;
    };
    const std::vector<Case> cases{
        {"lines", "HELLO\nWORLD\n", false, 0, asciiRows({"HELLO", "WORLD"})},
        {"no final line ending", "HELLO\nWORLD", false, 0, asciiRows({"HELLO", "WORLD"})},
        {"CRLF", "AB\r\nCD\r\n", false, 0, asciiRows({"AB", "CD"})},
        {"empty lines between are kept", "A\n\nB\n", false, 0, asciiRows({"A", "", "B"})},
        {"one empty line", "\n", false, 0, asciiRows({""})},
        {"nothing", "", false, 0, {}},
        {"byte order mark", "\xEF\xBB\xBF" "AB\n", false, 0, asciiRows({"AB"})},
        {"small letters in the upper-case set", "hi", false, 0, asciiRows({"HI"})},
        {"both cases in the lower-case set", "Hi", true, 0, {{0xC8, 0x49}}},
        {"graphics", "\u2665\u2660\u2502\u259A", false, 0, {{0xD3, 0xC1, 0xDD, 0xBF}}},
        {"pound, arrows, pi, question mark", "\u00A3\u2191\u2190\u03C0?", false, 0, {{0x5C, 0x5E, 0x5F, 0xFF, 0x3F}}},
        {"sixteen from the column", "ABCDEFGHIJKLMNOPQRST", false, 2, asciiRows({"CDEFGHIJKLMNOPQR"})},
        {"columns count characters, not bytes", "\u2665\u2665ABC", false, 2, asciiRows({"ABC"})},
        {"a short row stays short", "ABC\nDEFGH\n", false, 3, asciiRows({"", "GH"})},
        {"what lies outside the window is not read", "\u00F6ABCDEFGHIJKLMNOP\u00F6\n", false, 1,
         asciiRows({"ABCDEFGHIJKLMNOP"})},
        {"bytes spelt out", "A{$05}{$a0}{$3F}B", false, 0, {{'A', 0x05, 0xA0, 0x3F, 'B'}}},
        {"a spelt-out byte is one column", "{$12}ABCDEFGHIJKLMNOPQ", false, 1, asciiRows({"ABCDEFGHIJKLMNOP"})},
    };
    for (const auto& [label, text, lowercase, column, expected] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(Art::fromText(text, lowercase, column), expected) << describe(Art::fromText(text, lowercase, column));
    }
}

TEST(DirectoryArtText, Refusals) {
    struct Case {
        std::string text;
        std::string why;
    };
    const std::vector<Case> cases{
        {"HELLO\nABCD\u00F6", "row 2, column 5: \"\u00F6\" has no PETSCII form"},
        {"AB\u00F6", "row 1, column 3: \"\u00F6\" has no PETSCII form"},
        // One character of two scalars is named whole and counts as one column.
        {"e\u0301X\u00E9", "row 1, column 1: \"e\u0301\" has no PETSCII form"},
        {"\u2665e\u0301", "row 1, column 2: \"e\u0301\" has no PETSCII form"},
        {"A\tB", "row 1, column 2: \"\t\" has no PETSCII form"},
        {"A\rB", "row 1, column 2: \"\r\" has no PETSCII form"},
        {"AB\n\xFF", "row 2, column 1: \"\uFFFD\" has no PETSCII form"},
        // The listing's middle dot stands for a control code; it is no character of a name.
        {"A\u00B7", "row 1, column 2: \"\u00B7\" has no PETSCII form"},
        // Only two hexadecimal digits in braces spell out a byte.
        {"A{$5}", "row 1, column 2: \"{\" has no PETSCII form"},
        {"{$GG}", "row 1, column 1: \"{\" has no PETSCII form"},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(refusal([&] { (void)Art::fromText(text, false); }), why);
    }
    // The column counts from 0 in the call and from 1 in the message, so -3 is reported as -2.
    EXPECT_EQ(refusal([&] { (void)Art::fromText("A", false, -3); }),
              "the first column taken must be column 1 or later, not column -2");
}

TEST(DirectoryArtText, NoticesNameTheRowsCutAndTheRowsLeftEmpty) {
    struct Case {
        const char* label;
        std::string text;
        int column;
        std::vector<std::string> notices;
    };
    const std::string sixteen = "ABCDEFGHIJKLMNOP";
    // In "runs of rows", rows 2 and 3 have 17 characters and row 6 has 18, while rows 1, 4 and 7
    // are empty; the notice about cut rows comes before the one about blank rows. From column 2
    // the window covers columns 3 to 18, so the 19 characters of "ABC" plus sixteen lose their
    // last one, and "AB" ends before the window starts. "{$05}" and fifteen letters make sixteen
    // columns, which just fit.
    const std::vector<Case> cases{
        {"every row fits", sixteen + "\nA\n", 0, {}},
        {"nothing", "", 0, {}},
        {"one row cut", sixteen + "Q", 0, {"row 1 runs past column 16, the last a name takes: what follows is left out"}},
        {"a spelt-out byte is one column", "{$05}" + sixteen.substr(1), 0, {}},
        {"runs of rows", "\n" + sixteen + "Q\n" + sixteen + "Q\n\nA\n" + sixteen + "QR\n\n", 0,
         {"rows 2, 3 and 6 run past column 16, the last a name takes: what follows is left out",
          "rows 1, 4 and 7 are blank and become empty names"}},
        {"from a later column", "AB\nABC" + sixteen + "\n", 2,
         {"row 2 runs past column 18, the last a name takes: what follows is left out",
          "row 1 holds nothing from column 3 and becomes an empty name"}},
    };
    for (const auto& [label, text, column, notices] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(Art::textNotices(text, column), notices);
    }
}

TEST(DirectoryArtText, RoundTrips) {
    // Every byte with its own shape, sixteen to a row, and a short row last.
    Rows every;
    for (int b = 0; b <= 0xFF; ++b) {
        const auto byte = static_cast<Byte>(b);
        // 0xFF is added because the text gives pi back as that byte; 0x7E and 0xDE stay out, as
        // they would return as 0xFF.
        if (!shownByBoth(byte) && byte != 0xFF) continue;
        if (every.empty() || every.back().size() == 16) every.emplace_back();
        every.back().push_back(byte);
    }
    // 127 bytes pass the filter, 7 * 16 + 15, so the last row has 15. The assertion keeps a short
    // row among the data, to prove that text does not pad it.
    ASSERT_NE(every.back().size(), 16u);
    struct Case {
        const char* label;
        bool lowercase;
        Rows rows;
    };
    // Sixteen spaces and an empty row must stay distinct, so the text has to keep trailing spaces.
    // Control codes and 0xA0 survive because toText spells them out in braces.
    const std::vector<Case> cases{
        {"every shape, upper-case set", false, every},
        {"every shape, lower-case set", true, every},
        {"blank and empty rows", false, {padded({}), {}, ascii("A")}},
        {"control codes and an A0 inside", true, {{0x05, 'A', 0x12, 0x92, 0x00, 0x1F, 0x80, 0x9F}, {'A', 0xA0, 'B'}}},
        {"nothing", true, {}},
    };
    for (const auto& [label, lowercase, rows] : cases) {
        SCOPED_TRACE(label);
        const std::string text = Art::toText(rows, lowercase);
        EXPECT_EQ(Art::fromText(text, lowercase), rows);
        // The opposite direction: text that toText has written must be reproduced exactly after
        // being read.
        EXPECT_EQ(Art::toText(Art::fromText(text, lowercase), lowercase), text);
    }

    EXPECT_EQ(Art::toText({ascii("HI"), {}, {0xD3, 0x5C}}, false), "HI\n\n\u2665\u00A3\n");
    EXPECT_EQ(Art::toText({ascii("HI"), {0xC8}}, true), "hi\nH\n");
    EXPECT_EQ(Art::toText({{0x05, 'A', 0xA0, 0x9F}}, false), "{$05}A{$A0}{$9F}\n");
    for (const std::string text : {"HELLO \u2665\u2660\n\u2500\u2500\n", "Hello World\n"}) {
        SCOPED_TRACE(text);
        // The comparison is case-sensitive, so "HELLO" is read in the upper-case set and "Hello
        // World" in the lower-case one. Small letters read in the upper-case set would come back
        // as capitals.
        const bool lowercase = text.starts_with("Hello");
        EXPECT_EQ(Art::toText(Art::fromText(text, lowercase), lowercase), text);
    }
}

// ---------------------------------------------------------------------------------------------
// .petmate files

TEST(DirectoryArtPetmate, TheFirstScreenAsAScreenDump) {
    Screen screen;
    // Something is drawn inside the window for each column tried: row 0 and row 3 from column 0,
    // rows 1 and 3 from column 10, row 1 from column 20. The check that rows is not empty below
    // relies on this; without it, two empty results would count as equal.
    screen.put(0, 0, {0x08, 0x09, 0x60, 0x41, 0x5E}).put(1, 20, {0x55, 0x49}).put(3, 10, {0x21});
    for (int column : {0, 10, 20}) {
        SCOPED_TRACE(column);
        const Rows rows = Art::fromPetmate(petmateOf(screen), column);
        EXPECT_EQ(rows, Art::fromScreenDump(screen.codes, column));
        EXPECT_FALSE(rows.empty());
    }
    EXPECT_EQ(Art::fromPetmate(petmateOf(screen))[0], padded({0x48, 0x49, 0x20, 0xC1, 0xDE}));

    // A screen of any size, so long as the window fits.
    const std::string small = petmate(17, 3, [](int r, int c) { return std::to_string(r == 1 ? 1 + c : 32); });
    EXPECT_EQ(Art::fromPetmate(small), (Rows{padded({}), ascii("ABCDEFGHIJKLMNOP")}));
    EXPECT_EQ(Art::fromPetmate(small, 1), (Rows{padded({}), ascii("BCDEFGHIJKLMNOPQ")}));
}

TEST(DirectoryArtPetmate, Refusals) {
    // Two rows of sixteen cells with code 1, the letter A: the narrowest screen that a window fits
    // on. The refusal cases change one piece of it at a time.
    const std::string good = petmate(16, 2, [](int, int) { return std::string("1"); });
    // Only the first match is replaced, so a change lands in the first screen, and a changed cell
    // is the one at row 1, column 1. If the text to replace is missing, the expectation reports it
    // and replace then throws, so a case cannot go on with an unchanged file.
    const auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    struct Case {
        const char* label;
        std::string json;
        int column;
        std::string why;
    };
    // The message also pins the order of the checks: with a width of 1 the cell count is reported,
    // not the window that could not fit. The huge screen, whose cell count would be 10^16, is
    // turned down by its width before its rows are looked at. In the file cut short, the error
    // position is one past the last byte, counted from 1. The 100000 brackets make sure that
    // nesting is limited and does not exhaust the stack.
    const std::vector<Case> cases{
        {"reversed", petmate(40, 25, [](int r, int c) { return std::to_string(r == 1 && c == 3 ? 0x81 : 32); }), 0,
         "row 2, column 4: a reversed character (screen code $81) cannot be shown in a name"},
        {"reversed, window moved", petmate(40, 25, [](int r, int c) { return std::to_string(r == 1 && c == 30 ? 0xFF : 32); }),
         20, "row 2, column 31: a reversed character (screen code $FF) cannot be shown in a name"},
        {"empty", "", 0, "the Petmate file is not valid JSON (at byte 1)"},
        {"not JSON", "PETMATE", 0, "the Petmate file is not valid JSON (at byte 1)"},
        {"cut short", good.substr(0, good.size() / 2), 0,
         "the Petmate file is not valid JSON (at byte " + std::to_string(good.size() / 2 + 1) + ")"},
        {"an array", "[1,2]", 0, "the Petmate file has no screens (no \"framebufs\")"},
        {"no screens", R"({"version":2,"framebufs":[]})", 0, "the Petmate file has no screens (no \"framebufs\")"},
        {"screens not a list", R"({"framebufs":{"width":16}})", 0, "the Petmate file has no screens (no \"framebufs\")"},
        {"a screen not an object", R"({"framebufs":[7]})", 0, "the Petmate file's first screen is not an object"},
        {"no width", replaced(R"("width":16,)", ""), 0, "the Petmate file's first screen has no width"},
        {"width as text", replaced(R"("width":16)", R"("width":"16")"), 0, "the Petmate file's first screen has no usable width"},
        {"height zero", replaced(R"("height":2)", R"("height":0)"), 0, "the Petmate file's first screen has no usable height"},
        {"a huge screen", replaced(R"("width":16,"height":2)", R"("width":100000000,"height":100000000)"), 0,
         "the Petmate file's first screen has no usable width"},
        {"no cells", replaced(R"("framebuf":)", R"("cells":)"), 0,
         "the Petmate file's first screen has no cells (no \"framebuf\")"},
        {"fewer rows than its height", replaced(R"("height":2)", R"("height":3)"), 0,
         "the Petmate file's first screen should hold 3 rows of cells"},
        {"a row short of its width", replaced(R"("width":16)", R"("width":17)"), 0,
         "row 1 of the Petmate file's first screen should hold 17 cells"},
        {"more rows than one", replaced(R"("height":2)", R"("height":1)"), 0,
         "the Petmate file's first screen should hold 1 row of cells"},
        {"more cells than one", replaced(R"("width":16)", R"("width":1)"), 0,
         "row 1 of the Petmate file's first screen should hold 1 cell"},
        {"window past the edge", good, 1,
         "16 columns from column 2 do not fit in a screen 16 columns wide: the first column taken can be 1 to 1"},
        {"negative column", good, -1, "the first column taken must be column 1 or later, not column 0"},
        {"no code", replaced(R"({"code":1,)", "{"), 0, "row 1, column 1: the cell has no screen code"},
        {"code as text", replaced(R"("code":1)", R"("code":"A")"), 0, "row 1, column 1: the cell has no screen code"},
        {"fractional code", replaced(R"("code":1)", R"("code":1.5)"), 0, "row 1, column 1: the cell has no screen code"},
        {"code too large", replaced(R"("code":1)", R"("code":256)"), 0, "row 1, column 1: the cell's code 256 is not a screen code"},
        {"negative code", replaced(R"("code":1)", R"("code":-1)"), 0, "row 1, column 1: the cell's code -1 is not a screen code"},
        {"a cell not an object", replaced(R"({"code":1,"color":14})", "1"), 0, "row 1, column 1: the cell has no screen code"},
        {"nested deep", std::string(100000, '[') + std::string(100000, ']'), 0,
         "the Petmate file nests deeper than a Petmate file does"},
    };
    for (const auto& [label, json, column, why] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(refusal([&] { (void)Art::fromPetmate(json, column); }), why);
    }
    // The unchanged file must be accepted; otherwise the refusals above could stem from the
    // fixture itself and not from the piece that was replaced.
    EXPECT_EQ(Art::fromPetmate(good), asciiRows({"AAAAAAAAAAAAAAAA", "AAAAAAAAAAAAAAAA"}));
}

// ---------------------------------------------------------------------------------------------
// Screen dumps written

TEST(DirectoryArtWriters, ScreenDumpLayout) {
    // The third row covers the bytes that share a code: 0xFF and 0x7E both become 0x5E, and 0xA0
    // and 0xE0 both become 0x60. The empty second row must still take up its 40 cells, so that the
    // third starts at 2 + 2 * 40 = 82.
    const Bytes dump = Art::toScreenDump({ascii("HI"), {}, {0xC1, 0xA1, 0xFF, 0x7E, 0xA0, 0xE0}});
    ASSERT_EQ(dump.size(), 1002u);
    Screen expected;
    expected.put(0, 0, {0x08, 0x09}).put(2, 0, {0x41, 0x61, 0x5E, 0x5E, 0x60, 0x60});
    EXPECT_EQ(dump, expected.withLoadAddress(0x00, 0x04));

    // The largest input that fits. Names fill columns 0 to 15, and columns 16 to 39 must remain
    // spaces; the 2 in the index skips the load address.
    const Bytes full = Art::toScreenDump(Rows(25, Bytes(16, 0x41)));
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 40; ++column)
            EXPECT_EQ(full[static_cast<std::size_t>(2 + row * 40 + column)], column < 16 ? 0x01 : 0x20);

    // No rows still give a complete dump of a blank screen, which fromScreenDump reads back as no
    // rows.
    EXPECT_EQ(Art::toScreenDump({}), Screen{}.withLoadAddress());
}

TEST(DirectoryArtWriters, ScreenDumpRefusals) {
    // 26 rows and 17 bytes are each one more than fits. Rows that are too many or too long are
    // refused and not cut, so no part of the art disappears unnoticed.
    EXPECT_EQ(refusal([] { (void)Art::toScreenDump(Rows(26, ascii("A"))); }), "26 rows do not fit on a screen of 25");
    EXPECT_EQ(refusal([] { (void)Art::toScreenDump({ascii("A"), Bytes(17, 0x41)}); }), "row 2 holds 17 bytes; a name holds 16");
    EXPECT_EQ(refusal([] { (void)Art::toScreenDump({ascii("A"), {0x41, 0x42, 0x0D}}); }),
              "row 2, column 3: byte $0D has no screen code");
    EXPECT_EQ(refusal([] { (void)Art::toScreenDump({{0x9F}}); }), "row 1, column 1: byte $9F has no screen code");
}

TEST(DirectoryArtWriters, ScreenDumpRoundTrips) {
    Rows every;
    for (int b = 0; b <= 0xFF; ++b) {
        // 0xFF is left out here, unlike in the text round trip, because a screen code gives pi
        // back as 0xDE.
        if (!shownByBoth(static_cast<Byte>(b))) continue;
        if (every.empty() || every.back().size() == 16) every.emplace_back();
        every.back().push_back(static_cast<Byte>(b));
    }
    // 126 bytes pass the filter, so the last of the 8 rows has 14. It is padded because a dump
    // returns rows of 16, and the asterisk then checks the last column of the window too.
    every.back() = padded(every.back());
    every.back().back() = 0x2A;
    ASSERT_LE(every.size(), 25u);
    Rows tall(25, padded({}));
    // Without a drawn bottom row, the blank ones above it would be dropped when read back and the
    // 25 rows would not survive.
    tall.back() = ascii("ABCDEFGHIJKLMNOP");
    tall[3][0] = 0xA9;
    struct Case {
        const char* label;
        Rows rows;
    };
    const std::vector<Case> cases{
        {"every shape", every},
        {"one row", {ascii("0123456789:;<=>?")}},
        {"blank rows above the last", tall},
        {"nothing", {}},
    };
    for (const auto& [label, rows] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(Art::fromScreenDump(Art::toScreenDump(rows)), rows);
    }
}

// ---------------------------------------------------------------------------------------------
// Real directory art

TEST(DirectoryArtFindings, SceneDisksRoundTrip) {
    for (const char* file : {"art-pointing-at-bam.d64", "trackmo-art-disk2.d64", "trackmo-side1.d64"}) {
        SCOPED_TRACE(file);
        const std::string path = std::string(TAVRIK_TEST_DATA) + "/findings/scene/" + file;
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const ostrel::DiskImage image{Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
        Rows names;
        for (const auto& entry : image.directory()) {
            // Directory art consists of entries with a size of 0 blocks, so entries that take up
            // blocks are passed over.
            if (entry.blocks != 0) continue;
            Bytes name = entry.name();
            // Names containing control codes are skipped, as toScreenDump would refuse the whole
            // screen over one such byte.
            if (std::all_of(name.begin(), name.end(), isPrintable)) names.push_back(std::move(name));
        }
        // Without this lower bound, a disk whose art was not found would leave the loops below
        // with nothing to compare, and the test would pass.
        ASSERT_GE(names.size(), 20u) << "the art is the disk's zero-block entries";

        // The listing's text gives each shape back as one byte of it, so bytes that share a
        // shape come back as that one; the picture is the same.
        for (bool lowercase : {false, true}) {
            const std::string text = Art::toText(names, lowercase);
            const Rows back = Art::fromText(text, lowercase);
            // The names need not come back byte for byte: 0x61 returns as 0xC1, for instance.
            // After that first pass the bytes are settled, so writing them again must give the
            // same text.
            EXPECT_EQ(back, mapped(names, textForm)) << describe(back);
            EXPECT_EQ(Art::toText(back, lowercase), text);
        }

        // A screen takes 25 rows, so longer art is split: 60 names become rows 0 to 24, 25 to 49
        // and 50 to 59, with std::min ending the last part at the list's end.
        for (std::size_t first = 0; first < names.size(); first += 25) {
            SCOPED_TRACE(first);
            const Rows screen(names.begin() + static_cast<std::ptrdiff_t>(first),
                              names.begin() + static_cast<std::ptrdiff_t>(std::min(first + 25, names.size())));
            // The order matters: shifted spaces first become plain ones, then rows are padded to
            // 16, and only then are blank rows removed from the end. A row made up of 0xA0 would
            // not be recognised as blank before the first step.
            Rows expected = mapped(screen, screenForm);
            for (auto& row : expected) row = padded(row);
            while (!expected.empty() && expected.back() == padded({})) expected.pop_back();
            EXPECT_EQ(Art::fromScreenDump(Art::toScreenDump(screen)), expected);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Hostile input

TEST(DirectoryArtSafety, AnyBytesOnlyEverRefused) {
    // The input may be accepted or refused with an unsupportedFile error. Another exception type
    // is not caught here, so it leaves the lambda and fails the test.
    const auto survives = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const DiskError& e) {
            EXPECT_EQ(e.kind(), DiskError::Kind::unsupportedFile);
        }
    };
    Screen screen;
    screen.put(0, 0, {0x01, 0x02, 0x03});
    const std::string json = petmateOf(screen);
    // A valid stream whose second row starts with the reversed WORLD. Windows starting at columns
    // 0 to 4 meet it and are refused, while those from column 5 on are read through to the end.
    const Bytes stream = ascii("\x93\x05HELLO\r\x12WORLD\x92!\r");
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        // One seed in seven gets a length of 1000, 1001 or 1002, since noise of other lengths,
        // from 0 to 1099, is mostly turned down by the screen dump's length check before its cells
        // are read.
        Bytes noise = patternBytes(seed % 7 == 0 ? 1000 + seed % 3 : seed % 1100, seed);
        // Runs from -2 to 27, past both ends of the range 0 to 24 that a 40-column screen allows.
        const int column = static_cast<int>(seed % 30) - 2;
        // Valid files with a few bytes changed reach further in than noise does.
        std::string mutatedJson = json;
        Bytes mutatedDump = screen.withLoadAddress();
        // Each step uses four bytes of noise: two for the position, one to write into the JSON and
        // one for the dump. That makes at most six changes per file, and noise shorter than four
        // bytes leaves both files valid.
        for (std::size_t i = 0; i + 3 < noise.size() && i < 24; i += 4) {
            // The position can reach 65535 * 7, far beyond the 1002 bytes of the dump, so the
            // modulo below brings it into range for each file separately.
            const std::size_t where = (std::size_t{noise[i]} << 8 | noise[i + 1]) * 7;
            mutatedJson[where % mutatedJson.size()] = static_cast<char>(noise[i + 2]);
            mutatedDump[where % mutatedDump.size()] = noise[i + 3];
        }
        const std::string noiseText(noise.begin(), noise.end());
        survives([&] { (void)Art::fromScreenDump(noise, column); });
        survives([&] { (void)Art::fromScreenDump(mutatedDump, column); });
        survives([&] { (void)Art::fromPetsciiStream(noise, column); });
        survives([&] { (void)Art::fromPetsciiStream(stream, column); });
        survives([&] { (void)Art::fromPetmate(noiseText, column); });
        survives([&] { (void)Art::fromPetmate(mutatedJson, column); });
        survives([&] { (void)Art::fromText(noiseText, seed % 2 == 0, column); });
        // Feeds what the stream reader accepts to both writers. Such rows hold at most 16
        // printable bytes, so the refusal left for toScreenDump is a count above 25 rows.
        survives([&] {
            const Rows rows = Art::fromPetsciiStream(noise);
            (void)Art::toScreenDump(rows);
            (void)Art::toText(rows, seed % 2 == 0);
        });
    }
}
