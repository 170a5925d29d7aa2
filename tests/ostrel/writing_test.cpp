// project
#include "file_test_support.h"

// std
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using namespace file_tests;
using ostrel::CBMFileType;
using test_support::ascii;
using test_support::layouts;
using test_support::patternBytes;

namespace {

// Checks what adding and replacing files does to a disk image, byte for byte: which blocks and
// directory slot are taken, how the entry and the last block are filled in, and how the directory
// grows. A large part concerns scratched and unclosed files, whose slots and blocks are used only
// when nothing else is left, with an AddReport naming what was lost. Failing calls are compared
// against a copy made beforehand, since they must leave the image as it was. The last tests cover
// name lookup and the numbered suffixes for names already taken.
const test_support::Layout& d64 = layouts()[0];
const test_support::Layout& d81 = layouts()[3];

Bytes numbered(int i) { return ascii("F" + std::to_string(i)); }

/// A disk holding `count` empty files named F0, F1, ...
DiskImage withFiles(const test_support::Layout& layout, int count) {
    // An empty file still costs one block, so the free total drops by `count`, and every 8 files
    // fill one directory sector.
    DiskImage image = blankImage(layout);
    for (int i = 0; i < count; ++i) (void)image.addFile(numbered(i), CBMFileType::prg, {});
    return image;
}

// Takes its image by value, so the caller's disk keeps its free blocks. The directory track keeps
// its own free sectors, which lets a test tell a full disk from a full directory.
DiskImage withoutSpace(DiskImage image) {
    (void)image.allocateBlocks(image.allocatableFree());
    return image;
}

// The order in which directory sectors are taken. On a d81 they run straight from 40/3 to 40/39,
// 37 sectors; the others step by 3 through track 18 and start again one sector higher at the end
// of each round, 18 sectors in all.
std::vector<TrackSector> directoryGrowth(const test_support::Layout& layout) {
    if (layout.format == DiskFormat::d81) return run(40, 3, 39);
    return ts({{18, 1}, {18, 4}, {18, 7}, {18, 10}, {18, 13}, {18, 16}, {18, 2}, {18, 5}, {18, 8},
               {18, 11}, {18, 14}, {18, 17}, {18, 3}, {18, 6}, {18, 9}, {18, 12}, {18, 15}, {18, 18}});
}

/// A d81 whose directory chain runs on from 40/3 over tracks 1 to 4, one slot per name.
DiskImage withNames(const std::vector<Bytes>& names) {
    // Long enough for the 999 names the last test needs: 161 sectors of 8 slots hold 1288, where
    // the normal d81 directory stops at 296.
    std::vector<TrackSector> sectors = ts({{40, 3}});
    for (int t = 1; t <= 4; ++t)
        for (int s = 0; s < 40; ++s) sectors.push_back({t, s});
    // Rounds up to whole sectors: 9 names need (9 + 7) / 8 = 2. With no names it is 0, and the
    // blank directory is left alone.
    const std::size_t used = (names.size() + 7) / 8;
    return edited(blankImage(d81), [&](Bytes& bytes) {
        for (std::size_t i = 0; i < used; ++i) {
            if (i + 1 < used)
                link(bytes, DiskFormat::d81, sectors[i], static_cast<Byte>(sectors[i + 1].track),
                     static_cast<Byte>(sectors[i + 1].sector));
            else
                link(bytes, DiskFormat::d81, sectors[i], 0, 0xFF);
        }
        for (std::size_t n = 0; n < names.size(); ++n) {
            // Name 9, for example, goes to sectors[9 / 8], which is 1/0, at offset 32 * (9 % 8) =
            // 32.
            const std::size_t slot = at(DiskFormat::d81, sectors[n / 8].track, sectors[n / 8].sector) + 32 * (n % 8);
            writeSlot(bytes, slot, Slot{.type = 0x82, .track = 39, .name = ""});
            // Written after the slot, since writeSlot fills in the same entry. The raw bytes go in
            // at slot + 5, where the name field starts.
            putBytes(bytes, slot + 5, names[n]);
        }
    });
}

TEST(WritingTest, ThousandBytesOnABlankDisk) {
    DiskImage image = blankImage(d64);
    const Bytes data = patternBytes(1000);
    const DirEntry entry = image.addFile(ascii("TEST"), CBMFileType::prg, data);

    // Sectors on the track are 10 apart: 0, 10, 20, and then 30, which wraps past the 21 sectors
    // of track 17 to 9.
    const auto blocks = ts({{17, 0}, {17, 10}, {17, 20}, {17, 9}});
    EXPECT_EQ(image.chain(17, 0), blocks);
    const Bytes& bytes = image.bytes();
    const std::size_t last = at(DiskFormat::d64, 17, 9);
    EXPECT_EQ(bytes[last], 0);
    // The last block has 0 as its link track, and its second byte is the offset of the last data
    // byte. 1000 - 3 * 254 = 238 bytes start at offset 2 and so end at 239.
    EXPECT_EQ(bytes[last + 1], 239);
    // The 16 bytes after the data are zero, so nothing that was in the sector before shows up
    // behind the end of the file.
    for (std::size_t i = last + 2 + 238; i < last + 256; ++i) EXPECT_EQ(bytes[i], 0) << i - last;
    EXPECT_EQ(image.readFile(entry), data);
    EXPECT_EQ(image.blocksFree(), 660);

    EXPECT_EQ(entry.id, static_cast<int>(at(DiskFormat::d64, 18, 1)));
    EXPECT_EQ(entry.typeByte, 0x82);
    EXPECT_EQ(entry.blocks, 4);
    EXPECT_EQ(entry.name(), ascii("TEST"));
    Bytes raw = ascii("TEST");
    // Stored names fill their 16 bytes with 0xA0, which rawName keeps and name() leaves out.
    raw.resize(16, 0xA0);
    EXPECT_EQ(entry.rawName, raw);
    EXPECT_EQ(entry.firstTrack, 17);
    EXPECT_EQ(entry.firstSector, 0);
    // These bytes hold the REL and GEOS fields, which a plain file must leave at zero to avoid
    // being taken for one of those.
    for (std::size_t i = 0x15; i <= 0x1D; ++i) EXPECT_EQ(bytes[entry.id + i], 0) << i;
    // The first two bytes of a sector's first slot are the sector's link, not part of the entry.
    // Adding a file must leave this end mark in place.
    EXPECT_EQ(bytes[entry.id], 0);
    EXPECT_EQ(bytes[entry.id + 1], 0xFF);
    EXPECT_EQ(image.directory(), std::vector<DirEntry>{entry});
}

TEST(WritingTest, BlockCountAndLastSectorBySize) {
    struct Case {
        std::size_t size;
        int blocks;
        Byte lastByte1;
    };
    // The sizes sit on both sides of a block boundary. 254 bytes fill one block, so its last
    // offset is 255; 255 bytes leave a single byte for a second block, offset 2. An empty file
    // still gets a block, with 1 as the offset: no data.
    const Case cases[] = {{0, 1, 1},     {1, 1, 2},     {253, 1, 254}, {254, 1, 255},
                          {255, 2, 2},   {508, 2, 255}, {509, 3, 2},   {1000, 4, 239}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        DiskImage image = blankImage(d64);
        const Bytes data = patternBytes(c.size, 3);
        const DirEntry entry = image.addFile(ascii("F"), CBMFileType::seq, data);
        EXPECT_EQ(entry.blocks, c.blocks);
        const auto chain = image.chain(entry.firstTrack, entry.firstSector);
        ASSERT_EQ(static_cast<int>(chain.size()), c.blocks);
        const std::size_t last = at(DiskFormat::d64, chain.back().track, chain.back().sector);
        EXPECT_EQ(image.bytes()[last], 0);
        EXPECT_EQ(image.bytes()[last + 1], c.lastByte1);
        EXPECT_EQ(image.readFile(entry), data);
        EXPECT_EQ(image.fileSize(entry), static_cast<int>(c.size));
        EXPECT_EQ(image.blocksFree(), 664 - c.blocks);
    }
}

TEST(WritingTest, EntryFields) {
    struct Case {
        CBMFileType type;
        std::string name;
        Byte typeByte;
        Bytes rawName;
    };
    const Bytes a16(16, 0xA0);
    // The first 16 of the 20 characters asked for: a longer name is cut without an error, and one
    // of exactly 16 has no fill.
    Bytes cut = ascii("ABCDEFGHIJKLMNOP");
    const Case cases[] = {
        {CBMFileType::del, "D", 0x80, [] { Bytes b(16, 0xA0); b[0] = 'D'; return b; }()},
        {CBMFileType::seq, "", 0x81, a16},
        {CBMFileType::prg, "ABCDEFGHIJKLMNOPQRST", 0x82, cut},
        {CBMFileType::usr, "ABCDEFGHIJKLMNOP", 0x83, cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiskImage image = blankImage(d64);
        const DirEntry entry = image.addFile(ascii(c.name), c.type, ascii("xy"));
        EXPECT_EQ(entry.typeByte, c.typeByte);
        EXPECT_EQ(entry.rawName, c.rawName);
        // The entry handed back must equal the one read again from the image, so a caller can go
        // on using it without another lookup.
        EXPECT_EQ(image.entry(entry.id), entry);
    }
}

TEST(WritingTest, BlockCountAboveTwoHundredFiftyFive) {
    DiskImage image = blankImage(d81);
    const DirEntry entry = image.addFile(ascii("BIG"), CBMFileType::prg, patternBytes(300 * 254));
    EXPECT_EQ(entry.blocks, 300);
    // The size is stored low byte first: 300 = 1 * 256 + 44, so 0x2C and then 0x01. A single byte
    // would hold 44.
    EXPECT_EQ(image.bytes()[entry.id + 0x1E], 0x2C);
    EXPECT_EQ(image.bytes()[entry.id + 0x1F], 0x01);
    EXPECT_EQ(image.blocksFree(), 3160 - 300);
}

TEST(WritingTest, DirectoryGrowsToItsLimit) {
    struct Case {
        const test_support::Layout& layout;
        int files;
    };
    // The limit is the number of directory sectors times 8 slots: 18 * 8 = 144 and 37 * 8 = 296.
    const Case cases[] = {{layouts()[0], 144}, {layouts()[1], 144}, {layouts()[2], 144}, {layouts()[3], 296}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.label);
        DiskImage image = blankImage(c.layout);
        const auto growth = directoryGrowth(c.layout);
        for (int i = 0; i < c.files; ++i) {
            const DirEntry entry = image.addFile(numbered(i), CBMFileType::prg, {});
            // Files 0 to 7 go to the first sector and file 8 opens the second, so this checks the
            // growth order as well as the slot.
            const TrackSector sector = growth[static_cast<std::size_t>(i / 8)];
            ASSERT_EQ(entry.id, static_cast<int>(at(c.layout.format, sector.track, sector.sector) + 32 * (i % 8)))
                << "file " << i;
        }
        EXPECT_EQ(image.directorySectors(), growth);
        EXPECT_EQ(image.directory().size(), static_cast<std::size_t>(c.files));
        const int dirTrack = growth.front().track;
        // At the limit no sector of the directory track is free, the header and BAM sectors
        // included.
        for (int s = 0; s < zoneSectors(c.layout.format, dirTrack); ++s) EXPECT_FALSE(image.isFree(dirTrack, s)) << s;
        // Only the files' own blocks lower the total. The directory grew by many sectors, but its
        // track is not part of that number.
        EXPECT_EQ(image.blocksFree(), c.layout.blocksFree - c.files);

        const DiskImage before = image;
        EXPECT_EQ(thrown([&] { (void)image.addFile(ascii("ONE MORE"), CBMFileType::prg, {}); }),
                  DiskError::directoryFull());
        EXPECT_EQ(image, before);
        // Asking for a slot alone fails in the same way as adding, so the limit does not depend on
        // there being a file to write.
        EXPECT_EQ(thrown([&] { (void)image.freeDirectorySlot(); }), DiskError::directoryFull());
    }
}

TEST(WritingTest, NewDirectorySectorIsLinkedAndEmpty) {
    // Eight entries fill 18/1 exactly, so the next slot needs a new sector.
    DiskImage image = withFiles(d64, 8);
    const Byte track18CountBefore = image.bytes()[at(DiskFormat::d64, 18, 0) + 4 * 18];
    // This call changes the image: when no slot is left it links, clears and allocates a sector
    // before it returns the slot's offset.
    const int slot = image.freeDirectorySlot();
    const std::size_t s4 = at(DiskFormat::d64, 18, 4);
    EXPECT_EQ(slot, static_cast<int>(s4));
    const Bytes& bytes = image.bytes();
    EXPECT_EQ(bytes[at(DiskFormat::d64, 18, 1)], 18);
    EXPECT_EQ(bytes[at(DiskFormat::d64, 18, 1) + 1], 4);
    EXPECT_EQ(bytes[s4], 0);
    EXPECT_EQ(bytes[s4 + 1], 0xFF);
    for (std::size_t i = 2; i < 256; ++i) EXPECT_EQ(bytes[s4 + i], 0) << i;
    EXPECT_FALSE(image.isFree(18, 4));
    // Each d64 BAM entry has 4 bytes, the free count first, so track 18's count is at 4 * 18. It
    // must go down together with the bit.
    EXPECT_EQ(bytes[at(DiskFormat::d64, 18, 0) + 4 * 18], track18CountBefore - 1);
    EXPECT_EQ(image.blocksFree(), 664 - 8);

    // A free slot already there is returned without any change.
    const DiskImage before = image;
    EXPECT_EQ(image.freeDirectorySlot(), slot);
    EXPECT_EQ(image, before);
    DiskImage blank = blankImage(d64);
    EXPECT_EQ(blank.freeDirectorySlot(), static_cast<int>(at(DiskFormat::d64, 18, 1)));
    EXPECT_EQ(blank, blankImage(d64));
}

TEST(WritingTest, NewSectorOverwritesGarbage) {
    const DiskImage image = edited(withFiles(d64, 8), [](Bytes& bytes) {
        // 0x82 is also the type byte of a closed PRG, so without clearing, the seven other slots
        // of 18/4 would be listed as files.
        std::fill_n(bytes.begin() + static_cast<long>(at(DiskFormat::d64, 18, 4)), 256, Byte{0x82});
    });
    DiskImage grown = image;
    (void)grown.addFile(ascii("NINTH"), CBMFileType::prg, {});
    // One new entry and no more: 8 from the first sector and NINTH.
    ASSERT_EQ(grown.directory().size(), 9u);
    EXPECT_EQ(grown.directory().back().name(), ascii("NINTH"));
    EXPECT_EQ(grown.directorySectors().size(), 2u);
}

TEST(WritingTest, ScratchedSlotsAreReusedFirst) {
    struct Case {
        const char* label;
        int files;
        int scratched;
    };
    const Case cases[] = {{"middle of a partly used sector", 3, 1},
                          {"full first sector", 8, 3},
                          {"first sector while a second exists", 9, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const DiskImage filled = withFiles(d64, c.files);
        const DirEntry victim = filled.directory()[static_cast<std::size_t>(c.scratched)];
        DiskImage image = edited(filled, [&](Bytes& bytes) {
            // Scratches the entry by hand: the type byte becomes 0, but the file's block stays
            // marked used, so the file does not count as one that could come back and its slot is
            // free for the taking.
            bytes[victim.id + 2] = 0;
            // Leftovers in the aux and GEOS fields. The new entry must not inherit them, or it
            // would seem to own a block at 19 or to be a GEOS file.
            bytes[victim.id + 0x15] = 19;
            bytes[victim.id + 0x18] = 4;
        });
        const auto sectorsBefore = image.directorySectors();
        const DirEntry added = image.addFile(ascii("NEW"), CBMFileType::usr, ascii("hi"));
        EXPECT_EQ(added.id, victim.id);
        EXPECT_EQ(added.auxTrack, 0);
        EXPECT_EQ(added.geosType, 0);
        // The last case has free slots in the second sector too, yet the earlier hole is filled
        // and the directory does not grow.
        EXPECT_EQ(image.directorySectors(), sectorsBefore);
    }
}

/// A disk holding `before` empty files, then "OLD GAME" (three blocks), then `after` more,
/// with "OLD GAME" scratched: a file that could still be brought back.
struct WithScratched {
    DiskImage image;
    // The entry as it reads after scratching, not as addFile returned it.
    DirEntry old;
    Bytes data;
};

WithScratched withScratched(const test_support::Layout& layout, int before, int after) {
    DiskImage image = withFiles(layout, before);
    const Bytes data = patternBytes(600, 7);
    const DirEntry old = image.addFile(ascii("OLD GAME"), CBMFileType::prg, data);
    // Numbering goes on after the slot OLD GAME takes, so the names match the slot numbers. With
    // before = 3 the next file is F4.
    for (int i = 0; i < after; ++i) (void)image.addFile(numbered(before + 1 + i), CBMFileType::prg, {});
    image.deleteFile(old);
    // Read again after the delete by its id, which still works because the slot stays in place
    // with its type byte cleared.
    const DirEntry scratched = image.entry(old.id);
    return {std::move(image), scratched, data};
}

/// The scratched file is still listed as whole, and reads as it was written.
void expectStillWhole(const DiskImage& image, const WithScratched& fixture) {
    // The list is searched by slot id, not by name, since the slot is what a later add might have
    // taken.
    const auto scratched = ostrel::scratchedFiles(image);
    const auto found = std::find_if(scratched.begin(), scratched.end(),
                                    [&](const ostrel::ScratchedFile& f) { return f.entry.id == fixture.old.id; });
    // Has to stop the helper, because the lines below dereference `found`. An ASSERT ends only
    // this function; the calling test carries on.
    ASSERT_NE(found, scratched.end());
    EXPECT_EQ(found->entry.name(), ascii("OLD GAME"));
    EXPECT_EQ(found->state, ostrel::ScratchedFile::State::whole);
    EXPECT_EQ(ostrel::scratchedBytes(image, *found), fixture.data);
}

TEST(WritingTest, AddKeepsAWholeScratchedFileWhileAnythingElseIsFree) {
    struct Case {
        const char* label;
        int before;
        int after;
    };
    // The slot after the last entry, and a new directory sector, both count as free.
    const Case cases[] = {{"first of three", 0, 2}, {"middle of a full sector", 3, 4}, {"last of a full sector", 7, 0}};
    for (const auto& layout : layouts()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(layout.label) + ": " + c.label);
            const WithScratched fixture = withScratched(layout, c.before, c.after);
            DiskImage image = fixture.image;
            const int listed = static_cast<int>(image.directory().size());
            DiskImage::AddReport report;
            // 900 bytes take 4 blocks, more than the 3 of OLD GAME, so an add that ignored the
            // scratched file would be likely to run over its blocks.
            const DirEntry added = image.addFile(ascii("NEW"), CBMFileType::prg, patternBytes(900, 3), report);
            // The slot is spared, and the checks below see to the rest: the blocks are intact and
            // the report is empty because nothing was given up.
            EXPECT_NE(added.id, fixture.old.id);
            EXPECT_EQ(image.directory().back().id, added.id) << "the new file lists last";
            EXPECT_EQ(static_cast<int>(image.directory().size()), listed + 1);
            expectStillWhole(image, fixture);
            EXPECT_EQ(report, DiskImage::AddReport{});
        }
    }
}

