// The listing lines as the drive prints them, bytes after the first shifted space included.

// project
#include "ostrel/listing.h"
#include "test_support.h"

// std
#include <string>

// gtest
#include <gtest/gtest.h>

using ostrel::Byte;
using ostrel::Bytes;
using test_support::ascii;

namespace {

// Checks how raw directory bytes turn into the text of a disk listing, for file lines and for the
// header line. The file cases join byte parts into a 16-byte name field filled up with 0xA0, pass
// it to the listing code directly and through an entry, and compare both texts. The header cases
// overwrite one byte behind the disk ID of a blank image, build a new image from the changed bytes
// and compare the line and the ID area.
Bytes field(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    out.resize(16, 0xA0);
    return out;
}

const Bytes fill{0xA0};

TEST(DriveListingTest, WhatFollowsTheFirstShiftedSpaceStandsAfterTheQuote) {
    struct Case {
        const char* label;
        Bytes raw;
        std::string listed;
        std::string line;
    };
    // The closing quote takes the place of the first 0xA0, later ones inside the tail print as
    // spaces, and trailing ones are dropped from the listed name. ARCHON, 0xA0 and (1983) make 13
    // bytes plus three of fill: 14 characters are listed, and five spaces bring the line to the
    // type column, 19 characters from the opening quote.
    const Case cases[] = {
        {"a plain name", field({ascii("GAME")}), "\"GAME\"", "12   \"GAME\"             PRG"},
        {"a year after the name", field({ascii("ARCHON"), fill, ascii("(1983)")}), "\"ARCHON\"(1983)",
         "12   \"ARCHON\"(1983)     PRG"},
        {"the load syntax after the name", field({ascii("RUBICON"), fill, ascii(",8,2")}), "\"RUBICON\",8,2",
         "12   \"RUBICON\",8,2      PRG"},
        {"a shifted space inside the tail", field({ascii("A"), fill, ascii("B"), fill, ascii("C")}), "\"A\"B C",
         "12   \"A\"B C             PRG"},
        {"sixteen bytes and no fill", ascii("ABCDEFGHIJKLMNOP"), "\"ABCDEFGHIJKLMNOP\"",
         "12   \"ABCDEFGHIJKLMNOP\" PRG"},
        {"fill first", field({fill, ascii("HIDDEN")}), "\"\"HIDDEN", "12   \"\"HIDDEN           PRG"},
        {"all fill", Bytes(16, 0xA0), "\"\"", "12   \"\"                 PRG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ostrel::Listing::listedName(c.raw, false), c.listed);
        ostrel::DirEntry entry;
        entry.typeByte = 0x82;
        entry.blocks = 12;
        entry.rawName = c.raw;
        EXPECT_EQ(ostrel::Listing::entryLine(entry, false), c.line);
        // The name used to match and to quote in messages stays the part before the fill.
        EXPECT_EQ(ostrel::Listing::quoted(entry.name(), false).find("(1983)"), std::string::npos);
    }
}

TEST(DriveListingTest, TheHeaderShowsTheWholeIdArea) {
    struct Case {
        const char* label;
        const test_support::Layout& layout;
        Byte between;
        std::string line;
    };
    const Case cases[] = {
        {"as formatted", test_support::layouts()[0], 0xA0, "0 \"RELEASE         \" SJ 2A"},
        {"a byte between ID and DOS type", test_support::layouts()[0], '\'', "0 \"RELEASE         \" SJ'2A"},
        {"d81", test_support::layouts()[3], '\'', "0 \"RELEASE         \" SJ'3D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ostrel::DiskImage image = test_support::blankImage(c.layout, "RELEASE", "SJ");
        Bytes bytes = image.bytes();
        const std::size_t header = test_support::sectorOffset(c.layout.format, image.headerSector().track, 0);
        // The byte right behind the two ID characters sits at 0x18 in a d81 header and at 0xA4 in
        // the d64 one.
        const std::size_t between = header + (c.layout.format == ostrel::DiskFormat::d81 ? 0x18 : 0xA4);
        bytes[between] = c.between;
        // The edit went into a copy of the bytes, so the image has to be built again to show it.
        image = ostrel::DiskImage(bytes);
        EXPECT_EQ(ostrel::Listing::headerLine(image, false), c.line);
        EXPECT_EQ(image.idArea(), (Bytes{'S', 'J', c.between, image.dosType()[0], image.dosType()[1]}));
    }
}

} // namespace
