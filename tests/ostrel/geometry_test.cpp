// project
#include "ostrel/disk_image.h"
#include "ostrel/geometry.h"
#include "test_support.h"

// std
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using ostrel::DiskFormat;
using ostrel::Geometry;

namespace {

// Checks the disk formats and the geometry computed for them against tables of known values:
// names, image sizes, sectors per track, byte offsets and the order in which tracks are allocated.
// Offsets are tested in three ways that support each other: as the running sum in trackOffsets, as
// single worked values, and by walking all sectors to show that they follow one another without
// gaps. Tests that apply to all disk layouts loop over test_support::layouts(), and the allocation
// test relies on the order of that list.
TEST(DiskFormatTest, NamesAndDrives) {
    struct Case {
        DiskFormat format;
        const char* raw;
        const char* drive;
    };
    const Case cases[] = {
        {DiskFormat::d64, "d64", "1541"},
        {DiskFormat::d71, "d71", "1571"},
        {DiskFormat::d81, "d81", "1581"},
    };
    ASSERT_EQ(ostrel::allDiskFormats.size(), 3u);
    // The index links this table to allDiskFormats, so the cases must stand in the same order. The
    // size check above keeps the loop within both.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(ostrel::allDiskFormats[i], c.format);
        EXPECT_EQ(ostrel::rawValue(c.format), c.raw);
        EXPECT_EQ(ostrel::fileExtension(c.format), c.raw);
        EXPECT_EQ(ostrel::drive(c.format), c.drive);
        EXPECT_EQ(ostrel::diskFormatFromRaw(c.raw), c.format);
    }
}

TEST(DiskFormatTest, FromRawIsExactAndCaseSensitive) {
    // Near misses of the accepted names: other case, a trailing space, a leading dot, too short,
    // too long, and the drive number in place of the format.
    for (const char* text : {"D64", "D71", "d81 ", ".d64", "d6", "", "d65", "1541", "d64x40"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ostrel::diskFormatFromRaw(text), std::nullopt);
    }
}

// One accepted image size and what it must be recognised as. The size is totalSectors * 256, plus
// totalSectors more when errorInfo is set.
struct DetectCase {
    std::uint64_t size;
    DiskFormat format;
    int tracks;
    bool errorInfo;
    int totalSectors;
};

TEST(GeometryTest, DetectsExactlyTheEightSizes) {
    // The sizes come in pairs without and with error bytes: 174848 is 683 * 256, and 175531 adds
    // 683 single bytes.
    const DetectCase cases[] = {
        {174848, DiskFormat::d64, 35, false, 683}, {175531, DiskFormat::d64, 35, true, 683},
        {196608, DiskFormat::d64, 40, false, 768}, {197376, DiskFormat::d64, 40, true, 768},
        {349696, DiskFormat::d71, 70, false, 1366}, {351062, DiskFormat::d71, 70, true, 1366},
        {819200, DiskFormat::d81, 80, false, 3200}, {822400, DiskFormat::d81, 80, true, 3200},
    };
    for (const DetectCase& c : cases) {
        SCOPED_TRACE(c.size);
        const std::optional<Geometry> g = Geometry::detect(c.size);
        // Ends the test on an empty result, since the checks below dereference it.
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->format(), c.format);
        EXPECT_EQ(g->tracks(), c.tracks);
        EXPECT_EQ(g->hasErrorInfo(), c.errorInfo);
        EXPECT_EQ(g->totalSectors(), c.totalSectors);
        EXPECT_EQ(g->imageSize(), c.size);
        EXPECT_EQ(*g, Geometry(c.format, c.tracks, c.errorInfo));
    }
}

TEST(GeometryTest, RejectsEveryOtherSize) {
    // Mostly the direct neighbours of accepted sizes, so rounding or a range check would be
    // caught. The two huge values catch a size narrowed to fewer bits: 1 << 40 cut to 32 bits
    // would become 0.
    const std::uint64_t sizes[] = {0,      1,      256,    174847, 174849, 175000, 175530,
                                   175532, 196607, 196609, 349695, 351063, 819199, 819201,
                                   822399, 822401, 1ull << 40, UINT64_MAX};
    for (std::uint64_t size : sizes) {
        SCOPED_TRACE(size);
        EXPECT_EQ(Geometry::detect(size), std::nullopt);
    }
}

