// project
#include "file_test_support.h"

// std
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using namespace file_tests;
using ostrel::ByteView;
using ostrel::CBMFileType;
using test_support::ascii;
using test_support::layouts;
using test_support::patternBytes;

namespace {

/// A REL file's side sectors as the bytes have them, walked without the engine's help.
struct SideSectors {
    /// The super side sector's list of group heads (d81 only).
    std::vector<TrackSector> groupHeads;
    // Side sectors in link order, without the d81 super side sector. Index k gives the group as k
    // / 6 and the place within it as k % 6.
    std::vector<TrackSector> chain;
    /// Every data-block pointer, in order, up to the last side sector's last used byte.
    std::vector<TrackSector> pointers;
};

// The view borrows the image's buffer, so the image must outlive it and stay unwritten while it is
// in use. Nothing here checks that the pair is on the disk.
ByteView sectorOf(const DiskImage& image, TrackSector ts) {
    return {image.bytes().data() + at(image, ts.track, ts.sector), 256};
}

// Follows the raw link bytes from the entry's auxiliary track and sector. The first pass collects
// the chain and the data pointers; a second pass checks each sector's list of its group, because
// that list names sectors the first pass has not reached yet. The checks are EXPECTs, so a
// mismatch is recorded and the walk still returns what it found.
SideSectors walkSideSectors(const DiskImage& image, const DirEntry& entry, int recordLength) {
    SideSectors out;
    TrackSector next{entry.auxTrack, entry.auxSector};
    if (image.format() == DiskFormat::d81) {
        const ByteView super = sectorOf(image, next);
        EXPECT_EQ(super[2], 0xFE);
        // Group heads are byte pairs from offset 3, ended by track 0 or by the 126th pair, which
        // fills bytes 253 and 254.
        for (std::size_t g = 0; g < 126 && super[3 + 2 * g] != 0; ++g)
            out.groupHeads.push_back(TrackSector{super[3 + 2 * g], super[4 + 2 * g]});
        // The super side sector's own link leads to the first side sector, which must also be the
        // first group head.
        next = TrackSector{super[0], super[1]};
        EXPECT_FALSE(out.groupHeads.empty());
        if (!out.groupHeads.empty()) {
            EXPECT_EQ(next, out.groupHeads.front());
        }
    }
    // The cap of 1000 ends the walk if the links form a loop.
    while (next.track != 0 && out.chain.size() < 1000) {
        out.chain.push_back(next);
        const ByteView side = sectorOf(image, next);
        const std::size_t k = out.chain.size() - 1;
        EXPECT_EQ(side[2], k % 6) << "side sector " << k;
        EXPECT_EQ(side[3], recordLength) << "side sector " << k;
        // With link track 0, byte 1 is the index of the last used byte, so the end lies one past
        // it: two pointers fill bytes 16 to 19, byte 1 is 19, and p takes 16 and 18. A sector that
        // links on is full and gives (256 - 16) / 2 = 120 pointers.
        const std::size_t end = side[0] == 0 ? side[1] + 1u : 256u;
        for (std::size_t p = 16; p + 1 < end; p += 2) out.pointers.push_back(TrackSector{side[p], side[p + 1]});
        next = TrackSector{side[0], side[1]};
    }
    // Each side sector lists its whole group of six, and 0/0 past the group's end.
    for (std::size_t k = 0; k < out.chain.size(); ++k) {
        const ByteView side = sectorOf(image, out.chain[k]);
        // Integer division rounds down to the group's start: k = 8 gives 6. In a chain of seven,
        // sector 6 must list itself and then five 0/0 pairs.
        const std::size_t first = k / 6 * 6;
        for (std::size_t j = 0; j < 6; ++j) {
            const TrackSector listed{side[4 + 2 * j], side[5 + 2 * j]};
            const TrackSector expected = first + j < out.chain.size() ? out.chain[first + j] : TrackSector{0, 0};
            EXPECT_EQ(listed, expected)
                << "side sector " << k << " entry " << j;
        }
        if (k % 6 == 0 && image.format() == DiskFormat::d81 && k / 6 < out.groupHeads.size()) {
            EXPECT_EQ(out.groupHeads[k / 6], out.chain[k]);
        }
    }
    return out;
}

TEST(RelWriting, SideSectorsPointAtEveryDataBlockInOrderOnEveryLayout) {
    struct Case {
        const char* label;
        std::size_t bytes;
        int recordLength;
        int dataBlocks;
    };
    // The sizes sit on the edges: 120 * 254 bytes use up exactly one side sector's 120 pointers,
    // and 121 blocks need a second. 301 bytes grow to 330, eleven records of 30, and still fit in
    // two blocks.
    const Case cases[] = {
        {"ten records of 30 bytes", 300, 30, 2},
        {"a record cut short is filled", 301, 30, 2},
        {"no data: one empty record", 0, 64, 1},
        {"one side sector's worth", 120 * 254, 254, 120},
        {"one block past a side sector", 121 * 254, 127, 121},
        {"five side sectors and one block", 601 * 254, 2, 601},
    };
    for (const auto& layout : layouts()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(layout.label) + ": " + c.label);
            DiskImage image = test_support::blankImage(layout);
            const Bytes data = patternBytes(c.bytes, 5);
            DiskImage::AddReport report;
            const DirEntry entry = image.addRelFile(ascii("RECORDS"), data, c.recordLength, report);

            // Rounds up to whole side sectors: 120 blocks give 239 / 120 = 1, 121 give 240 / 120 =
            // 2, and 601 give 6.
            const int sides = (c.dataBlocks + 119) / 120;
            const int super = layout.format == DiskFormat::d81 ? 1 : 0;
            EXPECT_EQ(entry.typeByte, 0x84);
            EXPECT_EQ(entry.recordLength(), c.recordLength);
            EXPECT_EQ(entry.blocks, c.dataBlocks + sides + super);
            EXPECT_EQ(image.blocksFree(), layout.blocksFree - entry.blocks);

            const Bytes records = DiskImage::relRecords(data, c.recordLength);
            EXPECT_EQ(records.size() % static_cast<std::size_t>(c.recordLength), 0u);
            EXPECT_EQ(image.readFile(entry), records);
            const std::vector<TrackSector> dataChain = image.chain(entry.firstTrack, entry.firstSector);
            ASSERT_EQ(dataChain.size(), static_cast<std::size_t>(c.dataBlocks));

            const SideSectors walked = walkSideSectors(image, entry, c.recordLength);
            EXPECT_EQ(walked.chain.size(), static_cast<std::size_t>(sides));
            EXPECT_EQ(walked.pointers, dataChain);
            if (super) {
                // Groups round up in the same way: 6 side sectors give 11 / 6 = 1. No case here
                // goes past one group; the next test does.
                EXPECT_EQ(walked.groupHeads.size(), static_cast<std::size_t>((sides + 5) / 6));
            }

            // The engine's own reading of the file's pieces takes in the side sectors too.
            EXPECT_EQ(image.sectors(entry).size(), static_cast<std::size_t>(entry.blocks));
            EXPECT_TRUE(ostrel::DiskHealth(image).counts().isClean());
            // Validation runs on a copy so that the result can be compared with the original. If
            // it missed the side sectors, the free count or the bytes would differ afterwards.
            DiskImage validated = image;
            const DiskImage::ValidateReport validation = validated.validate();
            EXPECT_EQ(validation.freeBefore, validation.freeAfter);
            EXPECT_EQ(validated, image);
        }
    }
}

