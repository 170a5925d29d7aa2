// EntryRoles and blocksValidateFrees give DiskHealth's answers on every disk: release disks,
// damaged ones and disks built to take each branch of the rule.

// project
#include "damaged_images.h"
#include "ostrel/disk_health.h"
#include "ostrel/entry_roles.h"
#include "test_support.h"

// std
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using ostrel::Byte;
using ostrel::Bytes;
using ostrel::CBMFileType;
using ostrel::DirEntry;
using ostrel::DiskImage;
using ostrel::EntryRole;
using test_support::ascii;

namespace {

void expectSameAnswers(const DiskImage& image) {
    const ostrel::DiskHealth health(image);
    const ostrel::EntryRoles roles(image);
    ASSERT_EQ(roles.entries(), health.entries());
    const int count = static_cast<int>(roles.entries().size());
    // One past each end too: an index off the directory has its own answers.
    for (int e = -1; e <= count; ++e) {
        SCOPED_TRACE("entry " + std::to_string(e));
        EXPECT_EQ(roles.role(e), health.role(e));
        EXPECT_EQ(roles.isArtLine(e), health.isArtLine(e));
        EXPECT_EQ(roles.aliasOf(e), health.aliasOf(e));
        EXPECT_EQ(roles.fileOf(e), health.fileOf(e));
        EXPECT_EQ(roles.aliases(e), health.aliases(e));
    }
    EXPECT_EQ(ostrel::blocksValidateFrees(image), health.counts().orphaned);
}

std::vector<Bytes> rows(std::initializer_list<const char*> names) {
    std::vector<Bytes> out;
    for (const char* name : names) out.push_back(ascii(name));
    return out;
}

/// A disk that takes every branch: aliases with the same pieces and with other pieces over the
/// same sectors, art lines at 0/0, the BAM and inside a file, a 0-block file of its own, two
/// entries with blocks over one chain and a DEL entry.
DiskImage everyRole(const test_support::Layout& layout) {
    DiskImage image = test_support::blankImage(layout);
    const DirEntry file = image.addFile(ascii("FILE"), CBMFileType::prg, test_support::patternBytes(2000, 4));
    const DirEntry other = image.addFile(ascii("OTHER"), CBMFileType::seq, test_support::patternBytes(700, 5));
    (void)image.addArtLines(rows({"ALIAS", "ALIAS 2"}), image.directory().back(), file);
    (void)image.addArtLines(rows({"NOWHERE"}), image.directory().back());
    (void)image.addArtLines(rows({"AT BAM"}), image.directory().back(), std::nullopt, Byte{0x82}, image.headerSector());
    const DirEntry small = image.addFile(ascii("SMALL"), CBMFileType::prg, test_support::patternBytes(100, 6));
    (void)image.addArtLines(rows({"SECOND", "INSIDE", "REL ALIAS", "OWN", "DEL"}), image.directory().back(), other);
    Bytes bytes = image.bytes();
    const std::vector<DirEntry> list = image.directory();
    const auto slot = [&](std::size_t index) { return static_cast<std::size_t>(list[index].id); };
    // SECOND: the same chain as OTHER, with a block count of its own.
    bytes[slot(7) + 0x1E] = 3;
    // INSIDE: 0 blocks, starting at OTHER's second block.
    const std::vector<ostrel::TrackSector> otherSectors = image.sectors(other);
    bytes[slot(8) + 3] = static_cast<Byte>(otherSectors[1].track);
    bytes[slot(8) + 4] = static_cast<Byte>(otherSectors[1].sector);
    // REL ALIAS: other pieces (a side-sector chain that is off the disk), the same sectors.
    bytes[slot(9) + 2] = 0x84;
    bytes[slot(9) + 0x15] = 99;
    // OWN: SMALL's chain, whose own entry now says 0 blocks: a file of its own, and SMALL its alias.
    bytes[slot(10) + 3] = static_cast<Byte>(small.firstTrack);
    bytes[slot(10) + 4] = static_cast<Byte>(small.firstSector);
    bytes[slot(6) + 0x1E] = 0;
    // DEL: a DEL entry over FILE's chain is art whatever it points at.
    bytes[slot(11) + 2] = 0x80;
    bytes[slot(11) + 3] = static_cast<Byte>(file.firstTrack);
    bytes[slot(11) + 4] = static_cast<Byte>(file.firstSector);
    return DiskImage(std::move(bytes));
}

TEST(EntryRolesTest, TheRolesOfABuiltDiskAreDiskHealths) {
    for (const auto& layout : test_support::layouts()) {
        SCOPED_TRACE(layout.label);
        const DiskImage image = everyRole(layout);
        expectSameAnswers(image);
        // The disk takes each branch it was built for, so that agreeing means something.
        const ostrel::EntryRoles roles(image);
        const std::vector<EntryRole> expected{EntryRole::file,    EntryRole::file,    EntryRole::alias,
                                              EntryRole::alias,   EntryRole::artLine, EntryRole::artLine,
                                              EntryRole::file,    EntryRole::file,    EntryRole::artLine,
                                              EntryRole::alias,   EntryRole::file,    EntryRole::artLine};
        ASSERT_EQ(roles.entries().size(), expected.size());
        for (std::size_t e = 0; e < expected.size(); ++e) EXPECT_EQ(roles.role(static_cast<int>(e)), expected[e]) << e;
        EXPECT_EQ(roles.fileOf(7), 1);
        EXPECT_EQ(roles.fileOf(9), 1);
        EXPECT_EQ(roles.aliasOf(10), 6);
    }
}

TEST(EntryRolesTest, TheRolesOfReleaseAndDamagedDisksAreDiskHealths) {
    for (const char* name : {"trackmo-side1.d64", "trackmo-art-disk2.d64", "art-pointing-at-bam.d64"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(TAVRIK_TEST_DATA) + "/findings/scene/" + name;
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        expectSameAnswers(DiskImage(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
    }
    for (const auto& fixture : damaged_images::fixtures()) {
        SCOPED_TRACE(fixture.label);
        expectSameAnswers(DiskImage(fixture.bytes));
    }
}

TEST(EntryRolesTest, ManyEntriesThatStartAlikeOverOtherPiecesAgreeWithDiskHealth) {
    // Lines of one start whose side-sector chains all differ: each must be compared by its
    // sectors, more than the walks EntryRoles makes before it takes DiskHealth's way.
    DiskImage image = test_support::blankImage(test_support::layouts()[2]);
    const DirEntry file = image.addFile(ascii("FILE"), CBMFileType::prg, test_support::patternBytes(5000, 7));
    std::vector<Bytes> names;
    for (int i = 0; i < 80; ++i) names.push_back(ascii("LINE " + std::to_string(i)));
    (void)image.addArtLines(names, file, file);
    Bytes bytes = image.bytes();
    const std::vector<DirEntry> list = image.directory();
    for (std::size_t i = 1; i < list.size(); ++i) {
        const auto slot = static_cast<std::size_t>(list[i].id);
        bytes[slot + 2] = 0x84;
        bytes[slot + 0x15] = static_cast<Byte>(1 + i % 39);
        bytes[slot + 0x16] = static_cast<Byte>(i % 7);
    }
    expectSameAnswers(DiskImage(std::move(bytes)));
}

TEST(EntryRolesTest, TheBlocksValidateFreesAreDiskHealths) {
    for (const auto& layout : test_support::layouts()) {
        SCOPED_TRACE(layout.label);
        DiskImage image = test_support::blankImage(layout);
        (void)image.addFile(ascii("KEPT"), CBMFileType::prg, test_support::patternBytes(3000, 8));
        const DirEntry open = image.addFile(ascii("OPEN"), CBMFileType::seq, test_support::patternBytes(1500, 9));
        const DirEntry through = image.addFile(ascii("THROUGH"), CBMFileType::prg, test_support::patternBytes(600, 10));
        Bytes bytes = image.bytes();
        // OPEN was never closed: validate frees its blocks.
        bytes[static_cast<std::size_t>(open.id) + 2] &= 0x7F;
        DiskImage edited(bytes);
        // Three blocks no file owns, marked used, as a fast loader leaves them.
        for (int s = 0; s < 3; ++s) edited.setBit(3, s, false);
        SCOPED_TRACE("blocks validate frees");
        expectSameAnswers(edited);
        EXPECT_GT(ostrel::blocksValidateFrees(edited), 3);

        // A chain through a BAM sector: validate's writes change what it reads next.
        Bytes linked = edited.bytes();
        const std::vector<ostrel::TrackSector> chain = edited.sectors(through);
        const ostrel::TrackSector bam = edited.bamSectors().back();
        const std::size_t last = *edited.geometry().offset(chain.back().track, chain.back().sector);
        linked[last] = static_cast<Byte>(bam.track);
        linked[last + 1] = static_cast<Byte>(bam.sector);
        SCOPED_TRACE("a chain through the BAM");
        expectSameAnswers(DiskImage(std::move(linked)));
    }
}

} // namespace
