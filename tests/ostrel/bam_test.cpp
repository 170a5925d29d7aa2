// project
#include "damaged_images.h"
#include "ostrel/disk_image.h"
#include "test_support.h"

// std
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using ostrel::Byte;
using ostrel::Bytes;
using ostrel::DiskFormat;
using ostrel::DiskImage;
using Location = ostrel::DiskImage::BAMLocation;
using test_support::Layout;
using test_support::zoneSectors;

namespace {

// Byte offsets into the raw image, at 256 bytes a sector. Seventeen tracks of 21 sectors come
// before 18/0, so it starts at 17 * 21 * 256 = 91392. 53/0 lies behind a whole first side of 683
// sectors and another 357, at 1040 * 256.
constexpr std::size_t header = 91392;      // 18/0 on d64 and d71
constexpr std::size_t side2BAM = 266240;   // 53/0 on d71
// d81 tracks hold 40 sectors, so 40/1 is sector 39 * 40 + 1 = 1561 of the image, at 1561 * 256 =
// 399616.
constexpr std::size_t d81BAM1 = 399616;    // 40/1
constexpr std::size_t d81BAM2 = 399872;    // 40/2

// Case tables pick an image kind by index: 0 is the 35-track d64, 1 the 40-track d64, 2 the d71
// and 3 the d81. Changing the order of layouts() would change what those tables test.
const Layout& layout(int index) { return test_support::layouts()[static_cast<std::size_t>(index)]; }

/// Where a new image keeps a track's entry, written out from the layout rules.
Location expectedLocation(const Layout& l, int t) {
    // Entries are six bytes, a count and 40 bits, and each BAM sector covers 40 tracks. The modulo
    // restarts the index at track 41: track 40 lands at 0x10 + 6 * 39 = 0xFA of the first sector,
    // track 41 at 0x10 of the second.
    if (l.format == DiskFormat::d81) {
        const std::size_t base = (t <= 40 ? d81BAM1 : d81BAM2) + 0x10 + 6 * ((t - 1) % 40);
        return {base, base + 1};
    }
    // Four bytes a track, a count and 24 bits, placed at four times the track number: track 18 is
    // at 72 = 0x48.
    if (t <= 35) return {header + 4 * t, header + 4 * t + 1};
    // This helper knows only the 0xC0 place for tracks 36 to 40. Tests that move the entries to
    // 0xAC have to write their offsets by hand.
    if (l.format == DiskFormat::d64) {
        return {header + 0xC0 + 4 * (t - 36), header + 0xC0 + 4 * (t - 36) + 1};
    }
    // On the second side of a d71 the bitmap does not follow its count: counts lie one byte apart
    // in 18/0, bitmaps three bytes apart in 53/0. Track 53 gives 0xDD + 17 = 0xEE and 3 * 17 =
    // 0x33.
    return {header + 0xDD + (t - 36), side2BAM + 3 * (t - 36)};
}

// The offsets are spelled out and not taken from expectedLocation, so a slip in that helper can't
// hide the same slip in the class. The rows sit where the rule changes; tracks that are zero,
// negative or past the end must give no location.
TEST(BAMLocationTest, Examples) {
    struct Case {
        int layout;
        int track;
        std::optional<Location> location;
    };
    const Case cases[] = {
        {0, 1, Location{header + 4, header + 5}},
        {0, 18, Location{header + 0x48, header + 0x49}},
        {0, 35, Location{header + 0x8C, header + 0x8D}},
        {0, 0, std::nullopt},
        {0, -1, std::nullopt},
        {0, 36, std::nullopt},
        {1, 36, Location{header + 0xC0, header + 0xC1}},
        {1, 40, Location{header + 0xD0, header + 0xD1}},
        {1, 41, std::nullopt},
        {2, 35, Location{header + 0x8C, header + 0x8D}},
        {2, 36, Location{header + 0xDD, side2BAM}},
        {2, 53, Location{header + 0xEE, side2BAM + 0x33}},
        {2, 70, Location{header + 0xFF, side2BAM + 0x66}},
        {2, 71, std::nullopt},
        {3, 1, Location{d81BAM1 + 0x10, d81BAM1 + 0x11}},
        {3, 40, Location{d81BAM1 + 0xFA, d81BAM1 + 0xFB}},
        {3, 41, Location{d81BAM2 + 0x10, d81BAM2 + 0x11}},
        {3, 80, Location{d81BAM2 + 0xFA, d81BAM2 + 0xFB}},
        {3, 81, std::nullopt},
        {3, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(layout(c.layout).label) + " track " + std::to_string(c.track));
        const DiskImage image = test_support::blankImage(layout(c.layout));
        EXPECT_EQ(image.bamLocation(c.track), c.location);
    }
}

// Covers the tracks between the hand-written examples, then asks for one track past the end.
TEST(BAMLocationTest, EveryTrackOfEveryLayout) {
    for (const Layout& l : test_support::layouts()) {
        SCOPED_TRACE(l.label);
        const DiskImage image = test_support::blankImage(l);
        for (int t = 1; t <= l.trackCount; ++t) {
            EXPECT_EQ(image.bamLocation(t), expectedLocation(l, t)) << t;
        }
        EXPECT_EQ(image.bamLocation(l.trackCount + 1), std::nullopt);
    }
}

// 175531 is 683 * 256 + 683 and 822400 is 3200 * 256 + 3200: one error byte for each sector,
// stored after the last sector. Nothing before them shifts, so the BAM offsets stay the same.
TEST(BAMLocationTest, ErrorBytesDoNotMoveTheBAM) {
    const DiskImage d64{Bytes(175531)};
    const DiskImage d81{Bytes(822400)};
    EXPECT_EQ(d64.bamLocation(1), (Location{header + 4, header + 5}));
    EXPECT_EQ(d81.bamLocation(41), (Location{d81BAM2 + 0x10, d81BAM2 + 0x11}));
}

// 0xAC wins only when its area holds a sound, non-zero BAM and the 0xC0 area does not; otherwise
// the base is 0xC0. An entry is sound when its count equals its set bits and no bit lies past
// sector 16.
TEST(BAMLocationTest, FortyTrackBaseFollowsTheHeaderContents) {
    // Five 4-byte entries for tracks 36 to 40: a count and a 17-bit bitmap.
    const std::vector<Byte> allFree{0x11, 0xFF, 0xFF, 0x01};
    // 0xFC clears the bits of sectors 0 and 1, and the count drops from 17 to 15 with them, so the
    // entry stays consistent.
    const std::vector<Byte> twoUsed{0x0F, 0xFC, 0xFF, 0x01};
    // Read as a count, 'H' is 72, far more than the 17 sectors of these tracks.
    const std::vector<Byte> message{'H', 'E', 'L', 'O'};
    const std::vector<Byte> countWithoutBits{0x01, 0x00, 0x00, 0x00};
    // The count of 1 agrees with the single set bit, so only the check for bits past sector 16 can
    // reject this entry.
    const std::vector<Byte> bitPastSector16{0x01, 0x00, 0x00, 0x02};
    struct Area {
        std::size_t base;
        std::vector<Byte> entry;  // written for all five tracks
    };
    struct Case {
        const char* label;
        std::vector<Area> areas;
        std::vector<std::size_t> stray;  // further header offsets set to 1
        std::size_t base;
    };
    // Five 4-byte entries take 20 bytes, so the areas touch: 0xAC to 0xBF, then 0xC0 to 0xD3. 0xAB
    // and 0xD4 are the nearest bytes outside them.
    const Case cases[] = {
        {"both areas zero", {}, {}, 0xC0},
        {"a sound BAM at 0xAC, 0xC0 unused", {{0xAC, allFree}}, {}, 0xAC},
        {"a sound, partly used BAM at 0xAC", {{0xAC, twoUsed}}, {}, 0xAC},
        {"0xAB is outside the area", {}, {0xAB}, 0xC0},
        {"a sound BAM at 0xC0", {{0xC0, allFree}}, {}, 0xC0},
        {"both in use", {{0xAC, allFree}, {0xC0, twoUsed}}, {}, 0xC0},
        {"0xD4 is outside the 0xC0 area", {{0xAC, allFree}}, {0xD4}, 0xAC},
        // Full tracks 36 to 40 have all-zero entries: a message at 0xAC is no BAM.
        {"a message at 0xAC beside full tracks", {{0xAC, message}}, {}, 0xC0},
        {"a count that disagrees with its bits at 0xAC", {{0xAC, countWithoutBits}}, {}, 0xC0},
        {"a bit for sector 17 at 0xAC", {{0xAC, bitPastSector16}}, {}, 0xC0},
        {"a damaged 0xC0 area beside a sound 0xAC one", {{0xAC, twoUsed}, {0xC0, message}}, {}, 0xAC},
        {"neither area sound: the drive's rule stands", {{0xAC, message}, {0xC0, message}}, {}, 0xC0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // 768 sectors of 256 bytes: 683 for 35 tracks plus 5 * 17. The zero fill leaves both areas
        // unused until a case writes to them.
        Bytes data(196608, 0);
        for (const Area& area : c.areas) {
            for (std::size_t track = 0; track < 5; ++track)
                std::copy(area.entry.begin(), area.entry.end(),
                          data.begin() + static_cast<std::ptrdiff_t>(header + area.base + 4 * track));
        }
        for (std::size_t offset : c.stray) data[header + offset] = 1;
        const DiskImage image(data);
        // Tracks 36 and 40 are the two ends of the area and must follow the same base, 16 bytes
        // apart. Track 35 belongs to the main table and must not move.
        EXPECT_EQ(image.bamLocation(36), (Location{header + c.base, header + c.base + 1}));
        EXPECT_EQ(image.bamLocation(40), (Location{header + c.base + 16, header + c.base + 17}));
        EXPECT_EQ(image.bamLocation(35), (Location{header + 0x8C, header + 0x8D}));
    }
}

TEST(BAMLocationTest, FortyTrackBaseStaysWhenTheTracksFillUp) {
    // Entries kept at 0xAC: filling tracks 36 to 40 zeroes them, which would look like
    // an unused 0xAC area to a fresh choice. The value keeps reading and writing there.
    Bytes data = test_support::blankImage(layout(1)).bytes();
    // The source is zeroed too, since a sound BAM left at 0xC0 would win over the one at 0xAC.
    for (std::size_t i = 0; i < 20; ++i) {
        data[header + 0xAC + i] = data[header + 0xC0 + i];
        data[header + 0xC0 + i] = 0;
    }
    DiskImage image(data);
    for (int t = 36; t <= 40; ++t) {
        // Clearing bits leaves the count at 17; only recount brings it to 0 and makes the entry
        // all zero.
        for (int s = 0; s < 17; ++s) image.setBit(t, s, false);
        image.recount(t);
    }
    // Forty bytes from 0xAC span both areas, so from here on the image's bytes no longer tell
    // which one is in use.
    for (std::size_t i = 0; i < 40; ++i) ASSERT_EQ(image.bytes()[header + 0xAC + i], 0) << i;
    // Track 38 has the third entry, 4 * 2 = 8 bytes into the area.
    image.setBit(38, 3, true);
    image.recount(38);
    EXPECT_EQ(image.bytes()[header + 0xAC + 8], 1);
    EXPECT_EQ(image.bytes()[header + 0xC0 + 8], 0);
    const DiskImage copy = image;
    EXPECT_EQ(copy.bamLocation(36), image.bamLocation(36));
    EXPECT_TRUE(copy.isFree(38, 3));
}

TEST(BAMTest, FortyTrackEntriesKeptAt0xACAreReadAndWrittenThere) {
    Bytes data = test_support::blankImage(layout(1)).bytes();
    for (std::size_t i = 0; i < 20; ++i) {
        data[header + 0xAC + i] = data[header + 0xC0 + i];
        data[header + 0xC0 + i] = 0;
    }
    DiskImage image(data);
    // Five more tracks of 17 sectors add 85 to the 664 blocks of a 35-track disk.
    EXPECT_EQ(image.blocksFree(), 749);
    EXPECT_EQ(image.allocatableFree(), 749);
    EXPECT_TRUE(image.isFree(36, 0));
    image.setBit(36, 0, false);
    image.recount(36);
    EXPECT_FALSE(image.isFree(36, 0));
    EXPECT_EQ(image.bytes()[header + 0xAC], 16);
    EXPECT_EQ(image.bytes()[header + 0xAD], 0xFE);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(image.bytes()[header + 0xC0 + i], 0) << i;
    EXPECT_EQ(image.blocksFree(), 748);

    // A sound entry in the 0xC0 area moves every reader back there; a stray byte does not.
    data = image.bytes();
    // 0xD3 is the last bitmap byte of track 40 in the 0xC0 area. On its own it marks sector 16
    // free beside a count of 0, so that area is not sound.
    data[header + 0xD3] = 0x01;
    EXPECT_EQ(DiskImage(data).bamLocation(36)->count, header + 0xAC);
    // These bytes also replace the stray one and make the entry sound. The zero entries of tracks
    // 36 to 39 at 0xC0 now read as full tracks, so only track 40 adds its 17 blocks.
    const Byte track40[] = {0x11, 0xFF, 0xFF, 0x01};
    std::copy(std::begin(track40), std::end(track40), data.begin() + header + 0xD0);
    const DiskImage moved(data);
    EXPECT_FALSE(moved.isFree(37, 0));
    EXPECT_TRUE(moved.isFree(40, 0));
    EXPECT_EQ(moved.blocksFree(), 664 + 17);
}

struct BitCase {
    int layout;
    int track;
    int sector;
};

// The whole image is compared, so a write to a wrong byte or to the count shows up. The sectors
// include both sides of a byte boundary, 7 and 8, and the last sector of several tracks.
TEST(BAMTest, SetBitChangesExactlyOneBit) {
    const BitCase cases[] = {
        {0, 1, 0},  {0, 1, 7},  {0, 1, 8},   {0, 17, 20}, {0, 19, 18}, {0, 35, 16},
        {1, 36, 0}, {1, 40, 16}, {2, 36, 9}, {2, 52, 20}, {2, 70, 16}, {2, 35, 0},
        {3, 1, 0},  {3, 39, 39}, {3, 41, 23}, {3, 80, 33},
    };
    for (const BitCase& c : cases) {
        const Layout& l = layout(c.layout);
        SCOPED_TRACE(std::string(l.label) + " " + std::to_string(c.track) + "/" +
                     std::to_string(c.sector));
        DiskImage image = test_support::blankImage(l);
        const Bytes before = image.bytes();
        // Eight sectors to a byte, lowest bit first: sector 20 is in byte 2 with mask 1 << 4 =
        // 0x10.
        const std::size_t byteAt = expectedLocation(l, c.track).bitmap + c.sector / 8;
        const auto mask = static_cast<std::uint8_t>(1u << (c.sector % 8));
        ASSERT_TRUE(image.isFree(c.track, c.sector));

        image.setBit(c.track, c.sector, false);
        Bytes expected = before;
        expected[byteAt] = static_cast<std::uint8_t>(expected[byteAt] & ~mask);
        EXPECT_TRUE(image.bytes() == expected);
        EXPECT_FALSE(image.isFree(c.track, c.sector));

        // Flipping the bit instead of clearing it would pass the first call and fail this one.
        image.setBit(c.track, c.sector, false);
        EXPECT_TRUE(image.bytes() == expected) << "clearing twice";

        image.setBit(c.track, c.sector, true);
        EXPECT_TRUE(image.bytes() == before);
        EXPECT_TRUE(image.isFree(c.track, c.sector));
    }
}

// blocksFree adds up the stored counts while allocatableFree counts bits, so the two differ after
// setBit until recount has run for that track.
TEST(BAMTest, SetBitLeavesTheCountToRecount) {
    for (const Layout& l : test_support::layouts()) {
        SCOPED_TRACE(l.label);
        DiskImage image = test_support::blankImage(l);
        const int track = 1;
        image.setBit(track, 3, false);
        image.setBit(track, 9, false);
        EXPECT_EQ(image.blocksFree(), l.blocksFree);
        EXPECT_EQ(image.allocatableFree(), l.blocksFree - 2);
        EXPECT_FALSE(image.isFree(track, 3));
        image.recount(track);
        EXPECT_EQ(image.blocksFree(), l.blocksFree - 2);
        EXPECT_EQ(image.bytes()[expectedLocation(l, track).count], zoneSectors(l.format, 1) - 2);
    }
}

// The bit does change, as isFree shows, but neither total moves, before or after a recount.
TEST(BAMTest, DirectoryTracksAreLeftOutOfBothTotals) {
    for (const Layout& l : test_support::layouts()) {
        SCOPED_TRACE(l.label);
        DiskImage image = test_support::blankImage(l);
        const int dirTrack = image.directoryTrack();
        EXPECT_EQ(dirTrack, l.format == DiskFormat::d81 ? 40 : 18);
        image.setBit(dirTrack, 5, false);
        image.recount(dirTrack);
        EXPECT_FALSE(image.isFree(dirTrack, 5));
        EXPECT_EQ(image.blocksFree(), l.blocksFree);
        EXPECT_EQ(image.allocatableFree(), l.blocksFree);
    }
}

TEST(BAMTest, IsDirectoryTrack) {
    for (const Layout& l : test_support::layouts()) {
        SCOPED_TRACE(l.label);
        const DiskImage image = test_support::blankImage(l);
        // The range runs past the end of the smaller images. Track 53 must be a directory track on
        // the d71 alone, and track 40 on the d81 alone.
        for (int t = 0; t <= 81; ++t) {
            bool expected = false;
            if (l.format == DiskFormat::d64) expected = t == 18;
            if (l.format == DiskFormat::d71) expected = t == 18 || t == 53;
            if (l.format == DiskFormat::d81) expected = t == 40;
            EXPECT_EQ(image.isDirectoryTrack(t), expected) << t;
        }
    }
}

TEST(BAMTest, TotalsTrustCountsAndBitsRespectively) {
    Bytes d64 = test_support::blankImage(layout(0)).bytes();
    // A count is summed as stored, even above the 21 sectors of its track: 664 - 21 + 200 = 843.
    d64[header + 4] = 200;       // track 1's count, bits untouched
    d64[header + 0x48] = 99;     // the directory track's count is never summed
    const DiskImage damaged64(d64);
    EXPECT_EQ(damaged64.blocksFree(), 664 - 21 + 200);
    EXPECT_EQ(damaged64.allocatableFree(), 664);
    EXPECT_TRUE(damaged64.isFree(1, 0));

    Bytes d71 = test_support::blankImage(layout(2)).bytes();
    // Track 53 is left out like track 18, so only the 21 missing from track 36 change the sum, to
    // 1307.
    d71[header + 0xEE] = 50;     // track 53
    d71[header + 0xDD] = 0;      // track 36
    const DiskImage damaged71(d71);
    EXPECT_EQ(damaged71.blocksFree(), 1328 - 21);
    EXPECT_EQ(damaged71.allocatableFree(), 1328);

    Bytes d81 = test_support::blankImage(layout(3)).bytes();
    d81[d81BAM1 + 0xFA] = 0xFF;  // track 40
    // Count and bits are damaged by different amounts: the count total loses all 40 blocks, the
    // bit total only the eight in the cleared byte.
    d81[d81BAM2 + 0x10] = 0;     // track 41
    d81[d81BAM2 + 0x11] = 0;     // track 41, sectors 0 to 7
    const DiskImage damaged81(d81);
    EXPECT_EQ(damaged81.blocksFree(), 3160 - 40);
    EXPECT_EQ(damaged81.allocatableFree(), 3160 - 8);
}

TEST(BAMTest, RecountCountsOnlyRealSectors) {
    struct Case {
        int layout;
        int track;
        std::vector<std::uint8_t> bitmap;
        int count;
    };
    // Track 18 has 19 sectors and 0xF8 sets bits 19 to 23, so nothing counts. On track 35, with 17
    // sectors, the 0xFF adds sector 16 alone. On track 60, 0x80 and 0x01 are sectors 7 and 8, and
    // 0xFC begins at 18, one past the last.
    const Case cases[] = {
        {0, 1, {0x0F, 0x00, 0x10}, 5},
        {0, 1, {0xFF, 0xFF, 0xFF}, 21},
        {0, 18, {0x00, 0x00, 0xF8}, 0},
        {0, 35, {0x00, 0x00, 0xFF}, 1},
        {1, 38, {0xFF, 0xFF, 0xFF}, 17},
        {2, 60, {0x80, 0x01, 0xFC}, 2},
        {3, 80, {0x01, 0x01, 0x01, 0x01, 0x01}, 5},
        {3, 7, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 39},
    };
    for (const Case& c : cases) {
        const Layout& l = layout(c.layout);
        SCOPED_TRACE(std::string(l.label) + " track " + std::to_string(c.track));
        Bytes data = test_support::blankImage(l).bytes();
        const Location loc = expectedLocation(l, c.track);
        std::copy(c.bitmap.begin(), c.bitmap.end(), data.begin() + loc.bitmap);
        // No case expects this value, so recount must write the count to pass. No other byte may
        // change, stray bits included.
        data[loc.count] = 0x77;
        DiskImage image(data);
        image.recount(c.track);
        Bytes expected = data;
        expected[loc.count] = static_cast<std::uint8_t>(c.count);
        EXPECT_TRUE(image.bytes() == expected);
    }
}

TEST(BAMTest, BitsBeyondATracksLastSectorAreNeverTouched) {
    struct Case {
        int layout;
        int track;
        std::uint8_t extra;  // the high-byte bits above the track's last sector
    };
    // The third bitmap byte stands for sectors 16 to 23. A track of 21 sectors uses its bits 0 to
    // 4, which leaves 0xE0; one of 17 uses a single bit, which leaves 0xFE.
    const Case cases[] = {{0, 1, 0xE0}, {0, 18, 0xF8}, {0, 30, 0xFC}, {0, 31, 0xFE}, {2, 60, 0xFC}};
    for (const Case& c : cases) {
        const Layout& l = layout(c.layout);
        SCOPED_TRACE(std::string(l.label) + " track " + std::to_string(c.track));
        const int sectors = zoneSectors(l.format, c.track);
        Bytes data = test_support::blankImage(l).bytes();
        const std::size_t high = expectedLocation(l, c.track).bitmap + 2;
        data[high] = static_cast<std::uint8_t>(data[high] | c.extra);
        DiskImage image(data);
        for (int s = sectors; s < 24; ++s) EXPECT_FALSE(image.isFree(c.track, s)) << s;
        for (int s = 0; s < 24; ++s) image.setBit(c.track, s, false);
        EXPECT_EQ(image.bytes()[high], c.extra);
        // All 24 bits end up set, yet the count must be the number of real sectors.
        for (int s = 0; s < 24; ++s) image.setBit(c.track, s, true);
        image.recount(c.track);
        const Location loc = expectedLocation(l, c.track);
        EXPECT_EQ(image.bytes()[loc.count], sectors);
        EXPECT_EQ(image.bytes()[loc.bitmap], 0xFF);
        EXPECT_EQ(image.bytes()[loc.bitmap + 1], 0xFF);
        EXPECT_EQ(image.bytes()[high], 0xFF);
    }
}

TEST(BAMTest, PairsOffTheDiskAreNotFreeAndChangeNothing) {
    struct Case {
        int layout;
        int track;
        int sector;
    };
    // Plain arithmetic would still find a byte for some of these: 1/24 falls in track 2's entry,
    // and 80/-8 on the count just before the bitmap.
    const Case cases[] = {
        {0, 0, 0},  {0, 1, 21},  {0, 18, 19}, {0, 36, 0}, {0, -1, 0}, {0, 1, -1},
        {0, 1, 24}, {0, 1, 1000}, {1, 41, 0}, {1, 36, 17}, {2, 53, 19}, {2, 71, 0},
        {3, 81, 0}, {3, 1, 40},  {3, 0, 0},   {3, 80, -8},
    };
    for (const Case& c : cases) {
        const Layout& l = layout(c.layout);
        SCOPED_TRACE(std::string(l.label) + " " + std::to_string(c.track) + "/" +
                     std::to_string(c.sector));
        // Random bytes: a stray write shows whichever way the bit went.
        const Bytes data = test_support::patternBytes(l.size, 77);
        DiskImage image(data);
        EXPECT_FALSE(image.isFree(c.track, c.sector));
        image.setBit(c.track, c.sector, true);
        image.setBit(c.track, c.sector, false);
        // On a track that exists, recount would replace the random count, so it is called only for
        // tracks off the disk.
        if (c.track < 1 || c.track > l.trackCount) image.recount(c.track);
        EXPECT_TRUE(image.bytes() == data);
    }
}

TEST(BAMTest, BlankD64Examples) {
    const DiskImage image = test_support::blankImage(layout(0));
    EXPECT_FALSE(image.isFree(18, 0));
    EXPECT_FALSE(image.isFree(18, 1));
    EXPECT_TRUE(image.isFree(18, 2));
    // Track 18 has 19 sectors, and the header and first directory sector are in use.
    EXPECT_EQ(image.bytes()[header + 0x48], 17);
    EXPECT_EQ(image.blocksFree(), 664);
}

} // namespace

namespace {

TEST(BAMCountTest, FreeCountsThatDisagreeWithTheBitmapAreSummed) {
    for (const Layout& l : test_support::layouts()) {
        SCOPED_TRACE(l.label);
        const DiskImage blank = test_support::blankImage(l);
        EXPECT_EQ(blank.freeCountMismatch(), std::nullopt);
        Bytes bytes = blank.bytes();
        // Track 1 says it has none free, track 2 one more than its bitmap.
        const Location one = *blank.bamLocation(1);
        const Location two = *blank.bamLocation(2);
        const int free1 = bytes[one.count];
        const int free2 = bytes[two.count];
        bytes[one.count] = 0;
        bytes[two.count] = static_cast<Byte>(free2 + 1);
        // The fields are the number of tracks that disagree, the sum of their stored counts, the
        // sum of their set bits, and the tracks. On a d64 that is 2, 0 + 22, 21 + 21 and {1, 2}.
        EXPECT_EQ(DiskImage(bytes).freeCountMismatch(),
                  (DiskImage::CountMismatch{2, free2 + 1, free1 + free2, {1, 2}}));
    }
}

TEST(BAMTest, TheFreeMapIsEachBlocksBitInSectorOrder) {
    // Random bytes set every bitmap bit some way, on every size of image.
    for (const std::size_t size : damaged_images::acceptedSizes) {
        SCOPED_TRACE(size);
        const DiskImage image(damaged_images::randomBytes(size, static_cast<std::uint32_t>(size) + 7));
        const std::vector<bool> map = image.freeMap();
        // The length must be right before the loop indexes the map, because operator[] checks no
        // bounds.
        ASSERT_EQ(map.size(), static_cast<std::size_t>(image.geometry().totalSectors()));
        std::size_t i = 0;
        // The index runs on from track to track: on a d64, 1/20 is entry 20 and 2/0 is entry 21.
        for (int t = 1; t <= image.geometry().tracks(); ++t)
            for (int s = 0; s < image.geometry().sectors(t); ++s, ++i)
                EXPECT_EQ(map[i], image.isFree(t, s)) << t << "/" << s;
    }
}

} // namespace
