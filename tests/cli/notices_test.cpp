// What the tool tells besides its output: names stored differently from what was
// typed, the changes -v lists, inconsistent block maps, error bytes, validate's report.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// std
#include <algorithm>
#include <bit>

// POSIX
#include <sys/stat.h>

namespace cli_test {
namespace {

using test_support::ascii;

// The layout is picked by its position, so these tests depend on it staying first in layouts().
// Their numbers assume 35 tracks, 683 sectors and 664 free blocks on a blank image.
const test_support::Layout& d64() { return test_support::layouts()[0]; }

// Saves an image with two closed files of one block each. The blank image brings the name TEST and
// the ID 01, which the header test expects to see.
std::string twoFiles(const TempDir& dir) {
    ostrel::DiskImage image = test_support::blankImage(d64());
    // The two bytes 1, 8 are the load address $0801, low byte first. That is enough content for a
    // file of one block.
    for (const char* name : {"A", "B"}) (void)image.addFile(ascii(name), ostrel::CBMFileType::prg, {1, 8});
    return saveImage(dir, "disk.d64", image);
}

TEST(NoticesTest, ANameStoredDifferentlyIsShownAsStored) {
    TempDir dir;
    const std::string image = twoFiles(dir);
    writeBytes(dir / "a very long host file name.prg", {1, 8});
    writeBytes(dir / "x.prg", {1, 8});
    const std::string newImage = (dir / "new.d64").string();
    // The cases share one image and run in order: the third finds its file under CAF?, the name
    // the second one stored, and the header cases leave behind the name and ID that are checked
    // after the loop.
    const struct {
        std::vector<std::string> args;
        std::string path;
        std::string notice; // empty: none
    } cases[] = {
        {{"rename", image, "B", "a name far too long"}, image,
         "name \"a name far too long\" is stored as \"A NAME FAR TOO L\" (at most 16 characters)"},
        {{"rename", image, "A", "Café"}, image, "name \"Café\" is stored as \"CAF?\" (? for characters PETSCII lacks)"},
        {{"rename", image, "CAF?", "Plain"}, image, ""},
        {{"add", image, (dir / "a very long host file name.prg").string()},
         (dir / "a very long host file name.prg").string(),
         "name \"a very long host file name\" is stored as \"A VERY LONG HOST\" (at most 16 characters)"},
        {{"add", image, (dir / "x.prg").string(), "--as", "Ünïcödé ünd mörë"}, (dir / "x.prg").string(),
         "name \"Ünïcödé ünd mörë\" is stored as \"?N?C?D? ?ND M?R?\" (? for characters PETSCII lacks)"},
        {{"header", image, "--id", "ABC"}, image, "ID \"ABC\" is stored as \"AB\" (at most 2 characters)"},
        {{"header", image, "--name", "What? Me?"}, image, ""},
        {{"new", newImage, "--name", "a disk name over sixteen", "--id", "é"}, newImage,
         "disk name \"a disk name over sixteen\" is stored as \"A DISK NAME OVER\" (at most 16 characters)\n"
         "ostrel: " + newImage + ": ID \"é\" is stored as \"?\" (? for characters PETSCII lacks)"},
    };
    for (const auto& c : cases) {
        // The trace gives the command and its last argument, since several cases run the same
        // command.
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const RunResult result = ostrel(c.args);
        EXPECT_EQ(result.status, 0) << result.err;
        // Standard error is compared whole, so an extra notice fails as surely as a missing one.
        // Only the first line gets its prefix here; the case with two notices carries the second
        // prefix inside its own text.
        EXPECT_EQ(result.err, c.notice.empty() ? "" : "ostrel: " + c.path + ": " + c.notice + "\n");
    }
    // The earlier header cases must both have lasted: the ID was cut from ABC to AB, and the nine
    // characters of the name are padded with spaces to 16. The question marks typed in that name
    // are real ones, so they raised no notice.
    EXPECT_EQ(lines(ostrel({"list", image}).out).at(0), "0 \"WHAT? ME?       \" AB 2A");

    // -q silences the notice, not the change.
    const RunResult quiet = ostrel({"rename", image, "PLAIN", "once more a long name", "-q"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    // Finding the file by its first 16 characters proves that the quiet rename took place and cut
    // the name in the same way.
    EXPECT_EQ(ostrel({"cat", image, "ONCE MORE A LONG"}).status, 0);
}

TEST(NoticesTest, VerboseNamesEachFileChanged) {
    TempDir dir;
    const std::string image = twoFiles(dir);
    writeBytes(dir / "one.prg", {1, 8});
    // A block holds 254 bytes of file data, so 300 bytes take two blocks, and the add must report
    // the plural.
    writeBytes(dir / "two.seq", test_support::patternBytes(300));
    // Each case builds on the image the one before it left. The pattern ? stands for exactly one
    // character, so the unlock reaches A and B but neither ONE nor TWO, and the delete names BEE
    // because B has been renamed by then.
    const struct {
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {{"add", image, (dir / "one.prg").string(), (dir / "two.seq").string(), "-v"},
         "added \"ONE\" (PRG, 1 block)\nadded \"TWO\" (SEQ, 2 blocks)\n"},
        {{"lock", image, "*", "-v"}, "locked \"A\"\nlocked \"B\"\nlocked \"ONE\"\nlocked \"TWO\"\n"},
        {{"lock", image, "A", "-v"}, ""}, // already locked: nothing changed
        {{"unlock", image, "?", "-v"}, "unlocked \"A\"\nunlocked \"B\"\n"},
        {{"rename", image, "B", "BEE", "-v"}, "renamed \"B\" to \"BEE\"\n"},
        {{"delete", image, "A", "BEE", "-v"}, "deleted \"A\"\ndeleted \"BEE\"\n"},
        {{"add", image, (dir / "one.prg").string()}, ""}, // silent by default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2]);
        const RunResult result = ostrel(c.args);
        EXPECT_EQ(result.status, 0) << result.err;
        // An exact comparison also proves the silent cases: a lock that changes nothing prints
        // nothing even with -v.
        EXPECT_EQ(result.out, c.out);
    }
}

TEST(NoticesTest, HeaderWithoutOptionsPrintsTheHeader) {
    TempDir dir;
    const std::string image = twoFiles(dir);
    const RunResult result = ostrel({"header", image});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "0 \"TEST            \" 01 2A\n");
    // The option changes how the header is shown, so both the padded name and the 2A come out in
    // lower case.
    EXPECT_EQ(ostrel({"header", image, "--lowercase"}).out, "0 \"test            \" 01 2a\n");
}

/// The free bits of a track in a d71's second-side bitmap on 53/0, counted from the raw bytes.
int secondSideFreeBits(const ostrel::Bytes& bytes, int track) {
    // Each track has three bitmap bytes, starting with track 36 at the beginning of the sector:
    // track 38 is found 3 * 2 = 6 bytes in. The track must therefore be in 36 to 70.
    const std::size_t at = test_support::sectorOffset(ostrel::DiskFormat::d71, 53, 0) + 3 * static_cast<std::size_t>(track - 36);
    const int sectors = test_support::zoneSectors(ostrel::DiskFormat::d71, track);
    // The lowest byte comes first, so bit n of the joined value stands for sector n.
    const std::uint32_t bits = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16;
    // The mask drops bits beyond the track's last sector. With 21 sectors it is 0x1FFFFF, and the
    // top three of the 24 bits never count, whatever the image holds there.
    return std::popcount(bits & ((1u << sectors) - 1));
}

TEST(NoticesTest, ACc1541D71WithZeroSecondSideCountsIsNoticed) {
    if (!haveTool("cc1541")) GTEST_SKIP() << "cc1541 is not installed (scripts/install-deps installs it)";
    TempDir dir;
    // 5000 bytes at 254 a block fill 19 blocks and part of another, so the file takes 20 of the
    // first side's 664 free blocks and leaves the 644 expected below.
    writeBytes(dir / "f.prg", test_support::patternBytes(5000));
    const std::string image = (dir / "disk.d71").string();
    const RunResult made = run("cc1541", {"-q", "-n", "TEST", "-w", (dir / "f.prg").string(), image});
    ASSERT_EQ(made.status, 0) << made.err;

    // Taken before any command runs, so that the dry run can later be held against the image as
    // cc1541 wrote it.
    const ostrel::Bytes bytes = readBytes(image);
    const std::size_t header = test_support::sectorOffset(ostrel::DiskFormat::d71, 18, 0);
    int mapped = 0;
    for (int track = 36; track <= 70; ++track) {
        // The second side's free counts sit in 18/0 from 0xDD, one byte for each of tracks 36 to
        // 70, apart from their bitmaps on 53/0. The test only makes sense if they are all zero, so
        // it stops here if cc1541 ever fills them in.
        ASSERT_EQ(bytes[header + 0xDD + static_cast<std::size_t>(track - 36)], 0) << track;
        mapped += secondSideFreeBits(bytes, track);
    }
    // Guards against a bitmap that is zero too: counts and bitmaps would then agree, and there
    // would be nothing to warn about.
    ASSERT_GT(mapped, 600);
    const std::string warning = "ostrel: " + image +
                                ": the free counts of 35 tracks disagree with their bitmaps: 0 blocks counted free, " +
                                std::to_string(mapped) + " free in the bitmaps; 'ostrel validate --dry-run " +
                                image + "' shows what validate would do: recount them and free nothing\n";

    const RunResult list = ostrel({"list", image});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.err, warning);
    // The listing still adds up the counts, as the drive would.
    EXPECT_EQ(lines(list.out).back(), "644 BLOCKS FREE.");
    const RunResult info = ostrel({"info", image, "--json"});
    EXPECT_EQ(info.status, 0);
    // The warning goes to standard error with --json as well, which keeps it out of the JSON on
    // standard output.
    EXPECT_EQ(info.err, warning);
    EXPECT_EQ(ostrel({"list", image, "-q"}).err, "");

    const RunResult dryRun = ostrel({"validate", image, "--dry-run"});
    EXPECT_NE(dryRun.out.find("Would correct the free counts of 35 tracks.\n"), std::string::npos) << dryRun.out;
    EXPECT_EQ(readBytes(image), bytes);

    // No option is needed to validate here, because recounting frees no block that lacks an owner.
    ASSERT_EQ(ostrel({"validate", image}).status, 0);
    const RunResult after = ostrel({"list", image});
    EXPECT_EQ(after.err, "");
    // The recount adds the second side's 664 blocks to the 644 already counted: 644 + 664 = 1308.
    EXPECT_EQ(lines(after.out).back(), "1308 BLOCKS FREE.");
}

TEST(NoticesTest, CatAndExtractNameSectorsTheErrorBytesMark) {
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(d64());
    // 600 bytes make a chain of three blocks (254 + 254 + 92), so the first and last can be marked
    // while the middle one stays good.
    const ostrel::DirEntry game = disk.addFile(ascii("GAME"), ostrel::CBMFileType::prg, test_support::patternBytes(600));
    (void)disk.addFile(ascii("FINE"), ostrel::CBMFileType::prg, {1, 8});
    const std::vector<ostrel::TrackSector> chain = disk.chain(game.firstTrack, game.firstSector);
    ASSERT_EQ(chain.size(), 3u);
    ostrel::Bytes bytes = disk.bytes();
    // Appends one error byte for each of the 683 sectors, in the order the sectors are stored.
    // 0x01 means no error, so the image starts with nothing to report.
    bytes.insert(bytes.end(), 683, 0x01);
    // Gives the position of a sector's error byte: the sector data ends at 683 * 256 = 174848, and
    // the sector's index is added to that. For 18/0 the index is 17 * 21 = 357, which gives byte
    // 175205.
    const auto errorAt = [&](const ostrel::TrackSector& ts) {
        return 683 * 256 + test_support::sectorOffset(ostrel::DiskFormat::d64, ts.track, ts.sector) / 256;
    };
    bytes[errorAt(chain[0])] = 0x03;
    bytes[errorAt(chain[2])] = 0x0C; // no drive writes it, yet it is no success either
    writeBytes(dir / "disk.d64", bytes);
    const std::string image = (dir / "disk.d64").string();
    const auto sector = [](const ostrel::TrackSector& ts) {
        return std::to_string(ts.track) + "/" + std::to_string(ts.sector);
    };
    // The warnings come in chain order, and the unmarked middle sector must not appear. A code
    // with a known drive message is shown as that message; one without is shown in hex.
    const std::string warnings =
        "ostrel: " + image + ": \"GAME\": sector " + sector(chain[0]) +
        " is marked 21 READ ERROR (no sync) from the original disk\n" + "ostrel: " + image + ": \"GAME\": sector " +
        sector(chain[2]) + " is marked error code $0C from the original disk\n";

    const RunResult cat = ostrel({"cat", image, "GAME"});
    EXPECT_EQ(cat.status, 0);
    EXPECT_EQ(cat.err, warnings);
    // An error byte is only a notice: the command still succeeds and the data comes out complete.
    EXPECT_EQ(ascii(cat.out), test_support::patternBytes(600));
    EXPECT_EQ(ostrel({"cat", image, "FINE"}).err, "");
    EXPECT_EQ(ostrel({"cat", image, "GAME", "-q"}).err, "");

    const RunResult extract = ostrel({"extract", image, "-o", (dir / "out").string()});
    EXPECT_EQ(extract.status, 0);
    // Extracting every file gives the same two lines as reading GAME alone, so FINE adds none and
    // no sector is reported twice.
    EXPECT_EQ(extract.err, warnings);
    EXPECT_EQ(fileNames(dir / "out"), (std::vector<std::string>{"FINE.prg", "GAME.prg"}));
    const RunResult quiet = ostrel({"extract", image, "-o", (dir / "quiet").string(), "-q"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, "");
    // With -q the warnings go, but both files are still written.
    EXPECT_EQ(fileNames(dir / "quiet"), (std::vector<std::string>{"FINE.prg", "GAME.prg"}));
}

TEST(NoticesTest, ACountOfOneTakesTheSingular) {
    TempDir dir;
    // 663 of a D64's 664 free blocks taken: one is left.
    ostrel::DiskImage disk = test_support::blankImage(d64());
    (void)disk.addFile(ascii("BIG"), ostrel::CBMFileType::prg, test_support::patternBytes(663 * 254));
    // The cases below depend on exactly one block being left, so a change in how many blocks a
    // file takes should fail here first.
    ASSERT_EQ(disk.blocksFree(), 1);
    const std::string image = saveImage(dir, "disk.d64", disk);
    writeBytes(dir / "two.prg", test_support::patternBytes(300));
    writeBytes(dir / "one.prg", test_support::patternBytes(100));
    const std::string two = (dir / "two.prg").string();
    const std::string one = (dir / "one.prg").string();

    // Order matters, as all the cases use one image. The first add needs two blocks (254 + 46
    // bytes) and must fail without taking the free one, which both validate runs then still count.
    // The next add uses it up, so the last finds 0 free.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"add", image, two}, 1, "", "ostrel: " + two + ": Disk full: needs 2 blocks, only 1 free.\n"},
        {{"validate", image, "--dry-run"}, 0, "Nothing would change; 1 block free.\n", ""},
        {{"validate", image}, 0, "1 block free (was 1).\n", ""},
        {{"add", image, one}, 0, "", ""},
        {{"add", image, one, "--as", "AGAIN"}, 1, "", "ostrel: " + one + ": Disk full: needs 1 block, only 0 free.\n"},
    };
    for (const auto& c : cases) {
        // All the arguments are printed because some cases differ only in their last ones.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const RunResult result = ostrel(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }

    // One block free and one sector the error bytes mark, in the statistics.
    ostrel::Bytes bytes = disk.bytes();
    // The commands above changed the saved file and not this object, so its bytes still have one
    // block free. The error bytes added here all say no error.
    bytes.insert(bytes.end(), 683, 0x01);
    // Index 5 is track 1, sector 5, the only sector marked with an error. The 682 others must not
    // be counted, or the line below would not say 1.
    bytes[174848 + 5] = 0x05;
    const std::string marked = saveImage(dir, "marked.d64", ostrel::DiskImage(std::move(bytes)));
    const RunResult info = ostrel({"info", marked});
    const std::vector<std::string> shown = lines(info.out);
    // Searches for the whole line, so a plural "blocks" would not match, as it could if only part
    // of the text were looked for.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Free         1 block"), shown.end()) << info.out;
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Health       0 orphaned, 0 unprotected, 0 cross-linked, 1 error sector"),
              shown.end())
        << info.out;
}

TEST(NoticesTest, ValidateNamesWhatItRemovesAndDryRunWritesNothing) {
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(d64());
    const ostrel::DirEntry open = disk.addFile(ascii("OPEN"), ostrel::CBMFileType::prg, {1, 8, 1});
    const ostrel::DirEntry kept = disk.addFile(ascii("KEPT"), ostrel::CBMFileType::prg, {1, 8, 2});
    const ostrel::TrackSector openBlock{open.firstTrack, open.firstSector};
    const ostrel::TrackSector keptBlock{kept.firstTrack, kept.firstSector};
    disk.setBit(keptBlock.track, keptBlock.sector, true); // a file's block marked free
    disk.setBit(30, 5, false);                             // a block marked used that no file holds
    // Brings the counts into line with the bitmaps just edited, so that validate has only the
    // blocks and the unclosed file to report.
    for (int t = 1; t <= 35; ++t) disk.recount(t);
    // The third byte of a directory entry holds the file type. 0x02 is PRG without the 0x80 bit
    // that marks a file as closed, so OPEN now looks like a file whose writing was never finished.
    disk = patched(disk, [&](ostrel::Bytes& b) { b[static_cast<std::size_t>(open.id) + 2] = 0x02; });
    const std::string image = saveImage(dir, "disk.d64", disk);
    // The inode is kept as well as the bytes: replacing the file with an identical copy would pass
    // a comparison of contents but give a new inode.
    struct stat before {};
    ::stat(image.c_str(), &before);

    const auto block = [](const ostrel::TrackSector& ts) {
        return std::to_string(ts.track) + "/" + std::to_string(ts.sector);
    };
    const RunResult dryRun = ostrel({"validate", image, "--dry-run"});
    ASSERT_EQ(dryRun.status, 0) << dryRun.err;
    // The totals follow from a blank disk's 664 blocks. Two files take 2, KEPT's block is marked
    // free and 30/5 used, which gives 662. Validate frees OPEN's block and 30/5 and claims KEPT's:
    // 662 + 2 - 1 = 663. Only 30/5 counts as having no owner, since OPEN's block still belongs to
    // its entry.
    EXPECT_EQ(lines(dryRun.out), (std::vector<std::string>{
                                     "Would remove unclosed file \"OPEN\".",
                                     "Would free 2 blocks: " + block(openBlock) + ", 30/5.",
                                     "Would claim 1 block: " + block(keptBlock) + ".",
                                     "663 blocks would be free (662 now). Nothing was written.",
                                     "1 block that no file owns is marked used; fast-loader disks keep their data "
                                     "there. Validate frees them only with --free-unowned; --keep-unowned repairs "
                                     "the rest and keeps them.",
                                 }));
    // Keeping unowned blocks frees nothing at all: OPEN stays with its block, and only KEPT's
    // block is claimed, so 662 falls to 661.
    EXPECT_EQ(ostrel({"validate", image, "--dry-run", "--keep-unowned"}).out,
              "Would claim 1 block: " + block(keptBlock) + ".\n661 blocks would be free (662 now). Nothing was written.\n");
    EXPECT_EQ(readBytes(image), disk.bytes());
    struct stat after {};
    ::stat(image.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // 30/5 belongs to no file: validate says so and writes nothing until told what to do.
    const RunResult refused = ostrel({"validate", image});
    // Status 1 is a refusal because of what the disk holds; giving both options at once, below,
    // contradicts itself and ends with status 2.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "ostrel: " + image +
                               ": validate would free 1 block that no file owns; fast-loader disks keep their data "
                               "there. Nothing was written. Give --keep-unowned to repair the block map and keep them "
                               "used, or --free-unowned to free them as the drive's VALIDATE does\n");
    EXPECT_EQ(readBytes(image), disk.bytes());
    EXPECT_EQ(ostrel({"validate", image, "--keep-unowned", "--free-unowned"}).status, 2);

    const RunResult real = ostrel({"validate", image, "--free-unowned"});
    ASSERT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(real.out, "Removed unclosed file \"OPEN\".\n663 blocks free (was 662). Removed 1 unclosed file.\n");
    // A second run must find nothing to do, which shows that the first one left the block map and
    // the directory in agreement.
    EXPECT_EQ(ostrel({"validate", image, "--dry-run"}).out, "Nothing would change; 663 blocks free.\n");
    // With no block left that no file owns, validate needs no option.
    EXPECT_EQ(ostrel({"validate", image}).out, "663 blocks free (was 663).\n");
}

TEST(NoticesTest, ValidateDryRunGivesBlocksAsRangesPerTrack) {
    struct Case {
        const char* label;
        std::vector<ostrel::TrackSector> strays;
        std::string freed;
    };
    // Tracks 1 to 17 have 21 sectors, 0 to 20, so these loops fill whole tracks, which the report
    // should name without listing sectors.
    std::vector<ostrel::TrackSector> tracks1to3, track5;
    for (int t = 1; t <= 3; ++t)
        for (int s = 0; s < 21; ++s) tracks1to3.push_back({t, s});
    for (int s = 0; s < 21; ++s) track5.push_back({5, s});
    std::vector<ostrel::TrackSector> mixed = tracks1to3;
    // Track 4 is only partly filled, so it must be split into a run, a single block and another
    // run, and it keeps track 5 from joining tracks 1 to 3. The total is 63 + 6 + 21 = 90.
    mixed.insert(mixed.end(), {{4, 0}, {4, 1}, {4, 2}, {4, 7}, {4, 9}, {4, 10}});
    mixed.insert(mixed.end(), track5.begin(), track5.end());
    const Case cases[] = {
        {"one block", {{30, 5}}, "1 block: 30/5"},
        {"a run and a single", {{30, 5}, {30, 6}, {30, 7}, {31, 0}}, "4 blocks: 30/5\u20137, 31/0"},
        {"whole tracks and runs", mixed, "90 blocks: tracks 1\u20133, 4/0\u20132, 4/7, 4/9\u201310, track 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        ostrel::DiskImage disk = test_support::blankImage(d64());
        // Marking a block used without adding a file makes it one that no file owns, which is what
        // the dry run offers to free.
        for (const auto& ts : c.strays) disk.setBit(ts.track, ts.sector, false);
        for (int t = 1; t <= 35; ++t) disk.recount(t);
        const std::string image = saveImage(dir, "disk.d64", disk);
        const std::vector<std::string> out = lines(ostrel({"validate", image, "--dry-run"}).out);
        // Stops the test before the first line is read if the command printed nothing.
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out[0], "Would free " + c.freed + ".");
    }
}

TEST(NoticesTest, TheFreeCountHintSaysWhatValidateWouldFree) {
    // Counts that lie on a disk that also has blocks no file owns (another file system, or
    // a fast loader's data): the hint must not send anyone to a validate that frees them.
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(d64());
    const auto taken = disk.allocateBlocks(40);
    // Confirms the setup: 664 - 40 = 624 blocks are free, and the first track allocated really is
    // in use.
    ASSERT_TRUE(disk.isFree(taken[0].track, 0) == false && disk.blocksFree() == 624);
    const std::size_t countAt = disk.bamLocation(taken[0].track)->count;
    // Only the count byte is changed; the bitmap still shows no free sector on that track. The
    // warning must therefore set 21 against 0, and the hint must also mention the 40 blocks that
    // validate would free.
    disk = patched(disk, [&](ostrel::Bytes& b) { b[countAt] = 21; });
    const std::string image = saveImage(dir, "cpm.d64", disk);
    const RunResult list = ostrel({"list", image});
    EXPECT_EQ(list.err, "ostrel: " + image +
                            ": the free count of 1 track disagrees with its bitmap: 21 blocks counted free, 0 free in "
                            "the bitmap; 'ostrel validate --dry-run " +
                            image + "' shows what validate would do: recount it and free 40 blocks\n");
}

TEST(NoticesTest, ADirectoryThatLoopsIsNoticedAndValidateLeavesItsFiles) {
    // 16 files fill 18/1 and 18/4; 18/1 then links to itself, hiding the eight in 18/4.
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(d64());
    for (int i = 0; i < 16; ++i)
        (void)disk.addFile(ascii("F" + std::to_string(i)), ostrel::CBMFileType::prg, test_support::patternBytes(600));
    const std::size_t first = test_support::sectorOffset(ostrel::DiskFormat::d64, 18, 1);
    // The first two bytes of a directory sector name the next one. Pointing them back at 18/1 cuts
    // off 18/4, although the entries there and the blocks of their files stay as they were.
    disk = patched(disk, [&](ostrel::Bytes& b) {
        b[first] = 18;
        b[first + 1] = 1;
    });
    // Reading the directory must stop at the sector it has already seen: eight entries come back,
    // neither repeated nor endless.
    ASSERT_EQ(disk.directory().size(), 8u);
    const std::string image = saveImage(dir, "loop.d64", disk);
    const std::string warning = "ostrel: " + image + ": the directory chain loops at 18/1; some entries may not be shown\n";

    const RunResult list = ostrel({"list", image});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.err, warning);
    EXPECT_EQ(ostrel({"list", image, "-q"}).err, "");
    const RunResult info = ostrel({"info", image});
    EXPECT_NE(info.out.find("Directory    loops at 18/1; some entries may not be shown\n"), std::string::npos) << info.out;
    const auto json = nlohmann::json::parse(ostrel({"info", image, "--json"}).out);
    // The JSON gives the place of the loop as separate numbers, so a script need not take them out
    // of the message.
    EXPECT_EQ(json.at("health").at("directoryLoop"), (nlohmann::json{{"track", 18}, {"sector", 1}}));

