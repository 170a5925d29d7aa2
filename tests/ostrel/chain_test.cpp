// project
#include "file_test_support.h"

// std
#include <functional>
#include <optional>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using namespace file_tests;
using test_support::layouts;
using test_support::patternBytes;

namespace {

// These references are bound once at start-up, so what layouts() returns must outlive the tests.
// The first has 35 tracks and the second 40; the d71 at index 2 is not used here.
const test_support::Layout& d64 = layouts()[0];
const test_support::Layout& d64x40 = layouts()[1];
const test_support::Layout& d81 = layouts()[3];

/// A blank image whose first directory slot describes the file the edit builds.
DiskImage withFile(const test_support::Layout& layout, const Slot& slot,
                   const std::function<void(Bytes&, DiskFormat)>& build) {
    // The slot is written after build has run, so it stands whatever build did to the directory.
    // build is called unchecked: an empty std::function would throw std::bad_function_call here.
    return edited(blankImage(layout), [&](Bytes& bytes) {
        build(bytes, layout.format);
        writeSlot(bytes, firstSlot(layout.format), slot);
    });
}

// ASSERT macros work only in functions that return void, so a wrong number of entries is reported
// and the helper goes on. An empty directory yields a default entry, which avoids calling front()
// on an empty vector.
DirEntry onlyEntry(const DiskImage& image) {
    const auto entries = image.directory();
    EXPECT_EQ(entries.size(), 1u);
    return entries.empty() ? DirEntry{} : entries.front();
}

// In a chain's last sector, byte 1 is the index of the last data byte. Data starts at byte 2, so a
// value of 2 or more means that value less one: 100 gives 99 bytes and 255 the full 254. Values 0
// and 1 point into the link itself and give no data.
TEST(ChainTest, LastSectorsByteOneBoundsTheData) {
    struct Case {
        int sectors;
        Byte lastByte1;
        std::size_t size;
    };
    const Case cases[] = {
        {1, 0, 0},   {1, 1, 0},   {1, 2, 1},   {1, 100, 99},      {1, 255, 254},
        {2, 0, 254}, {2, 1, 254}, {2, 2, 255}, {3, 255, 3 * 254},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sectors << " sectors, last byte 1 = " << int(c.lastByte1));
        const auto sectors = ts({{17, 3}, {17, 13}, {5, 2}});
        Bytes expected;
        // The lambda fills expected while it builds the image, so expected is complete only once
        // withFile has returned.
        const DiskImage image =
            withFile(d64, Slot{.track = 17, .sector = 3}, [&](Bytes& bytes, DiskFormat f) {
                const std::vector<TrackSector> used(sectors.begin(), sectors.begin() + c.sectors);
                writeChain(bytes, f, used, c.lastByte1);
                for (int i = 0; i < c.sectors; ++i) {
                    // Each sector has its own seed, so sectors joined in the wrong order would
                    // show. All 254 bytes are written even where fewer count, so reading too far
                    // would show as well.
                    const Bytes data = patternBytes(254, static_cast<unsigned>(i + 7));
                    putBytes(bytes, at(f, used[i].track, used[i].sector) + 2, data);
                    const bool last = i + 1 == c.sectors;
                    // Only the last sector is cut short: two sectors ending in 2 give 254 + 1 =
                    // 255 bytes.
                    const std::size_t take = !last ? 254 : (c.lastByte1 < 2 ? 0 : c.lastByte1 - 1u);
                    expected.insert(expected.end(), data.begin(), data.begin() + static_cast<long>(take));
                }
            });
        // Checks the test's own sum against the table before it is used to judge the image.
        ASSERT_EQ(expected.size(), c.size);
        const DirEntry entry = onlyEntry(image);
        EXPECT_EQ(image.chain(17, 3),
                  std::vector<TrackSector>(sectors.begin(), sectors.begin() + c.sectors));
        EXPECT_EQ(image.readChain(17, 3), expected);
        EXPECT_EQ(image.readFile(entry), expected);
        EXPECT_EQ(image.fileSize(entry), std::optional<int>(static_cast<int>(c.size)));
    }
}