TEST(WritingTest, AddTakesAWholeScratchedFileOnlyWhenNothingElseIsFree) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        {
            SCOPED_TRACE("no other slot");
            const int slots = layout.format == DiskFormat::d81 ? 296 : 144;
            // 5 + 1 + (slots - 6) entries fill the directory to its limit, so the scratched slot
            // is the only one left.
            const WithScratched fixture = withScratched(layout, 5, slots - 6);
            DiskImage image = fixture.image;
            DiskImage::AddReport report;
            const DirEntry added = image.addFile(ascii("NEW"), CBMFileType::prg, ascii("hi"), report);
            EXPECT_EQ(added.id, fixture.old.id);
            // An ASSERT, since the next line reads through slotOf, which is empty when no
            // scratched entry was overwritten.
            ASSERT_TRUE(report.slotOf);
            EXPECT_EQ(report.slotOf->name(), ascii("OLD GAME"));
            EXPECT_TRUE(report.blocksOf.empty()) << "its blocks are still taken last";
        }
        {
            SCOPED_TRACE("no other block");
            // Two files leave plenty of slots, so here only the blocks are short.
            const WithScratched fixture = withScratched(layout, 0, 1);
            DiskImage image = fixture.image;
            (void)image.allocateBlocks(image.allocatableFree() - 3);
            DiskImage::AddReport report;
            const DirEntry added = image.addFile(ascii("NEW"), CBMFileType::prg, patternBytes(300, 5), report);
            EXPECT_NE(added.id, fixture.old.id);
            // 300 bytes need 2 of the 3 blocks still free, and those are OLD GAME's:
            // allocateBlocks had to leave them until last for this to hold. The file is named
            // once, not once per block.
            ASSERT_EQ(report.blocksOf.size(), 1u);
            EXPECT_EQ(report.blocksOf.front().name(), ascii("OLD GAME"));
            EXPECT_FALSE(report.slotOf);
            EXPECT_EQ(image.readFile(added), patternBytes(300, 5));
        }
        {
            SCOPED_TRACE("neither");
            // Once its entry is taken the file is gone: its blocks are not reported again.
            const int slots = layout.format == DiskFormat::d81 ? 296 : 144;
            // Both shortages together: the directory is at its limit and the only free blocks are
            // the three of the scratched file.
            const WithScratched fixture = withScratched(layout, 5, slots - 6);
            DiskImage image = fixture.image;
            (void)image.allocateBlocks(image.allocatableFree() - 3);
            DiskImage::AddReport report;
            const DirEntry added = image.addFile(ascii("NEW"), CBMFileType::prg, patternBytes(300, 6), report);
            EXPECT_EQ(added.id, fixture.old.id);
            ASSERT_TRUE(report.slotOf);
            EXPECT_EQ(report.slotOf->name(), ascii("OLD GAME"));
            // The blocks are overwritten as well, but slotOf already names the file, so the loss
            // is reported in one place.
            EXPECT_TRUE(report.blocksOf.empty());
            EXPECT_EQ(image.readFile(added), patternBytes(300, 6));
        }
    }
}