TEST(GeometryTest, SectorsPerTrackFollowTheZones) {
    const Geometry d64(DiskFormat::d64, 40, false);
    const Geometry d71(DiskFormat::d71, 70, false);
    const Geometry d81(DiskFormat::d81, 80, false);
    struct Zone {
        int first, last, sectors;
    };
    // The zones add up to the known totals: 357 + 133 + 108 + 85 = 683 sectors for tracks 1 to 35,
    // and five more tracks of 17 make 768.
    const Zone d64Zones[] = {{1, 17, 21}, {18, 24, 19}, {25, 30, 18}, {31, 40, 17}};
    for (const Zone& z : d64Zones) {
        for (int t = z.first; t <= z.last; ++t) {
            SCOPED_TRACE(t);
            EXPECT_EQ(d64.sectors(t), z.sectors);
        }
    }
    // The second side repeats the zones of the first, 35 tracks further on: track 53 has 19
    // sectors, as track 18 does.
    const Zone d71Zones[] = {{1, 17, 21},  {18, 24, 19}, {25, 30, 18}, {31, 35, 17},
                             {36, 52, 21}, {53, 59, 19}, {60, 65, 18}, {66, 70, 17}};
    for (const Zone& z : d71Zones) {
        for (int t = z.first; t <= z.last; ++t) {
            SCOPED_TRACE(t);
            EXPECT_EQ(d71.sectors(t), z.sectors);
        }
    }
    for (int t = 1; t <= 80; ++t) EXPECT_EQ(d81.sectors(t), 40) << t;

    EXPECT_EQ(d64.sectors(18), 19);
    EXPECT_EQ(d71.sectors(18), 19);
    EXPECT_EQ(d71.sectors(53), 19);
    // Track 36 shows why the format matters: it continues the innermost zone on a 40-track D64 but
    // starts the second side on a D71.
    EXPECT_EQ(d64.sectors(36), 17);
    EXPECT_EQ(d71.sectors(36), 21);

    EXPECT_EQ(d64.maxSectorsPerTrack(), 21);
    EXPECT_EQ(d71.maxSectorsPerTrack(), 21);
    EXPECT_EQ(d81.maxSectorsPerTrack(), 40);
}

TEST(GeometryTest, SizesWithAndWithoutErrorBytes) {
    for (const auto& layout : test_support::layouts()) {
        SCOPED_TRACE(layout.label);
        const Geometry plain(layout.format, layout.trackCount, false);
        const Geometry withErrors(layout.format, layout.trackCount, true);
        EXPECT_EQ(plain.imageSize(), layout.size);
        EXPECT_EQ(plain.totalSectors() * 256u, layout.size);
        // One error byte is added per sector, and size / 256 is the number of sectors: 174848 /
        // 256 = 683.
        EXPECT_EQ(withErrors.imageSize(), layout.size + layout.size / 256);
        EXPECT_EQ(withErrors.totalSectors(), plain.totalSectors());
        EXPECT_NE(plain, withErrors);
    }
}

TEST(GeometryTest, TrackOffsetsAreTheRunningSectorCount) {
    for (const auto& layout : test_support::layouts()) {
        SCOPED_TRACE(layout.label);
        const Geometry g(layout.format, layout.trackCount, false);
        const auto& offsets = g.trackOffsets();
        // The extra entry at index 0 lets a track number be used as the index directly. Entries 0
        // and 1 are both 0.
        ASSERT_EQ(offsets.size(), static_cast<std::size_t>(layout.trackCount) + 1);
        EXPECT_EQ(offsets[0], 0u);
        for (int t = 1; t <= layout.trackCount; ++t) {
            EXPECT_EQ(offsets[t], test_support::sectorOffset(layout.format, t, 0)) << t;
        }
    }
    // The last entry is where the last track starts, not where the image ends: 174848 less 17
    // sectors of 256 bytes is 170496.
    EXPECT_EQ(Geometry(DiskFormat::d64, 35, false).trackOffsets().back(), 170496u);
    EXPECT_EQ(Geometry(DiskFormat::d71, 70, false).trackOffsets()[36], 174848u);
}

