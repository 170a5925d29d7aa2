// project
#include "damaged_images.h"
#include "file_test_support.h"
#include "ostrel/disk_health.h"
#include "ostrel/error_bytes.h"

// std
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using namespace file_tests;
using ostrel::BlockHealth;
using ostrel::BlockOwner;
using ostrel::BlockStructure;
using ostrel::CBMFileType;
using ostrel::DiskHealth;
using ostrel::HealthClass;
using ostrel::HealthCounts;
using test_support::ascii;
using test_support::blankImage;
using test_support::layouts;
using test_support::patternBytes;

namespace ostrel {
// Compares the health report of a disk image with what the engine's own validate() does to a copy
// of that image. The central helper expectAgreesWithValidate builds a report, validates a copy,
// and derives the expected block sets from the used/free state before and after, so the tests need
// no second model of the rules. Some tests build small disks byte by byte and pin exact owners,
// aliases and counts; others feed damaged or randomly edited images to the helper. The order
// inside the helper matters: the report is taken from the untouched image, and sector lists are
// checked before owners are derived from them.
inline std::ostream& operator<<(std::ostream& out, const BlockOwner& owner) {
    return out << "{entry " << owner.entry << ", block " << owner.position << " of " << owner.blocks << "}";
}
// Both printers sit in the namespace of their types because googletest finds operator<< by
// argument-dependent lookup. Moved into the unnamed namespace below, they would no longer be found
// for values inside vectors, and failure messages would fall back to raw bytes.
inline std::ostream& operator<<(std::ostream& out, const HealthCounts& c) {
    return out << "{orphaned " << c.orphaned << ", unprotected " << c.unprotected << ", crossLinked "
               << c.crossLinked << ", errorSectors " << c.errorSectors << "}";
}
} // namespace ostrel

namespace {

// The three formats are picked by position, so reordering layouts() would silently run the
// single-format tests on another disk. Index 1 has no name here and is reached by the tests that
// loop over layouts().
const test_support::Layout& d64 = layouts()[0];
const test_support::Layout& d71 = layouts()[2];
const test_support::Layout& d81 = layouts()[3];

/// The distinct sectors of a list, in first-seen order.
std::vector<TrackSector> distinct(const std::vector<TrackSector>& sectors) {
    std::vector<TrackSector> out;
    // Sectors are compared by block number, and insert().second is true just for the first
    // occurrence. The list 17/1, 17/2, 17/1 therefore becomes 17/1, 17/2.
    std::set<int> seen;
    for (const auto& s : sectors)
        if (seen.insert(s.block()).second) out.push_back(s);
    return out;
}

// Sets the bitmap bits first and recounts afterwards, so that a track's stored free count matches
// its bitmap once the helper returns. A track named by several sectors is recounted several times
// with the same result. Passing true marks the sectors free, false marks them used.
void setFree(DiskImage& image, const std::vector<TrackSector>& sectors, bool free) {
    for (const auto& s : sectors) image.setBit(s.track, s.sector, free);
    for (const auto& s : sectors) image.recount(s.track);
}

/// Checks the report against validate() run on a copy and against DiskImage::sectors(), each
/// asked of the engine directly. `checkOwners` also checks owners() of every owned block and of a
/// sample of the others; each call walks the files it names.
void expectAgreesWithValidate(const DiskImage& image, bool checkOwners = true) {
    // An ASSERT that fails leaves just this function, not the calling test, so a caller that must
    // stop has to ask for the failure itself, as the random-edit test does.
    const DiskImage before = image;
    const DiskHealth health(image);
    ASSERT_TRUE(image == before) << "the report changed the image";

    // validate() changes its image, so it works on a copy. Expected values below come from
    // comparing `image`, the state before, with `validated`, the state after.
    DiskImage validated = image;
    (void)validated.validate();
    // The binary search in isStructure needs this list in ascending order; otherwise structure
    // blocks would be missed and the sets below would come out wrong.
    const std::vector<int> structures = image.structureBlocks();
    const auto isStructure = [&](int block) { return std::binary_search(structures.begin(), structures.end(), block); };

    const std::vector<DirEntry> entries = image.directory();
    // Fatal because everything that follows addresses files by index: entry e must mean the same
    // directory slot in the report and in the engine's listing.
    ASSERT_EQ(health.entries(), entries);
    // DiskImage::sectors() walks every chain anew, which takes seconds on a directory of
    // thousands of entries over one long chain; there a sample of the entries is compared.
    const std::size_t every = entries.size() > 500 ? 37 : 1;
    // Entries with the same sector list are one file; a block is cross-linked when the closed
    // files holding it are two or more.
    std::map<int, std::set<int>> closedFiles;
    // `owned` takes blocks of closed and unclosed entries alike, `ownedByClosed` just those of
    // closed ones. A block in the first but not the second is freed because its file is dropped,
    // which is how the unowned check further down tells it from a stray.
    std::set<int> owned, ownedByClosed;
    std::map<std::vector<int>, int> firstWithList;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        // Stands before the sampling skip, so the report builds a list for each entry even when
        // the comparison is skipped. With 501 entries the step of 37 compares 14 of them: 0, 37
        // and so on up to 481.
        const auto sectors = health.sectors(static_cast<int>(e));
        if (e % every != 0) continue;
        // The raw walk may list a sector twice, for instance when two records of a VLIR file share
        // a tail. The report lists it once, so the raw list is reduced before comparing, while
        // aliases are judged on the raw list.
        const std::vector<TrackSector> raw = image.sectors(entries[e]);
        ASSERT_EQ(sectors, distinct(raw)) << "entry " << e;
        std::vector<int> list;
        for (const auto& s : raw) list.push_back(s.block());
        // The file number is the index of the first compared entry with the same raw list, since
        // try_emplace keeps the value already stored. Lists X, X, Y give files 0, 0, 2. An entry
        // with an empty list gets its own index, so two entries that point nowhere are not taken
        // for one file.
        const int file = list.empty() ? static_cast<int>(e) : firstWithList.try_emplace(list, static_cast<int>(e)).first->second;
        // Where entries are sampled, an alias may be the first of its list without being sampled.
        if (const auto alias = health.aliasOf(static_cast<int>(e))) {
            // With no sampling and a non-empty list, the alias may be no later than the first
            // entry with that list, and the next check demands an identical list, so together they
            // pin it to that first entry. Under sampling just an earlier index is required.
            EXPECT_LT(*alias, every == 1 ? file + 1 : static_cast<int>(e)) << "entry " << e;
            EXPECT_EQ(image.sectors(entries[static_cast<std::size_t>(*alias)]), raw) << "entry " << e;
        } else {
            EXPECT_EQ(file, static_cast<int>(e)) << "entry " << e;
        }
        for (const auto& s : sectors) {
            owned.insert(s.block());
            // Unclosed entries are left out here because validate drops them, so they cause no
            // cross-link. Storing file numbers in a set makes an entry and its aliases count once.
            if (entries[e].isClosed()) {
                closedFiles[s.block()].insert(file);
                ownedByClosed.insert(s.block());
            }
        }
    }

