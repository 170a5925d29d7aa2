// project
#include "file_test_support.h"

// std
#include <set>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using namespace file_tests;
using ostrel::CBMFileType;
using Report = ostrel::DiskImage::ValidateReport;
using test_support::ascii;
using test_support::layouts;
using test_support::patternBytes;

namespace {

// Checks how a disk image's block map is rebuilt from its directory: validate() drops entries that
// were not closed, frees blocks no file reaches and marks reached ones used, while protectFiles()
// only adds used marks. A test builds an image, bends its raw bytes or map bits, runs the call,
// then compares the report, single blocks or the whole image. Report values are written in the
// order removed entries, free blocks before, free blocks after. The layout references rely on the
// order of layouts(): index 0 is the d64, 2 the d71 and 3 the d81; index 1 is reached only through
// the loops.
const test_support::Layout& d64 = layouts()[0];
const test_support::Layout& d71 = layouts()[2];
const test_support::Layout& d81 = layouts()[3];

// Stops at the first free sector. An empty list passes, so a caller whose chain came back empty
// would prove nothing.
bool allUsed(const DiskImage& image, const std::vector<TrackSector>& sectors) {
    for (const auto& s : sectors)
        if (image.isFree(s.track, s.sector)) return false;
    return true;
}

// Not the negation of allUsed: a list with both free and used sectors fails both helpers, which is
// why the tests pick one or the other instead of negating.
bool allFree(const DiskImage& image, const std::vector<TrackSector>& sectors) {
    for (const auto& s : sectors)
        if (!image.isFree(s.track, s.sector)) return false;
    return true;
}

TEST(ValidateTest, BlankDiskStaysAsItIs) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        DiskImage image = blankImage(layout);
        EXPECT_EQ(image.validate(), (Report{0, layout.blocksFree, layout.blocksFree}));
        EXPECT_EQ(image, blankImage(layout));
    }
}

// Covers both directions of the rebuild from one setup: 700 bytes need 3 blocks (254 data bytes
// each) and 10 more are allocated with no entry pointing at them, so 13 are in use and 3 should
// remain.
TEST(ValidateTest, OrphanBlocksBecomeFreeAndFreedFileBlocksUsed) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        DiskImage image = blankImage(layout);
        const DirEntry file = image.addFile(ascii("KEEP"), CBMFileType::prg, patternBytes(700));
        const auto fileBlocks = image.chain(file.firstTrack, file.firstSector);
        const auto orphans = image.allocateBlocks(10);
        // The image as it would be had the 10 blocks not been allocated. Comparing whole images
        // later catches a wrong free count or a stray byte as well as a wrong bit.
        const DiskImage expected = [&] {
            DiskImage clean = blankImage(layout);
            (void)clean.addFile(ascii("KEEP"), CBMFileType::prg, patternBytes(700));
            return clean;
        }();

        // Works on a copy so that the freed-by-hand half below starts from its own image.
        DiskImage withOrphans = image;
        EXPECT_EQ(withOrphans.validate(), (Report{0, layout.blocksFree - 13, layout.blocksFree - 3}));
        EXPECT_TRUE(allFree(withOrphans, orphans));
        EXPECT_EQ(withOrphans, expected);

        DiskImage handFreed = expected;
        // In setBit, true means free. It is followed by recount, which brings the track's count
        // byte into line with the bits; the assertion after it depends on both steps.
        for (const auto& b : fileBlocks) handFreed.setBit(b.track, b.sector, true);
        for (const auto& b : fileBlocks) handFreed.recount(b.track);
        ASSERT_EQ(handFreed.blocksFree(), layout.blocksFree);
        // The free count before is that of a blank disk although the file is still listed, so the
        // 3 blocks can only come back by following the directory entry.
        EXPECT_EQ(handFreed.validate(), (Report{0, layout.blocksFree, layout.blocksFree - 3}));
        EXPECT_TRUE(allUsed(handFreed, fileBlocks));
        EXPECT_EQ(handFreed, expected);
    }
}

