// project
#include "file_test_support.h"

// std
#include <optional>
#include <set>
#include <vector>

// gtest
#include <gtest/gtest.h>

using namespace file_tests;
using test_support::layouts;

namespace {

// The layouts are taken by position, so these four names hold only while layouts() keeps its
// order: 35-track d64, 40-track d64, d71, d81. They are references, so the container behind
// layouts() must outlive the tests.
const test_support::Layout& d64 = layouts()[0];
const test_support::Layout& d64x40 = layouts()[1];
const test_support::Layout& d71 = layouts()[2];
const test_support::Layout& d81 = layouts()[3];

// Collapses neighbouring blocks on one track into one entry, so {17,0}, {17,10}, {19,0} gives 17,
// 19. A track left and entered again would appear twice, so comparing the result with
// allocationTracks() also shows that a track is used up before the next begins.
std::vector<int> tracksVisited(const std::vector<TrackSector>& blocks) {
    std::vector<int> tracks;
    for (const auto& b : blocks)
        if (tracks.empty() || tracks.back() != b.track) tracks.push_back(b.track);
    return tracks;
}

TEST(AllocationTest, TwentyFiveBlocksOnANewDisk) {
    // Interleave 10 on 21 sectors: 0, 10, 20, then 30 - 21 = 9, 19, 29 - 21 = 8, down to 1 and 11.
    // Track 19 has 19 sectors, so 10 is followed by 20 - 19 = 1.
    const auto d64Order = ts({{17, 0},  {17, 10}, {17, 20}, {17, 9},  {17, 19}, {17, 8},  {17, 18},
                              {17, 7},  {17, 17}, {17, 6},  {17, 16}, {17, 5},  {17, 15}, {17, 4},
                              {17, 14}, {17, 3},  {17, 13}, {17, 2},  {17, 12}, {17, 1},  {17, 11},
                              {19, 0},  {19, 10}, {19, 1},  {19, 11}});
    // Interleave 6 runs into used sectors: after 15 comes 21 - 21 = 0, which is taken, so the
    // search moves on to 1. Track 17 ends at sector 17, yet track 19 opens at 0: the step is not
    // carried over to a new track.
    const auto d71Order = ts({{17, 0},  {17, 6},  {17, 12}, {17, 18}, {17, 3},  {17, 9},  {17, 15},
                              {17, 1},  {17, 7},  {17, 13}, {17, 19}, {17, 4},  {17, 10}, {17, 16},
                              {17, 2},  {17, 8},  {17, 14}, {17, 20}, {17, 5},  {17, 11}, {17, 17},
                              {19, 0},  {19, 6},  {19, 12}, {19, 18}});
    struct Case {
        const test_support::Layout& layout;
        std::vector<TrackSector> expected;
    };
    const Case cases[] = {
        {d64, d64Order}, {d64x40, d64Order}, {d71, d71Order}, {d81, run(39, 0, 24)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.label);
        DiskImage image = blankImage(c.layout);
        const auto blocks = image.allocateBlocks(25);
        EXPECT_EQ(blocks, c.expected);
        for (const auto& b : blocks) EXPECT_FALSE(image.isFree(b.track, b.sector)) << b;
        // One total comes from the count bytes and the other from the bitmap, so both must drop by
        // 25 for the two to stay in step.
        EXPECT_EQ(image.blocksFree(), c.layout.blocksFree - 25);
        EXPECT_EQ(image.allocatableFree(), c.layout.blocksFree - 25);
    }
}

TEST(AllocationTest, EveryCallStartsAgainAtTheFirstTrack) {
    DiskImage image = blankImage(d64);
    EXPECT_EQ(image.allocateBlocks(3), ts({{17, 0}, {17, 10}, {17, 20}}));
    // The search restarts at 17/0, finds it used and takes 1, then 11, then 21 - 21 = 0, which
    // moves on past 0 and 1 to 2. Carrying on from 17/20 would have given 17/9 instead.
    EXPECT_EQ(image.allocateBlocks(3), ts({{17, 1}, {17, 11}, {17, 2}}));
}

TEST(AllocationTest, NextFileSkipsUsedSectorsOfTheNextTrack) {
    DiskImage image = blankImage(d64);
    ASSERT_EQ(image.allocateBlocks(21).back().track, 17);
    image.setBit(19, 0, false);
    // setBit leaves the count byte alone, so each manual change to the bitmap is followed by a
    // recount.
    image.recount(19);
    EXPECT_EQ(image.allocateBlocks(2), ts({{19, 1}, {19, 11}}));
}

TEST(AllocationTest, FindFreeWrapsAroundTheTrack) {
    DiskImage image = blankImage(d64);
    struct Case {
        int track;
        int start;
        std::optional<int> expected;
    };
    // The start wraps by the track's own sector count: 30 on track 17 becomes 9, and 40 on track
    // 19 becomes 40 - 38 = 2. On track 18 sectors 0 and 1 are in use, so 2 is the first free one.
    // Tracks 36 and 0 don't exist on this disk.
    const Case onBlank[] = {
        {17, 30, 9}, {17, 0, 0}, {17, 20, 20}, {17, 21, 0}, {18, 0, 2}, {18, 19, 2},
        {19, 40, 2}, {35, 16, 16}, {36, 0, std::nullopt}, {0, 0, std::nullopt},
    };
    for (const auto& c : onBlank) {
        SCOPED_TRACE(testing::Message() << c.track << " from " << c.start);
        EXPECT_EQ(image.findFree(c.track, c.start), c.expected);
    }
    for (int s = 5; s <= 8; ++s) image.setBit(17, s, false);
    EXPECT_EQ(image.findFree(17, 5), 9);
    for (int s = 0; s < 21; ++s) image.setBit(17, s, false);
    image.setBit(17, 1, true);
    EXPECT_EQ(image.findFree(17, 2), 1);
    image.setBit(17, 1, false);
    EXPECT_EQ(image.findFree(17, 0), std::nullopt);
}

TEST(AllocationTest, InterleaveAndTrackOrder) {
    struct Case {
        const test_support::Layout& layout;
        int interleave;
        std::size_t count;
        std::vector<int> head;
        std::vector<int> tail;
        std::set<int> excluded;
    };
    // The order alternates outwards from the directory track, lower side first. A d81 has 39
    // tracks below track 40 and 40 above it, so 80 is left without a partner at the end. The extra
    // tracks of a 40-track d64 follow in ascending order.
    const Case cases[] = {
        {d64, 10, 34, {17, 19, 16, 20, 15, 21}, {2, 34, 1, 35}, {18}},
        {d64x40, 10, 39, {17, 19, 16, 20}, {2, 34, 1, 35, 36, 37, 38, 39, 40}, {18}},
        {d71, 6, 68, {17, 19, 16, 20}, {37, 69, 36, 70}, {18, 53}},
        {d81, 1, 79, {39, 41, 38, 42}, {2, 78, 1, 79, 80}, {40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.label);
        const DiskImage image = blankImage(c.layout);
        EXPECT_EQ(image.interleave(), c.interleave);
        const auto order = image.allocationTracks();
        ASSERT_EQ(order.size(), c.count);
        EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), order.begin()));
        EXPECT_TRUE(std::equal(c.tail.rbegin(), c.tail.rend(), order.rbegin()));
        std::set<int> seen(order.begin(), order.end());
        // Equal sizes rule out a track listed twice, which the membership loop below could not
        // notice.
        EXPECT_EQ(seen.size(), order.size());
        for (int t = 1; t <= c.layout.trackCount; ++t)
            EXPECT_EQ(seen.count(t), c.excluded.count(t) ? 0u : 1u) << "track " << t;
    }
    // The second side of a d71 comes only after the whole first side.
    const auto order71 = blankImage(d71).allocationTracks();
    const std::vector<int> firstSide(order71.begin(), order71.begin() + 34);
    EXPECT_EQ(firstSide, blankImage(d64).allocationTracks());
    // Side two repeats the pattern of side one 35 tracks higher, around track 53: 17 + 35 = 52, 19
    // + 35 = 54.
    EXPECT_EQ(std::vector<int>(order71.begin() + 34, order71.begin() + 38), (std::vector<int>{52, 54, 51, 55}));
}