    std::set<int> freed, claimed, crossLinked, errors, unowned;
    const ostrel::Geometry& g = image.geometry();
    for (int t = 1; t <= g.tracks(); ++t) {
        for (int s = 0; s < g.sectors(t); ++s) {
            // Has to be the numbering TrackSector::block() uses, since the sets filled from
            // entries are searched with it. Sector 18/1 is 18 * 256 + 1 = 4609.
            const int block = t * 256 + s;
            const bool usedBefore = !image.isFree(t, s);
            const bool usedAfter = !validated.isFree(t, s);
            if (usedBefore && !usedAfter) freed.insert(block);
            // Validate also marks structures used when their bits were wrong, but those are no
            // file's blocks, so they are kept out of the unprotected set.
            if (!usedBefore && usedAfter && !isStructure(block)) claimed.insert(block);
            // Entries whose chains run through the header or directory may overlap there without
            // counting as cross-linked, hence the structure test. Indexing the map adds an empty
            // set for a block nobody holds, which has size 0 and changes nothing.
            if (closedFiles[block].size() >= 2 && !isStructure(block)) crossLinked.insert(block);
            // Validate frees it, and not as a block of an unclosed file it removes.
            if (usedBefore && !usedAfter && (!owned.contains(block) || ownedByClosed.contains(block)))
                unowned.insert(block);
            // Error bytes follow the sector data, one per sector in the same order. On a d64 with
            // 683 sectors, 1/2 lies at offset 512, so its index is 2 and its error byte is at 683
            // * 256 + 2 = 174850. Values 0 and 1 mean no error.
            const std::size_t index = (*g.offset(t, s)) / 256;
            if (g.hasErrorInfo() && image.bytes()[static_cast<std::size_t>(g.totalSectors()) * 256 + index] > 1)
                errors.insert(block);
            const BlockHealth& b = health.block({t, s});
            EXPECT_EQ(b.used, usedBefore);
            EXPECT_EQ(b.structure != BlockStructure::none, isStructure(block)) << t << "/" << s;
        }
    }
    // The comparison is between sets, so the order of blocks() is not tested here. The counts are
    // compared separately below because the report states them on its own.
    EXPECT_EQ(blocksOf(health.blocks(HealthClass::orphaned)), freed);
    EXPECT_EQ(blocksOf(health.blocks(HealthClass::unprotected)), claimed);
    // Cross-linked and unowned blocks depend on knowing which files hold a block. With sampled
    // entries those sets are incomplete, so the two checks are skipped; the freed and claimed sets
    // come from the bitmaps alone and hold for a directory of whatever size.
    if (every == 1) {
        EXPECT_EQ(blocksOf(health.blocks(HealthClass::crossLinked)), crossLinked);
        EXPECT_EQ(blocksOf(health.unownedBlocks()), unowned);
    }
    EXPECT_EQ(blocksOf(health.blocks(HealthClass::error)), errors);
    EXPECT_EQ(health.counts().orphaned, static_cast<int>(freed.size()));
    EXPECT_EQ(health.counts().unprotected, static_cast<int>(claimed.size()));
    if (every == 1) {
        EXPECT_EQ(health.counts().crossLinked, static_cast<int>(crossLinked.size()));
    }
    EXPECT_EQ(health.counts().errorSectors, static_cast<int>(errors.size()));