TEST(ChainTest, FollowsLinksNotSectorOrder) {
    // The order goes up and down in both tracks and sectors, so a reader that sorted the sectors
    // would fail.
    const auto order = ts({{17, 5}, {3, 2}, {35, 16}, {17, 0}});
    const DiskImage image = withFile(d64, Slot{.track = 17, .sector = 5}, [&](Bytes& bytes, DiskFormat f) {
        writeChain(bytes, f, order, 3);
        // The first data byte of each sector holds its place in the chain, so the bytes at
        // multiples of 254 show the order in which sectors were joined. The ending 3 leaves two
        // bytes in the fourth, hence 3 * 254 + 2 = 764.
        for (std::size_t i = 0; i < order.size(); ++i)
            bytes[at(f, order[i].track, order[i].sector) + 2] = static_cast<Byte>(0x10 + i);
    });
    EXPECT_EQ(image.chain(17, 5), order);
    const Bytes data = image.readChain(17, 5);
    ASSERT_EQ(data.size(), 3u * 254 + 2);
    EXPECT_EQ(data[0], 0x10);
    EXPECT_EQ(data[254], 0x11);
    EXPECT_EQ(data[508], 0x12);
    EXPECT_EQ(data[762], 0x13);
    EXPECT_EQ(image.sectors(onlyEntry(image)), order);
}