TEST(GeometryTest, IsValid) {
    const Geometry d64(DiskFormat::d64, 35, false);
    const Geometry d64x40(DiskFormat::d64, 40, false);
    const Geometry d71(DiskFormat::d71, 70, false);
    const Geometry d81(DiskFormat::d81, 80, false);
    // Points at one of the geometries declared above, which outlive the table.
    struct Case {
        const Geometry* g;
        int track, sector;
        bool valid;
    };
    // The cases sit on both sides of each limit. Track 18 ends at sector 18 because it has 19
    // sectors counted from 0, while tracks count from 1, so track 0 is invalid.
    const Case cases[] = {
        {&d64, 18, 18, true},   {&d64, 18, 19, false}, {&d64, 0, 0, false},
        {&d64, 1, 0, true},     {&d64, 1, 20, true},   {&d64, 1, 21, false},
        {&d64, 35, 16, true},   {&d64, 35, 17, false}, {&d64, 36, 0, false},
        {&d64, -1, 0, false},   {&d64, 1, -1, false},  {&d64x40, 36, 0, true},
        {&d64x40, 40, 16, true}, {&d64x40, 41, 0, false}, {&d71, 36, 20, true},
        {&d71, 53, 18, true},   {&d71, 53, 19, false}, {&d71, 70, 16, true},
        {&d71, 71, 0, false},   {&d81, 80, 39, true},  {&d81, 40, 40, false},
        {&d81, 81, 0, false},   {&d81, 0, 39, false},
    };
    for (const Case& c : cases) {
        // The track count is in the trace because the 35-track and 40-track geometries share the
        // name "d64".
        SCOPED_TRACE(std::string(ostrel::rawValue(c.g->format())) + " " +
                     std::to_string(c.g->tracks()) + " " + std::to_string(c.track) + "/" +
                     std::to_string(c.sector));
        EXPECT_EQ(c.g->isValid(c.track, c.sector), c.valid);
        // offset() must have a value for exactly the pairs that isValid() accepts, so a caller can
        // rely on either.
        EXPECT_EQ(c.g->offset(c.track, c.sector).has_value(), c.valid);
    }
}

TEST(GeometryTest, OffsetExamples) {
    const Geometry d64(DiskFormat::d64, 35, false);
    // This geometry has error info and the others don't, yet 18/0 must give the same offset as on
    // the D64. Track 53 follows 683 sectors of side one and 357 of side two: 1040 * 256 = 266240.
    const Geometry d71(DiskFormat::d71, 70, true);
    const Geometry d81(DiskFormat::d81, 80, false);
    EXPECT_EQ(d64.offset(1, 0), 0u);
    EXPECT_EQ(d64.offset(18, 0), 91392u);
    EXPECT_EQ(d64.offset(18, 1), 91648u);
    EXPECT_EQ(d71.offset(18, 0), 91392u);
    EXPECT_EQ(d71.offset(53, 0), 266240u);
    EXPECT_EQ(d71.offset(36, 0), 174848u);
    EXPECT_EQ(d81.offset(40, 0), 399360u);
    EXPECT_EQ(d81.offset(40, 39), 409344u);
    EXPECT_EQ(d81.offset(81, 0), std::nullopt);
}

TEST(GeometryTest, OffsetsCoverTheSectorDataExactlyOnce) {
    for (const auto& layout : test_support::layouts()) {
        SCOPED_TRACE(layout.label);
        // Error bytes must not shift or extend the sector area.
        const Geometry g(layout.format, layout.trackCount, true);
        // Counts up by one sector at a time, so each offset must directly follow the one before
        // it. A gap, an overlap or a wrong track order would show at the first sector concerned.
        std::size_t expected = 0;
        for (int t = 1; t <= g.tracks(); ++t) {
            for (int s = 0; s < g.sectors(t); ++s) {
                ASSERT_EQ(g.offset(t, s), expected) << t << "/" << s;
                expected += 256;
            }
            // Sectors count from 0, so the sector count itself is the first number past the end of
            // the track.
            EXPECT_EQ(g.offset(t, g.sectors(t)), std::nullopt) << t;
        }
        EXPECT_EQ(expected, static_cast<std::size_t>(g.totalSectors()) * 256);
        EXPECT_EQ(g.offset(g.tracks() + 1, 0), std::nullopt);
    }
}

