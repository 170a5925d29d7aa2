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

// The formats are picked by position in the table that layouts() returns. Tests pair these names
// with fixed DiskFormat::d64 and DiskFormat::d81 offsets, so reordering the table would make them
// write slots and links in the wrong places.
const test_support::Layout& d64 = layouts()[0];
const test_support::Layout& d81 = layouts()[3];

// Adds one PRG per name, in order. The pattern seed starts at 1 and rises by one per file, so the
// third file holds patternBytes(size, 3), and a test can tell from the contents which file it
// reads. The default of 300 bytes takes 2 blocks at 254 data bytes each.
DiskImage withFiles(const test_support::Layout& layout, const std::vector<std::string>& names,
                    std::size_t size = 300) {
    DiskImage image = blankImage(layout);
    unsigned seed = 1;
    for (const auto& name : names) (void)image.addFile(ascii(name), CBMFileType::prg, patternBytes(size, seed++));
    return image;
}

// Gives the names in listing order, so comparing the result checks both which entries are listed
// and where they stand.
std::vector<Bytes> listedNames(const DiskImage& image) {
    std::vector<Bytes> names;
    for (const auto& e : image.directory()) names.push_back(e.name());
    return names;
}

std::vector<Bytes> asciiList(std::initializer_list<const char*> names) {
    std::vector<Bytes> out;
    for (const char* n : names) out.push_back(ascii(n));
    return out;
}

/// Offsets at which two images differ.
std::vector<std::size_t> changedOffsets(const DiskImage& a, const DiskImage& b) {
    std::vector<std::size_t> out;
    // The loop runs over the length of a and uses the same index on b, so b must be at least as
    // long. Here both images come from one starting image.
    for (std::size_t i = 0; i < a.bytes().size(); ++i)
        if (a.bytes()[i] != b.bytes()[i]) out.push_back(i);
    return out;
}

// Both ends are included: offsetsIn(2, 4) gives 2, 3 and 4.
std::vector<std::size_t> offsetsIn(std::size_t from, std::size_t to) {
    std::vector<std::size_t> out;
    for (std::size_t i = from; i <= to; ++i) out.push_back(i);
    return out;
}

TEST(EditingTest, DeleteFreesTheFileAndKeepsTheSlot) {
    // 700 bytes need 3 blocks: two full ones hold 508 bytes and the third takes the last 192.
    DiskImage image = withFiles(d64, {"ONE", "THREE", "LAST"}, 700);
    const DirEntry file = image.directory()[1];
    ASSERT_EQ(file.blocks, 3);
    // The chain has to be collected before the delete, because the check afterwards needs to know
    // which blocks the file had.
    const auto blocks = image.chain(file.firstTrack, file.firstSector);
    const DiskImage before = image;

    image.deleteFile(file);
    EXPECT_EQ(image.blocksFree(), before.blocksFree() + 3);
    for (const auto& b : blocks) EXPECT_TRUE(image.isFree(b.track, b.sector)) << b;
    // Byte 2 of a slot is the type byte. Zero marks the slot as scratched, which alone takes the
    // file out of the listing.
    EXPECT_EQ(image.bytes()[file.id + 2], 0);
    // Bytes 3 to 31 hold the start, name and block count. They must survive the delete, since only
    // the type byte is meant to change.
    for (std::size_t i = 3; i < 32; ++i) EXPECT_EQ(image.bytes()[file.id + i], before.bytes()[file.id + i]) << i;
    EXPECT_EQ(listedNames(image), asciiList({"ONE", "LAST"}));

    // The snapshot still carries the old type byte while the slot now holds 0, so a second delete
    // with it must be refused and not free the blocks again.
    EXPECT_EQ(thrown([&] { image.deleteFile(file); }), DiskError::staleEntry());
    EXPECT_STREQ(thrown([&] { image.deleteFile(file); }).what(),
                 "The directory changed since this file was selected.");
}