TEST(WritingTest, ScratchedFilesThatCannotComeBackAreNotKept) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        const WithScratched fixture = withScratched(layout, 0, 2);
        // A later file took its first block: nothing of it can be brought back.
        DiskImage image = fixture.image;
        const TrackSector first{fixture.old.firstTrack, fixture.old.firstSector};
        // Marks the first block used, as if another file had it. With the start of the chain gone
        // the slot is worth nothing and is taken at once, although the slot after the last entry
        // is free too.
        image.setBit(first.track, first.sector, false);
        image.recount(first.track);
        DiskImage::AddReport report;
        const DirEntry added = image.addFile(ascii("NEW"), CBMFileType::prg, ascii("hi"), report);
        EXPECT_EQ(added.id, fixture.old.id);
        // Empty despite the reused slot: the report names only files that could still have been
        // brought back.
        EXPECT_EQ(report, DiskImage::AddReport{});
    }
}

TEST(WritingTest, AnUnclosedFilesBlocksAreTakenLast) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        // HELLO as a drive leaves it when the write stops before the close: the entry without
        // its closed bit, the blocks written but still marked free.
        DiskImage written = blankImage(layout);
        const Bytes hello = patternBytes(600, 4);
        const DirEntry entry = written.addFile(ascii("HELLO"), CBMFileType::prg, hello);
        DiskImage unclosed = edited(written, [&](Bytes& bytes) { bytes[entry.id + 2] = 0x02; });
        // The chain can still be followed, since only the map changes: the links in the blocks and
        // the start block in the entry are untouched.
        for (const TrackSector& ts : unclosed.sectors(entry)) {
            unclosed.setBit(ts.track, ts.sector, true);
            unclosed.recount(ts.track);
        }
        // The star marks an entry without its closed bit, so this confirms that the fixture is
        // what the test needs.
        ASSERT_EQ(unclosed.directory().front().typeLabel(), "*PRG");
        struct Case {
            const char* label;
            bool full;
        };
        for (const Case c : {Case{"room on the disk", false}, Case{"no other block", true}}) {
            SCOPED_TRACE(c.label);
            DiskImage image = unclosed;
            // Leaves 3 blocks, the number that HELLO's 600 bytes occupy, so the new file has
            // nowhere else to go.
            if (c.full) (void)image.allocateBlocks(image.allocatableFree() - 3);
            DiskImage::AddReport report;
            const DirEntry added = image.addFile(ascii("NEW"), CBMFileType::prg, patternBytes(300, 8), report);
            EXPECT_EQ(image.readFile(added), patternBytes(300, 8));
            // One check for both cases: with room the old data must read back whole, and without
            // it the new file's 2 blocks must have overwritten some of it.
            EXPECT_EQ(image.readChain(entry.firstTrack, entry.firstSector) == hello, !c.full);
            if (c.full) {
                ASSERT_EQ(report.blocksOf.size(), 1u);
                EXPECT_EQ(report.blocksOf.front().name(), ascii("HELLO"));
                // The report carries the entry as it stands, so a caller can tell an unclosed file
                // from a scratched one.
                EXPECT_FALSE(report.blocksOf.front().isClosed());
            } else {
                EXPECT_EQ(report, DiskImage::AddReport{});
            }
        }
    }
}