TEST(ValidateTest, UnclosedFilesAreRemoved) {
    struct Case {
        const char* label;
        Byte type;
        bool removed;
    };
    // Bit 0x80 of the type byte is the closed flag and decides each case alone. 0x42 and 0x40
    // carry the lock bit 0x40, which does not save them, and 0x89 stays although 9 is no ordinary
    // file type.
    const Case cases[] = {
        {"unclosed PRG", 0x02, true},
        {"locked unclosed PRG", 0x42, true},
        {"unclosed DEL", 0x00 | 0x40, true},
        {"closed DEL", 0x80, false},
        {"closed type code 9", 0x89, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DiskImage built = blankImage(d64);
        // Full blocks of 254 bytes give 5 and 3 blocks, so 8 are in use at the start and 3 once
        // the first file is removed: 664 - 8 = 656 free becomes 661.
        const DirEntry first = built.addFile(ascii("FIRST"), CBMFileType::prg, patternBytes(5 * 254));
        const DirEntry closed = built.addFile(ascii("CLOSED"), CBMFileType::prg, patternBytes(3 * 254));
        // An entry's id is the byte offset of its slot in the image, and the type byte sits 2
        // bytes into the slot.
        DiskImage image = edited(built, [&](Bytes& bytes) { bytes[first.id + 2] = c.type; });
        // The chains are read before validate runs, while both entries are sure to be listed, so
        // that their blocks can be looked up afterwards.
        const auto firstBlocks = image.chain(first.firstTrack, first.firstSector);
        const auto closedBlocks = image.chain(closed.firstTrack, closed.firstSector);
        const DiskImage before = image;

        const Report report = image.validate();
        EXPECT_EQ(report.removedUnclosed, c.removed ? 1 : 0);
        EXPECT_EQ(report.freeBefore, 664 - 8);
        EXPECT_EQ(report.freeAfter, c.removed ? 664 - 3 : 664 - 8);
        EXPECT_EQ(image.bytes()[first.id + 2], c.removed ? 0 : c.type);
        // Removal zeroes the type byte and nothing else: name, start block and size in bytes 3 to
        // 31 survive, as they do for a scratched file.
        for (std::size_t i = 3; i < 32; ++i) EXPECT_EQ(image.bytes()[first.id + i], before.bytes()[first.id + i]);
        EXPECT_EQ(c.removed ? allFree(image, firstBlocks) : allUsed(image, firstBlocks), true);
        EXPECT_TRUE(allUsed(image, closedBlocks));
        EXPECT_EQ(image.directory().size(), c.removed ? 1u : 2u);
    }
}

TEST(ValidateTest, ChainThatBreaksKeepsEveryBlockUpToTheBreak) {
    // A 6-block file whose third block links on to where the chain cannot go: what a salvage
    // reads of it (its first three blocks, or all it reaches of a loop) is its data, which
    // validate must keep used and a later add must not overwrite.
    struct Case {
        const char* label;
        // Index into the file's six blocks of the one the third block will link to; not used when
        // offDisk is set.
        int linkTo;
        bool offDisk;
    };
    const Case cases[] = {
        {"a loop back to the first block", 0, false},
        {"a loop back into the middle", 1, false},
        {"a block linking to itself", 2, false},
        {"a link off the disk", 0, true},
    };
    for (const auto& layout : layouts()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(layout.label) + ", " + c.label);
            DiskImage image = blankImage(layout);
            const ostrel::DirEntry file = image.addFile(ascii("BROKEN"), CBMFileType::prg, patternBytes(6 * 254, 7));
            const std::vector<TrackSector> whole = image.sectors(file);
            ASSERT_EQ(whole.size(), 6u);
            // The break is made in the third block, so blocks 1 to 3 stay reachable and 4 to 6
            // lose the only link that led to them.
            const std::vector<TrackSector> kept(whole.begin(), whole.begin() + 3);
            const std::vector<TrackSector> lost(whole.begin() + 3, whole.end());
            // Ten tracks past the last one is off the disk in every layout and still fits the
            // single byte a link has for its track.
            const TrackSector to = c.offDisk ? TrackSector{image.geometry().tracks() + 10, 3} : whole[static_cast<std::size_t>(c.linkTo)];
            image = edited(image, [&](Bytes& bytes) {
                link(bytes, layout.format, kept[2], static_cast<Byte>(to.track), static_cast<Byte>(to.sector));
            });
            const ostrel::Salvage readable = ostrel::salvage(image, file);
            // Three whole blocks of data, 762 bytes: a loop is read once round and not repeated,
            // and the block with the bad link still counts as full.
            ASSERT_EQ(readable.bytes.size(), 3u * 254);
            EXPECT_EQ(image.sectors(file), kept);

            const ostrel::DiskHealth health(image);
            // Before validate, the three cut-off blocks are marked used but have no owner, so the
            // health check must name exactly those.
            EXPECT_EQ(blocksOf(health.unownedBlocks()), blocksOf(lost));
            EXPECT_EQ(health.counts(), (ostrel::HealthCounts{3, 0, 0, 0}));
            EXPECT_EQ(health.sectors(0), kept);
            // An owner is given as file index, position counted from 1 and chain length. For k = 1
            // that is {0, 2, 3}: second of the three blocks that can be reached, not of the
            // original six.
            for (std::size_t k = 0; k < kept.size(); ++k)
                EXPECT_EQ(health.owners(kept[k]), (std::vector<ostrel::BlockOwner>{{0, static_cast<int>(k) + 1, 3}}));

            const int freeBefore = image.blocksFree();
            // The 3 lost blocks are freed and the entry stays, because a broken chain is not an
            // unclosed file.
            EXPECT_EQ(image.validate(), (Report{0, freeBefore, freeBefore + 3}));
            EXPECT_TRUE(allUsed(image, kept));
            EXPECT_TRUE(allFree(image, lost));
            EXPECT_TRUE(ostrel::DiskHealth(image).counts().isClean());
            // Fill the disk: not one byte of what could be read is written over.
            (void)image.addFile(ascii("FILL"), CBMFileType::prg, patternBytes(static_cast<std::size_t>(image.allocatableFree()) * 254, 9));
            // The fill file takes as many blocks as are free, so a kept block wrongly marked free
            // would have been overwritten and the salvage would differ.
            EXPECT_EQ(ostrel::salvage(image, file), readable);
        }
    }
}

