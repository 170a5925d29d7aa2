// What the tool keeps from harm: locked files, names already taken, names the drive
// would misread, existing host files, and files a stale block map would give away.

// project
#include "cli/cli_test_support.h"
#include "ostrel/g64_fixture.h"

// other
#include <gtest/gtest.h>

// POSIX
#include <sys/stat.h>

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
    const RunResult some = ostrel({"delete", image, "*", "-v"});
    EXPECT_EQ(some.status, 0) << some.err;
    EXPECT_EQ(some.err, "ostrel: " + image + ": skipped \"A\": locked\n");
    EXPECT_EQ(some.out, "deleted \"B\"\ndeleted \"C\"\n");
    EXPECT_EQ(entryLines(image), std::vector<std::string>{"1    \"A\"                PRG<"});

    // Every match skipped: nothing written, status 1, and the reason shows even with -q.
    const ostrel::Bytes before = readBytes(image);
    const RunResult none = ostrel({"delete", image, "A", "-q"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "ostrel: " + image + ": skipped \"A\": locked\n");
    EXPECT_EQ(readBytes(image), before);

    const RunResult quiet = ostrel({"delete", lockedA(dir), "*", "-q"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, "");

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
    EXPECT_EQ(add.err, "ostrel: " + (dir / "x.prg").string() +
                           ": \"C\" is already on the disk; --replace replaces it, --force adds a second file of "
                           "that name\n");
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

TEST(ProtectionTest, NamesTheDrivesCommandsWouldMisreadAreRefused) {
    TempDir dir;
    const std::string image = lockedA(dir);
    writeBytes(dir / "x.prg", {1, 8});
    const ostrel::Bytes before = readBytes(image);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"", "a file name cannot be empty"},
        {"GAME*", "\"GAME*\": the drive's commands would read the * in it as syntax"},
        {"WHAT?", "\"WHAT?\": the drive's commands would read the ? in it as syntax"},
        {"A,B", "\"A,B\": the drive's commands would read the , in it as syntax"},
        {"0:X", "\"0:X\": the drive's commands would read the : in it as syntax"},
        {"SAY \"HI\"", "\"SAY \"HI\"\": the drive's commands would read the \" in it as syntax"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& args : {std::vector<std::string>{"rename", image, "B", c.name},
                                 std::vector<std::string>{"add", image, (dir / "x.prg").string(), "--as", c.name}}) {
            const RunResult result = ostrel(args);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(lines(result.err).at(0), "ostrel: " + std::string(c.reason));
        }
    }
    EXPECT_EQ(readBytes(image), before);
}

TEST(ProtectionTest, ReplaceSwapsTheFileInPlaceInOneWrite) {
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(d64());
    for (const char* name : {"A", "B", "C"}) (void)disk.addFile(ascii(name), ostrel::CBMFileType::prg, {1, 8});
    // An empty slot before C: a plain add would put the new C there, at the top.
    disk.deleteFile(entryNamed(disk, "A"));
    const std::string image = saveImage(dir, "disk.d64", disk);
    const ostrel::Bytes contents = test_support::patternBytes(600);
    writeBytes(dir / "c.prg", contents);

    const RunResult result = ostrel({"add", image, (dir / "c.prg").string(), "--replace", "-v"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "replaced \"C\" (PRG, 3 blocks)\n");
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{"1    \"B\"                PRG",
                                                           "3    \"C\"                PRG"}));
    EXPECT_EQ(ascii(ostrel({"cat", image, "C"}).out), contents);
    EXPECT_EQ(lines(ostrel({"list", image}).out).back(), "660 BLOCKS FREE.");
    EXPECT_EQ(lines(ostrel({"validate", image, "--dry-run"}).out).at(0), "Nothing would change; 660 blocks free.");

    // A locked file is replaced only with --force.
    ASSERT_EQ(ostrel({"lock", image, "C"}).status, 0);
    const ostrel::Bytes locked = readBytes(image);
    writeBytes(dir / "c.prg", {1, 8, 3});
    const RunResult refused = ostrel({"add", image, (dir / "c.prg").string(), "--replace"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "ostrel: " + (dir / "c.prg").string() + ": \"C\" is locked on the disk; --force replaces it\n");
    EXPECT_EQ(readBytes(image), locked);
    ASSERT_EQ(ostrel({"add", image, (dir / "c.prg").string(), "--replace", "--force"}).status, 0);
    EXPECT_EQ(ascii(ostrel({"cat", image, "C"}).out), (ostrel::Bytes{1, 8, 3}));
}