TEST(RelWriting, AD81FileOfMoreThanSixSideSectorsTakesASecondGroup) {
    DiskImage image = test_support::blankImage(layouts()[3]);
    DiskImage::AddReport report;
    // 721 blocks are one more than the 6 * 120 that one group can point at, so the last pointer
    // needs a seventh side sector, and that one opens the second group.
    const Bytes data = patternBytes(721 * 254, 3);
    const DirEntry entry = image.addRelFile(ascii("BIG"), data, 254, report);
    const SideSectors walked = walkSideSectors(image, entry, 254);
    EXPECT_EQ(walked.chain.size(), 7u);
    ASSERT_EQ(walked.groupHeads.size(), 2u);
    EXPECT_EQ(walked.groupHeads[1], walked.chain[6]);
    EXPECT_EQ(walked.pointers, image.chain(entry.firstTrack, entry.firstSector));
    EXPECT_EQ(entry.blocks, 721 + 7 + 1);
    EXPECT_TRUE(ostrel::DiskHealth(image).counts().isClean());
}

TEST(RelWriting, RecordsArePaddedToWholeRecords) {
    // Filling stops at the next multiple of the record length: 5 bytes in records of 4 become 8.
    // Empty data still gives one record, 0xFF followed by zeros, so even an empty REL file has a
    // data block for its side sector to point at.
    const struct {
        const char* label;
        Bytes data;
        int recordLength;
        Bytes stored;
    } cases[] = {
        {"whole records stay", {1, 2, 3, 4}, 2, {1, 2, 3, 4}},
        {"the last record is filled with zero bytes", {1, 2, 3, 4, 5}, 4, {1, 2, 3, 4, 5, 0, 0, 0}},
        {"no data is one empty record", {}, 3, {0xFF, 0, 0}},
        {"records of one byte", {9, 8}, 1, {9, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DiskImage::relRecords(c.data, c.recordLength), c.stored);
    }
}

TEST(RelWriting, RefusalsLeaveTheImageAsItWas) {
    // The layout member is an index into layouts(). The last case fails on its side sectors alone:
    // 659 data blocks would fit in 664 free ones, but they need (659 + 119) / 120 = 6 side
    // sectors, which makes 665.
    const struct {
        const char* label;
        std::size_t layout;
        std::size_t bytes;
        int recordLength;
        DiskError expected;
    } cases[] = {
        {"record length 0", 0, 10, 0, DiskError::unsupportedFile("A REL file's records are 1 to 254 bytes long, not 0.")},
        {"record length 255", 3, 10, 255,
         DiskError::unsupportedFile("A REL file's records are 1 to 254 bytes long, not 255.")},
        {"more blocks than six side sectors point at, on a 40-track d64", 1, 721 * 254, 254,
         DiskError::unsupportedFile("A REL file holds at most 720 blocks of records on this disk; this one needs 721.")},
        {"the same on a d71, which has the room", 2, 721 * 254, 254,
         DiskError::unsupportedFile("A REL file holds at most 720 blocks of records on this disk; this one needs 721.")},
        {"side sectors count against the free blocks", 0, 659 * 254, 254, DiskError::diskFull(665, 664)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DiskImage image = test_support::blankImage(layouts()[c.layout]);
        const DiskImage before = image;
        DiskImage::AddReport report;
        EXPECT_EQ(thrown([&] { (void)image.addRelFile(ascii("R"), patternBytes(c.bytes), c.recordLength, report); }),
                  c.expected);
        // The whole image is compared, so a refusal has to come before the first write or undo
        // what was written.
        EXPECT_EQ(image, before);
    }
}

TEST(RelWriting, ReplacingWithARelFileKeepsItsPlaceInTheListing) {
    DiskImage image = test_support::blankImage(layouts()[0]);
    (void)image.addFile(ascii("FIRST"), CBMFileType::prg, patternBytes(10));
    // 3000 bytes take 12 blocks. The free count at the end comes out right only if all 12 are
    // given back.
    const DirEntry old = image.addFile(ascii("DATA"), CBMFileType::seq, patternBytes(3000));
    (void)image.addFile(ascii("LAST"), CBMFileType::prg, patternBytes(10));
    DiskImage::AddReport report;
    const DirEntry replaced = image.replaceWithRelFile(old, ascii("DATA"), patternBytes(100), 10, report);
    // Index 1 lies between FIRST and LAST, so the entry must be rewritten in place, not removed
    // and appended.
    EXPECT_EQ(image.directory().at(1), replaced);
    EXPECT_EQ(replaced.typeByte, 0x84);
    EXPECT_EQ(replaced.blocks, 2);
    EXPECT_EQ(walkSideSectors(image, replaced, 10).pointers, image.chain(replaced.firstTrack, replaced.firstSector));
    // FIRST and LAST take one block each; the REL file takes two, one of data and one side sector.
    EXPECT_EQ(image.blocksFree(), 664 - 1 - 2 - 1);
    EXPECT_TRUE(ostrel::DiskHealth(image).counts().isClean());
}

} // namespace