TEST(ValidateTest, ReadsTheDirectoryOfTheResetBAM) {
    // The directory starts in 18/0, so its slots include the free counts: validate resets the
    // BAM, counts included, before it reads them, and validating a reset image must agree.
    const DiskImage start = edited(blankImage(d64), [](Bytes& bytes) {
        // Bytes 0 and 1 of the header link to the first directory sector; here they point back at
        // the header itself.
        bytes[at(DiskFormat::d64, 18, 0)] = 18;
        bytes[at(DiskFormat::d64, 18, 0) + 1] = 0;
        // Track 9's free count, stale here, is also the start sector of the second slot's
        // file on track 31: 3 before the reset, 21 (no such sector) after it.
        bytes[at(DiskFormat::d64, 18, 0) + 0x24] = 3;
    });
    DiskImage direct = start;
    (void)direct.validate();
    // The same start, but with the reset done by hand first. Had validate read the directory
    // before its own reset, it would have kept 31/3 in one image and not in the other.
    DiskImage reset = start;
    reset.resetBAM();
    (void)reset.validate();
    EXPECT_EQ(direct.bytes(), reset.bytes());
}

TEST(ValidateTest, D71KeepsTrack53Used) {
    // The d71 header holds the second side's free counts from 0xDD on, one byte per track from 36,
    // so track 53 is at 0xDD + 17 = 0xEE.
    const std::size_t header = at(DiskFormat::d71, 18, 0);
    DiskImage image = blankImage(d71);
    for (int s = 0; s < 19; ++s) image.setBit(53, s, true);
    image.recount(53);
    ASSERT_EQ(image.bytes()[header + 0xEE], 19);
    // The free total is 1328 before as well as after, so the 19 sectors marked free on track 53
    // were not counted to begin with.
    EXPECT_EQ(image.validate(), (Report{0, 1328, 1328}));
    for (int s = 0; s < 19; ++s) EXPECT_FALSE(image.isFree(53, s)) << s;
    EXPECT_EQ(image.bytes()[header + 0xEE], 0);
    EXPECT_EQ(image, blankImage(d71));

    // A file written onto track 53 by another tool changes nothing there either.
    DiskImage foreign = edited(blankImage(d71), [](Bytes& bytes) {
        writeChain(bytes, DiskFormat::d71, ts({{53, 5}, {54, 0}}));
        writeSlot(bytes, firstSlot(DiskFormat::d71), Slot{.track = 53, .sector = 5, .name = "SIDE2", .blocks = 2});
    });
    // Only 54/0 lowers the total: 53/5 lies on the track that is left out of it.
    EXPECT_EQ(foreign.validate(), (Report{0, 1328, 1327}));
    for (int s = 0; s < 19; ++s) EXPECT_FALSE(foreign.isFree(53, s)) << s;
    EXPECT_FALSE(foreign.isFree(54, 0));
}