// The error names the sector a link leads back to, not the one that holds the link: walking 17/0,
// 17/1, 17/2 and then 17/1 again reports 17/1.
TEST(ChainTest, LoopNamesTheSectorMetTwice) {
    struct Case {
        const char* label;
        std::vector<std::pair<TrackSector, TrackSector>> links;
        TrackSector repeated;
        std::vector<TrackSector> sectors;
    };
    const Case cases[] = {
        {"first sector links to itself", {{{17, 0}, {17, 0}}}, {17, 0}, ts({{17, 0}})},
        {"loop back into the middle",
         {{{17, 0}, {17, 1}}, {{17, 1}, {17, 2}}, {{17, 2}, {17, 1}}},
         {17, 1}, ts({{17, 0}, {17, 1}, {17, 2}})},
        {"loop back to the start across tracks", {{{17, 0}, {20, 4}}, {{20, 4}, {17, 0}}}, {17, 0},
         ts({{17, 0}, {20, 4}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const DiskImage image = withFile(d64, Slot{.track = 17, .sector = 0}, [&](Bytes& bytes, DiskFormat f) {
            for (const auto& [from, to] : c.links)
                link(bytes, f, from, static_cast<Byte>(to.track), static_cast<Byte>(to.sector));
        });
        const DirEntry entry = onlyEntry(image);
        const DiskError expected = DiskError::chainLoop(c.repeated.track, c.repeated.sector);
        EXPECT_EQ(thrown([&] { (void)image.chain(17, 0); }), expected);
        EXPECT_EQ(thrown([&] { (void)image.readChain(17, 0); }), expected);
        EXPECT_EQ(thrown([&] { (void)image.readFile(entry); }), expected);
        // A broken chain makes the readers throw, but fileSize answers with no value.
        EXPECT_EQ(image.fileSize(entry), std::nullopt);
        // The file's blocks are those it reads before the loop.
        EXPECT_EQ(image.sectors(entry), c.sectors);
    }
    const DiskImage selfLoop = withFile(d64, Slot{.track = 17, .sector = 0},
                                        [](Bytes& bytes, DiskFormat f) { link(bytes, f, {17, 0}, 17, 0); });
    // Pins the wording of the message, with track and sector filled in.
    EXPECT_STREQ(thrown([&] { (void)selfLoop.chain(17, 0); }).what(),
                 "The sector chain loops back on itself at 17/0 \u2014 the image may be damaged.");
}

TEST(ChainTest, IllegalLinkNamesThePairMet) {
    struct Case {
        const char* label;
        const test_support::Layout& layout;
        Slot slot;
        std::vector<std::pair<TrackSector, TrackSector>> links;
        TrackSector bad;
        std::vector<TrackSector> sectors;
    };
    // The bad pair is the target of the link, and the sectors are those walked before it, so a bad
    // start gives an empty list. Sectors count from 0: 21 is the first one missing on track 17, 19
    // on track 18 and 40 on a d81 track.
    const Case cases[] = {
        {"start on track 0", d64, {.track = 0, .sector = 5}, {}, {0, 5}, {}},
        {"start past the last track", d64, {.track = 36, .sector = 0}, {}, {36, 0}, {}},
        {"link to track 36 of 35", d64, {.track = 17, .sector = 0}, {{{17, 0}, {36, 1}}}, {36, 1}, ts({{17, 0}})},
        {"link past a 21-sector track", d64, {.track = 17, .sector = 0}, {{{17, 0}, {17, 21}}}, {17, 21},
         ts({{17, 0}})},
        {"link past track 18's 19 sectors", d64, {.track = 17, .sector = 0},
         {{{17, 0}, {17, 1}}, {{17, 1}, {18, 19}}}, {18, 19}, ts({{17, 0}, {17, 1}})},
        {"link to track 81 of a d81", d81, {.track = 39, .sector = 0}, {{{39, 0}, {81, 0}}}, {81, 0},
         ts({{39, 0}})},
        {"sector 40 of a d81 track", d81, {.track = 39, .sector = 40}, {}, {39, 40}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const DiskImage image = withFile(c.layout, c.slot, [&](Bytes& bytes, DiskFormat f) {
            for (const auto& [from, to] : c.links)
                link(bytes, f, from, static_cast<Byte>(to.track), static_cast<Byte>(to.sector));
        });
        const DirEntry entry = onlyEntry(image);
        const DiskError expected = DiskError::badTrackSector(c.bad.track, c.bad.sector);
        EXPECT_EQ(thrown([&] { (void)image.chain(c.slot.track, c.slot.sector); }), expected);
        EXPECT_EQ(thrown([&] { (void)image.readChain(c.slot.track, c.slot.sector); }), expected);
        EXPECT_EQ(thrown([&] { (void)image.readFile(entry); }), expected);
        EXPECT_EQ(image.fileSize(entry), std::nullopt);
        // sectors() does not throw where chain() does; it returns the part that could be walked.
        EXPECT_EQ(image.sectors(entry), c.sectors);
    }
}

TEST(ChainTest, TrackThirtySixExistsOnlyOnFortyTrackImages) {
    const auto build = [](Bytes& bytes, DiskFormat f) {
        link(bytes, f, {17, 0}, 36, 1);
        // Track 37 would start where track 36 ends, so an image shorter than that has no track 36
        // to write to. Returning here keeps the writes inside the 35-track image and leaves the
        // link to 36/1 with no target.
        if (bytes.size() < at(f, 37, 0)) return;
        // Ending at byte 4 makes bytes 2 to 4 the data, which are the three written next.
        link(bytes, f, {36, 1}, 0, 4);
        put(bytes, at(f, 36, 1) + 2, {0xAA, 0xBB, 0xCC});
    };
    const DiskImage short35 = withFile(d64, Slot{.track = 17}, build);
    const DiskError error = thrown([&] { (void)short35.chain(17, 0); });
    EXPECT_EQ(error, DiskError::badTrackSector(36, 1));
    EXPECT_STREQ(error.what(), "Illegal track or sector (36/1) \u2014 the image may be damaged.");

    const DiskImage long40 = withFile(d64x40, Slot{.track = 17}, build);
    EXPECT_EQ(long40.chain(17, 0), ts({{17, 0}, {36, 1}}));
    // Only the link of 17/0 was written, so its 254 data bytes are still the zeros of the blank
    // image. With the three from 36/1 the file has 257.
    Bytes expected(254, 0);
    expected.insert(expected.end(), {0xAA, 0xBB, 0xCC});
    EXPECT_EQ(long40.readFile(onlyEntry(long40)), expected);
    EXPECT_EQ(long40.fileSize(onlyEntry(long40)), 257);
}

// readFile compares a listed entry with what its slot holds now. A changed type, name or start
// sector is refused as stale, though the chain at 17/0 is still whole in each of these images.
TEST(ChainTest, ReadFileRereadsTheSlot) {
    const auto build = [](Bytes& bytes, DiskFormat f) {
        writeChain(bytes, f, ts({{17, 0}}), 4);
        put(bytes, at(f, 17, 0) + 2, {1, 2, 3});
    };
    const DiskImage image = withFile(d64, Slot{.type = 0x82, .track = 17, .name = "DATA"}, build);
    const DirEntry listed = onlyEntry(image);
    const std::size_t slot = firstSlot(DiskFormat::d64);

    // Offsets count from the start of the slot: the type is at 2, the start track and sector at 3
    // and 4, the name from 5 and the block count at 30. Type 0 is a scratched file.
    const DiskImage scratched = edited(image, [&](Bytes& bytes) { bytes[slot + 2] = 0; });
    EXPECT_EQ(thrown([&] { (void)scratched.readFile(listed); }), DiskError::staleEntry());
    const DiskImage renamed = edited(image, [&](Bytes& bytes) { bytes[slot + 5] = 'X'; });
    EXPECT_EQ(thrown([&] { (void)renamed.readFile(listed); }), DiskError::staleEntry());
    const DiskImage moved = edited(image, [&](Bytes& bytes) { bytes[slot + 4] = 1; });
    EXPECT_EQ(thrown([&] { (void)moved.readFile(listed); }), DiskError::staleEntry());

    // The lock bit and the block count alone do not make the entry stale.
    const DiskImage locked = edited(image, [&](Bytes& bytes) {
        // 0xC2 is the listed type 0x82 with the lock bit 0x40 added.
        bytes[slot + 2] = 0xC2;
        bytes[slot + 30] = 9;
    });
    EXPECT_EQ(locked.readFile(listed), (Bytes{1, 2, 3}));
}

TEST(ChainTest, PartitionsAndVLIRFilesCannotBeRead) {
    struct Case {
        const char* label;
        const test_support::Layout& layout;
        Slot slot;
        std::string message;
    };
    // Type code 5 means a partition whatever the closed bit 0x80 and lock bit 0x40 say, so 0x85
    // and 0x45 are both refused. The VLIR row has structure 1 together with a GEOS type. The name
    // in the message is converted from the disk's character set to Unicode.
    const Case cases[] = {
        {"partition", d81, {.type = 0x85, .track = 1, .name = "PART1", .blocks = 25},
         "\"PART1\" is a 1581 partition, not a file."},
        {"unclosed locked partition", d81, {.type = 0x45, .track = 1, .name = "P", .blocks = 2},
         "\"P\" is a 1581 partition, not a file."},
        {"partition name shown in the upper-case set", d81,
         {.type = 0x85, .track = 1, .name = "A\x5C\xC1", .blocks = 1},
         "\"A\u00A3\u2660\" is a 1581 partition, not a file."},
        {"VLIR", d64, {.type = 0x83, .track = 17, .name = "GEOSAPP", .auxTrack = 19, .geosStructure = 1, .geosType = 6},
         "\"GEOSAPP\" is a GEOS VLIR file and can't be extracted as a plain file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A valid one-sector chain at the start proves the refusal is not a chain failure.
        const DiskImage image = withFile(c.layout, c.slot, [&](Bytes& bytes, DiskFormat f) {
            writeChain(bytes, f, {{c.slot.track, c.slot.sector}}, 10);
        });
        const DirEntry entry = onlyEntry(image);
        const DiskError error = thrown([&] { (void)image.readFile(entry); });
        EXPECT_EQ(error, DiskError::unsupportedFile(c.message));
        // One side is a std::string, so this compares the text and not two pointers.
        EXPECT_EQ(error.what(), c.message);
        // fileSize gives no value for these entries too, although a chain with a valid end lies at
        // their start.
        EXPECT_EQ(image.fileSize(entry), std::nullopt);
    }
}

TEST(ChainTest, OtherEntriesReadTheirDataChainOnly) {
    struct Case {
        const char* label;
        Slot slot;
    };
    // A REL file keeps its record length in the byte where a GEOS file keeps its structure, so a
    // length of 1 can look like VLIR. The file type has to decide, and the second row checks that.
    const Case cases[] = {
        {"REL data without side sectors", {.type = 0x84, .track = 17, .auxTrack = 19, .auxSector = 0, .geosStructure = 20}},
        {"REL with GEOS-looking fields", {.type = 0x84, .track = 17, .auxTrack = 19, .geosStructure = 1, .geosType = 3}},
        {"GEOS sequential without its info block", {.type = 0x82, .track = 17, .auxTrack = 19, .geosType = 4}},
        {"unclosed file", {.type = 0x02, .track = 17}},
        {"closed DEL", {.type = 0x80, .track = 17}},
        {"type code 7", {.type = 0x87, .track = 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const DiskImage image = withFile(d64, c.slot, [](Bytes& bytes, DiskFormat f) {
            // The second sector ends at byte 3, so the file is 254 + 2 = 256 bytes long.
            writeChain(bytes, f, ts({{17, 0}, {17, 10}}), 3);
            bytes[at(f, 17, 0) + 2] = 0x11;
            put(bytes, at(f, 17, 10) + 2, {0x22, 0x33});
            // This chain lies where the auxiliary pointer of several rows leads. Reading it along
            // with the data would add 254 bytes, and reading it in place of the data would bring
            // up the 0x99.
            writeChain(bytes, f, ts({{19, 0}}), 255);
            bytes[at(f, 19, 0) + 2] = 0x99;
        });
        const DirEntry entry = onlyEntry(image);
        const Bytes data = image.readFile(entry);
        ASSERT_EQ(data.size(), 256u);
        EXPECT_EQ(data[0], 0x11);
        EXPECT_EQ(data[254], 0x22);
        EXPECT_EQ(data[255], 0x33);
        EXPECT_EQ(image.fileSize(entry), 256);
    }
}

// The order of the result is part of the contract: info block, then index, then records for VLIR,
// and data before side sectors for REL. Pairs off the disk are left out, and a broken chain gives
// its sectors up to the break without throwing.
TEST(ChainTest, SectorsOfFollowEveryStructure) {
    struct Case {
        const char* label;
        const test_support::Layout& layout;
        Slot slot;
        std::function<void(Bytes&, DiskFormat)> build;
        std::vector<TrackSector> expected;
    };
    const auto dataChain = [](Bytes& bytes, DiskFormat f) { writeChain(bytes, f, ts({{17, 0}, {17, 1}})); };
    const auto vlirIndex = [](Bytes& bytes, DiskFormat f, std::initializer_list<Byte> pairs) {
        // Track 0 with 255 makes the index the last sector of its chain with all bytes in use.
        // Record pairs follow from byte 2, a track and a sector each.
        link(bytes, f, {10, 0}, 0, 0xFF);
        put(bytes, at(f, 10, 0) + 2, pairs);
    };
    const Case cases[] = {
        {"REL: data chain then side sectors", d64,
         {.type = 0x84, .track = 17, .auxTrack = 19, .auxSector = 0, .geosStructure = 30},
         [&](Bytes& b, DiskFormat f) {
             dataChain(b, f);
             writeChain(b, f, ts({{19, 0}, {19, 1}}));
         },
         ts({{17, 0}, {17, 1}, {19, 0}, {19, 1}})},
        {"REL without side sectors", d64, {.type = 0x84, .track = 17, .auxTrack = 0, .auxSector = 7},
         dataChain, ts({{17, 0}, {17, 1}})},
        {"REL with a broken side-sector chain keeps its first side sector", d64,
         {.type = 0x84, .track = 17, .auxTrack = 19, .auxSector = 0},
         [&](Bytes& b, DiskFormat f) {
             dataChain(b, f);
             // Track 19 has 19 sectors, so 19/40 is off the disk and the side-sector chain breaks
             // right after its start. The data chain before it is not affected.
             link(b, f, {19, 0}, 19, 40);
         },
         ts({{17, 0}, {17, 1}, {19, 0}})},
        {"REL whose side sector is off the disk", d64, {.type = 0x84, .track = 17, .auxTrack = 99},
         dataChain, ts({{17, 0}, {17, 1}})},
        {"REL with a GEOS type has no info block", d64,
         {.type = 0x84, .track = 17, .auxTrack = 19, .auxSector = 0, .geosType = 3},
         [&](Bytes& b, DiskFormat f) {
             dataChain(b, f);
             // Taken as an info block, 19/0 would come first in the list. Here it has to come
             // last, as a side sector.
             writeChain(b, f, ts({{19, 0}}));
         },
         ts({{17, 0}, {17, 1}, {19, 0}})},
        {"GEOS sequential: info block then data", d64,
         {.type = 0x82, .track = 17, .auxTrack = 19, .auxSector = 5, .geosType = 4}, dataChain,
         ts({{19, 5}, {17, 0}, {17, 1}})},
        {"GEOS info block off the disk is left out", d64,
         {.type = 0x82, .track = 17, .auxTrack = 0, .auxSector = 0, .geosType = 4}, dataChain,
         ts({{17, 0}, {17, 1}})},
        {"VLIR: info, index, records in index order", d64,
         {.type = 0x83, .track = 10, .auxTrack = 19, .auxSector = 5, .geosStructure = 1, .geosType = 5},
         [&](Bytes& b, DiskFormat f) {
             // The three records are 10/1, 0/255 and 12/3. Track 0 starts no chain, so the middle
             // one adds nothing.
             vlirIndex(b, f, {10, 1, 0, 255, 12, 3});
             writeChain(b, f, ts({{10, 1}, {10, 2}}));
             writeChain(b, f, ts({{12, 3}}));
         },
         ts({{19, 5}, {10, 0}, {10, 1}, {10, 2}, {12, 3}})},
        {"VLIR records sharing a sector list it twice", d64,
         {.type = 0x83, .track = 10, .auxTrack = 19, .geosStructure = 1, .geosType = 5},
         [&](Bytes& b, DiskFormat f) {
             // The second record starts at the first one's second sector. Duplicates are kept, so
             // 10/2 is listed twice, and code that counts blocks from this list must allow for
             // that.
             vlirIndex(b, f, {10, 1, 10, 2});
             writeChain(b, f, ts({{10, 1}, {10, 2}}));
         },
         ts({{19, 0}, {10, 0}, {10, 1}, {10, 2}, {10, 2}})},
        {"VLIR broken record keeps its start, invalid record start is skipped", d64,
         {.type = 0x83, .track = 10, .auxTrack = 19, .geosStructure = 1, .geosType = 5},
         [&](Bytes& b, DiskFormat f) {
             // Track 5 has 21 sectors, so 5/30 is skipped and the next record is still followed.
             // 10/1 links off the disk and 12/3 links to itself; each still contributes its own
             // sector once.
             vlirIndex(b, f, {10, 1, 5, 30, 12, 3});
             link(b, f, {10, 1}, 10, 30);
             link(b, f, {12, 3}, 12, 3);
         },
         ts({{19, 0}, {10, 0}, {10, 1}, {12, 3}})},
        {"VLIR record 126 is the last pair of the index", d64,
         {.type = 0x83, .track = 10, .auxTrack = 19, .geosStructure = 1, .geosType = 5},
         [&](Bytes& b, DiskFormat f) {
             link(b, f, {10, 0}, 0, 0xFF);
             // Bytes 254 and 255 hold the final pair: (254 - 2) / 2 = 126, counting records from
             // 0. The pairs before it are zero and are passed over, so a zero pair must not end
             // the walk.
             put(b, at(f, 10, 0) + 254, {12, 3});
             writeChain(b, f, ts({{12, 3}}));
         },
         ts({{19, 0}, {10, 0}, {12, 3}})},
        {"VLIR with an index off the disk falls back to the data chain", d64,
         {.type = 0x83, .track = 0, .auxTrack = 19, .geosStructure = 1, .geosType = 5}, dataChain, ts({{19, 0}})},
        {"broken data chain keeps its first sector", d64, {.track = 17},
         [](Bytes& b, DiskFormat f) { link(b, f, {17, 0}, 50, 0); }, ts({{17, 0}})},
        {"partition of 25 blocks", d81, {.type = 0x85, .track = 1, .sector = 0, .blocks = 25}, {}, run(1, 0, 24)},
        {"partition running onto the next track", d81, {.type = 0x85, .track = 1, .sector = 0, .blocks = 45}, {},
         concat({run(1, 0, 39), run(2, 0, 4)})},
        {"partition cut at the end of the disk", d81, {.type = 0x85, .track = 80, .sector = 38, .blocks = 5}, {},
         ts({{80, 38}, {80, 39}})},
        {"empty partition", d81, {.type = 0x85, .track = 1, .sector = 0, .blocks = 0}, {}, {}},
        {"partition starting off the disk", d81, {.type = 0x85, .track = 0, .sector = 0, .blocks = 3}, {}, {}},
        {"partition crossing zones on a d64", d64, {.type = 0x85, .track = 17, .sector = 19, .blocks = 4}, {},
         ts({{17, 19}, {17, 20}, {18, 0}, {18, 1}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const DiskImage image = withFile(c.layout, c.slot, [&](Bytes& bytes, DiskFormat f) {
            // The partition rows have no build function, and calling an empty one would throw.
            // They need no chain: a partition is a run of consecutive sectors as long as its block
            // count. On a d81, 45 blocks from 1/0 are the 40 sectors of track 1 and five of track
            // 2.
            if (c.build) c.build(bytes, f);
        });
        EXPECT_EQ(image.sectors(onlyEntry(image)), c.expected);
    }
}

// traceSectors returns the list that sectors() gives and adds the first error met on the way, as a
// value and not as an exception.
TEST(ChainTest, TraceSectorsGoesUpToTheFirstBreakAndNamesIt) {
    struct Case {
        const char* label;
        Slot slot;
        std::function<void(Bytes&, DiskFormat)> build;
        std::vector<TrackSector> traced;
        std::optional<DiskError> broken;
    };
    const auto vlirIndex = [](Bytes& bytes, DiskFormat f, std::initializer_list<Byte> pairs) {
        link(bytes, f, {10, 0}, 0, 0xFF);
        put(bytes, at(f, 10, 0) + 2, pairs);
    };
    const Case cases[] = {
        {"a sound chain", {.track = 17}, [](Bytes& b, DiskFormat f) { writeChain(b, f, ts({{17, 0}, {17, 1}})); },
         ts({{17, 0}, {17, 1}}), std::nullopt},
        {"a link to track 99", {.track = 17},
         [](Bytes& b, DiskFormat f) {
             writeChain(b, f, ts({{17, 0}, {17, 1}}));
             // writeChain has already marked 17/1 as the end; this replaces that mark with a bad
             // link. In the other order writeChain would undo the damage.
             link(b, f, {17, 1}, 99, 0);
         },
         ts({{17, 0}, {17, 1}}), DiskError::badTrackSector(99, 0)},
        {"a loop", {.track = 17},
         [](Bytes& b, DiskFormat f) {
             writeChain(b, f, ts({{17, 0}, {17, 1}, {17, 2}}));
             link(b, f, {17, 2}, 17, 1);
         },
         ts({{17, 0}, {17, 1}, {17, 2}}), DiskError::chainLoop(17, 1)},
        {"a start off the disk", {.track = 99}, [](Bytes&, DiskFormat) {}, {}, DiskError::badTrackSector(99, 0)},
        {"REL whose side-sector chain breaks", {.type = 0x84, .track = 17, .auxTrack = 19},
         [](Bytes& b, DiskFormat f) {
             writeChain(b, f, ts({{17, 0}, {17, 1}}));
             writeChain(b, f, ts({{19, 0}, {19, 1}}));
             // The data chain is whole and the break comes after the second side sector, so all
             // four sectors are listed before 19/40 is named.
             link(b, f, {19, 1}, 19, 40);
         },
         ts({{17, 0}, {17, 1}, {19, 0}, {19, 1}}), DiskError::badTrackSector(19, 40)},
        {"VLIR with two broken records names the first", {.type = 0x83, .track = 10, .auxTrack = 19, .geosStructure = 1, .geosType = 5},
         [&](Bytes& b, DiskFormat f) {
             // The first record runs 10/1, 10/2 and back to 10/1; the second leaves 12/3 for track
             // 50. A break ends only its own record, so 12/3 is still listed, but the error kept
             // is the earlier one.
             vlirIndex(b, f, {10, 1, 12, 3});
             writeChain(b, f, ts({{10, 1}, {10, 2}}));
             link(b, f, {10, 2}, 10, 1);
             link(b, f, {12, 3}, 50, 0);
         },
         ts({{19, 0}, {10, 0}, {10, 1}, {10, 2}, {12, 3}}), DiskError::chainLoop(10, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The build function goes to withFile unguarded, so a row with nothing to build needs a
        // lambda that does nothing, not an empty function.
        const DiskImage image = withFile(d64, c.slot, c.build);
        const DirEntry entry = onlyEntry(image);
        const DiskImage::SectorTrace trace = image.traceSectors(entry);
        EXPECT_EQ(trace.sectors, c.traced);
        // For the sound chain both sides are empty optionals, which compare equal.
        EXPECT_EQ(trace.broken, c.broken);
        // A broken chain's blocks up to the break are the file's, for delete and validate too.
        EXPECT_EQ(image.sectors(entry), c.traced);
    }
}

TEST(ChainTest, TraceChainStopsWhereChainThrows) {
    const DiskImage image = withFile(d64, Slot{.track = 17}, [](Bytes& b, DiskFormat f) {
        writeChain(b, f, ts({{17, 0}, {17, 1}}));
        // Turns the end of the chain into a link back to its start. Both sectors are still traced
        // once, and 17/0 is named as the one met again.
        link(b, f, {17, 1}, 17, 0);
    });
    const DiskImage::SectorTrace trace = image.traceChain(17, 0);
    EXPECT_EQ(trace.sectors, ts({{17, 0}, {17, 1}}));
    // A fatal check, because the lines after it dereference the optional.
    ASSERT_TRUE(trace.broken.has_value());
    // The traced error must equal the one chain() throws, so callers can use either form.
    EXPECT_EQ(*trace.broken, thrown([&] { (void)image.chain(17, 0); }));
    EXPECT_STREQ(trace.broken->what(), "The sector chain loops back on itself at 17/0 \u2014 the image may be damaged.");
}

} // namespace