    // The 24 blocks of the eight hidden files look unowned, so a plain validate has to refuse
    // instead of freeing data that is still there.
    const RunResult refused = ostrel({"validate", image});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "ostrel: " + image +
                               ": the directory chain loops at 18/1, so validate may not see every file and would free "
                               "the blocks of those it misses. Nothing was written. Give --keep-unowned to repair the "
                               "block map without freeing anything, or --free-unowned to validate all the same\n");
    EXPECT_EQ(readBytes(image), disk.bytes());
    EXPECT_NE(ostrel({"validate", image, "--dry-run"}).out.find("The directory chain loops at 18/1"), std::string::npos);
    EXPECT_EQ(ostrel({"validate", image, "--keep-unowned"}).status, 0);
    // The block map was right to begin with, so keeping the unowned blocks leaves the image the
    // same byte for byte.
    EXPECT_EQ(readBytes(image), disk.bytes());
    const RunResult freed = ostrel({"validate", image, "--free-unowned"});
    EXPECT_EQ(freed.status, 0) << freed.err;
    // Sixteen files of three blocks leave 664 - 48 = 616 free. Once told to free unowned blocks,
    // validate gives up those of the eight files it cannot see, and 616 + 24 = 640.
    EXPECT_EQ(freed.out, "640 blocks free (was 616).\n");
}

} // namespace
} // namespace cli_test