TEST(ValidateTest, KeepsEveryStructureOfClosedFiles) {
    // A d81 with a REL file, a GEOS VLIR file, a partition, two files sharing a block and a
    // file whose chain runs into the BAM; the BAM starts out all wrong.
    std::vector<TrackSector> expectedUsed = concat({run(40, 0, 3)});
    const DiskImage start = edited(blankImage(d81), [&](Bytes& bytes) {
        const auto f = DiskFormat::d81;
        const std::size_t dir = firstSlot(f);
        writeChain(bytes, f, ts({{1, 0}, {1, 1}}));
        writeChain(bytes, f, ts({{2, 0}}));
        // A REL file owns two chains: its data from 1/0, and the side sector 2/0, which is reached
        // only through the aux fields of the entry.
        writeSlot(bytes, dir, Slot{.type = 0x84, .track = 1, .name = "REL", .auxTrack = 2, .auxSector = 0, .geosStructure = 10});
        link(bytes, f, {3, 0}, 0, 0xFF);
        // The index block 3/0 lists the record chains as track and sector pairs. The 0, 0 pair
        // between 3/1 and 3/2 is an empty record; stopping there would lose 3/2 and 3/3.
        put(bytes, at(f, 3, 0) + 2, {3, 1, 0, 0, 3, 2});
        writeChain(bytes, f, ts({{3, 1}}));
        writeChain(bytes, f, ts({{3, 2}, {3, 3}}));
        writeSlot(bytes, dir + 32,
                  Slot{.type = 0x83, .track = 3, .name = "VLIR", .auxTrack = 4, .auxSector = 7, .geosStructure = 1, .geosType = 5});
        // A partition has no links to follow. Its blocks are the 4 that run on from 10/38, which
        // crosses to the next track: 10/38, 10/39, 11/0, 11/1.
        writeSlot(bytes, dir + 64, Slot{.type = 0x85, .track = 10, .sector = 38, .name = "PART", .blocks = 4});
        writeChain(bytes, f, ts({{5, 0}, {5, 1}}));
        writeChain(bytes, f, ts({{5, 9}}));
        // Turns the end mark of 5/9 into a link to 5/1, the second block of SHARE1, so both files
        // end in the same block and it must be counted once.
        bytes[at(f, 5, 9)] = 5;
        bytes[at(f, 5, 9) + 1] = 1;
        writeSlot(bytes, dir + 96, Slot{.track = 5, .sector = 0, .name = "SHARE1"});
        writeSlot(bytes, dir + 128, Slot{.track = 5, .sector = 9, .name = "SHARE2"});
        link(bytes, f, {6, 0}, 40, 2);
        writeSlot(bytes, dir + 160, Slot{.track = 6, .sector = 0, .name = "INTOBAM"});
        writeChain(bytes, f, ts({{7, 0}}));
        // The only entry without the closed bit: it accounts for the one removal, and 7/0 is
        // absent from the expected blocks.
        writeSlot(bytes, dir + 192, Slot{.type = 0x01, .track = 7, .sector = 0, .name = "OPEN"});
    });
    // Outside track 40 this comes to 3 + 5 + 4 + 4 = 16 blocks, the 16 taken from 3160 below.
    // Block 4/7 is the GEOS info block named by the aux fields.
    expectedUsed = concat({run(40, 0, 3), ts({{1, 0}, {1, 1}, {2, 0}}), ts({{4, 7}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}),
                           ts({{10, 38}, {10, 39}, {11, 0}, {11, 1}}), ts({{5, 0}, {5, 1}, {5, 9}, {6, 0}})});
    DiskImage image = start;
    (void)image.allocateBlocks(100);
    // Bends the map the other way too: a block the REL file needs is marked free, next to 100 used
    // ones that no entry owns.
    image.setBit(1, 0, true);
    image.recount(1);

    const Report report = image.validate();
    EXPECT_EQ(report.removedUnclosed, 1);
    EXPECT_EQ(usedBlocks(image), blocksOf(expectedUsed));
    EXPECT_EQ(report.freeAfter, 3160 - 16);
    EXPECT_EQ(image.blocksFree(), image.allocatableFree());

    const DiskImage once = image;
    // A second run finds no entry to remove and no bit to change, so validate settles after one
    // pass.
    EXPECT_EQ(image.validate(), (Report{0, 3160 - 16, 3160 - 16}));
    EXPECT_EQ(image, once);
}