    if (!checkOwners) return;
    // Inverts the report's sector lists: for each block, the entries holding it in directory
    // order, with a position counted from 1 and the length of the distinct list. A file 17/0,
    // 17/1, 17/2 at entry 0 gives 17/1 the owner {0, 2, 3}. owners() must match this, order
    // included.
    std::map<int, std::vector<BlockOwner>> expectedOwners;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const auto sectors = health.sectors(static_cast<int>(e));
        for (std::size_t p = 0; p < sectors.size(); ++p)
            expectedOwners[sectors[p].block()].push_back(
                {static_cast<int>(e), static_cast<int>(p) + 1, static_cast<int>(sectors.size())});
    }
    for (int t = 1; t <= g.tracks(); ++t) {
        for (int s = 0; s < g.sectors(t); ++s) {
            const auto expected = expectedOwners.find(t * 256 + s);
            if (expected != expectedOwners.end()) {
                ASSERT_EQ(health.owners({t, s}), expected->second) << t << "/" << s;
            } else if ((t + s) % 7 == 0) {
                // Spot check that blocks outside all lists have no owner. On track 1 it picks
                // sectors 6, 13, 20 and so on, about one block in seven.
                ASSERT_TRUE(health.owners({t, s}).empty()) << t << "/" << s;
            }
        }
    }
}

TEST(DiskHealthTest, CleanDisksHaveNoProblems) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        DiskImage image = blankImage(layout);
        EXPECT_TRUE(DiskHealth(image).counts().isClean());
        // Sizes run from 0 to 6600 bytes, so an empty file is included. Twelve entries exceed the
        // eight 32-byte slots of one directory sector, so the directory chain is longer than one
        // sector too.
        for (int i = 0; i < 12; ++i)
            (void)image.addFile(ascii("FILE" + std::to_string(i)), CBMFileType::prg, patternBytes(i * 600, i));
        const DiskHealth health(image);
        EXPECT_TRUE(health.counts().isClean()) << health.counts();
        for (auto of : {HealthClass::orphaned, HealthClass::unprotected, HealthClass::crossLinked, HealthClass::error})
            EXPECT_TRUE(health.blocks(of).empty());

        // The disk was blank, so the last entry has index 11. Its 6600 bytes at 254 per block take
        // 26 blocks, which makes chain[2] valid and the third block of its file.
        const DirEntry last = image.directory().back();
        const auto chain = image.chain(last.firstTrack, last.firstSector);
        ASSERT_EQ(health.sectors(11), chain);
        EXPECT_EQ(health.owners(chain[2]), (std::vector<BlockOwner>{{11, 3, static_cast<int>(chain.size())}}));
        // Comparing the whole struct also proves that no flag, structure or error byte is set
        // besides `used`.
        EXPECT_EQ(health.block(chain[2]), (BlockHealth{.used = true}));
        expectAgreesWithValidate(image);
    }
}