/// center − 1, center + 1, center − 2, … kept within lo…hi.
std::vector<int> around(int center, int lo, int hi) {
    std::vector<int> order;
    // Starting at distance 1 leaves the centre out. The limit is enough for any centre within
    // lo…hi. When one side runs out, the other goes on alone: around(40, 1, 80) ends 1, 79, 80,
    // because track 0 is left out at distance 40.
    for (int d = 1; d <= hi - lo + 1; ++d) {
        if (center - d >= lo && center - d <= hi) order.push_back(center - d);
        if (center + d >= lo && center + d <= hi) order.push_back(center + d);
    }
    return order;
}

TEST(GeometryTest, AllocationTrackOrders) {
    const auto& all = test_support::layouts();
    // The indexes rely on layouts() listing the 35-track D64, the 40-track D64, the D71 and the
    // D81 in this order.
    const auto d64 = test_support::blankImage(all[0]).allocationTracks();
    const auto d64x40 = test_support::blankImage(all[1]).allocationTracks();
    const auto d71 = test_support::blankImage(all[2]).allocationTracks();
    const auto d81 = test_support::blankImage(all[3]).allocationTracks();

    EXPECT_EQ(d64, around(18, 1, 35));
    ASSERT_EQ(d64.size(), 34u);
    EXPECT_EQ((std::vector<int>(d64.begin(), d64.begin() + 6)),
              (std::vector<int>{17, 19, 16, 20, 15, 21}));
    EXPECT_EQ((std::vector<int>(d64.end() - 4, d64.end())), (std::vector<int>{2, 34, 1, 35}));

    // The five extra tracks come last in rising order and are not woven into the alternation
    // around track 18, so the first 34 entries equal those of a 35-track disk.
    std::vector<int> expected40 = d64;
    for (int t = 36; t <= 40; ++t) expected40.push_back(t);
    EXPECT_EQ(d64x40, expected40);

    std::vector<int> expected71 = d64;
    // Side two follows after all of side one and alternates around its own centre, 53. Each side
    // gives 34 tracks, which is why the second one starts at index 34.
    const auto side2 = around(53, 36, 70);
    expected71.insert(expected71.end(), side2.begin(), side2.end());
    EXPECT_EQ(d71, expected71);
    ASSERT_EQ(d71.size(), 68u);
    EXPECT_EQ((std::vector<int>(d71.begin() + 34, d71.begin() + 38)),
              (std::vector<int>{52, 54, 51, 55}));
    EXPECT_EQ((std::vector<int>(d71.end() - 4, d71.end())), (std::vector<int>{37, 69, 36, 70}));

    EXPECT_EQ(d81, around(40, 1, 80));
    ASSERT_EQ(d81.size(), 79u);
    EXPECT_EQ((std::vector<int>(d81.begin(), d81.begin() + 4)),
              (std::vector<int>{39, 41, 38, 42}));
    EXPECT_EQ((std::vector<int>(d81.end() - 5, d81.end())),
              (std::vector<int>{2, 78, 1, 79, 80}));

    // States the exclusions on their own, apart from the helper that built the expected orders.
    // Tracks 18, 53 and 40 are left out only on the formats centred on them, so a D81 must still
    // offer 18 and 53.
    const auto holds = [](const std::vector<int>& order, int track) {
        return std::find(order.begin(), order.end(), track) != order.end();
    };
    EXPECT_FALSE(holds(d64, 18));
    EXPECT_FALSE(holds(d64x40, 18));
    EXPECT_FALSE(holds(d71, 18));
    EXPECT_FALSE(holds(d71, 53));
    EXPECT_FALSE(holds(d81, 40));
    EXPECT_TRUE(holds(d81, 18));
    EXPECT_TRUE(holds(d81, 53));
}

} // namespace