TEST(WritingTest, ReplacingReusesTheReplacedFilesSlotAndBlocks) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        DiskImage image = withFiles(layout, 2);
        const DirEntry old = image.addFile(ascii("GAME"), CBMFileType::prg, patternBytes(600, 1));
        (void)image.allocateBlocks(image.allocatableFree());
        DiskImage::AddReport report;
        const DirEntry replaced = image.replaceFile(old, ascii("GAME"), CBMFileType::prg, patternBytes(500, 2), report);
        EXPECT_EQ(replaced.id, old.id);
        EXPECT_EQ(image.readFile(replaced), patternBytes(500, 2));
        // The replaced file is not reported as lost: giving it up is what the call was asked to
        // do.
        EXPECT_EQ(report, DiskImage::AddReport{});
    }
}

TEST(WritingTest, DirectoryLeavingItsTrackIsFull) {
    DiskImage image = edited(withFiles(d64, 8), [](Bytes& bytes) {
        bytes[at(DiskFormat::d64, 18, 1)] = 17;
        bytes[at(DiskFormat::d64, 18, 1) + 1] = 3;
        link(bytes, DiskFormat::d64, {17, 3}, 0, 0xFF);
        // Fills all 8 slots of 17/3. One left empty would be handed out, and the question of
        // growing would not come up.
        for (int i = 0; i < 8; ++i)
            writeSlot(bytes, at(DiskFormat::d64, 17, 3) + 32 * static_cast<std::size_t>(i),
                      Slot{.track = 17, .sector = 3, .name = "OUTSIDE"});
    });
    ASSERT_EQ(image.directorySectors(), ts({{18, 1}, {17, 3}}));
    const DiskImage before = image;
    // Track 18 still has free sectors, but the chain now ends on track 17, and the directory does
    // not grow from a sector outside its own track.
    EXPECT_EQ(thrown([&] { (void)image.freeDirectorySlot(); }), DiskError::directoryFull());
    EXPECT_EQ(image, before);
}