TEST(DiskHealthTest, NamesTheStructures) {
    struct Case {
        const char* label;
        const test_support::Layout& layout;
        TrackSector block;
        BlockStructure structure;
    };
    const Case cases[] = {
        {"d64 header and BAM", d64, {18, 0}, BlockStructure::header},
        {"d64 directory", d64, {18, 1}, BlockStructure::directory},
        {"d64 free directory-track sector", d64, {18, 2}, BlockStructure::none},
        {"d71 header", d71, {18, 0}, BlockStructure::header},
        {"d71 second-side BAM", d71, {53, 0}, BlockStructure::bam},
        {"d71 rest of track 53", d71, {53, 18}, BlockStructure::reserved},
        {"d81 header", d81, {40, 0}, BlockStructure::header},
        {"d81 first BAM sector", d81, {40, 1}, BlockStructure::bam},
        {"d81 second BAM sector", d81, {40, 2}, BlockStructure::bam},
        {"d81 directory", d81, {40, 3}, BlockStructure::directory},
        {"d81 file block", d81, {1, 0}, BlockStructure::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The image is a temporary that ends with this statement, so the queries below must be
        // answered from data the report holds itself.
        const DiskHealth health(blankImage(c.layout));
        EXPECT_EQ(health.block(c.block).structure, c.structure);
        EXPECT_TRUE(health.owners(c.block).empty());
    }
    // Edges just outside a d64: the disk ends at track 35 and track 18 has sectors 0 to 18, so
    // 36/0 and 18/19 are the first positions beyond. They give a default BlockHealth, and entry
    // indexes outside the empty directory give an empty list.
    const DiskHealth health(blankImage(d64));
    EXPECT_EQ(health.block({36, 0}), BlockHealth{});
    EXPECT_EQ(health.block({18, 19}), BlockHealth{});
    EXPECT_TRUE(health.owners({0, 0}).empty());
    EXPECT_TRUE(health.sectors(0).empty());
    EXPECT_TRUE(health.sectors(-1).empty());
}

TEST(DiskHealthTest, OrphanedBlocksAreThoseValidateFrees) {
    DiskImage image = blankImage(d64);
    const DirEntry keep = image.addFile(ascii("KEEP"), CBMFileType::prg, patternBytes(700));
    const DirEntry open = image.addFile(ascii("OPEN"), CBMFileType::prg, patternBytes(300));
    const auto openBlocks = image.chain(open.firstTrack, open.firstSector);
    // The entry's id serves as the byte offset of its slot, and the type byte sits at offset 2.
    // Writing 0x02 clears the top bit that marks a file as closed.
    image = edited(image, [&](Bytes& bytes) { bytes[static_cast<std::size_t>(open.id) + 2] = 0x02; });
    // Allocates blocks without an entry for them, so they are used but belong to no file.
    const auto strays = image.allocateBlocks(3);
    // A directory-track sector outside the directory chain, marked used by another tool.
    image.setBit(18, 7, false);
    image.recount(18);

    const DiskHealth health(image);
    EXPECT_EQ(blocksOf(health.blocks(HealthClass::orphaned)),
              blocksOf(concat({strays, openBlocks, ts({{18, 7}})})));
    // Three strays, the two blocks of OPEN (300 bytes at 254 per block) and sector 18/7 make six.
    EXPECT_EQ(health.counts(), (HealthCounts{.orphaned = 6}));
    EXPECT_TRUE(health.owners(strays[0]).empty());
    // The unclosed file still owns its blocks, though validate will drop it.
    EXPECT_EQ(health.owners(openBlocks[1]), (std::vector<BlockOwner>{{1, 2, 2}}));
    EXPECT_FALSE(health.block(image.chain(keep.firstTrack, keep.firstSector)[0]).orphaned);
    expectAgreesWithValidate(image);
}

TEST(DiskHealthTest, UnprotectedBlocksAreFileBlocksMarkedFree) {
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        DiskImage image = blankImage(layout);
        const DirEntry file = image.addFile(ascii("FILE"), CBMFileType::seq, patternBytes(1000));
        const auto blocks = image.chain(file.firstTrack, file.firstSector);
        ASSERT_EQ(blocks.size(), 4u);
        // 1000 bytes need four blocks; the second and fourth are marked free while the first and
        // third stay used, so the report has to judge block by block rather than per file.
        setFree(image, {blocks[1], blocks[3]}, true);
        // Structures marked free are no file's blocks: the allocator never hands them out.
        const TrackSector directory = image.directorySectors()[0];
        setFree(image, {directory}, true);
        if (layout.format == DiskFormat::d71) setFree(image, run(53, 0, 18), true);

        const DiskHealth health(image);
        EXPECT_EQ(blocksOf(health.blocks(HealthClass::unprotected)), blocksOf({blocks[1], blocks[3]}));
        EXPECT_EQ(health.counts(), (HealthCounts{.unprotected = 2}));
        // `used` repeats the bitmap as it stands, even for a structure, whereas `unprotected` is
        // reserved for file blocks.
        EXPECT_FALSE(health.block(directory).used);
        EXPECT_FALSE(health.block(directory).unprotected);
        expectAgreesWithValidate(image);
    }
}

TEST(DiskHealthTest, SharedChainTailIsCrossLinked) {
    // A: 17/0 → 17/1 → 17/2; B: 16/0 → 17/1, so B ends in A's tail; C, unclosed, leads into
    // the tail too but counts for no cross-link; D shares nothing.
    const DiskImage image = [] {
        DiskImage built = edited(blankImage(d64), [](Bytes& bytes) {
            const auto f = DiskFormat::d64;
            const std::size_t dir = firstSlot(f);
            writeChain(bytes, f, ts({{17, 0}, {17, 1}, {17, 2}}));
            link(bytes, f, {16, 0}, 17, 1);
            link(bytes, f, {15, 0}, 17, 2);
            writeChain(bytes, f, ts({{14, 0}}));
            writeSlot(bytes, dir, Slot{.track = 17, .sector = 0, .name = "A", .blocks = 3});
            writeSlot(bytes, dir + 32, Slot{.track = 16, .sector = 0, .name = "B", .blocks = 3});
            writeSlot(bytes, dir + 64, Slot{.type = 0x02, .track = 15, .sector = 0, .name = "C", .blocks = 2});
            writeSlot(bytes, dir + 96, Slot{.track = 14, .sector = 0, .name = "D", .blocks = 1});
        });
        (void)built.validate();
        return built;
    }();
    // validate dropped C; put it back so that it still owns its blocks.
    const DiskImage withOpen = edited(image, [](Bytes& bytes) { bytes[firstSlot(DiskFormat::d64) + 64 + 2] = 0x02; });
    // 15/0 stays free because validate dropped C, and another validate would leave it free, so
    // restoring C's type byte creates neither an orphaned nor an unprotected block.
    const DiskHealth health(withOpen);

    EXPECT_EQ(health.blocks(HealthClass::crossLinked), ts({{17, 1}, {17, 2}}));
    EXPECT_EQ(health.counts(), (HealthCounts{.orphaned = 0, .unprotected = 0, .crossLinked = 2}));
    EXPECT_EQ(health.sectors(1), ts({{16, 0}, {17, 1}, {17, 2}}));
    EXPECT_EQ(health.owners({17, 1}), (std::vector<BlockOwner>{{0, 2, 3}, {1, 2, 3}}));
    // Owners include the unclosed C, as the third holder. The block is cross-linked because of A
    // and B; an unclosed holder adds an owner but no cross-link.
    EXPECT_EQ(health.owners({17, 2}), (std::vector<BlockOwner>{{0, 3, 3}, {1, 3, 3}, {2, 2, 2}}));
    EXPECT_EQ(health.owners({15, 0}), (std::vector<BlockOwner>{{2, 1, 2}}));
    EXPECT_FALSE(health.block({17, 0}).crossLinked);
    EXPECT_FALSE(health.block({14, 0}).crossLinked);
    expectAgreesWithValidate(withOpen);
}