TEST(ValidateTest, DamagedDirectoryLimitsWhatIsKept) {
    // The second directory sector is cut off by a bad link: its files' blocks become free.
    DiskImage image = blankImage(d64);
    // 300 bytes take 2 blocks, so the nine files use 18. Eight entries fill 18/1 and the ninth
    // goes to 18/4.
    for (int i = 0; i < 9; ++i) (void)image.addFile(ascii("F" + std::to_string(i)), CBMFileType::prg, patternBytes(300));
    const DirEntry ninth = image.directory().back();
    const auto lost = image.chain(ninth.firstTrack, ninth.firstSector);
    // Track 99 does not exist on a d64, so the directory ends after 18/1 and the ninth file drops
    // out of it.
    image = edited(image, [](Bytes& bytes) { bytes[at(DiskFormat::d64, 18, 1)] = 99; });
    ASSERT_EQ(image.directory().size(), 8u);
    const Report report = image.validate();
    EXPECT_EQ(report.freeBefore, 664 - 18);
    EXPECT_EQ(report.freeAfter, 664 - 16);
    EXPECT_TRUE(allFree(image, lost));
    // The cut-off directory sector is freed as well, though it does not show in the free total,
    // which leaves out track 18.
    EXPECT_TRUE(image.isFree(18, 4));
}

} // namespace

TEST(ValidateTest, ProtectFilesMarksFilesUsedAndFreesNothing) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        DiskImage image = blankImage(layout);
        const DirEntry file = image.addFile(ascii("KEEP"), CBMFileType::prg, patternBytes(700));
        const DirEntry open = image.addFile(ascii("OPEN"), CBMFileType::prg, patternBytes(300));
        const auto fileBlocks = image.chain(file.firstTrack, file.firstSector);
        const auto openBlocks = image.chain(open.firstTrack, open.firstSector);
        image = edited(image, [&](Bytes& bytes) { bytes[static_cast<std::size_t>(open.id) + 2] = 0x02; });
        const auto loaderData = image.allocateBlocks(10);
        // Two of the file's blocks and a directory sector marked free, a free count that lies.
        for (const auto& ts : {fileBlocks[0], fileBlocks[2], image.directorySectors()[0]})
            image.setBit(ts.track, ts.sector, true);
        image.recount(fileBlocks[0].track);
        image.recount(fileBlocks[2].track);
        image.recount(image.directorySectors()[0].track);
        const int freeBefore = image.blocksFree();
        const auto countByte = image.bamLocation(loaderData[0].track)->count;
        // Raises the stored count without touching the bits, so the free total reads 5 too high
        // until the track is recounted.
        image = edited(image, [&](Bytes& bytes) { bytes[countByte] += 5; });

        const DirEntry listedOpen = image.directory()[1];
        DiskImage protectedImage = image;
        const Report report = protectedImage.protectFiles();
        EXPECT_EQ(report.removedUnclosed, 0);
        EXPECT_EQ(report.freeBefore, freeBefore + 5);
        // The false 5 disappears and the two file blocks are used again, hence 2 below the honest
        // total. The 10 ownerless blocks and the unclosed file stay as they were.
        EXPECT_EQ(report.freeAfter, freeBefore - 2);
        EXPECT_TRUE(allUsed(protectedImage, fileBlocks));
        EXPECT_TRUE(allUsed(protectedImage, loaderData));
        EXPECT_TRUE(allUsed(protectedImage, openBlocks));
        EXPECT_TRUE(allUsed(protectedImage, image.directorySectors()));
        EXPECT_EQ(protectedImage.directory()[1], listedOpen);
        EXPECT_EQ(protectedImage.blocksFree(), report.freeAfter);

        // Nothing is left to repair, and the drive's validate would still free what no file owns.
        DiskImage again = protectedImage;
        // With the marks already right, before and after agree and the image does not change.
        EXPECT_EQ(again.protectFiles(), (Report{0, report.freeAfter, report.freeAfter}));
        EXPECT_EQ(again, protectedImage);
        DiskImage validated = protectedImage;
        (void)validated.validate();
        // The difference between the two calls: validate rebuilds the map from the files alone, so
        // the 10 blocks protectFiles left used are given up.
        EXPECT_TRUE(allFree(validated, loaderData));
    }
}