TEST(WritingTest, DirectoryRunningIntoTheHeaderTakesNoSlotThereAndDoesNotGrowFromIt) {
    // A damaged chain that links on to the header: a slot there would overwrite the BAM, and
    // growing from there would relink the header's pointer to the directory, so every entry
    // vanished. The directory counts as full.
    for (const test_support::Layout& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        DiskImage image = withFiles(layout, 8);
        const TrackSector first = image.directorySectors().front();
        const TrackSector header = image.headerSector();
        image = edited(image, [&](Bytes& bytes) {
            bytes[at(layout.format, first.track, first.sector)] = static_cast<Byte>(header.track);
            bytes[at(layout.format, first.track, first.sector) + 1] = static_cast<Byte>(header.sector);
        });
        // The chain is the old first sector and then the header, which proves that the bad link is
        // followed when reading and refused only when writing.
        ASSERT_EQ(image.directorySectors().size(), 2u);
        const DiskImage before = image;
        const DirEntry last = image.directory().back();
        EXPECT_EQ(thrown([&] { (void)image.addFile(ascii("NEW"), CBMFileType::prg, {1, 2}); }), DiskError::directoryFull());
        // Art lines need directory slots as well, so they have to meet the same limit, whether
        // they are placed by an entry or without one.
        EXPECT_EQ(thrown([&] { (void)image.addArtLines({ascii("ART")}, last, std::nullopt); }), DiskError::directoryFull());
        EXPECT_EQ(thrown([&] { (void)image.addArtLines({ascii("ART")}, std::nullopt, std::nullopt); }),
                  DiskError::directoryFull());
        // One comparison after three failed calls: none of them may have left a change behind.
        EXPECT_EQ(image, before);
    }
}