// Each case writes one file structure into a blank image, marks the rest of the disk used, deletes
// the entry and compares the used blocks with the set that should remain. Set equality catches a
// block that was missed as well as one freed too many.
TEST(EditingTest, DeleteIgnoresTheLockAndFreesEveryStructure) {
    struct Case {
        const char* label;
        const test_support::Layout& layout;
        Slot slot;
        std::function<void(Bytes&, DiskFormat)> build;
        std::vector<TrackSector> freed;
    };
    // 0xC2 is a closed PRG (0x82) with the lock bit 0x40 set, and it is deleted like any other.
    // The partition has no chain: its blocks are a run from the start, so 4 blocks from 2/38 on
    // 40-sector tracks are 2/38, 2/39, 3/0 and 3/1.
    const Case cases[] = {
        {"locked PRG", d64, {.type = 0xC2, .track = 17, .sector = 0},
         [](Bytes& b, DiskFormat f) { writeChain(b, f, ts({{17, 0}, {17, 10}})); }, ts({{17, 0}, {17, 10}})},
        {"REL with side sectors", d64, {.type = 0x84, .track = 17, .sector = 0, .auxTrack = 19, .auxSector = 3},
         [](Bytes& b, DiskFormat f) {
             // The data chain and the side sector chain are not linked to each other. Only the
             // slot's aux fields lead to 19/3, so following the start alone would leave 19/3 and
             // 19/4 used.
             writeChain(b, f, ts({{17, 0}}));
             writeChain(b, f, ts({{19, 3}, {19, 4}}));
         },
         ts({{17, 0}, {19, 3}, {19, 4}})},
        {"GEOS VLIR", d64, {.type = 0x83, .track = 10, .auxTrack = 19, .auxSector = 5, .geosStructure = 1, .geosType = 5},
         [](Bytes& b, DiskFormat f) {
             // 10/0 is the record index and ends its own chain at once, so the records can be
             // reached only through the track and sector pairs inside it.
             link(b, f, {10, 0}, 0, 0xFF);
             // The pairs start at byte 2: 10/1, then 0/0 for a record without data, then 12/3.
             // Since 12/3 is expected among the freed blocks, the walk must go on past the 0/0
             // pair.
             put(b, at(f, 10, 0) + 2, {10, 1, 0, 0, 12, 3});
             writeChain(b, f, ts({{10, 1}, {10, 2}}));
             writeChain(b, f, ts({{12, 3}}));
         },
         ts({{19, 5}, {10, 0}, {10, 1}, {10, 2}, {12, 3}})},
        {"1581 partition", d81, {.type = 0x85, .track = 2, .sector = 38, .blocks = 4}, {},
         ts({{2, 38}, {2, 39}, {3, 0}, {3, 1}})},
        {"looping chain frees its blocks up to the loop", d64, {.track = 17, .sector = 0},
         [](Bytes& b, DiskFormat f) {
             // 17/0 leads to 17/1 and back again. The delete has to end when it meets a block it
             // has already seen, with each of the two freed once.
             link(b, f, {17, 0}, 17, 1);
             link(b, f, {17, 1}, 17, 0);
         },
         ts({{17, 0}, {17, 1}})},
        {"chain off the disk frees its blocks up to the break", d64, {.track = 17, .sector = 0},
         [](Bytes& b, DiskFormat f) {
             link(b, f, {17, 0}, 17, 1);
             // Track 50 does not exist on this disk. The two blocks before the bad link still
             // belong to the file and are freed; the bad link itself must not reach the BAM.
             link(b, f, {17, 1}, 50, 3);
         },
         ts({{17, 0}, {17, 1}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DiskImage image = edited(blankImage(c.layout), [&](Bytes& bytes) {
            // The partition case has no builder, and calling an empty std::function would throw
            // std::bad_function_call.
            if (c.build) c.build(bytes, c.layout.format);
            writeSlot(bytes, firstSlot(c.layout.format), c.slot);
        });
        // Mark the whole disk used, so exactly the freed blocks show up free afterwards.
        (void)image.allocateBlocks(image.allocatableFree());
        // Taken after the allocation and before the delete, so any difference later comes from
        // deleteFile alone.
        const auto used = usedBlocks(image);
        image.deleteFile(image.directory().at(0));
        std::set<int> expected = used;
        for (const auto& b : c.freed) expected.erase(b.block());
        EXPECT_EQ(usedBlocks(image), expected);
        EXPECT_TRUE(image.directory().empty());
        // The free count shown to the user and the count of blocks open to allocation have to
        // agree after the delete, whichever structure was freed.
        EXPECT_EQ(image.blocksFree(), image.allocatableFree());
    }
}

// Each case sends a file's chain from one ordinary block into a sector the disk itself needs. The
// delete must free that ordinary block and leave the system sectors used, although the chain runs
// through them.
TEST(EditingTest, DeleteNeverFreesSystemOrDirectorySectors) {
    struct Case {
        const char* label;
        const test_support::Layout& layout;
        int files;
        std::size_t slot;
        TrackSector start;
        TrackSector into;
        // Sectors that the bad chain does reach but that have to stay used.
        std::vector<TrackSector> protectedSectors;
    };
    const Case cases[] = {
        // 18/0 links on to the directory 18/1, which ends the chain.
        {"chain into the header", d64, 0, at(DiskFormat::d64, 18, 1), {16, 0}, {18, 0}, ts({{18, 0}, {18, 1}})},
        // 40/1 links on to 40/2, which ends the chain.
        {"chain into the first BAM sector", d81, 0, at(DiskFormat::d81, 40, 3), {39, 0}, {40, 1},
         ts({{40, 1}, {40, 2}})},
        {"chain into a grown directory sector", d64, 9, at(DiskFormat::d64, 18, 4) + 32, {16, 0}, {18, 4},
         ts({{18, 4}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DiskImage image = blankImage(c.layout);
        // Nine empty files overfill the eight slots of 18/1, so the directory grows into 18/4. The
        // ninth file takes the first slot there, which is why that case writes its bad entry 32
        // bytes further on.
        for (int i = 0; i < c.files; ++i) (void)image.addFile(ascii("F" + std::to_string(i)), CBMFileType::prg, {});
        image = edited(image, [&](Bytes& bytes) {
            // This single link is what leads the chain from the file's own block into the
            // protected sector.
            link(bytes, c.layout.format, c.start, static_cast<Byte>(c.into.track), static_cast<Byte>(c.into.sector));
            writeSlot(bytes, c.slot,
                      Slot{.track = static_cast<Byte>(c.start.track), .sector = static_cast<Byte>(c.start.sector),
                           .name = "BAD"});
        });
        // The link was written straight into the bytes, so the BAM still shows the start block as
        // free. It is marked used here, and the track's count is brought in line, so that the
        // delete has something to free.
        image.setBit(c.start.track, c.start.sector, false);
        image.recount(c.start.track);
        const DirEntry bad = image.entry(static_cast<int>(c.slot));
        // Confirms that the slot written by hand is really part of the listing; otherwise the
        // delete would not be tested on a reachable entry.
        ASSERT_EQ(image.directory().back(), bad);
        // The walk is checked first. If the chain never reached the protected sectors, they would
        // stay used for the wrong reason and the test would prove nothing.
        const auto sectors = image.sectors(bad);
        for (const auto& p : c.protectedSectors)
            EXPECT_NE(std::find(sectors.begin(), sectors.end(), p), sectors.end()) << "chain misses " << p;
        // Despite the name, this holds every used block on the disk, so the final comparison also
        // covers blocks outside the protected list.
        const auto protectedBefore = usedBlocks(image);

        image.deleteFile(bad);
        EXPECT_TRUE(image.isFree(c.start.track, c.start.sector));
        for (const auto& p : c.protectedSectors) EXPECT_FALSE(image.isFree(p.track, p.sector)) << p;
        auto expected = protectedBefore;
        // The start block is the only one that may leave the used set.
        expected.erase(c.start.block());
        EXPECT_EQ(usedBlocks(image), expected);
    }
}

// A block is freed only if no other closed entry reaches it. MERGE runs 16/0, 17/10, 17/20, but
// BOOT still holds the last two, so deleting MERGE frees 16/0 only. An owner counts by its chain,
// not by its block count, so an alias showing 0 blocks protects the whole chain.
TEST(EditingTest, DeleteKeepsBlocksThatAnotherClosedEntryHolds) {
    // The deleted entry is always the second slot; the first (and third) hold the other files.
    struct Case {
        const char* label;
        std::vector<Slot> slots;
        std::vector<TrackSector> freed;
    };
    const Slot boot{.track = 17, .sector = 0, .name = "BOOT", .blocks = 3};
    // Type 0x00 is a scratched slot and 0x02 is a PRG without the closed bit 0x80. Neither
    // protects blocks, so deleting BOOT beside one of them frees all three.
    const Case cases[] = {
        {"a 0-block alias of the boot file", {boot, {.track = 17, .sector = 0, .name = "ART", .blocks = 0}}, {}},
        {"the boot file, while an alias stays", {{.track = 17, .sector = 0, .name = "ART", .blocks = 0}, boot}, {}},
        {"a chain merging into the boot file's middle",
         {boot, {.track = 16, .sector = 0, .name = "MERGE", .blocks = 3}}, ts({{16, 0}})},
        {"a scratched alias is no owner", {{.type = 0x00, .track = 17, .sector = 0, .name = "GONE"}, boot},
         ts({{17, 0}, {17, 10}, {17, 20}})},
        {"an unclosed alias is no owner", {{.type = 0x02, .track = 17, .sector = 0, .name = "SPLAT"}, boot},
         ts({{17, 0}, {17, 10}, {17, 20}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DiskImage image = edited(blankImage(d64), [&](Bytes& bytes) {
            // The order of these two calls matters. This one ends its chain at 17/10, and the next
            // one rewrites 17/10 to link on to 17/20. The other way round, BOOT would stop at
            // 17/10.
            writeChain(bytes, DiskFormat::d64, ts({{16, 0}, {17, 10}}));
            writeChain(bytes, DiskFormat::d64, ts({{17, 0}, {17, 10}, {17, 20}}));
            for (std::size_t i = 0; i < c.slots.size(); ++i)
                writeSlot(bytes, firstSlot(DiskFormat::d64) + 32 * i, c.slots[i]);
        });
        (void)image.allocateBlocks(image.allocatableFree());
        const auto used = usedBlocks(image);
        // Fetched by slot offset and not by listing index, because in the scratched alias case the
        // first slot is not listed and the second slot would be at index 0.
        const DirEntry scratched = image.entry(static_cast<int>(firstSlot(DiskFormat::d64) + 32));
        image.deleteFile(scratched);
        std::set<int> expected = used;
        for (const auto& b : c.freed) expected.erase(b.block());
        EXPECT_EQ(usedBlocks(image), expected);
        // The entry itself goes in every case, even when none of its blocks can be freed.
        EXPECT_EQ(image.bytes()[scratched.id + 2], 0);
        EXPECT_EQ(image.blocksFree(), image.allocatableFree());
    }
}

TEST(EditingTest, DeleteEffectIsWhatDeletingDoes) {
    // BOOT 17/0 17/10 17/20; ART a 0-block alias of it; MERGE 16/0 into 17/10; DIR a DEL
    // line at 18/0, through the header and directory; BLANK a DEL line at 0/0, which holds
    // nothing; OTHER 15/0 on its own.
    const std::vector<Slot> slots{
        {.track = 17, .sector = 0, .name = "BOOT", .blocks = 3},
        {.track = 17, .sector = 0, .name = "ART", .blocks = 0},
        {.track = 16, .sector = 0, .name = "MERGE", .blocks = 2},
        {.type = 0x80, .track = 18, .sector = 0, .name = "DIR", .blocks = 0},
        {.type = 0x80, .track = 0, .sector = 0, .name = "BLANK", .blocks = 0},
        {.track = 15, .sector = 0, .name = "OTHER", .blocks = 1},
    };
    struct Case {
        const char* label;
        // Indexes into slots, in the order the entries are handed over and deleted. The order of
        // the freed list follows from it: {2, 0, 1} gives MERGE's 16/0, 17/10 and 17/20 first,
        // then 17/0, which only the other two add.
        std::vector<std::size_t> deleted;
        std::vector<TrackSector> freed;
        // Blocks of the deleted entries that stay used, because a remaining file or the disk's own
        // structures need them.
        std::vector<TrackSector> keptUsed;
        // Names of the entries left behind that hold some of these blocks. An entry that is itself
        // being deleted is not a sharer: deleting BOOT and ART together names only MERGE.
        std::vector<std::string> sharers;
        // True when a chain ran into the header or the directory. This is separate from sharers,
        // since the DIR line keeps 18/0 and 18/1 used with no other file involved.
        bool structuresKept;
    };
    const Case cases[] = {
        {"a file of its own", {5}, ts({{15, 0}}), {}, {}, false},
        {"an art line on the boot file's chain", {1}, {}, ts({{17, 0}, {17, 10}, {17, 20}}), {"BOOT", "MERGE"}, false},
        {"the boot file, its alias and a merging chain staying", {0}, {}, ts({{17, 0}, {17, 10}, {17, 20}}),
         {"ART", "MERGE"}, false},
        {"the boot file with its alias", {0, 1}, ts({{17, 0}}), ts({{17, 10}, {17, 20}}), {"MERGE"}, false},
        {"every file on the chain", {2, 0, 1}, ts({{16, 0}, {17, 10}, {17, 20}, {17, 0}}), {}, {}, false},
        {"an art line through the directory", {3}, {}, ts({{18, 0}, {18, 1}}), {}, true},
        {"an art line that holds nothing", {4}, {}, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DiskImage image = edited(blankImage(d64), [&](Bytes& bytes) {
            // Written before BOOT's chain on purpose: BOOT's call then replaces the end mark in
            // 17/10 with the link to 17/20, which both files share.
            writeChain(bytes, DiskFormat::d64, ts({{16, 0}, {17, 10}}));
            writeChain(bytes, DiskFormat::d64, ts({{17, 0}, {17, 10}, {17, 20}}));
            writeChain(bytes, DiskFormat::d64, ts({{15, 0}}));
            for (std::size_t i = 0; i < slots.size(); ++i) writeSlot(bytes, firstSlot(DiskFormat::d64) + 32 * i, slots[i]);
        });
        (void)image.allocateBlocks(image.allocatableFree());
        std::vector<DirEntry> deleted;
        // All entries are fetched before anything is deleted, because each delete shortens the
        // listing and would shift the later indexes.
        for (std::size_t i : c.deleted) deleted.push_back(image.directory().at(i));
        // The forecast treats the deleted entries as one group, and it is asked for while they are
        // all still on the disk.
        const DiskImage::DeleteEffect effect = image.deleteEffect(deleted);
        EXPECT_EQ(effect.freed, c.freed);
        EXPECT_EQ(effect.keptUsed, c.keptUsed);
        std::vector<std::string> sharers;
        for (const DirEntry& e : effect.sharers) {
            // Kept in a local so that all the iterators below come from the same object.
            const Bytes name = e.name();
            // Copies up to the first 0xA0 padding byte, or the whole name when there is no
            // padding.
            sharers.emplace_back(name.begin(), std::find(name.begin(), name.end(), Byte{0xA0}));
        }
        EXPECT_EQ(sharers, c.sharers);
        EXPECT_EQ(effect.structuresKept, c.structuresKept);
        // Deleting them one after another frees exactly those blocks.
        std::set<int> expected = usedBlocks(image);
        for (const auto& b : c.freed) expected.erase(b.block());
        // One by one, blocks may be freed at a later step than the forecast suggests, but the
        // total is the same. With BOOT and ART, deleting BOOT frees nothing because ART still
        // holds the chain, and deleting ART then frees 17/0.
        for (const DirEntry& e : deleted) image.deleteFile(e);
        EXPECT_EQ(usedBlocks(image), expected);
    }
}

TEST(EditingTest, RenameWritesOnlyTheNameField) {
    struct Case {
        std::string to;
        Bytes stored;
    };
    Bytes three = ascii("NEW");
    // Shorter names are filled up to 16 bytes with 0xA0.
    three.resize(16, 0xA0);
    // The 20-letter name is cut after P, the 16th letter, and the empty name becomes 16 padding
    // bytes. OTHER is already the name of the second file, so a duplicate name is accepted.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", ascii("ABCDEFGHIJKLMNOP")},
        {"NEW", three},
        {"", Bytes(16, 0xA0)},
        {"OTHER", [] { Bytes b = ascii("OTHER"); b.resize(16, 0xA0); return b; }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        DiskImage image = withFiles(d64, {"FIRST", "OTHER"});
        const DiskImage before = image;
        const DirEntry first = image.directory()[0];
        image.rename(first, ascii(c.to));
        const DirEntry renamed = image.entry(first.id);
        EXPECT_EQ(renamed.rawName, c.stored);
        for (std::size_t offset : changedOffsets(before, image)) {
            // The name field is bytes 5 to 20 of the slot, 16 bytes in all. A write outside it
            // would damage the start sector before it or the fields after it.
            EXPECT_GE(offset, static_cast<std::size_t>(first.id + 5));
            EXPECT_LE(offset, static_cast<std::size_t>(first.id + 20));
        }
        // A snapshot includes the name, so once the stored name differs, the one taken before the
        // rename must no longer be accepted.
        if (c.stored != first.rawName) {
            EXPECT_EQ(thrown([&] { image.setLocked(first, true); }), DiskError::staleEntry());
        }
    }
    // A locked file takes a new name as well.
    DiskImage image = withFiles(d64, {"FIRST"});
    // The directory is read again for each step, because each change leaves the earlier snapshot
    // out of date.
    image.setLocked(image.directory()[0], true);
    image.rename(image.directory()[0], ascii("LOCKED"));
    EXPECT_EQ(image.directory()[0].name(), ascii("LOCKED"));
    EXPECT_EQ(image.directory()[0].typeByte, 0xC2);
}

TEST(EditingTest, SetLockedTouchesBitSixOnly) {
    struct Case {
        Byte before;
        bool locked;
        Byte after;
        const char* label;
    };
    // Locking sets 0x40 and unlocking clears it: 0x82 becomes 0xC2, and 0xFF becomes 0xBF. The
    // other bits stay, even ones that give no known type. In the label, a leading * marks an entry
    // without the closed bit 0x80 and a trailing < marks a locked one.
    const Case cases[] = {
        {0x82, true, 0xC2, "PRG<"}, {0xC2, true, 0xC2, "PRG<"}, {0xC2, false, 0x82, "PRG"},
        {0x82, false, 0x82, "PRG"}, {0x01, true, 0x41, "*SEQ<"}, {0xB3, true, 0xF3, "USR<"},
        {0xFF, false, 0xBF, "???"},
    };
    for (const auto& c : cases) {
        // The cast to int prints the type byte as a hex number and not as a character.
        SCOPED_TRACE(testing::Message() << std::hex << int(c.before) << " " << c.locked);
        const DiskImage start = edited(blankImage(d64), [&](Bytes& bytes) {
            writeChain(bytes, DiskFormat::d64, ts({{17, 0}}));
            writeSlot(bytes, firstSlot(DiskFormat::d64), Slot{.type = c.before, .track = 17});
        });
        DiskImage image = start;
        const DirEntry entry = image.directory().at(0);
        image.setLocked(entry, c.locked);
        // The snapshot in entry was taken before the change, so the slot is read afresh to see the
        // new type byte.
        const DirEntry now = image.current(entry);
        EXPECT_EQ(now.typeByte, c.after);
        EXPECT_EQ(now.typeLabel(), c.label);
        const auto changed = changedOffsets(start, image);
        // Asking for the state the file already has writes nothing; otherwise byte 2 of the slot
        // is the one offset that differs.
        EXPECT_TRUE(changed.empty() || changed == std::vector<std::size_t>{static_cast<std::size_t>(entry.id + 2)});
    }
}

// moveEntry swaps two entries and does not shift those between: A down by two gives C, B, A. A
// step past either end does nothing and is not cut short, so B down by five stays where it is.
// moveEntryTo differs on both points.
TEST(EditingTest, MoveEntryCountsListedEntriesOnly) {
    struct Case {
        const char* label;
        std::size_t index;
        int by;
        std::vector<Bytes> expected;
    };
    const Case cases[] = {
        {"B up", 1, -1, asciiList({"B", "A", "C"})},
        {"A down", 0, 1, asciiList({"B", "A", "C"})},
        {"A down by two", 0, 2, asciiList({"C", "B", "A"})},
        {"A up past the top", 0, -1, asciiList({"A", "B", "C"})},
        {"C down past the end", 2, 1, asciiList({"A", "B", "C"})},
        {"B far down", 1, 5, asciiList({"A", "B", "C"})},
        {"B by zero", 1, 0, asciiList({"A", "B", "C"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DiskImage image = withFiles(d64, {"A", "B", "C"});
        const DiskImage before = image;
        const auto entries = image.directory();
        image.moveEntry(entries[c.index], c.by);
        EXPECT_EQ(listedNames(image), c.expected);
        EXPECT_EQ(usedBlocks(image), usedBlocks(before));
        // A move without effect has to leave the image identical byte for byte, not just the
        // listing.
        if (c.expected == asciiList({"A", "B", "C"})) {
            EXPECT_EQ(image, before);
        }
    }
    // The moved file now carries the other slot's id, with its own data.
    DiskImage image = withFiles(d64, {"A", "B", "C"});
    const auto entries = image.directory();
    // Read before the move, because afterwards this entry's id names a slot that holds another
    // file.
    const Bytes bData = image.readFile(entries[1]);
    image.moveEntry(entries[1], -1);
    const DirEntry moved = image.entry(entries[0].id);
    EXPECT_EQ(moved.name(), ascii("B"));
    EXPECT_EQ(image.readFile(moved), bData);
}

TEST(EditingTest, MoveAcrossDirectorySectorsKeepsTheLinks) {
    DiskImage image = withFiles(d64, {"A", "B", "C", "D", "E", "F", "G", "H", "I"}, 10);
    const std::size_t s1 = at(DiskFormat::d64, 18, 1);
    const std::size_t s4 = at(DiskFormat::d64, 18, 4);
    const DiskImage before = image;
    image.moveEntry(image.directory()[7], 1);
    EXPECT_EQ(listedNames(image), asciiList({"A", "B", "C", "D", "E", "F", "G", "I", "H"}));
    EXPECT_EQ(image.entry(static_cast<int>(s4)).name(), ascii("H"));
    EXPECT_EQ(image.entry(static_cast<int>(s1 + 224)).name(), ascii("I"));
    // The first two bytes of a directory sector link to the next one and share the space of its
    // first slot. Swapping all 32 bytes of I's slot would carry the end mark 0/FF away from 18/4.
    EXPECT_EQ(image.bytes()[s1], 18);
    EXPECT_EQ(image.bytes()[s1 + 1], 4);
    EXPECT_EQ(image.bytes()[s4], 0);
    EXPECT_EQ(image.bytes()[s4 + 1], 0xFF);
    // Only bytes 2 to 31 of the two slots may differ. The check below allows these offsets without
    // requiring each of them, since both entries hold some equal bytes.
    std::vector<std::size_t> expected = offsetsIn(s1 + 224 + 2, s1 + 255);
    for (std::size_t i : offsetsIn(s4 + 2, s4 + 31)) expected.push_back(i);
    for (std::size_t offset : changedOffsets(before, image))
        EXPECT_NE(std::find(expected.begin(), expected.end(), offset), expected.end()) << offset;
}

TEST(EditingTest, MoveSkipsScratchedSlots) {
    DiskImage image = withFiles(d64, {"A", "X", "B"});
    const DirEntry x = image.directory()[1];
    image.deleteFile(x);
    // Copied after the delete, so it shows the scratched slot as the move finds it.
    const Bytes xSlot(image.bytes().begin() + x.id, image.bytes().begin() + x.id + 32);
    image.moveEntry(image.directory()[0], 1);
    EXPECT_EQ(listedNames(image), asciiList({"B", "A"}));
    EXPECT_EQ(Bytes(image.bytes().begin() + x.id, image.bytes().begin() + x.id + 32), xSlot);
    // One step down takes A past the scratched slot into the one where B was, 32 bytes after X.
    // The empty slot is neither counted nor filled.
    EXPECT_EQ(image.directory()[1].id, x.id + 32);
}

// Unlike moveEntry, this shifts the entries between the old and new place by one: A to position 3
// gives B, C, D, A. Positions outside the listing are brought to the nearest end, so 99 means last
// and -5 means first.
TEST(EditingTest, MoveEntryToPutsTheEntryAtThePositionAndShiftsTheOthers) {
    struct Case {
        const char* label;
        std::size_t index;
        int position;
        std::vector<Bytes> expected;
    };
    const Case cases[] = {
        {"D to the top", 3, 0, asciiList({"D", "A", "B", "C"})},
        {"A to the end", 0, 3, asciiList({"B", "C", "D", "A"})},
        {"C up one", 2, 1, asciiList({"A", "C", "B", "D"})},
        {"B down two", 1, 3, asciiList({"A", "C", "D", "B"})},
        {"B to its own place", 1, 1, asciiList({"A", "B", "C", "D"})},
        {"past the end is the end", 0, 99, asciiList({"B", "C", "D", "A"})},
        {"before the top is the top", 2, -5, asciiList({"C", "A", "B", "D"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DiskImage image = withFiles(d64, {"A", "B", "C", "D"});
        const DiskImage before = image;
        const auto entries = image.directory();
        image.moveEntryTo(entries[c.index], c.position);
        EXPECT_EQ(listedNames(image), c.expected);
        EXPECT_EQ(usedBlocks(image), usedBlocks(before));
        // Every file keeps its own fields and contents in whatever slot it now has.
        const auto after = image.directory();
        for (const DirEntry& old : entries) {
            const auto now = std::find_if(after.begin(), after.end(),
                                          [&](const DirEntry& e) { return e.rawName == old.rawName; });
            // Must stop the test on failure, because the next check reads through this iterator.
            ASSERT_NE(now, after.end());
            EXPECT_EQ(Bytes(image.bytes().begin() + now->id + 2, image.bytes().begin() + now->id + 32),
                      Bytes(before.bytes().begin() + old.id + 2, before.bytes().begin() + old.id + 32));
        }
        // Only bytes 2 to 31 of the four slots change.
        for (std::size_t offset : changedOffsets(before, image)) {
            const auto slot = std::find_if(entries.begin(), entries.end(), [&](const DirEntry& e) {
                return offset >= static_cast<std::size_t>(e.id + 2) && offset < static_cast<std::size_t>(e.id + 32);
            });
            EXPECT_NE(slot, entries.end()) << offset;
        }
        if (c.expected == asciiList({"A", "B", "C", "D"})) {
            EXPECT_EQ(image, before);
        }
    }
}

TEST(EditingTest, ReplaceFileTakesTheOldPlaceOrChangesNothing) {
    for (const test_support::Layout* layout : {&d64, &d81}) {
        SCOPED_TRACE(layout->label);
        DiskImage image = withFiles(*layout, {"A", "B", "C"}, 2000);
        const int freeBefore = image.blocksFree();
        const DirEntry b = image.directory()[1];
        // Seed 9 is used by no file in the fixture, so the contents read back can only be the new
        // ones.
        const DirEntry replaced = image.replaceFile(b, ascii("B"), CBMFileType::seq, patternBytes(300, 9));
        EXPECT_EQ(listedNames(image), asciiList({"A", "B", "C"}));
        EXPECT_EQ(replaced.id, image.directory()[1].id);
        EXPECT_EQ(replaced.fileType(), CBMFileType::seq);
        EXPECT_EQ(image.readFile(replaced), patternBytes(300, 9));
        // The old file's blocks are free again: 8 blocks out, 2 in.
        EXPECT_EQ(image.blocksFree(), freeBefore + 8 - 2);
        // C was the third file added and so has seed 3. Reading it back shows that the replacement
        // did not write over its blocks.
        EXPECT_EQ(image.readFile(image.directory()[2]), patternBytes(2000, 3));

        // A file that does not fit even in the freed room leaves the disk as it was.
        const DiskImage before = image;
        // The room is the free blocks plus the 2 that the replaced file would give back. One block
        // more, at 254 bytes each, is the smallest whole-block size that cannot fit.
        const std::size_t tooBig = static_cast<std::size_t>(image.blocksFree() + 2 + 1) * 254;
        EXPECT_THROW((void)image.replaceFile(image.directory()[1], ascii("B"), CBMFileType::prg, patternBytes(tooBig)),
                     ostrel::DiskError);
        EXPECT_EQ(image, before);
    }
}

TEST(EditingTest, MoveEntryToSkipsScratchedSlotsAndKeepsTheLinks) {
    // Nine files fill 18/1 and spill into a second directory sector; X is scratched.
    DiskImage image = withFiles(d64, {"A", "X", "B", "C", "D", "E", "F", "G", "H"}, 10);
    const DirEntry x = image.directory()[1];
    image.deleteFile(x);
    const std::size_t s1 = at(DiskFormat::d64, 18, 1);
    const std::size_t s4 = at(DiskFormat::d64, 18, 4);
    const DiskImage before = image;
    // H moves from 18/4 to the first slot and the others each go one listed place down, passing
    // over X's slot. G, the last one in 18/1, ends up in 18/4.
    image.moveEntryTo(image.directory().back(), 0);
    EXPECT_EQ(listedNames(image), asciiList({"H", "A", "B", "C", "D", "E", "F", "G"}));
    EXPECT_EQ(Bytes(image.bytes().begin() + x.id, image.bytes().begin() + x.id + 32),
              Bytes(before.bytes().begin() + x.id, before.bytes().begin() + x.id + 32));
    EXPECT_EQ(image.entry(static_cast<int>(s4)).name(), ascii("G"));
    for (std::size_t link : {s1, s1 + 1, s4, s4 + 1}) EXPECT_EQ(image.bytes()[link], before.bytes()[link]) << link;
    const DirEntry moved = image.directory()[0];
    // The expected data comes from the earlier image, where H is still the last entry.
    EXPECT_EQ(image.readFile(moved), before.readFile(before.directory().back()));
}

// Each operation is tried with each snapshot that no longer fits its slot. All of them must throw
// the same error and leave the image as it was, so a caller with an old selection cannot change
// the wrong file.
TEST(EditingTest, StaleEntriesChangeNothing) {
    const DiskImage image = withFiles(d64, {"A", "B"});
    const DirEntry a = image.directory()[0];
    const std::size_t dir = at(DiskFormat::d64, 18, 1);
    struct Case {
        const char* label;
        DiskImage image;
        DirEntry entry;
    };
    DirEntry beyond = a;
    // The slot starts inside the image, but its 32 bytes would run 16 past the end. Checking only
    // the start offset would not catch this.
    beyond.id = static_cast<int>(image.bytes().size()) - 16;
    DirEntry negative = a;
    negative.id = -32;
    const Case cases[] = {
        {"scratched", edited(image, [&](Bytes& b) { b[a.id + 2] = 0; }), a},
        {"renamed", edited(image, [&](Bytes& b) { b[a.id + 5] = 'Z'; }), a},
        {"another file in the slot", edited(image, [&](Bytes& b) {
             // The name is still A, but the start is another one. A matching name is not enough to
             // accept a snapshot.
             writeSlot(b, dir, Slot{.type = 0x82, .track = 17, .sector = 10, .name = "A"});
         }),
         a},
        {"slot past the end", image, beyond},
        {"negative slot", image, negative},
    };
    // An operation that takes a snapshot can be added here as one more row, and it is then run
    // against every case.
    const std::vector<std::pair<const char*, std::function<void(DiskImage&, const DirEntry&)>>> operations = {
        {"deleteFile", [](DiskImage& i, const DirEntry& e) { i.deleteFile(e); }},
        {"rename", [](DiskImage& i, const DirEntry& e) { i.rename(e, ascii("NEW")); }},
        {"setLocked", [](DiskImage& i, const DirEntry& e) { i.setLocked(e, true); }},
        {"moveEntry", [](DiskImage& i, const DirEntry& e) { i.moveEntry(e, 1); }},
        {"moveEntryTo", [](DiskImage& i, const DirEntry& e) { i.moveEntryTo(e, 1); }},
    };
    for (const auto& c : cases) {
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(testing::Message() << c.label << ", " << name);
            // Each operation gets a fresh copy, so one that did write something could not affect
            // the next.
            DiskImage copy = c.image;
            EXPECT_EQ(thrown([&] { operation(copy, c.entry); }), DiskError::staleEntry());
            EXPECT_EQ(copy, c.image);
        }
    }
}

TEST(EditingTest, MovingASlotOutsideTheListingIsStale) {
    // A slot that matches its entry but that the directory chain does not reach.
    const DiskImage image = edited(withFiles(d64, {"A"}), [](Bytes& bytes) {
        writeSlot(bytes, at(DiskFormat::d64, 20, 0) + 32, Slot{.track = 17, .name = "HIDDEN"});
    });
    const DirEntry hidden = image.entry(static_cast<int>(at(DiskFormat::d64, 20, 0) + 32));
    // Shows that the slot matches its snapshot. The errors below must therefore come from its
    // absence in the listing, where a move has no position to count from.
    ASSERT_EQ(image.current(hidden), hidden);
    DiskImage copy = image;
    EXPECT_EQ(thrown([&] { copy.moveEntry(hidden, -1); }), DiskError::staleEntry());
    EXPECT_EQ(thrown([&] { copy.moveEntryTo(hidden, 0); }), DiskError::staleEntry());
    EXPECT_EQ(copy, image);
}

} // namespace

// The type byte is at offset 2 of the slot and the block count at 30 and 31, low byte first.
// Fields left out of the change keep their values, so each case lists exactly which offsets may
// differ from the fixture's 0x82 and 2 blocks.
TEST(EditingTest, ChangeEntryWritesOnlyTheFieldsItChanges) {
    using Change = DiskImage::EntryChange;
    struct Case {
        const char* label;
        Change change;
        Byte type;
        int blocks;
        /// Offsets in the slot that change; the rest of the image stays as it was.
        std::vector<std::size_t> offsets;
    };
    // The fixture's file is a closed PRG of 2 blocks at the first sector of track 1.
    const Case cases[] = {
        {"type", {.typeCode = 1}, 0x81, 2, {2}},
        {"unnamed code", {.typeCode = 9}, 0x89, 2, {2}},
        {"raw byte", {.typeByte = Byte{0x3F}}, 0x3F, 2, {2}},
        {"raw byte, then closed", {.typeByte = Byte{0x13}, .closed = true}, 0x93, 2, {2}},
        {"locked", {.locked = true}, 0xC2, 2, {2}},
        {"unclosed", {.closed = false}, 0x02, 2, {2}},
        {"blocks", {.blocks = 65535}, 0x82, 65535, {30, 31}},
        {"blocks for art", {.blocks = 0}, 0x82, 0, {30}},
        {"nothing", {}, 0x82, 2, {}},
        {"the same values", {.typeCode = 2, .locked = false, .closed = true, .blocks = 2}, 0x82, 2, {}},
    };
    for (const auto& layout : layouts()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(layout.label) + ": " + c.label);
            DiskImage image = withFiles(layout, {"GAME"});
            const DiskImage before = image;
            const DirEntry entry = image.directory().at(0);
            // The expected offsets in the table hold only if the file starts with 2 blocks.
            ASSERT_EQ(entry.blocks, 2);
            // The check must accept whatever changeEntry then carries out, including a change that
            // sets nothing.
            EXPECT_EQ(image.entryChangeProblem(entry, c.change), std::nullopt);
            const DirEntry changed = image.changeEntry(entry, c.change);
            EXPECT_EQ(changed.typeByte, c.type);
            EXPECT_EQ(changed.blocks, c.blocks);
            EXPECT_EQ(changed.name(), ascii("GAME"));
            std::vector<std::size_t> expected;
            for (std::size_t offset : c.offsets) expected.push_back(static_cast<std::size_t>(entry.id) + offset);
            // An exact match: each listed offset has to change, and nothing else in the image may.
            EXPECT_EQ(changedOffsets(before, image), expected);
        }
    }
}

TEST(EditingTest, ChangeEntryMovesTheStartAndRecordLengthButNoBlock) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        DiskImage image = withFiles(layout, {"GAME", "DATA"});
        const DirEntry entry = image.directory().at(0);
        const DirEntry other = image.directory().at(1);
        const DiskImage before = image;
        // A start on the disk's last sector, and 0/0 for a line of art that loads nothing.
        const int last = layout.trackCount;
        // Sectors count from 0, so the last one is the track's sector count minus 1.
        const TrackSector far{last, image.geometry().sectors(last) - 1};
        DirEntry moved = image.changeEntry(entry, {.start = far});
        EXPECT_EQ((TrackSector{moved.firstTrack, moved.firstSector}), far);
        // Uses the entry returned by the first change, because the original snapshot is stale by
        // then. 0/0 is accepted as a start although no track 0 exists.
        moved = image.changeEntry(moved, {.start = TrackSector{0, 0}});
        EXPECT_EQ((TrackSector{moved.firstTrack, moved.firstSector}), (TrackSector{0, 0}));
        const auto changed = changedOffsets(before, image);
        ASSERT_FALSE(changed.empty());
        for (std::size_t offset : changed) {
            // Bytes 3 and 4 of the slot hold the start track and sector. Both changes together may
            // touch nothing else.
            EXPECT_GE(offset, static_cast<std::size_t>(entry.id) + 3);
            EXPECT_LE(offset, static_cast<std::size_t>(entry.id) + 4);
        }
        // The BAM still holds the old chain's blocks: nothing was freed or claimed.
        EXPECT_EQ(usedBlocks(image), usedBlocks(before));

        // A REL file's record length, set in the same change that makes the entry one.
        const DirEntry rel = image.changeEntry(other, {.typeCode = 4, .recordLength = 254});
        EXPECT_EQ(rel.typeLabel(), "REL");
        EXPECT_EQ(rel.recordLength(), 254);
        // The slot was changed: the old snapshot no longer names it.
        EXPECT_EQ(thrown([&] { (void)image.changeEntry(entry, {.blocks = 1}); }), DiskError::staleEntry());
    }
}

// Covers the first value past each limit and the exact message for it. On a 35-track disk with 17
// sectors on the last track, 36/0 and 35/17 are refused. Track 0 is allowed only as 0/0, so 0/1 is
// refused too.
TEST(EditingTest, ChangeEntryRefusesValuesTheLayoutCannotHold) {
    using Change = DiskImage::EntryChange;
    for (const auto& layout : layouts()) {
        const int tracks = layout.trackCount;
        const int lastSectors = blankImage(layout).geometry().sectors(tracks);
        const std::string range = std::to_string(tracks);
        struct Case {
            Change change;
            std::string problem;
        };
        // The empty type byte is judged on the result, not on the field that was set: from 0x82,
        // code 0 gives 0x80 and unclosing it gives 0x00, so this meets the same refusal as a raw
        // 00.
        const Case cases[] = {
            {{.start = TrackSector{tracks + 1, 0}},
             "The start " + std::to_string(tracks + 1) + "/0 is off the disk: its tracks are 1 to " + range + "."},
            {{.start = TrackSector{tracks, lastSectors}},
             "The start " + range + "/" + std::to_string(lastSectors) + " is off the disk: track " + range +
                 " has sectors 0 to " + std::to_string(lastSectors - 1) + "."},
            {{.start = TrackSector{0, 1}}, "The start 0/1 is off the disk: its tracks are 1 to " + range + "."},
            {{.typeCode = 16}, "A type code is 0 to 15, not 16."},
            {{.typeByte = Byte{0x00}},
             "A type byte of 00 marks an empty slot, and the entry would leave the listing; Delete scratches a file."},
            {{.typeCode = 0, .closed = false},
             "A type byte of 00 marks an empty slot, and the entry would leave the listing; Delete scratches a file."},
            {{.blocks = 65536}, "A block count is 0 to 65535, not 65536."},
            {{.blocks = -1}, "A block count is 0 to 65535, not -1."},
            {{.recordLength = 64}, "Only a REL file has a record length."},
            {{.typeCode = 4, .recordLength = 0}, "A record length is 1 to 254 bytes, not 0."},
            {{.typeCode = 4, .recordLength = 255}, "A record length is 1 to 254 bytes, not 255."},
            // One bad field refuses the whole change.
            {{.typeCode = 1, .blocks = 3, .start = TrackSector{tracks + 1, 0}},
             "The start " + std::to_string(tracks + 1) + "/0 is off the disk: its tracks are 1 to " + range + "."},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(layout.label) + ": " + c.problem);
            DiskImage image = withFiles(layout, {"GAME"});
            const DiskImage before = image;
            const DirEntry entry = image.directory().at(0);
            // The check and the change must give the same text, so a message shown in advance is
            // the one the change would fail with.
            EXPECT_EQ(image.entryChangeProblem(entry, c.change), c.problem);
            EXPECT_EQ(thrown([&] { (void)image.changeEntry(entry, c.change); }), DiskError::unsupportedFile(c.problem));
            // In the last case the type and block count are valid on their own. They must not be
            // written before the start is found to be bad.
            EXPECT_EQ(image, before);
        }
    }
}

TEST(EditingTest, ChangeEntryIsSafeOnDamagedSlots) {
    // A slot whose fields are nonsense takes a change like any other, and a stale snapshot
    // or one past the sector data changes nothing.
    DiskImage image = edited(blankImage(d64), [](Bytes& bytes) {
        // Track and sector 250 are off the disk. Changing an entry must not depend on its old
        // start or type making sense.
        writeSlot(bytes, firstSlot(DiskFormat::d64), Slot{.type = 0xFF, .track = 250, .sector = 250, .blocks = 0xFFFF});
    });
    const DirEntry odd = image.directory().at(0);
    EXPECT_EQ(odd.typeLabel(), std::string("???") + "<");
    const DirEntry mended = image.changeEntry(odd, {.typeByte = Byte{0x82}, .blocks = 1, .start = TrackSector{17, 0}});
    EXPECT_EQ(mended.typeLabel(), "PRG");
    EXPECT_EQ(mended.blocks, 1);
    DirEntry beyond = mended;
    // Only 8 bytes are left from this offset, so a 32-byte slot would run past the end of the
    // image.
    beyond.id = static_cast<int>(image.bytes().size()) - 8;
    const DiskImage before = image;
    EXPECT_EQ(thrown([&] { (void)image.changeEntry(beyond, {.blocks = 2}); }), DiskError::staleEntry());
    // A bad snapshot is not a problem with the values, so the check throws here as well and does
    // not return a message.
    EXPECT_EQ(thrown([&] { (void)image.entryChangeProblem(beyond, {.blocks = 2}); }), DiskError::staleEntry());
    EXPECT_EQ(image, before);
}
