// project
#include "ostrel/disk_image.h"
#include "ostrel/listing.h"
#include "ostrel/petscii.h"
#include "test_support.h"

// std
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using ostrel::Bytes;
using ostrel::DiskError;
using ostrel::DiskFormat;
using ostrel::DiskImage;
using test_support::sectorOffset;

namespace {

// Builds an image from that many zero bytes and returns the DiskError the constructor throws,
// copied out of the handler so the caller can compare it and read its text. An exception of
// another type passes through and fails the calling test.
DiskError constructionError(std::size_t size) {
    try {
        // The braces matter: with parentheses, Bytes(size) would parse as a parameter named size,
        // and the line would declare a function instead of constructing an image.
        DiskImage image{Bytes(size)};
        (void)image;
    } catch (const DiskError& e) {
        return e;
    }
    // ADD_FAILURE records the failure and carries on, which a function with a return value needs.
    // The error returned after it just satisfies the return type.
    ADD_FAILURE() << size << " bytes were accepted";
    return DiskError::directoryFull();
}

TEST(DiskImageTest, OpensEveryAcceptedSizeWithItsBytes) {
    struct Case {
        std::size_t size;
        DiskFormat format;
        int tracks;
        bool errorInfo;
    };
    // Each row pairs a disk without and with error info, which adds one byte per 256-byte sector:
    // 174848 / 256 = 683 sectors, and 174848 + 683 = 175531. At 80 tracks it is 3200 sectors, and
    // 819200 + 3200 = 822400.
    const Case cases[] = {
        {174848, DiskFormat::d64, 35, false}, {175531, DiskFormat::d64, 35, true},
        {196608, DiskFormat::d64, 40, false}, {197376, DiskFormat::d64, 40, true},
        {349696, DiskFormat::d71, 70, false}, {351062, DiskFormat::d71, 70, true},
        {819200, DiskFormat::d81, 80, false}, {822400, DiskFormat::d81, 80, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const Bytes data = test_support::patternBytes(c.size, static_cast<unsigned>(c.size));
        const DiskImage image(data);
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.geometry().tracks(), c.tracks);
        EXPECT_EQ(image.geometry().hasErrorInfo(), c.errorInfo);
        // The whole input comes back, so trailing error bytes count as part of the image and are
        // not cut off.
        EXPECT_EQ(image.bytes(), data);
        EXPECT_EQ(image.data(), data);
    }
}

TEST(DiskImageTest, RejectsOtherSizesWithTheirByteCount) {
    struct Case {
        std::size_t size;
        const char* text;
    };
    // 175000 lies between the two 35-track sizes, 174849 is one byte over the smallest accepted
    // size and 822401 one byte over the largest, so a size has to match exactly.
    const Case cases[] = {
        {175000, "Not a D64, D71 or D81 image (175000 bytes)."},
        {0, "Not a D64, D71 or D81 image (0 bytes)."},
        {174849, "Not a D64, D71 or D81 image (174849 bytes)."},
        {822401, "Not a D64, D71 or D81 image (822401 bytes)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const DiskError e = constructionError(c.size);
        EXPECT_EQ(e, DiskError::unrecognizedImage(static_cast<std::int64_t>(c.size)));
        EXPECT_STREQ(e.what(), c.text);
    }
}

TEST(DiskImageTest, ZeroFileOpensWithoutLookingAtContents) {
    // The size alone picks the format; an image without a valid directory or BAM still opens.
    const DiskImage image{Bytes(174848)};
    EXPECT_EQ(image.format(), DiskFormat::d64);
    // The fields come back raw: zero bytes are neither trimmed nor taken as the end of a name.
    EXPECT_EQ(image.diskName(), Bytes(16, 0x00));
    EXPECT_EQ(image.diskID(), Bytes(2, 0x00));
    EXPECT_EQ(image.dosType(), Bytes(2, 0x00));
}

TEST(DiskImageTest, EqualityIsGeometryAndBytes) {
    const Bytes data = test_support::patternBytes(174848);
    Bytes changed = data;
    // XOR flips one bit, so the byte differs whatever value the pattern put there.
    changed[1000] ^= 1;
    EXPECT_EQ(DiskImage(data), DiskImage(data));
    EXPECT_NE(DiskImage(data), DiskImage(changed));
    const auto& layouts = test_support::layouts();
    EXPECT_NE(test_support::blankImage(layouts[0]), test_support::blankImage(layouts[1]));
}

TEST(DiskImageTest, SectorIsAViewAtItsOffset) {
    const Bytes d64 = test_support::patternBytes(174848, 3);
    const Bytes d64x40 = test_support::patternBytes(197376, 4);
    const Bytes d81 = test_support::patternBytes(819200, 5);
    struct Case {
        const Bytes* data;
        DiskFormat format;
        int track, sector;
    };
    // The rows sit at the edges: 35/16 is the last sector of a 35-track disk, 36/0 the first one
    // beyond it, 40/16 the last before the error bytes, and 80/39 the last of a D81, at (79 * 40 +
    // 39) * 256 = 818944.
    const Case cases[] = {
        {&d64, DiskFormat::d64, 1, 0},     {&d64, DiskFormat::d64, 18, 0},
        {&d64, DiskFormat::d64, 35, 16},   {&d64x40, DiskFormat::d64, 36, 0},
        {&d64x40, DiskFormat::d64, 40, 16}, {&d81, DiskFormat::d81, 40, 39},
        {&d81, DiskFormat::d81, 80, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.track) + "/" + std::to_string(c.sector));
        const DiskImage image(*c.data);
        const ostrel::ByteView view = image.sector(c.track, c.sector);
        const std::size_t at = sectorOffset(c.format, c.track, c.sector);
        // This has to be an assertion that stops the test: a longer view would make std::equal
        // below read past the end of the source data.
        ASSERT_EQ(view.size(), 256u);
        // Equal addresses show that the view points into the image's own bytes and is no copy, so
        // it must not outlive the image.
        EXPECT_EQ(view.data(), image.bytes().data() + at);
        EXPECT_TRUE(std::equal(view.begin(), view.end(), c.data->begin() + at));
    }
    // Track 36 starts where a 35-track image ends: 683 * 256 = 174848.
    EXPECT_EQ(sectorOffset(DiskFormat::d64, 36, 0), 174848u);
}

TEST(DiskImageTest, SectorOffTheDiskThrowsWithThePairPassed) {
    // The error bytes are there on purpose. Sector 36/0 would cover 174848 to 175103, which is
    // inside the 175531 bytes, so comparing offsets with the file size would not catch it.
    const DiskImage d64{Bytes(175531)};
    const DiskImage d81{Bytes(819200)};
    struct Case {
        const DiskImage* image;
        int track, sector;
    };
    // Sector counts depend on the track: 18 has sectors 0 to 18 and track 1 has 0 to 20, so 18/19
    // and 1/21 are each one too far, though their offsets would land on the next track.
    const Case cases[] = {
        {&d64, 36, 0}, {&d64, 0, 0}, {&d64, 18, 19}, {&d64, 1, 21},
        {&d64, 1, -1}, {&d64, -18, 1}, {&d81, 81, 0}, {&d81, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.track) + "/" + std::to_string(c.sector));
        try {
            (void)c.image->sector(c.track, c.sector);
            ADD_FAILURE() << "no error";
        } catch (const DiskError& e) {
            EXPECT_EQ(e, DiskError::badTrackSector(c.track, c.sector));
        }
    }
}