TEST(AllocationTest, WholeDiskAndOneBlockTooMany) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        DiskImage full = blankImage(layout);
        const auto blocks = full.allocateBlocks(layout.blocksFree);
        ASSERT_EQ(static_cast<int>(blocks.size()), layout.blocksFree);
        EXPECT_EQ(full.blocksFree(), 0);
        EXPECT_EQ(full.allocatableFree(), 0);
        EXPECT_EQ(tracksVisited(blocks), full.allocationTracks());
        std::set<int> distinct;
        for (const auto& b : blocks) distinct.insert(b.block());
        EXPECT_EQ(distinct.size(), blocks.size());

        DiskImage blank = blankImage(layout);
        // The snapshot proves that a refused request takes nothing: no block may be marked used
        // before the shortage is found.
        const DiskImage before = blank;
        const DiskError error = thrown([&] { (void)blank.allocateBlocks(layout.blocksFree + 1); });
        EXPECT_EQ(error, DiskError::diskFull(layout.blocksFree + 1, layout.blocksFree));
        EXPECT_EQ(blank, before);
    }
    DiskImage image = blankImage(d64);
    EXPECT_EQ(image.allocateBlocks(664).back().track, 35);
    DiskImage blank = blankImage(d64);
    EXPECT_STREQ(thrown([&] { (void)blank.allocateBlocks(665); }).what(),
                 "Disk full: needs 665 blocks, only 664 free.");
}