TEST(DiskHealthTest, AliasesAreOneFileAndChainsThatMergeAreCrossLinked) {
    // BOOT: 17/0 → 17/1 → 17/2, and whatever else each case puts beside it. Every case is
    // validated first, so only the relation between the entries is left to report.
    struct Case {
        const char* label;
        const test_support::Layout& layout;
        std::vector<Slot> slots;
        std::vector<TrackSector> crossLinked;
        // One value per slot: the index of the first entry with the same chain, or nullopt for an
        // entry that is itself the first.
        std::vector<std::optional<int>> aliasOf;
        int unowned = 0;
    };
    const Slot boot{.track = 17, .sector = 0, .name = "BOOT", .blocks = 3};
    // Shares BOOT's start but not its name or block count. Aliases are decided by the sector list,
    // so those fields make no difference.
    const Slot art{.track = 17, .sector = 0, .name = "ART", .blocks = 0};
    // In the DEL cases the chains overlap in header and directory sectors alone, so no cross-link
    // is expected. The two lines at 18/0 have equal lists and are aliases; those at 40/0 and 40/3
    // start at different sectors, so neither is an alias.
    const Case cases[] = {
        {"0-block art lines at the boot file's start", d64, {boot, art, art, art}, {}, {std::nullopt, 0, 0, 0}},
        {"an alias of another type is still an alias", d64, {boot, {.type = 0x81, .track = 17, .name = "SEQ"}}, {},
         {std::nullopt, 0}},
        {"a chain that merges into the boot file", d64,
         {boot, art, {.track = 16, .sector = 0, .name = "MERGE", .blocks = 3}}, ts({{17, 1}, {17, 2}}),
         {std::nullopt, 0, std::nullopt}},
        {"a line that starts in the boot file's middle", d64, {boot, {.track = 17, .sector = 1, .name = "TAIL"}},
         ts({{17, 1}, {17, 2}}), {std::nullopt, std::nullopt}},
        {"DEL lines at 18/0 run through the header and the directory", d64,
         {{.type = 0x80, .track = 18, .name = "LINE", .blocks = 0}, {.type = 0x80, .track = 18, .name = "LINE"}, boot},
         {}, {std::nullopt, 0, std::nullopt}},
        {"DEL lines at 40/0 on a d81", d81,
         {{.type = 0x80, .track = 40, .name = "LINE"}, {.type = 0x80, .track = 40, .sector = 3, .name = "DIR"}}, {},
         {std::nullopt, std::nullopt}},
        {"art lines that point nowhere share nothing", d64,
         {{.type = 0x80, .name = "A", .blocks = 0}, {.type = 0x80, .name = "B", .blocks = 0}}, {},
         {std::nullopt, std::nullopt}},
        {"a block no entry holds is unowned", d64, {boot, art}, {}, {std::nullopt, 0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DiskImage image = edited(blankImage(c.layout), [&](Bytes& bytes) {
            const auto f = c.layout.format;
            // The order of these two writes matters. 17/1 ends the first chain but is the middle
            // of the second, so BOOT's chain must come last to leave 17/1 linked to 17/2. Swapped,
            // BOOT and MERGE would both end at 17/1.
            writeChain(bytes, f, ts({{16, 0}, {17, 1}}));
            writeChain(bytes, f, ts({{17, 0}, {17, 1}, {17, 2}}));
            for (std::size_t i = 0; i < c.slots.size(); ++i) writeSlot(bytes, firstSlot(f) + 32 * i, c.slots[i]);
        });
        (void)image.validate();
        // Must follow validate(), which would free a block that no entry holds. With no unclosed
        // file in these cases, orphaned and unowned counts are the same.
        for (int k = 0; k < c.unowned; ++k) image.setBit(30, k, false);
        image.recount(30);

        const DiskHealth health(image);
        EXPECT_EQ(health.blocks(HealthClass::crossLinked), c.crossLinked);
        EXPECT_EQ(health.counts().crossLinked, static_cast<int>(c.crossLinked.size()));
        EXPECT_EQ(health.counts().orphaned, c.unowned);
        EXPECT_EQ(static_cast<int>(health.unownedBlocks().size()), c.unowned);
        for (std::size_t e = 0; e < c.aliasOf.size(); ++e) EXPECT_EQ(health.aliasOf(static_cast<int>(e)), c.aliasOf[e]) << e;
        expectAgreesWithValidate(image);
    }

    // The aliases of the first case, each listing the others.
    DiskImage artDisk = edited(blankImage(d64), [&](Bytes& bytes) {
        writeChain(bytes, DiskFormat::d64, ts({{17, 0}, {17, 1}, {17, 2}}));
        for (std::size_t i = 0; i < 3; ++i) writeSlot(bytes, firstSlot(DiskFormat::d64) + 32 * i, i == 0 ? boot : art);
    });
    // The result includes the asked entry itself and the first of the group. An index past the
    // directory gives an empty list.
    EXPECT_EQ(DiskHealth(artDisk).aliases(2), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(DiskHealth(artDisk).aliases(7), std::vector<int>{});
}

TEST(DiskHealthTest, UnownedBlocksLeaveOutThoseOfUnclosedFiles) {
    DiskImage image = blankImage(d64);
    const DirEntry open = image.addFile(ascii("OPEN"), CBMFileType::prg, patternBytes(300));
    image = edited(image, [&](Bytes& bytes) { bytes[static_cast<std::size_t>(open.id) + 2] = 0x02; });
    const auto strays = image.allocateBlocks(3);
    const DiskHealth health(image);
    // Two blocks of OPEN plus three strays. All five would be freed, but OPEN's still have an
    // owner, so unownedBlocks() names just the strays.
    EXPECT_EQ(health.counts().orphaned, 5);
    EXPECT_EQ(blocksOf(health.unownedBlocks()), blocksOf(strays));
}

TEST(DiskHealthTest, StructuresOfOneFileAreNoCrossLink) {
    // A REL file whose side-sector chain joins its own data chain, and a VLIR file whose
    // records share a tail: each file lists the block once, and no block has two files.
    const DiskImage image = edited(blankImage(d81), [](Bytes& bytes) {
        const auto f = DiskFormat::d81;
        const std::size_t dir = firstSlot(f);
        writeChain(bytes, f, ts({{1, 0}, {1, 1}, {1, 2}}));
        // The side-sector chain is 2/0, 1/1, 1/2, where the last two are already in the data
        // chain. The file's list therefore grows by 2/0 alone, to four blocks.
        link(bytes, f, {2, 0}, 1, 1);
        writeSlot(bytes, dir,
                  Slot{.type = 0x84, .track = 1, .name = "REL", .auxTrack = 2, .auxSector = 0, .geosStructure = 10});
        link(bytes, f, {3, 0}, 0, 0xFF);
        // The index holds one track/sector pair per record from byte 2 on: record 0 starts at 3/1
        // and record 1 at 3/2, and both continue to 3/3.
        put(bytes, at(f, 3, 0) + 2, {3, 1, 3, 2});
        writeChain(bytes, f, ts({{3, 1}, {3, 3}}));
        link(bytes, f, {3, 2}, 3, 3);
        writeSlot(bytes, dir + 32,
                  Slot{.type = 0x83, .track = 3, .name = "VLIR", .auxTrack = 4, .geosStructure = 1, .geosType = 5});
    });
    DiskImage validated = image;
    (void)validated.validate();
    const DiskHealth health(validated);
    EXPECT_TRUE(health.counts().isClean()) << health.counts();
    EXPECT_EQ(health.sectors(0), ts({{1, 0}, {1, 1}, {1, 2}, {2, 0}}));
    // The order is info block, index, then the records. 3/3 is listed with record 0 and not
    // repeated after 3/2, which makes it block 4 of 5.
    EXPECT_EQ(health.sectors(1), ts({{4, 0}, {3, 0}, {3, 1}, {3, 3}, {3, 2}}));
    EXPECT_EQ(health.owners({3, 3}), (std::vector<BlockOwner>{{1, 4, 5}}));
    expectAgreesWithValidate(image);
    expectAgreesWithValidate(validated);
}

TEST(DiskHealthTest, ErrorBytesMarkSectorsWithTheDrivesError) {
    struct Mark {
        TrackSector block;
        Byte code;
        bool error;
        const char* description;
    };
    const Mark marks[] = {
        {{1, 0}, 0x00, false, ""},
        {{1, 1}, 0x01, false, ""},
        {{1, 2}, 0x02, true, "20 READ ERROR (header block not found)"},
        {{17, 20}, 0x03, true, "21 READ ERROR (no sync)"},
        {{18, 0}, 0x05, true, "23 READ ERROR (checksum error in data block)"},
        {{20, 3}, 0x09, true, "27 READ ERROR (checksum error in header block)"},
        {{35, 16}, 0x0B, true, "29 DISK ID MISMATCH"},
        {{30, 0}, 0x0F, true, "74 DRIVE NOT READY"},
        // A code no drive writes still marks its sector, without a description.
        {{31, 0}, 0x42, true, ""},
    };
    const DiskImage blank = blankImage(d64);
    Bytes bytes = blank.bytes();
    // A d64 has 683 sectors of 256 bytes, 174848 in total; one more byte per sector gives 175531.
    // The appended bytes start as 0x01, so just the marks below can count as errors.
    bytes.resize(175531, 0x01);
    for (const auto& m : marks) bytes[174848 + at(DiskFormat::d64, m.block.track, m.block.sector) / 256] = m.code;
    const DiskImage image(std::move(bytes));

    const DiskHealth health(image);
    // Nine marks, of which 0x00 and 0x01 are no errors.
    EXPECT_EQ(health.counts(), (HealthCounts{.errorSectors = 7}));
    for (const auto& m : marks) {
        SCOPED_TRACE(static_cast<int>(m.code));
        const BlockHealth& block = health.block(m.block);
        EXPECT_EQ(block.errorByte, m.code);
        EXPECT_EQ(block.hasError(), m.error);
        EXPECT_EQ(block.is(HealthClass::error), m.error);
        EXPECT_EQ(ostrel::errorCodeDescription(block.errorByte).value_or(""), m.description);
    }
    // Vectors are compared here, so order counts: by track and then sector, not in the order of
    // the marks. 35/16 therefore comes last.
    EXPECT_EQ(health.blocks(HealthClass::error), ts({{1, 2}, {17, 20}, {18, 0}, {20, 3}, {30, 0}, {31, 0}, {35, 16}}));
    // A clean sector list on the same disk: all 0x00 or 0x01.
    Bytes clean = blank.bytes();
    clean.resize(175531, 0x00);
    clean[174848 + 5] = 0x01;
    EXPECT_TRUE(DiskHealth(DiskImage(std::move(clean))).counts().isClean());
}

/// Images on which validate reads bytes it writes itself: the report must follow what
/// validate then does, not what the bytes said before.
TEST(DiskHealthTest, FollowsValidateWhereItReadsItsOwnWrites) {
    // d71: a chain through 53/0, whose link bytes are the bitmap of track 36's sectors 0 to 15.
    // Here they read 54/3 now; after the BAM reset they read 255/255, off the disk, so validate
    // keeps only the chain's first block and frees 53/0's successor.
    const DiskImage throughBAM = edited(blankImage(d71), [](Bytes& bytes) {
        const auto f = DiskFormat::d71;
        link(bytes, f, {52, 0}, 53, 0);
        bytes[at(f, 53, 0)] = 54;
        bytes[at(f, 53, 0) + 1] = 3;
        writeChain(bytes, f, ts({{54, 3}}));
        writeSlot(bytes, firstSlot(f), Slot{.track = 52, .sector = 0, .name = "SIDE", .blocks = 3});
    });
    DiskImage marked = throughBAM;
    setFree(marked, ts({{52, 0}, {54, 3}}), false);
    // The report answers for two moments. `orphaned` foretells the state after validate has reset
    // the BAM and lost the link to 54/3, while sectors() follows the link bytes as they are now
    // and still lists three blocks.
    const DiskHealth health(marked);
    EXPECT_TRUE(health.block({54, 3}).orphaned);
    EXPECT_FALSE(health.block({52, 0}).orphaned);
    EXPECT_EQ(health.sectors(0), ts({{52, 0}, {53, 0}, {54, 3}}));
    expectAgreesWithValidate(marked);

    struct Case {
        const char* label;
        DiskImage image;
    };
    const Case cases[] = {
        // The directory's slots lie over the BAM: validate reads them after its reset has
        // rewritten the free counts.
        {"d64 directory starting in the header",
         edited(blankImage(d64), [](Bytes& bytes) {
             bytes[at(DiskFormat::d64, 18, 0)] = 18;
             bytes[at(DiskFormat::d64, 18, 0) + 1] = 0;
         })},
        {"VLIR index in the directory, after an unclosed entry",
         edited(blankImage(d64), [](Bytes& bytes) {
             const auto f = DiskFormat::d64;
             // The overlap comes from the offsets: slot 1 starts at byte 32 and its type is at 32
             // + 2 = 34, while record 16 of an index is at 2 + 2 * 16 = 34.
             const std::size_t dir = firstSlot(f);
             // Slot 1's type byte is record 16's track: validate scratches the unclosed entry
             // there before it reads the VLIR file's records.
             writeSlot(bytes, dir + 32, Slot{.type = 0x02, .track = 3, .sector = 0, .name = "OPEN"});
             writeChain(bytes, f, ts({{3, 0}}));
             writeSlot(bytes, dir + 64,
                       Slot{.type = 0x83, .track = 18, .sector = 1, .name = "VLIR", .geosStructure = 1, .geosType = 5});
         })},
        {"overlapping partitions where validate's steps are run",
         edited(blankImage(d81), [](Bytes& bytes) {
             // With 40 sectors per track, P1 covers 10/30 to 11/9 and P2, from 10/35 to 11/4, lies
             // wholly inside it. P3 starts two sectors before the end of the disk but claims 900
             // blocks, so it runs off the end. The VLIR entry takes the first directory sector as
             // its index.
             const std::size_t dir = firstSlot(DiskFormat::d81);
             writeSlot(bytes, dir, Slot{.type = 0x85, .track = 10, .sector = 30, .name = "P1", .blocks = 20});
             writeSlot(bytes, dir + 32, Slot{.type = 0x85, .track = 10, .sector = 35, .name = "P2", .blocks = 10});
             writeSlot(bytes, dir + 64, Slot{.type = 0x85, .track = 80, .sector = 38, .name = "P3", .blocks = 900});
             writeSlot(bytes, dir + 96,
                       Slot{.type = 0x83, .track = 40, .sector = 3, .name = "VLIR", .geosStructure = 1, .geosType = 5});
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        expectAgreesWithValidate(c.image);
        // The second run starts with the allocatable blocks marked used. Blocks that validate does
        // not keep then show up as freed, whereas in the first run many were free already and
        // could not reveal a difference.
        DiskImage allUsed = c.image;
        (void)allUsed.allocateBlocks(allUsed.allocatableFree());
        expectAgreesWithValidate(allUsed);
    }
}

TEST(DiskHealthTest, AgreesWithValidateOnDamagedImages) {
    for (const auto& f : damaged_images::fixtures()) {
        SCOPED_TRACE(f.label);
        expectAgreesWithValidate(DiskImage(f.bytes), false);
    }
}

/// A disk with every kind of file: sequential files, a REL file, a GEOS VLIR file, a partition
/// (on d81), two files sharing blocks and an unclosed one.
DiskImage busyDisk(const test_support::Layout& layout) {
    DiskImage image = blankImage(layout);
    for (int i = 0; i < 10; ++i)
        (void)image.addFile(ascii("F" + std::to_string(i)), CBMFileType::prg, patternBytes(200 + i * 450, i));
    const auto f = layout.format;
    const int t = f == DiskFormat::d81 ? 60 : 30;
    return edited(image, [&](Bytes& bytes) {
        const std::size_t dir = at(f, image.directorySectors().back().track, image.directorySectors().back().sector);
        // Ten files fill the eight slots of the first directory sector and two of the next, so the
        // free slots begin at index 2 of the last sector. Changing the number of files above means
        // changing this offset.
        const std::size_t free = dir + 32 * 2;
        writeChain(bytes, f, ts({{t, 0}, {t, 1}}));
        writeChain(bytes, f, ts({{t, 2}}));
        writeSlot(bytes, free,
                  Slot{.type = 0x84, .track = static_cast<Byte>(t), .name = "REL",
                       .auxTrack = static_cast<Byte>(t), .auxSector = 2, .geosStructure = 10});
        link(bytes, f, {t, 3}, 0, 0xFF);
        // Record 0 starts at sector 4, record 1 is empty (0/0) and record 2 starts at sector 5.
        // With the chain 4, 5, 6 written next, record 2 lies inside record 0.
        put(bytes, at(f, t, 3) + 2, {static_cast<Byte>(t), 4, 0, 0, static_cast<Byte>(t), 5});
        writeChain(bytes, f, ts({{t, 4}, {t, 5}, {t, 6}}));
        writeSlot(bytes, free + 32, Slot{.type = 0x83, .track = static_cast<Byte>(t), .sector = 3, .name = "VLIR",
                                         .auxTrack = static_cast<Byte>(t), .auxSector = 7, .geosStructure = 1, .geosType = 5});
        // Starts in the middle of the VLIR file's chain, so sectors 5 and 6 belong to two closed
        // files.
        writeSlot(bytes, free + 64, Slot{.track = static_cast<Byte>(t), .sector = 5, .name = "SHARE"});
        writeSlot(bytes, free + 96, Slot{.type = 0x01, .track = static_cast<Byte>(t), .sector = 8, .name = "OPEN"});
        writeChain(bytes, f, ts({{t, 8}, {t, 9}}));
        if (f == DiskFormat::d81)
            writeSlot(bytes, free + 128, Slot{.type = 0x85, .track = 70, .sector = 38, .name = "PART", .blocks = 5});
    });
}

TEST(DiskHealthTest, AgreesWithValidateAfterRandomEdits) {
    // Each round scribbles over the places that decide what validate keeps: links, the BAM,
    // directory slots and the VLIR index.
    std::mt19937 rng(12);
    // The generator has a fixed seed and runs on across layouts and rounds. A failing round can be
    // repeated, but adding or removing a draw changes the images that come after it.
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        const DiskImage start = busyDisk(layout);
        const ostrel::Geometry& g = start.geometry();
        const auto bamSectors = start.bamSectors();
        const auto directory = start.directorySectors();
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(round);
            // Edits apply to a fresh copy of the starting disk, so damage does not build up from
            // round to round.
            const DiskImage image = edited(start, [&](Bytes& bytes) {
                const auto anywhere = [&] {
                    // Tracks count from 1 and sectors from 0. The track is drawn first because the
                    // number of sectors depends on it.
                    const int track = 1 + static_cast<int>(rng() % static_cast<unsigned>(g.tracks()));
                    return TrackSector{track, static_cast<int>(rng() % static_cast<unsigned>(g.sectors(track)))};
                };
                const int edits = 1 + static_cast<int>(rng() % 12);
                for (int i = 0; i < edits; ++i) {
                    TrackSector where;
                    std::size_t offset = 0;
                    switch (rng() % 5) {
                    case 0: where = anywhere(), offset = rng() % 2; break;
                    case 1: where = bamSectors[rng() % bamSectors.size()], offset = rng() % 256; break;
                    case 2: where = directory[rng() % directory.size()], offset = rng() % 256; break;
                    // Aims at the VLIR index busyDisk put at sector 3; bytes 2 to 9 are its first
                    // four record pointers.
                    case 3: where = {layout.format == DiskFormat::d81 ? 60 : 30, 3}, offset = 2 + rng() % 8; break;
                    default: where = anywhere(), offset = rng() % 256; break;
                    }
                    Byte value = static_cast<Byte>(rng());
                    // Links are more telling when they point somewhere on the disk.
                    if (offset < 2 && rng() % 2 == 0) {
                        // Replaces one half of a link, the track at offset 0 or the sector at
                        // offset 1. The other half keeps its old value, so the pair may still
                        // point off the disk.
                        const TrackSector to = anywhere();
                        value = static_cast<Byte>(offset == 0 ? to.track : to.sector);
                    }
                    bytes[at(layout.format, where.track, where.sector) + offset] = value;
                }
            });
            expectAgreesWithValidate(image);
            // Ends the whole test at the first failing round, so the output shows one layout and
            // round instead of a flood of later mismatches.
            if (HasFatalFailure() || HasFailure()) return;
        }
    }
}

} // namespace
