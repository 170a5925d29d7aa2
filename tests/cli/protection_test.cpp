// What the tool keeps from harm: locked files, names already taken, and files a stale
// block map would give away.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>

namespace cli_test {
namespace {

using test_support::ascii;

const test_support::Layout& d64() { return test_support::layouts()[0]; }

std::vector<std::string> entryLines(const std::string& image) {
    std::vector<std::string> all = lines(ostrel({"list", image}).out);
    if (all.size() < 2) return {};
    return std::vector<std::string>(all.begin() + 1, all.end() - 1);
}

/// A blank d64 holding A, B and C (one block each, PRG), A locked, saved as disk.d64.
std::string lockedA(const TempDir& dir) {
    ostrel::DiskImage image = test_support::blankImage(d64());
    for (const char* name : {"A", "B", "C"}) (void)image.addFile(ascii(name), ostrel::CBMFileType::prg, {1, 8});
    image.setLocked(entryNamed(image, "A"), true);
    return saveImage(dir, "disk.d64", image);
}

TEST(ProtectionTest, DeleteSkipsLockedFilesUnlessForced) {
    TempDir dir;
    const std::string image = lockedA(dir);
    const RunResult some = ostrel({"delete", image, "*"});
    EXPECT_EQ(some.status, 0) << some.err;
    EXPECT_EQ(some.err, "ostrel: " + image + ": skipped \"A\": locked\n");
    EXPECT_EQ(entryLines(image), std::vector<std::string>{"1    \"A\"                PRG<"});

    // Every match skipped: nothing written, status 1.
    const ostrel::Bytes before = readBytes(image);
    const RunResult none = ostrel({"delete", image, "A"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "ostrel: " + image + ": skipped \"A\": locked\n");
    EXPECT_EQ(readBytes(image), before);

    ASSERT_EQ(ostrel({"delete", image, "A", "--force"}).status, 0);
    EXPECT_EQ(lines(ostrel({"list", image}).out).back(), "664 BLOCKS FREE.");
}

TEST(ProtectionTest, RenameAndAddAsRefuseANameAlreadyOnTheDisk) {
    TempDir dir;
    const std::string image = lockedA(dir);
    writeBytes(dir / "x.prg", {1, 8, 42});
    const ostrel::Bytes before = readBytes(image);

    const RunResult rename = ostrel({"rename", image, "B", "A"});
    EXPECT_EQ(rename.status, 1);
    EXPECT_EQ(rename.err, "ostrel: " + image + ": \"A\" is already on the disk; --force gives a second file that name\n");
    const RunResult add = ostrel({"add", image, (dir / "x.prg").string(), "--as", "c"});
    EXPECT_EQ(add.status, 1);
    EXPECT_EQ(add.err, "C: already on the disk; --force adds a second file of that name\n");
    EXPECT_EQ(readBytes(image), before);

    ASSERT_EQ(ostrel({"rename", image, "B", "A", "--force"}).status, 0);
    ASSERT_EQ(ostrel({"add", image, (dir / "x.prg").string(), "--as", "C", "--force"}).status, 0);
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{
                                     "1    \"A\"                PRG<",
                                     "1    \"A\"                PRG",
                                     "1    \"C\"                PRG",
                                     "1    \"C\"                PRG",
                                 }));
}

TEST(ProtectionTest, AddRefusesADiskWhoseBlockMapGivesAwayFileBlocks) {
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(d64());
    const ostrel::DirEntry old = disk.addFile(ascii("OLD"), ostrel::CBMFileType::prg, test_support::patternBytes(1000));
    for (const ostrel::TrackSector& ts : disk.sectors(old)) disk.setBit(ts.track, ts.sector, true);
    for (int t = 1; t <= 35; ++t) disk.recount(t);
    const std::string image = saveImage(dir, "disk.d64", disk);
    writeBytes(dir / "new.prg", test_support::patternBytes(1000, 5));

    const RunResult refused = ostrel({"add", image, (dir / "new.prg").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "ostrel: " + image +
                               ": the block map marks 4 blocks of files on this disk as free, and a new file could "
                               "overwrite them; run 'ostrel validate " +
                               image + "' first, or add with --force\n");
    EXPECT_EQ(readBytes(image), disk.bytes());

    // Once validated, the add goes through and the old file is intact.
    ASSERT_EQ(ostrel({"validate", image}).status, 0);
    ASSERT_EQ(ostrel({"add", image, (dir / "new.prg").string()}).status, 0);
    EXPECT_EQ(ascii(ostrel({"cat", image, "OLD"}).out), test_support::patternBytes(1000));

    // --force writes anyway.
    const std::string forced = saveImage(dir, "forced.d64", disk);
    EXPECT_EQ(ostrel({"add", forced, (dir / "new.prg").string(), "--force"}).status, 0);
    EXPECT_EQ(ascii(ostrel({"cat", forced, "NEW"}).out), test_support::patternBytes(1000, 5));
}

} // namespace
} // namespace cli_test