TEST(DiskImageTest, ErrorBytesSurviveHeaderAndBAMEdits) {
    Bytes data(175531, 0);
    // The cast keeps the low eight bits, giving 0, 7, 14 and so on, so neighbouring error bytes
    // differ and a shifted or cleared tail shows up.
    for (std::size_t i = 174848; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    DiskImage image(data);
    // These calls rewrite the header and the BAM, all within the first 174848 bytes; the 683 bytes
    // behind them must stay as they were.
    image.setHeader(test_support::ascii("ERRORS"), test_support::ascii("EB"));
    image.resetBAM();
    image.setBit(1, 0, false);
    image.recount(1);
    EXPECT_EQ(image.bytes().size(), data.size());
    EXPECT_TRUE(std::equal(data.begin() + 174848, data.end(), image.bytes().begin() + 174848));
}

TEST(DiskImageTest, HeaderFieldsAreReadFromTheHeaderSector) {
    for (const auto& layout : test_support::layouts()) {
        SCOPED_TRACE(layout.label);
        const Bytes data = test_support::patternBytes(layout.size, 9);
        const DiskImage image(data);
        const bool d81 = layout.format == DiskFormat::d81;
        const std::size_t h = sectorOffset(layout.format, d81 ? 40 : 18, 0);
        // D64 and D71 keep the fields in 18/0, a D81 in 40/0 at other offsets. In both the DOS
        // type starts three bytes after the ID, with a separator byte between them.
        const std::size_t name = h + (d81 ? 0x04 : 0x90);
        const std::size_t id = h + (d81 ? 0x16 : 0xA2);
        const std::size_t dos = h + (d81 ? 0x19 : 0xA5);
        EXPECT_EQ(image.diskName(), Bytes(data.begin() + name, data.begin() + name + 16));
        EXPECT_EQ(image.diskID(), Bytes(data.begin() + id, data.begin() + id + 2));
        EXPECT_EQ(image.dosType(), Bytes(data.begin() + dos, data.begin() + dos + 2));
        EXPECT_EQ(image.headerSector(), (ostrel::TrackSector{d81 ? 40 : 18, 0}));
    }
}

TEST(DiskImageTest, SystemSectors) {
    const auto& layouts = test_support::layouts();
    using TS = ostrel::TrackSector;
    EXPECT_EQ(test_support::blankImage(layouts[0]).systemSectors(), (std::vector<TS>{{18, 0}}));
    EXPECT_EQ(test_support::blankImage(layouts[1]).systemSectors(), (std::vector<TS>{{18, 0}}));
    EXPECT_EQ(test_support::blankImage(layouts[2]).systemSectors(), (std::vector<TS>{{18, 0}}));
    // The D81 header has two more sectors behind it, the same two that receive copies of the disk
    // ID in the header tests below.
    EXPECT_EQ(test_support::blankImage(layouts[3]).systemSectors(),
              (std::vector<TS>{{40, 0}, {40, 1}, {40, 2}}));
}

// The name and ID as passed to setHeader, and the 16 and 2 bytes the image must then hold.
struct HeaderCase {
    const char* label;
    Bytes name;
    Bytes id;
    Bytes storedName;
    Bytes storedID;
};

// Fills text with 0xA0 up to the width: "DISK" at 16 becomes its four bytes and twelve of fill.
// Longer text would be cut, as resize works both ways.
Bytes padded(const std::string& text, std::size_t width) {
    Bytes out(text.begin(), text.end());
    out.resize(width, 0xA0);
    return out;
}

TEST(DiskImageTest, SetHeaderPadsCutsAndTouchesNothingElse) {
    // Short values are filled and long ones cut: "2A99" is stored as "2A", and "Z" as Z and 0xA0.
    // Zero bytes in a full-length name stay, since the length counts and not a terminator.
    const HeaderCase cases[] = {
        {"short", test_support::ascii("DISK"), test_support::ascii("7X"), padded("DISK", 16),
         test_support::ascii("7X")},
        {"twenty bytes", test_support::ascii("ABCDEFGHIJKLMNOPQRST"), test_support::ascii("01"),
         test_support::ascii("ABCDEFGHIJKLMNOP"), test_support::ascii("01")},
        {"one-byte id", test_support::ascii("X"), test_support::ascii("Z"), padded("X", 16),
         Bytes{'Z', 0xA0}},
        {"long id", test_support::ascii("X"), test_support::ascii("2A99"), padded("X", 16),
         test_support::ascii("2A")},
        {"empty", Bytes{}, Bytes{}, Bytes(16, 0xA0), Bytes(2, 0xA0)},
        {"exactly sixteen with zero bytes", Bytes(16, 0x00), Bytes{0x00, 0xFF}, Bytes(16, 0x00),
         Bytes{0x00, 0xFF}},
    };
    for (const auto& layout : test_support::layouts()) {
        for (const HeaderCase& c : cases) {
            SCOPED_TRACE(std::string(layout.label) + " " + c.label);
            // Random bytes everywhere show any write outside the three fields.
            const Bytes before = test_support::patternBytes(layout.size, 21);
            DiskImage image(before);
            image.setHeader(c.name, c.id);
            EXPECT_EQ(image.diskName(), c.storedName);
            EXPECT_EQ(image.diskID(), c.storedID);

            // The expected image is the old one with the stored fields laid over it by hand, so
            // comparing whole images covers each byte setHeader should leave alone.
            Bytes expected = before;
            const bool d81 = layout.format == DiskFormat::d81;
            const std::size_t h = sectorOffset(layout.format, d81 ? 40 : 18, 0);
            std::copy(c.storedName.begin(), c.storedName.end(),
                      expected.begin() + h + (d81 ? 0x04 : 0x90));
            std::copy(c.storedID.begin(), c.storedID.end(),
                      expected.begin() + h + (d81 ? 0x16 : 0xA2));
            // A D81 repeats the ID at offset 4 of the two sectors after the header. With the
            // header at 39 * 40 * 256 = 399360, the copies start at 399620 and 399876.
            if (d81) {
                std::copy(c.storedID.begin(), c.storedID.end(), expected.begin() + h + 256 + 4);
                std::copy(c.storedID.begin(), c.storedID.end(), expected.begin() + h + 512 + 4);
            }
            EXPECT_TRUE(image.bytes() == expected) << "bytes outside the header fields changed";
        }
    }
}

TEST(DiskImageTest, SetHeaderKeepsDosTypeAndSeparator) {
    for (const auto& layout : test_support::layouts()) {
        SCOPED_TRACE(layout.label);
        Bytes data = test_support::blankImage(layout).bytes();
        const bool d81 = layout.format == DiskFormat::d81;
        const std::size_t h = sectorOffset(layout.format, d81 ? 40 : 18, 0);
        const std::size_t separator = h + (d81 ? 0x18 : 0xA4);
        const std::size_t dos = h + (d81 ? 0x19 : 0xA5);
        // These values differ from the 0xA0 and DOS type of a blank disk, so a setHeader that
        // wrote the defaults back would be noticed.
        data[separator] = 0x11;
        data[dos] = 0x22;
        data[dos + 1] = 0x33;
        DiskImage image(data);
        image.setHeader(test_support::ascii("NEW NAME"), test_support::ascii("NN"));
        EXPECT_EQ(image.bytes()[separator], 0x11);
        EXPECT_EQ(image.dosType(), (Bytes{0x22, 0x33}));
        // An unchanged free count shows that the write left the block allocation intact.
        EXPECT_EQ(image.blocksFree(), layout.blocksFree);
    }
}

TEST(DiskImageTest, IDAreaIsTheFiveBytesAfterTheNameAndMovesTheIDCopies) {
    struct Case {
        const char* label;
        Bytes given;
        Bytes stored;
    };
    // The area is ID, separator and DOS type in one, so setIDArea replaces the two parts that
    // setHeader keeps. It fills with 0xA0 or cuts to five bytes.
    const Case cases[] = {
        {"five bytes", test_support::ascii("HI-99"), test_support::ascii("HI-99")},
        {"two bytes are padded", test_support::ascii("AB"), Bytes{'A', 'B', 0xA0, 0xA0, 0xA0}},
        {"more are cut", test_support::ascii("1234567"), test_support::ascii("12345")},
        {"nothing is all fill", Bytes{}, Bytes(5, 0xA0)},
        {"any byte", Bytes{0x00, 0xFF, 0x0D, 0x22, 0x2A}, Bytes{0x00, 0xFF, 0x0D, 0x22, 0x2A}},
        // Release disks put a year there; the space before it is a byte like any other.
        {"a leading space", Bytes{' ', '2', '0', '2', '3'}, Bytes{' ', '2', '0', '2', '3'}},
    };
    for (const auto& layout : test_support::layouts()) {
        const bool d81 = layout.format == DiskFormat::d81;
        const std::size_t h = sectorOffset(layout.format, d81 ? 40 : 18, 0);
        const std::size_t area = h + (d81 ? 0x16 : 0xA2);
        {
            SCOPED_TRACE(std::string(layout.label) + " blank");
            const Bytes blank = test_support::blankImage(layout, "TEST", "01").idArea();
            EXPECT_EQ(blank, d81 ? (Bytes{'0', '1', 0xA0, '3', 'D'}) : (Bytes{'0', '1', 0xA0, '2', 'A'}));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(layout.label) + " " + c.label);
            const Bytes before = test_support::patternBytes(layout.size, 23);
            DiskImage image(before);
            EXPECT_EQ(image.idArea(), Bytes(before.begin() + area, before.begin() + area + 5));
            image.setIDArea(c.given);
            EXPECT_EQ(image.idArea(), c.stored);
            EXPECT_EQ(image.diskID(), Bytes(c.stored.begin(), c.stored.begin() + 2));
            EXPECT_EQ(image.dosType(), Bytes(c.stored.begin() + 3, c.stored.end()));
            if (!c.stored.empty() && c.stored.front() == ' ') {
                // Read back as the listing shows it and written again, the area is the same.
                EXPECT_EQ(ostrel::Listing::idAreaText(image.idArea(), false), " 2023");
                // A copy takes the second write, so the comparison at the end of the loop still
                // judges the first one alone.
                DiskImage again = image;
                // If either step trimmed the leading space, the digits would move one place to the
                // left and the ID would become "20" instead of a space and "2".
                again.setIDArea(ostrel::PETSCII::encode(ostrel::Listing::idAreaText(image.idArea(), false), 5, false));
                EXPECT_EQ(again.idArea(), c.stored);
            }

            Bytes expected = before;
            std::copy(c.stored.begin(), c.stored.end(), expected.begin() + area);
            if (d81) {
                // The D81 copies take the two ID bytes alone, not the whole five-byte area.
                std::copy_n(c.stored.begin(), 2, expected.begin() + h + 256 + 4);
                std::copy_n(c.stored.begin(), 2, expected.begin() + h + 512 + 4);
            }
            EXPECT_TRUE(image.bytes() == expected) << "bytes outside the ID area and its copies changed";
        }
    }
}

} // namespace
