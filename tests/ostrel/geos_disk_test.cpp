// A GEOS disk's border block: one of the disk's structures, though no directory entry owns it.

// project
#include "file_test_support.h"
#include "ostrel/disk_health.h"

// std
#include <string_view>

// gtest
#include <gtest/gtest.h>

using namespace file_tests;
using ostrel::BlockStructure;
using ostrel::CBMFileType;
using ostrel::DiskHealth;
using test_support::ascii;
using test_support::layouts;
using test_support::patternBytes;

namespace {

struct GeosCase {
    const test_support::Layout& layout;
    TrackSector border;
};

/// A disk as GEOS formats it: the signature at 0xAD of the header, the border block named at
/// 0xAB/0xAC and marked used, a few files beside it.
DiskImage geosDisk(const GeosCase& c, std::string_view signature = "GEOS format V1.0") {
    DiskImage image = blankImage(c.layout);
    for (int i = 0; i < 3; ++i)
        (void)image.addFile(ascii("FILE" + std::to_string(i)), CBMFileType::prg, patternBytes(600, i + 1));
    image = edited(image, [&](Bytes& bytes) {
        const std::size_t header = at(c.layout.format, image.headerSector().track, 0);
        bytes[header + 0xAB] = static_cast<Byte>(c.border.track);
        bytes[header + 0xAC] = static_cast<Byte>(c.border.sector);
        std::copy(signature.begin(), signature.end(), bytes.begin() + static_cast<std::ptrdiff_t>(header + 0xAD));
        // An empty directory sector, as the border starts out.
        if (c.border.track >= 1 && c.border.track <= c.layout.trackCount) link(bytes, c.layout.format, c.border, 0, 0xFF);
    });
    image.setBit(c.border.track, c.border.sector, false);
    image.recount(c.border.track);
    return image;
}

const GeosCase cases[] = {
    {layouts()[0], {19, 0}},
    {layouts()[2], {19, 0}},
    {layouts()[3], {80, 0}},
};

TEST(GeosDiskTest, TheBorderBlockIsAStructureOfTheDisk) {
    for (const GeosCase& c : cases) {
        SCOPED_TRACE(c.layout.label);
        const DiskImage image = geosDisk(c);
        EXPECT_EQ(image.geosBorderBlock(), c.border);
        const DiskHealth health(image);
        EXPECT_EQ(health.block(c.border).structure, BlockStructure::geosBorder);
        EXPECT_TRUE(health.counts().isClean());

        // Validate keeps it, and nothing written afterwards lands on it.
        DiskImage validated = image;
        const auto report = validated.validate();
        EXPECT_EQ(report.freeBefore, report.freeAfter);
        EXPECT_FALSE(validated.isFree(c.border.track, c.border.sector));
        const int free = validated.allocatableFree();
        ASSERT_GT(free, 0);
        const DirEntry big = validated.addFile(ascii("BIG"), CBMFileType::prg, patternBytes(254 * free));
        for (const TrackSector& ts : validated.sectors(big)) EXPECT_NE(ts, c.border);
        EXPECT_EQ(validated.bytes()[at(c.layout.format, c.border.track, c.border.sector)], 0);

        // A file whose damaged chain runs into the border block does not free it when deleted.
        DiskImage damaged = image;
        const DirEntry first = damaged.directory()[0];
        const auto chain = damaged.chain(first.firstTrack, first.firstSector);
        damaged = edited(damaged, [&](Bytes& bytes) {
            link(bytes, c.layout.format, chain.back(), static_cast<Byte>(c.border.track),
                 static_cast<Byte>(c.border.sector));
        });
        damaged.deleteFile(damaged.directory()[0]);
        EXPECT_FALSE(damaged.isFree(c.border.track, c.border.sector));
        for (const TrackSector& ts : chain) EXPECT_TRUE(damaged.isFree(ts.track, ts.sector)) << ts;
    }
}

TEST(GeosDiskTest, OnlyTheSignatureAndAValidPairMakeABorderBlock) {
    struct Variant {
        const char* label;
        std::string_view signature;
        TrackSector border;
        bool isBorder;
    };
    const Variant variants[] = {
        {"another version", "GEOS format V2.0", {19, 0}, true},
        {"no signature", "GEOS FORMAT V1.0", {19, 0}, false},
        {"a pair off the disk", "GEOS format V1.0", {36, 0}, false},
        {"track 0", "GEOS format V1.0", {0, 0}, false},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.label);
        const GeosCase c{layouts()[0], v.border};
        const DiskImage image = geosDisk(c, v.signature);
        EXPECT_EQ(image.geosBorderBlock().has_value(), v.isBorder);
        if (v.isBorder || v.border.track == 0 || v.border.track > 35) continue;
        // Without the signature the block is owned by nothing: orphaned, and validate frees it.
        EXPECT_TRUE(DiskHealth(image).block(v.border).orphaned);
        DiskImage validated = image;
        (void)validated.validate();
        EXPECT_TRUE(validated.isFree(v.border.track, v.border.sector));
    }
}

} // namespace
