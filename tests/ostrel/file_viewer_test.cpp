// project
#include "ostrel/file_viewer.h"
#include "test_support.h"

// std
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using ostrel::Byte;
using ostrel::Bytes;
using ostrel::FileViewer::basicListing;
using ostrel::FileViewer::hexDump;

namespace {

const std::string note = " bytes after the BASIC program (machine code or data)";

std::optional<std::string> listing(const Bytes& data, bool lowercase = false) {
    return basicListing(data, lowercase);
}

/// A program at $0801 from raw line bodies; links are filler, since the listing never follows them.
Bytes program(const std::vector<std::pair<int, Bytes>>& lines, bool endMarker = true) {
    Bytes out{0x01, 0x08};
    for (const auto& [number, body] : lines) {
        out.insert(out.end(), {0x01, 0x01, static_cast<Byte>(number & 0xFF), static_cast<Byte>(number >> 8)});
        out.insert(out.end(), body.begin(), body.end());
        out.push_back(0x00);
    }
    if (endMarker) out.insert(out.end(), {0x00, 0x00});
    return out;
}

std::size_t countLines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(FileViewerTest, TokenTables) {
    const auto& tokens = ostrel::FileViewer::tokens;
    EXPECT_EQ(tokens[0x80 - 0x80], "END");
    EXPECT_EQ(tokens[0x99 - 0x80], "PRINT");
    EXPECT_EQ(tokens[0x9E - 0x80], "SYS");
    EXPECT_EQ(tokens[0xA3 - 0x80], "TAB(");
    EXPECT_EQ(tokens[0xA6 - 0x80], "SPC(");
    EXPECT_EQ(tokens[0xAE - 0x80], "^");
    EXPECT_EQ(tokens[0xCA - 0x80], "MID$");
    EXPECT_EQ(tokens[0xCB - 0x80], "GO");
    const auto& names = ostrel::FileViewer::controlNames();
    EXPECT_EQ(names.size(), 37u);
    EXPECT_EQ(names.at(0x05), "wht");
    EXPECT_EQ(names.at(0x0D), "cr");
    EXPECT_EQ(names.at(0x8C), "f8");
    EXPECT_EQ(names.at(0x9F), "cyn");
    EXPECT_EQ(names.count(0x00), 0u);
    EXPECT_EQ(names.count(0x80), 0u);
}

TEST(FileViewerTest, ListingOfSys2061) {
    const Bytes sys{0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00};
    EXPECT_EQ(listing(sys), "10 SYS2061");
    Bytes withCode = sys;
    withCode.insert(withCode.end(), {0xA9, 0x00, 0x60, 0xEA});
    EXPECT_EQ(listing(withCode), "10 SYS2061\n\n; + 4" + note);
}

TEST(FileViewerTest, NotABasicProgram) {
    const Bytes cases[] = {
        {},
        {0x01, 0x08, 0x00, 0x00},
        {0x01, 0x08, 0x00, 0x00, 0x00},
        {0x01, 0x08, 0x0B},
        {0x01, 0x1C, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x00, 0x00, 0x00},
        {0x00, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x00, 0x00, 0x00},
        {0x01, 0x08, 0x01, 0x01, 0x0A},
    };
    for (const auto& data : cases) {
        SCOPED_TRACE(data.size());
        EXPECT_EQ(listing(data), std::nullopt);
    }
}

TEST(FileViewerTest, ListingLineRendering) {
    struct Case {
        const char* label;
        Bytes body;
        bool lowercase;
        std::string expected;
    };
    const Case cases[] = {
        {"keyword and quoted text", {0x99, 0x22, 0x48, 0x49, 0x22}, false, "10 PRINT\"HI\""},
        {"tokens inside quotes are control names", {0x99, 0x22, 0x99, 0x22, 0x99}, false, "10 PRINT\"{lgrn}\"PRINT"},
        {"unnamed control byte", {0x0A, 0x22, 0x0A, 0x22}, false, "10 {$0a}\"{$0a}\""},
        {"carriage return in and out of quotes", {0x0D, 0x22, 0x0D, 0x22}, false, "10 {cr}\"{cr}\""},
        {"caret token against the arrow character", {0x5E, 0xAE, 0x22, 0x5E, 0xAE, 0x22}, false,
         "10 \u2191^\"\u2191\u2510\""},
        {"pi outside quotes", {0x8B, 0xFF}, false, "10 IF\u03C0"},
        {"keywords stay capitals in the lower-case set", {0x99, 0x41, 0x22, 0x42, 0x22}, true, "10 PRINTa\"b\""},
        {"letters in the upper-case set", {0x41, 0xB2, 0x31}, false, "10 A=1"},
        {"bytes above the token range", {0xCC, 0xDA}, false, "10 \U0001FB7C\u2666"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(listing(program({{10, c.body}}), c.lowercase), c.expected);
    }
}

TEST(FileViewerTest, ListingStopsAndCountsTheRest) {
    // A line number that does not increase ends the listing; the rest counts from its link field.
    const Bytes disordered = program({{20, {0x99}}, {10, {0x80}}, {30, {0x80}}});
    EXPECT_EQ(listing(disordered), "20 PRINT\n\n; + 14" + note);
    const Bytes equal = program({{5, {0x80}}, {5, {0x80}}});
    EXPECT_EQ(listing(equal), "5 END\n\n; + 8" + note);

    // Without a terminator the last line is kept and nothing is left over.
    Bytes open = program({{1, {0x80}}}, false);
    open.insert(open.end(), {0x01, 0x01, 0x02, 0x00, 0x99, 0x41});
    EXPECT_EQ(listing(open), "1 END\n2 PRINTA");

    // A program cut inside the next link field leaves that one byte over.
    Bytes cut = program({{1, {0x80}}}, false);
    cut.push_back(0x01);
    EXPECT_EQ(listing(cut), "1 END\n\n; + 1 byte after the BASIC program (machine code or data)");

    // Line numbers use all 16 bits.
    EXPECT_EQ(listing(program({{0, {}}, {65535, {0x80}}})), "0 \n65535 END");
}

TEST(FileViewerTest, ListingStopsAfterTenThousandLines) {
    std::vector<std::pair<int, Bytes>> lines;
    for (int i = 1; i <= 10001; ++i) lines.push_back({i, {0x41}});
    const auto text = listing(program(lines));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(countLines(*text), 10001u);
    EXPECT_EQ(text->substr(0, 6), "1 A\n2 ");
    const std::string tail = "10000 A\n\n; + 8" + note;
    ASSERT_GE(text->size(), tail.size());
    EXPECT_EQ(text->substr(text->size() - tail.size()), tail);
}

TEST(FileViewerTest, HexDumpExamples) {
    const std::string row0801 = "0801  41" + std::string(48, ' ') + "A\n";
    EXPECT_EQ(hexDump(Bytes{0x01, 0x08, 0x41}, true, false, 65536),
              "Load address $0801, end $0802\n\n" + row0801);
    EXPECT_EQ(hexDump(Bytes{0x01, 0x08, 0x41}, true, true, 65536),
              "Load address $0801, end $0802\n\n0801  41" + std::string(48, ' ') + "a\n");
    EXPECT_EQ(hexDump(Bytes{0x01, 0x08}, true, false, 65536), "Load address $0801, end $0801\n\n");
    EXPECT_EQ(hexDump(Bytes{0x41}, true, false, 65536), "0000  41" + std::string(48, ' ') + "A\n");
    EXPECT_EQ(hexDump(Bytes{}, false, false, 65536), "");
    EXPECT_EQ(hexDump(Bytes{0x00, 0x1F, 0x20, 0x80, 0x9F, 0xAB}, false, false, 65536),
              "0000  00 1F 20 80 9F AB" + std::string(33, ' ') + ".. ..\u251C\n");
    EXPECT_EQ(hexDump(Bytes{0x01, 0x08, 0x41}, false, false, 65536),
              "0000  01 08 41" + std::string(42, ' ') + "..A\n");
}

TEST(FileViewerTest, HexAreaIsAlways49Wide) {
    for (std::size_t k = 1; k <= 16; ++k) {
        SCOPED_TRACE(k);
        Bytes data;
        std::string hex;
        std::string chars;
        for (std::size_t i = 0; i < k; ++i) {
            data.push_back(static_cast<Byte>(0x30 + i));
            char cell[4];
            std::snprintf(cell, sizeof cell, "%02X ", static_cast<unsigned>(data.back()));
            hex += cell;
            if (i == 7 && k > 8) hex += ' ';
            chars += static_cast<char>(data.back());
        }
        ASSERT_LE(hex.size(), 49u);
        hex.resize(49, ' ');
        EXPECT_EQ(hexDump(data, false, false, 65536), "0000  " + hex + " " + chars + "\n");
    }
    EXPECT_EQ(hexDump(Bytes{0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}, false, false, 65536),
              "0000  30 31 32 33 34 35 36 37" + std::string(27, ' ') + "01234567\n");
}

TEST(FileViewerTest, HexDumpAddressesWrapButTheEndDoesNot) {
    Bytes data{0xF8, 0xFF};
    for (int i = 0; i < 20; ++i) data.push_back(0x41);
    const std::string dump = hexDump(data, true, false, 65536);
    EXPECT_EQ(dump.substr(0, dump.find('\n')), "Load address $FFF8, end $1000C");
    std::vector<std::string> lines;
    for (std::size_t from = 0, to; (to = dump.find('\n', from)) != std::string::npos; from = to + 1)
        lines.push_back(dump.substr(from, to - from));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].substr(0, 6), "FFF8  ");
    EXPECT_EQ(lines[2].substr(56), std::string(16, 'A'));
    EXPECT_EQ(lines[3].substr(0, 6), "0008  ");
    EXPECT_EQ(lines[3].substr(56), "AAAA");
}