TEST(AllocationTest, ZeroOrNegativeCountsChangeNothing) {
    DiskImage full = blankImage(d64);
    (void)full.allocateBlocks(664);
    // The full disk matters because a count of zero there must return an empty list and not report
    // a full disk. The loop works on copies, so full itself stays as it is.
    for (DiskImage image : {blankImage(d64), full}) {
        for (int count : {0, -1, -700}) {
            SCOPED_TRACE(count);
            const DiskImage before = image;
            EXPECT_TRUE(image.allocateBlocks(count).empty());
            EXPECT_EQ(image, before);
        }
    }
}

TEST(AllocationTest, ExtraTracksOfA40TrackDiskComeLast) {
    DiskImage image = blankImage(d64x40);
    const auto first = image.allocateBlocks(664);
    for (const auto& b : first) EXPECT_LE(b.track, 35) << b;
    EXPECT_EQ(image.allocateBlocks(2), ts({{36, 0}, {36, 10}}));
    EXPECT_EQ(image.blocksFree(), 749 - 666);
}

TEST(AllocationTest, D71NeverHandsOutTrack53) {
    DiskImage image = blankImage(d71);
    // Frees track 53 in the bitmap and in its count, so what keeps the track out must be a rule
    // about the track and not its BAM entry.
    for (int s = 0; s < 19; ++s) image.setBit(53, s, true);
    image.recount(53);
    EXPECT_EQ(image.allocatableFree(), 1328);
    EXPECT_EQ(image.findFree(53, 0), std::nullopt);

    const std::size_t header = at(DiskFormat::d71, 18, 0);
    const auto blocks = image.allocateBlocks(700);
    for (const auto& b : blocks) {
        EXPECT_NE(b.track, 53) << b;
        EXPECT_NE(b.track, 18) << b;
    }
    // Side one (664) fills first; then all of track 52 and 15 sectors of track 54.
    EXPECT_EQ(blocks[664], (TrackSector{52, 0}));
    EXPECT_EQ(image.bytes()[header + 0xDD + (52 - 36)], 0);
    // 700 - 664 = 36 blocks go to side two: 21 fill track 52 and 15 come from track 54's 19
    // sectors, which leaves 4.
    EXPECT_EQ(image.bytes()[header + 0xDD + (54 - 36)], 19 - 15);
    EXPECT_EQ(image.bytes()[header + 0xDD + (36 - 36)], 21);

    (void)image.allocateBlocks(image.allocatableFree());
    EXPECT_EQ(image.allocatableFree(), 0);
    for (int s = 0; s < 19; ++s) EXPECT_TRUE(image.isFree(53, s)) << s;
    EXPECT_EQ(thrown([&] { (void)image.allocateBlocks(1); }), DiskError::diskFull(1, 0));
}

TEST(AllocationTest, TheDisksOwnStructuresAreNeverHandedOut) {
    // A directory continued off the directory track (at 17/0), and a header, that a
    // damaged BAM marks free.
    for (const test_support::Layout* layout : {&d64, &d71, &d81}) {
        SCOPED_TRACE(layout->label);
        const int dirTrack = layout->format == DiskFormat::d81 ? 40 : 18;
        const TrackSector first{dirTrack, layout->format == DiskFormat::d81 ? 3 : 1};
        DiskImage damaged = edited(blankImage(*layout), [&](Bytes& bytes) {
            // The first two bytes of a directory sector link to the next one, so this extends the
            // chain to 17/0, where the leading 0 ends it.
            put(bytes, at(layout->format, first.track, first.sector), {17, 0});
            put(bytes, at(layout->format, 17, 0), {0, 0xFF, 0x82, 1, 1, 'X'});
        });
        damaged.setBit(dirTrack, 0, true);
        damaged.recount(dirTrack);
        ASSERT_TRUE(damaged.isFree(17, 0));
        // A d64 has 18/0, 18/1 and 17/0. A d71 adds the 19 sectors of track 53, and a d81 has 40/0
        // to 40/3 and 17/0.
        EXPECT_EQ(damaged.structureBlocks().size(),
                  layout->format == DiskFormat::d71 ? 22u : layout->format == DiskFormat::d81 ? 5u : 3u);
        // Only 17/0 lowers the total, as the directory track is not part of it.
        EXPECT_EQ(damaged.allocatableFree(), layout->blocksFree - 1);
        EXPECT_EQ(damaged.findFree(17, 0), 1);
        EXPECT_EQ(damaged.findFree(dirTrack, 0), damaged.format() == DiskFormat::d81 ? 4 : 2);

        DiskImage image = damaged;
        const auto blocks = image.allocateBlocks(image.allocatableFree());
        for (const auto& b : blocks) EXPECT_FALSE(b.track == 17 && b.sector == 0) << b;
        EXPECT_EQ(image.allocatableFree(), 0);
        // The bit is still set after the disk is full: the block was skipped, not marked as used.
        EXPECT_TRUE(image.isFree(17, 0));
    }
}

} // namespace