TEST(WritingTest, FailedAddLeavesTheImageAsItWas) {
    // Static, so the slow fills run once, and the later disks are built from the earlier ones.
    static const DiskImage fullDirectory = withFiles(d64, 144);
    static const DiskImage fullEverything = withoutSpace(fullDirectory);
    static const DiskImage fullDirectoryD81 = withFiles(d81, 296);
    static const DiskImage oneFree = [] {
        DiskImage image = blankImage(d64);
        (void)image.allocateBlocks(663);
        return image;
    }();
    static const DiskImage sectorFullNoSpace = withoutSpace(withFiles(d64, 8));
    // A damaged BAM that calls the header sector the only free sector of the directory track:
    // the directory must not grow into 18/0, which would wipe the BAM.
    static const DiskImage headerMarkedFree = [] {
        DiskImage image = withFiles(d64, 8);
        for (int s = 2; s < 19; ++s) image.setBit(18, s, false);
        image.setBit(18, 0, true);
        image.recount(18);
        return image;
    }();
    static const DiskImage withErrorBytes = [] {
        Bytes bytes = blankImage(d64).bytes();
        // One error byte for each of the 683 sectors of a 35-track disk, added after the sector
        // data. The failure must leave this tail alone too.
        const Bytes errors = patternBytes(683, 9);
        bytes.insert(bytes.end(), errors.begin(), errors.end());
        DiskImage image{bytes};
        (void)image.addFile(ascii("A"), CBMFileType::prg, patternBytes(600));
        return image;
    }();

    struct Case {
        const char* label;
        // A reference to avoid copying. A temporary bound here by brace initialisation lives as
        // long as the array does; giving Case a constructor would end that.
        const DiskImage& image;
        CBMFileType type;
        std::size_t size;
        DiskError expected;
    };
    // Pairs of conditions fix the order of the checks: REL and CBM are refused even on a full
    // disk, and a full directory is reported before a full disk. diskFull takes the blocks needed,
    // then those free: 200000 / 254 rounds up to 788, and the 600-byte file leaves 664 - 3 = 661.
    const Case cases[] = {
        {"REL on a blank disk", blankImage(d64), CBMFileType::rel, 10,
         DiskError::unsupportedFile("REL files can't be written yet.")},
        {"CBM on a blank disk", blankImage(d81), CBMFileType::cbm, 10,
         DiskError::unsupportedFile("CBM files can't be written yet.")},
        {"REL on a full disk", fullEverything, CBMFileType::rel, 5000,
         DiskError::unsupportedFile("REL files can't be written yet.")},
        {"CBM on a full disk", fullEverything, CBMFileType::cbm, 0,
         DiskError::unsupportedFile("CBM files can't be written yet.")},
        {"145th file", fullDirectory, CBMFileType::prg, 1, DiskError::directoryFull()},
        {"297th file on a d81", fullDirectoryD81, CBMFileType::seq, 1, DiskError::directoryFull()},
        {"full directory on a full disk", fullEverything, CBMFileType::prg, 300, DiskError::directoryFull()},
        {"300 bytes with one block free", oneFree, CBMFileType::prg, 300, DiskError::diskFull(2, 1)},
        {"directory would grow but no block is free", sectorFullNoSpace, CBMFileType::prg, 0,
         DiskError::diskFull(1, 0)},
        {"directory never grows over the BAM", headerMarkedFree, CBMFileType::prg, 0, DiskError::directoryFull()},
        {"too large for an image with error bytes", withErrorBytes, CBMFileType::usr, 200000,
         DiskError::diskFull(788, 661)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh copy for each case, because several cases share the same static image.
        DiskImage image = c.image;
        const DiskError error = thrown([&] { (void)image.addFile(ascii("NEW"), c.type, patternBytes(c.size)); });
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(error.description(), c.expected.description());
        // Covers partial work as well: in the case where the directory would have to grow, no new
        // sector may stay linked when the file's block cannot be found.
        EXPECT_EQ(image, c.image) << "first changed byte at offset " << firstDifference(image, c.image);
    }
    EXPECT_STREQ(DiskError::diskFull(2, 1).what(), "Disk full: needs 2 blocks, only 1 free.");
}

TEST(WritingTest, NameExistsComparesStoredBytes) {
    const DiskImage image = edited(blankImage(d64), [](Bytes& bytes) {
        const std::size_t dir = at(DiskFormat::d64, 18, 1);
        writeSlot(bytes, dir, Slot{.type = 0x82, .track = 17, .name = "TEST"});
        writeSlot(bytes, dir + 32, Slot{.type = 0x02, .track = 17, .name = "OPEN"});
        writeSlot(bytes, dir + 64, Slot{.type = 0x80, .track = 17, .name = "DELETED"});
        // Type byte 0 means a scratched entry, so its name is free again, while the unclosed OPEN
        // and the closed DEL entry still hold theirs.
        writeSlot(bytes, dir + 96, Slot{.type = 0x00, .track = 17, .name = "GONE"});
        writeSlot(bytes, dir + 128, Slot{.type = 0x81, .track = 17, .name = "SIXTEEN BYTES..."});
    });
    struct Case {
        Bytes name;
        bool exists;
    };
    // Comparison is byte by byte: neither a shorter name nor an added space matches, and the four
    // bytes from 0xD4 on are TEST with the high bit set, which is a different name.
    const Case cases[] = {
        {ascii("TEST"), true},
        {ascii("TES"), false},
        {ascii("TEST "), false},
        {Bytes{0xD4, 0xC5, 0xD3, 0xD4}, false},
        {ascii("OPEN"), true},
        {ascii("DELETED"), true},
        {ascii("GONE"), false},
        {ascii("SIXTEEN BYTES..."), true},
        {Bytes{}, false},
        // Names compare as the drive reads them: up to the first 0xA0.
        {ascii("TEST\xA0\xA0\xA0"), true},
        {ascii("TEST\xA0,8,1"), true},
        {ascii("TES\xA0T"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        // An empty name matches no entry here, not even as the start of a longer one.
        EXPECT_EQ(image.nameExists(c.name), c.exists);
    }
}

TEST(WritingTest, UniqueNameAddsASuffixThatFits) {
    const auto names = [](std::initializer_list<const char*> list) {
        std::vector<Bytes> out;
        for (const char* n : list) out.push_back(ascii(n));
        return out;
    };
    struct Case {
        const char* label;
        std::vector<Bytes> present;
        std::string asked;
        std::string expected;
    };
    // The suffix starts at 2 and takes the first free number. It has to fit the 16 bytes, so the
    // name is cut to make room: " 2" leaves 14 letters and " 10" leaves 13. A name over 16 bytes
    // is cut before it is looked up. Fill bytes are dropped only if a suffix is added; a free name
    // comes back with them.
    const Case cases[] = {
        {"free name", names({"OTHER"}), "GAME", "GAME"},
        {"taken once", names({"GAME"}), "GAME", "GAME 2"},
        {"taken twice", names({"GAME", "GAME 2"}), "GAME", "GAME 3"},
        {"a gap is reused", names({"GAME", "GAME 3"}), "GAME", "GAME 2"},
        {"long name cut", names({}), "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"},
        {"sixteen bytes taken", names({"ABCDEFGHIJKLMNOP"}), "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMN 2"},
        {"long name whose cut is taken", names({"ABCDEFGHIJKLMNOP"}), "ABCDEFGHIJKLMNOPQRST",
         "ABCDEFGHIJKLMN 2"},
        {"two-digit suffix", names({"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMN 2", "ABCDEFGHIJKLMN 3", "ABCDEFGHIJKLMN 4",
                                    "ABCDEFGHIJKLMN 5", "ABCDEFGHIJKLMN 6", "ABCDEFGHIJKLMN 7", "ABCDEFGHIJKLMN 8",
                                    "ABCDEFGHIJKLMN 9"}),
         "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLM 10"},
        // A stored name that carries its fill (a PC64 file's name field) is the name before it.
        {"taken name with fill", names({"GAME"}), "GAME\xA0\xA0\xA0\xA0", "GAME 2"},
        {"free name with fill", names({"OTHER"}), "GAME\xA0\xA0", "GAME\xA0\xA0"},
        {"taken name with bytes after the fill", names({"GAME"}), "GAME\xA0,8,1", "GAME 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const DiskImage image = withNames(c.present);
        EXPECT_EQ(image.uniqueName(ascii(c.asked)), ascii(c.expected));
    }
}

TEST(WritingTest, UniqueNameGivesUpAfterNineHundredNinetyNine) {
    const std::string base = "ABCDEFGHIJKLMNOP";
    std::vector<Bytes> present{ascii(base)};
    // Takes the suffixes 2 to 998, which with the plain name makes 998 entries and leaves 999 as
    // the last number to try.
    for (int k = 2; k <= 998; ++k) {
        const std::string suffix = " " + std::to_string(k);
        // Cuts the base the same way uniqueName must: " 99" leaves 13 letters and " 100" leaves
        // 12. Any other cut would leave a number free and end the search early.
        present.push_back(ascii(base.substr(0, 16 - suffix.size()) + suffix));
    }
    EXPECT_EQ(withNames(present).uniqueName(ascii(base)), ascii("ABCDEFGHIJKL 999"));
    present.push_back(ascii("ABCDEFGHIJKL 999"));
    const DiskImage crowded = withNames(present);
    // Makes sure the long directory is read to its end. If it stopped short, some of the names
    // would be missing and the next check would test something else.
    ASSERT_EQ(crowded.directory().size(), 999u);
    // With every number taken, the result is the name cut to 16 bytes, which is already on the
    // disk. A caller therefore can't take the result as proof that the name is free.
    EXPECT_EQ(crowded.uniqueName(ascii(base + "XYZ")), ascii(base));
}

} // namespace