TEST(FileViewerTest, HexDumpLimit) {
    const Bytes big = test_support::patternBytes(70000);
    const std::string dump = hexDump(big, false, false, 65536);
    const std::string tail = "\u2026 4464 more bytes\n";
    ASSERT_GE(dump.size(), tail.size());
    EXPECT_EQ(dump.substr(dump.size() - tail.size()), tail);
    EXPECT_EQ(countLines(dump), 4096u + 1);
    EXPECT_NE(dump.find("\nFFF0  "), std::string::npos);

    Bytes small(42, 0x41);
    small[0] = 0x00;
    small[1] = 0xC0;
    const std::string limited = hexDump(small, true, false, 20);
    EXPECT_EQ(limited, "Load address $C000, end $C028\n\n"
                       "C000  41 41 41 41 41 41 41 41  41 41 41 41 41 41 41 41  AAAAAAAAAAAAAAAA\n"
                       "C010  41 41 41 41" + std::string(39, ' ') + "AAAA\n"
                       "\u2026 20 more bytes\n");
    EXPECT_EQ(hexDump(Bytes(5, 0x41), false, false, 0), "\u2026 5 more bytes\n");
    const std::string oneLeft = hexDump(Bytes(17, 0x41), false, false, 16);
    EXPECT_EQ(oneLeft.substr(oneLeft.rfind('\n', oneLeft.size() - 2) + 1), "\u2026 1 more byte\n");
    EXPECT_EQ(hexDump(Bytes(16, 0x41), false, false, 16).find("more"), std::string::npos);
}

} // namespace