TEST(ProtectionTest, AReplacementThatDoesNotFitKeepsTheOldFile) {
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(d64());
    (void)disk.addFile(ascii("BIG"), ostrel::CBMFileType::prg, test_support::patternBytes(254 * 600));
    const std::string image = saveImage(dir, "disk.d64", disk);
    writeBytes(dir / "big.prg", test_support::patternBytes(254 * 700, 2));
    const RunResult result = ostrel({"add", image, (dir / "big.prg").string(), "--replace"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ostrel: " + (dir / "big.prg").string() + ": Disk full: needs 700 blocks, only 664 free.\n");
    EXPECT_EQ(readBytes(image), disk.bytes());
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
                               "overwrite them; run 'ostrel validate --keep-unowned " +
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

TEST(ProtectionTest, AddIsNotRefusedForADirectorySectorMarkedFree) {
    // A damaged chain that runs on into the directory makes 18/1 one of the file's blocks;
    // no new file is ever given a directory sector, so the add has nothing to fear from it.
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(d64());
    const ostrel::DirEntry old = disk.addFile(ascii("OLD"), ostrel::CBMFileType::prg, test_support::patternBytes(300));
    const ostrel::TrackSector last = disk.sectors(old).back();
    disk.overwrite(*disk.geometry().offset(last.track, last.sector), ostrel::Bytes{18, 1});
    disk.setBit(18, 1, true);
    disk.recount(18);
    const std::string image = saveImage(dir, "disk.d64", disk);
    writeBytes(dir / "new.prg", test_support::patternBytes(1000, 5));

    const RunResult added = ostrel({"add", image, (dir / "new.prg").string()});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(ascii(ostrel({"cat", image, "NEW"}).out), test_support::patternBytes(1000, 5));
}

TEST(ProtectionTest, ExtractReplacesHostFilesOnlyWithForce) {
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(d64());
    (void)disk.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, {1, 8, 7});
    const std::string image = saveImage(dir, "disk.d64", disk);
    writeBytes(dir / "HELLO.prg", ascii("keep me"));
    ::chmod((dir / "HELLO.prg").c_str(), 0640);

    ASSERT_EQ(ostrel({"extract", image, "-o", dir.path().string()}).status, 0);
    EXPECT_EQ(readBytes(dir / "HELLO.prg"), ascii("keep me"));
    EXPECT_EQ(readBytes(dir / "HELLO 2.prg"), (ostrel::Bytes{1, 8, 7}));

    const RunResult forced = ostrel({"extract", image, "HELLO", "-o", dir.path().string(), "--force"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, (dir / "HELLO.prg").string() + "\n");
    EXPECT_EQ(readBytes(dir / "HELLO.prg"), (ostrel::Bytes{1, 8, 7}));
    EXPECT_EQ(fs::status(dir / "HELLO.prg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fileNames(dir.path()), (std::vector<std::string>{"HELLO 2.prg", "HELLO.prg", "disk.d64"}));
}

TEST(ProtectionTest, ExtractWithForceNeverReplacesAFileItWroteItself) {
    // "A" and the bytes 41 A0 42 43 (listed "A"BC) both become A.prg; "A 2" becomes the
    // name the second of them is numbered to. Only A.prg was there before the run.
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(d64());
    const ostrel::Bytes first{1, 8, 1}, second{1, 8, 2}, third{1, 8, 3};
    (void)disk.addFile(ascii("A"), ostrel::CBMFileType::prg, first);
    (void)disk.addFile({0x41, 0xA0, 0x42, 0x43}, ostrel::CBMFileType::prg, second);
    (void)disk.addFile(ascii("A 2"), ostrel::CBMFileType::prg, third);
    const std::string image = saveImage(dir, "disk.d64", disk);
    const fs::path out = dir / "out";
    fs::create_directory(out);
    writeBytes(out / "A.prg", ascii("there before"));

    const RunResult result = ostrel({"extract", image, "-o", out.string(), "--force"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(lines(result.out), (std::vector<std::string>{(out / "A.prg").string(), (out / "A 2.prg").string(),
                                                           (out / "A 2 2.prg").string()}));
    EXPECT_EQ(readBytes(out / "A.prg"), first);
    EXPECT_EQ(readBytes(out / "A 2.prg"), second);
    EXPECT_EQ(readBytes(out / "A 2 2.prg"), third);
    EXPECT_EQ(fileNames(out), (std::vector<std::string>{"A 2 2.prg", "A 2.prg", "A.prg"}));
}

TEST(ProtectionTest, ForceReplacesALinkWhereTheOutputGoesAndNeverWritesWhatItNames) {
    // A symbolic link planted under the output's name, naming a file of the user's
    // elsewhere or a name where nothing is yet: --force replaces the link itself.
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(d64());
    (void)disk.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, {1, 8, 7});
    ostrel::Bytes charset{0x00, 0x30};
    charset.resize(2 + 2048, 0x55);
    (void)disk.addFile(ascii("CHARS"), ostrel::CBMFileType::prg, charset);
    (void)disk.addArtLines({ascii("ART")}, std::nullopt);
    const std::string art = ostrel::Art::toText({ascii("ART")}, false);
    const std::string image = saveImage(dir, "disk.d64", disk);
    writeBytes(dir / "disk.g64", g64_fixture::fromImage(disk, {'0', '1'}));
    const ostrel::Bytes precious = ascii("precious");
    const ostrel::Bytes pngSignature{0x89, 'P', 'N', 'G'};

    struct Case {
        const char* label;
        std::vector<std::string> args;
        const char* output;
        /// The output's first bytes, and its size when that is fixed.
        ostrel::Bytes starts;
        std::size_t size;
        /// What the same command says without --force, when it refuses ("" for a numbered name).
        std::string refusal;
    };
    int n = 0;
    for (const bool targetExists : {true, false}) {
        const fs::path out = dir / ("out" + std::to_string(n));
        const auto taken = [&](const char* name) { return "ostrel: " + (out / name).string() + " already exists\n"; };
        const auto forceToReplace = [&](const char* name) {
            return "ostrel: " + (out / name).string() + ": already exists (use --force to replace it)\n";
        };
        const Case cases[] = {
            {"extract", {"extract", image, "HELLO", "-o", out.string(), "--force"}, "HELLO.prg", {1, 8, 7}, 3, ""},
            {"view -o", {"view", image, "CHARS", "--as", "charset", "-o", (out / "chars.png").string(), "--force"},
             "chars.png", pngSignature, 0, taken("chars.png")},
            {"new", {"new", (out / "new.d64").string(), "--force"}, "new.d64", {}, 174848, forceToReplace("new.d64")},
            {"convert", {"convert", (dir / "disk.g64").string(), (out / "converted.d64").string(), "--force"},
             "converted.d64", {}, 174848, forceToReplace("converted.d64")},
            {"art --export", {"art", image, "--export", (out / "art.txt").string(), "--force"}, "art.txt",
             ostrel::Bytes(art.begin(), art.end()), art.size(), taken("art.txt")},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (targetExists ? ", a link to a file" : ", a link to nothing"));
            fs::create_directories(out);
            const fs::path target = dir / ("target" + std::to_string(n++));
            if (targetExists) writeBytes(target, precious);
            const fs::path link = out / c.output;
            fs::create_symlink(target, link);

            // Without --force a link of either kind is taken, as any file is.
            const RunResult kept = ostrel(std::vector<std::string>(c.args.begin(), c.args.end() - 1));
            EXPECT_EQ(kept.status, c.refusal.empty() ? 0 : 1);
            EXPECT_EQ(kept.err, c.refusal);
            EXPECT_TRUE(fs::is_symlink(link));

            const RunResult result = ostrel(c.args);
            ASSERT_EQ(result.status, 0) << result.err;
            EXPECT_FALSE(fs::is_symlink(link));
            const ostrel::Bytes written = readBytes(link);
            ASSERT_GE(written.size(), c.starts.size());
            EXPECT_TRUE(std::equal(c.starts.begin(), c.starts.end(), written.begin()));
            if (c.size != 0) {
                EXPECT_EQ(written.size(), c.size);
            }
            if (targetExists) {
                EXPECT_EQ(readBytes(target), precious);
            } else {
                EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
            }
        }
    }
}

} // namespace
} // namespace cli_test

namespace cli_test {
namespace {

TEST(ProtectionTest, AGeosDisksBorderBlockSurvivesValidateAndAdd) {
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(d64());
    (void)disk.addFile(ascii("DESKTOP"), ostrel::CBMFileType::prg, test_support::patternBytes(3000));
    // The border block at 30/0, named in the header beside the signature and marked used.
    const ostrel::TrackSector border{30, 0};
    const std::size_t borderAt = test_support::sectorOffset(ostrel::DiskFormat::d64, border.track, border.sector);
    disk = patched(disk, [&](ostrel::Bytes& b) {
        const std::size_t header = test_support::sectorOffset(ostrel::DiskFormat::d64, 18, 0);
        b[header + 0xAB] = static_cast<ostrel::Byte>(border.track);
        b[header + 0xAC] = static_cast<ostrel::Byte>(border.sector);
        const std::string_view signature = "GEOS format V1.0";
        std::copy(signature.begin(), signature.end(), b.begin() + static_cast<std::ptrdiff_t>(header + 0xAD));
        b[borderAt] = 0;
        b[borderAt + 1] = 0xFF;
    });
    disk.setBit(border.track, border.sector, false);
    disk.recount(border.track);
    const std::string image = saveImage(dir, "geos.d64", disk);

    EXPECT_EQ(lines(ostrel({"info", image}).out).back(),
              "Health       0 orphaned, 0 unprotected, 0 cross-linked, 0 error sectors");
    const RunResult validated = ostrel({"validate", image});
    ASSERT_EQ(validated.status, 0) << validated.err;
    // A file that takes every free block.
    writeBytes(dir / "big.prg", test_support::patternBytes(254 * static_cast<std::size_t>(disk.blocksFree()), 3));
    const RunResult added = ostrel({"add", image, (dir / "big.prg").string()});
    ASSERT_EQ(added.status, 0) << added.err;
    const ostrel::DiskImage after(readBytes(image));
    EXPECT_EQ(after.blocksFree(), 0);
    EXPECT_FALSE(after.isFree(border.track, border.sector));
    for (const ostrel::TrackSector& ts : after.sectors(entryNamed(after, "BIG"))) EXPECT_NE(ts, border);
    EXPECT_TRUE(std::equal(disk.bytes().begin() + static_cast<long>(borderAt),
                           disk.bytes().begin() + static_cast<long>(borderAt) + 256,
                           after.bytes().begin() + static_cast<long>(borderAt)));
}

} // namespace
} // namespace cli_test
