// Commands that write an image: new, add, delete, lock, unlock, rename, move, header,
// validate, and the rules every write follows.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>

// POSIX
#include <sys/stat.h>

namespace cli_test {
namespace {

using test_support::ascii;

const test_support::Layout& d64() { return test_support::layouts()[0]; }

ino_t inode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

std::vector<std::string> entryLines(const std::string& image, bool lowercase = false) {
    std::vector<std::string> all = lines(ostrel(lowercase ? std::vector<std::string>{"list", image, "--lowercase"}
                                                          : std::vector<std::string>{"list", image})
                                             .out);
    if (all.size() < 2) return {};
    return std::vector<std::string>(all.begin() + 1, all.end() - 1);
}

/// A blank d64 holding A, B and C (one block each, PRG), saved as disk.d64.
std::string threeFiles(const TempDir& dir) {
    ostrel::DiskImage image = test_support::blankImage(d64());
    for (const char* name : {"A", "B", "C"}) (void)image.addFile(ascii(name), ostrel::CBMFileType::prg, {1, 8});
    return saveImage(dir, "disk.d64", image);
}

TEST(NewTest, MakesABlankImageInEachLayout) {
    const struct {
        const char* format;
        const char* file;
        std::uintmax_t size;
        const char* header;
        const char* blocksFree;
    } cases[] = {
        {nullptr, "a.d64", 174848, "0 \"NEW DISK        \" 01 2A", "664 BLOCKS FREE."},
        {"d64x40", "b.d64", 196608, "0 \"NEW DISK        \" 01 2A", "749 BLOCKS FREE."},
        {"d71", "c.d71", 349696, "0 \"NEW DISK        \" 01 2A", "1328 BLOCKS FREE."},
        {"d81", "d.d81", 819200, "0 \"NEW DISK        \" 01 3D", "3160 BLOCKS FREE."},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args{"new", (dir / c.file).string()};
        if (c.format) args.insert(args.end(), {"--format", c.format});
        const RunResult result = ostrel(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(fs::file_size(dir / c.file), c.size);
        EXPECT_EQ(lines(ostrel({"list", (dir / c.file).string()}).out),
                  (std::vector<std::string>{c.header, c.blocksFree}));
    }
    EXPECT_EQ(fileNames(dir.path()), (std::vector<std::string>{"a.d64", "b.d64", "c.d71", "d.d81"}));
}

TEST(NewTest, EncodesNameAndIdAndRefusesToReplaceWithoutForce) {
    TempDir dir;
    const std::string path = (dir / "disk.d64").string();
    ASSERT_EQ(ostrel({"new", path, "--name", "My Games", "--id", "xy7"}).status, 0);
    EXPECT_EQ(lines(ostrel({"list", path}).out).at(0), "0 \"MY GAMES        \" XY 2A");

    const ostrel::Bytes before = readBytes(path);
    const RunResult refused = ostrel({"new", path, "--name", "OTHER"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("already exists"), std::string::npos) << refused.err;
    EXPECT_EQ(readBytes(path), before);

    ASSERT_EQ(ostrel({"new", path, "--name", "OTHER", "--force"}).status, 0);
    EXPECT_EQ(lines(ostrel({"list", path}).out).at(0), "0 \"OTHER           \" 01 2A");

    ASSERT_EQ(ostrel({"new", path, "--lowercase", "--name", "Mixed"}).status, 1);
    ASSERT_EQ(ostrel({"new", path, "--lowercase", "--name", "Mixed", "--force"}).status, 0);
    EXPECT_EQ(lines(ostrel({"list", path, "--lowercase"}).out).at(0), "0 \"Mixed           \" 01 2a");
}

TEST(NewTest, RefusesAFormatThatContradictsTheExtension) {
    TempDir dir;
    const RunResult result = ostrel({"new", (dir / "disk.D71").string(), "--format", "d64"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(lines(result.err).at(0),
              "ostrel: " + (dir / "disk.D71").string() + ": --format d64 contradicts the .d71 extension");
    EXPECT_FALSE(fs::exists(dir / "disk.D71"));
    EXPECT_EQ(ostrel({"new", (dir / "disk.img").string(), "--format", "d71"}).status, 0);
}

TEST(AddTest, ImportsHostFilesAsTheApplicationDoes) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
    const ostrel::Bytes program = test_support::patternBytes(1000);
    writeBytes(dir / "hello.prg", program);
    writeBytes(dir / "notes.seq", ascii("SOME TEXT"));
    writeBytes(dir / "Hello", {7}); // no extension: PRG, same name as hello.prg
    ostrel::Bytes pc64 = ascii("C64File");
    pc64.push_back(0);
    for (const char c : std::string("GAME")) pc64.push_back(static_cast<ostrel::Byte>(c));
    pc64.resize(26, 0);
    pc64.insert(pc64.end(), {0x01, 0x08, 0xEA});
    writeBytes(dir / "game.s07", pc64);

    const RunResult result = ostrel({"add", image, (dir / "hello.prg").string(), (dir / "notes.seq").string(),
                                     (dir / "Hello").string(), (dir / "game.s07").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "ostrel: " + (dir / "Hello").string() +
                              ": name \"HELLO\" is stored as \"HELLO 2\" (\"HELLO\" is already on the disk)\n");
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{
                                     "4    \"HELLO\"            PRG",
                                     "1    \"NOTES\"            SEQ",
                                     "1    \"HELLO 2\"          PRG",
                                     "1    \"GAME\"             SEQ",
                                 }));
    EXPECT_EQ(ascii(ostrel({"cat", image, "HELLO"}).out), program);
    EXPECT_EQ(ascii(ostrel({"cat", image, "GAME"}).out), (ostrel::Bytes{0x01, 0x08, 0xEA}));
}

TEST(AddTest, AsAndTypeOverrideTheHostName) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
    writeBytes(dir / "x.prg", {1, 2, 3});
    ASSERT_EQ(ostrel({"add", image, (dir / "x.prg").string(), "--as", "My File", "--type", "USR"}).status, 0);
    ASSERT_EQ(ostrel({"add", image, (dir / "x.prg").string(), "--as", "My File", "--lowercase"}).status, 0);
    EXPECT_EQ(entryLines(image, true), (std::vector<std::string>{
                                           "1    \"my file\"          USR",
                                           "1    \"My File\"          PRG",
                                       }));
}

TEST(AddTest, FilesThatFitLandAndEachFailureIsReported) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
    writeBytes(dir / "small.prg", {1});
    writeBytes(dir / "huge.prg", test_support::patternBytes(200000));
    writeBytes(dir / "after.prg", {2});
    fs::create_directory(dir / "folder");

    const RunResult result =
        ostrel({"add", image, (dir / "small.prg").string(), (dir / "missing.prg").string(),
                (dir / "huge.prg").string(), (dir / "folder").string(), (dir / "after.prg").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(lines(result.err), (std::vector<std::string>{
                                     "ostrel: " + (dir / "missing.prg").string() + ": no such file",
                                     "ostrel: " + (dir / "folder").string() + ": folders can't be copied to a disk.",
                                     "ostrel: " + (dir / "huge.prg").string() +
                                         ": Disk full: needs 788 blocks, only 663 free.",
                                 }));
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{
                                     "1    \"SMALL\"            PRG",
                                     "1    \"AFTER\"            PRG",
                                 }));
}

TEST(AddTest, NothingAddedLeavesTheImageUntouched) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
    writeBytes(dir / "huge.seq", test_support::patternBytes(200000));
    const ino_t before = inode(image);
    const RunResult result = ostrel({"add", image, (dir / "huge.seq").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ostrel: " + (dir / "huge.seq").string() + ": Disk full: needs 788 blocks, only 664 free.\n");
    EXPECT_EQ(inode(image), before);
    EXPECT_EQ(readBytes(image), test_support::blankImage(d64()).bytes());
}

TEST(MoveTest, ToPutsTheEntryAtThePlaceAndShiftsTheOthers) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases{
        {{"C", "--to", "0"}, {"C", "A", "B"}},
        {{"A", "--to", "2"}, {"B", "C", "A"}},
        {{"#2", "--to", "#1"}, {"A", "C", "B"}},
        {{"--raw-name", "41", "--to", "1"}, {"B", "A", "C"}},
        {{"B", "--to", "1"}, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const std::string image = threeFiles(dir);
        std::vector<std::string> args{"move", image};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult result = ostrel(args);
        ASSERT_EQ(result.status, 0) << result.err;
        std::vector<std::string> expected;
        for (const std::string& name : c.order) {
            std::string line = "1    \"" + name + "\"";
            line.resize(24, ' ');
            expected.push_back(line + "PRG");
        }
        EXPECT_EQ(entryLines(image), expected);
    }

    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } refused[] = {
        {{"A", "--to", "3"}, 1, "ostrel: IMAGE: no place 3 in the listing: the directory holds 3 files, counted from 0"},
        {{"A", "--to", "-1"}, 2, "ostrel: --to takes a place in the listing, counted from 0 as 'list --json' numbers it, not -1"},
        {{"A", "--to", "top"}, 2, "ostrel: --to takes a place in the listing, counted from 0 as 'list --json' numbers it, not top"},
        {{"A", "down", "--to", "1"}, 2, "ostrel: give a step or --to N, not both"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(::testing::PrintToString(r.args));
        const std::string image = threeFiles(dir);
        const ostrel::Bytes before = readBytes(image);
        std::vector<std::string> args{"move", image};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const RunResult result = ostrel(args);
        EXPECT_EQ(result.status, r.status);
        std::string err = r.err;
        if (const auto at = err.find("IMAGE"); at != std::string::npos) err.replace(at, 5, image);
        EXPECT_EQ(lines(result.err).at(0), err);
        EXPECT_EQ(readBytes(image), before);
    }
}

TEST(EditTest, DeleteLockAndUnlockActOnEveryMatch) {
    TempDir dir;
    const std::string image = threeFiles(dir);
    ASSERT_EQ(ostrel({"lock", image, "?", "C"}).status, 0);
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{
                                     "1    \"A\"                PRG<",
                                     "1    \"B\"                PRG<",
                                     "1    \"C\"                PRG<",
                                 }));
    ASSERT_EQ(ostrel({"unlock", image, "B"}).status, 0);
    ASSERT_EQ(ostrel({"delete", image, "A", "C*", "--force"}).status, 0);
    EXPECT_EQ(lines(ostrel({"list", image}).out),
              (std::vector<std::string>{"0 \"TEST            \" 01 2A", "1    \"B\"                PRG",
                                        "663 BLOCKS FREE."}));
}

TEST(EditTest, APatternThatMatchesNothingChangesNothing) {
    TempDir dir;
    const std::string image = threeFiles(dir);
    const ostrel::Bytes before = readBytes(image);
    for (const char* command : {"delete", "lock", "unlock"}) {
        SCOPED_TRACE(command);
        const RunResult result = ostrel({command, image, "A", "Z*"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "ostrel: " + image + ": no file matches \"Z*\"\n");
        EXPECT_EQ(readBytes(image), before);
    }
    const RunResult rename = ostrel({"rename", image, "NOPE", "X"});
    EXPECT_EQ(rename.status, 1);
    EXPECT_EQ(rename.err, "ostrel: " + image + ": no file matches \"NOPE\"\n");
}

TEST(EditTest, RenameAndMoveChangeTheDirectory) {
    TempDir dir;
    const std::string image = threeFiles(dir);
    ASSERT_EQ(ostrel({"rename", image, "B", "A VERY LONG NEW NAME"}).status, 0);
    ASSERT_EQ(ostrel({"move", image, "A", "down"}).status, 0);
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{
                                     "1    \"A VERY LONG NEW \" PRG",
                                     "1    \"A\"                PRG",
                                     "1    \"C\"                PRG",
                                 }));
    ASSERT_EQ(ostrel({"move", image, "C", "-2"}).status, 0);
    ASSERT_EQ(ostrel({"move", image, "A", "up"}).status, 0);
    // Each move exchanges two slots: C with the renamed file, then A with C.
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{
                                     "1    \"A\"                PRG",
                                     "1    \"C\"                PRG",
                                     "1    \"A VERY LONG NEW \" PRG",
                                 }));
}

TEST(EditTest, AnEditThatChangesNoByteDoesNotWrite) {
    TempDir dir;
    const std::string image = threeFiles(dir);
    const ino_t before = inode(image);
    const std::vector<std::vector<std::string>> noOps{
        {"move", image, "A", "up"},      {"move", image, "C", "+5"}, {"move", image, "B", "0"},
        {"move", image, "B", "--to", "1"},
        {"unlock", image, "*"},          {"rename", image, "A", "A"}, {"header", image},
        {"header", image, "--id", "01"}, {"validate", image},
    };
    for (const auto& args : noOps) {
        SCOPED_TRACE(args[0] + " " + args.back());
        EXPECT_EQ(ostrel(args).status, 0);
        EXPECT_EQ(inode(image), before);
    }
    ASSERT_EQ(ostrel({"lock", image, "A"}).status, 0);
    EXPECT_NE(inode(image), before);
}

TEST(EditTest, HeaderKeepsTheFieldLeftOut) {
    TempDir dir;
    ostrel::DiskImage blank = test_support::blankImage(d64());
    // A stored name with bytes after its fill must survive an ID change byte for byte.
    blank = patched(blank, [](ostrel::Bytes& bytes) {
        bytes[test_support::sectorOffset(ostrel::DiskFormat::d64, 18, 0) + 0x9E] = 0x41;
    });
    const std::string image = saveImage(dir, "disk.d64", blank);
    const std::size_t header = test_support::sectorOffset(ostrel::DiskFormat::d64, 18, 0);
    const ostrel::Bytes nameBefore(blank.bytes().begin() + static_cast<long>(header) + 0x90,
                                   blank.bytes().begin() + static_cast<long>(header) + 0xA0);

    ASSERT_EQ(ostrel({"header", image, "--id", "zz"}).status, 0);
    ostrel::Bytes after = readBytes(image);
    EXPECT_EQ(ostrel::Bytes(after.begin() + static_cast<long>(header) + 0x90,
                            after.begin() + static_cast<long>(header) + 0xA0),
              nameBefore);
    EXPECT_EQ(after[header + 0xA2], 'Z');

    ASSERT_EQ(ostrel({"header", image, "--name", "fresh"}).status, 0);
    EXPECT_EQ(lines(ostrel({"list", image}).out).at(0), "0 \"FRESH           \" ZZ 2A");
}

TEST(EditTest, ValidateReportsTheSentenceOfTheApplication) {
    TempDir dir;
    const std::string clean = threeFiles(dir);
    const RunResult plain = ostrel({"validate", clean});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "661 blocks free (was 661).\n");

    ostrel::DiskImage image = test_support::blankImage(d64());
    const auto open = image.addFile(ascii("OPEN"), ostrel::CBMFileType::prg, test_support::patternBytes(600));
    image = patched(image, [&](ostrel::Bytes& bytes) { bytes[static_cast<std::size_t>(open.id) + 2] = 0x02; });
    const std::string unclosed = saveImage(dir, "open.d64", image);
    const RunResult result = ostrel({"validate", unclosed});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Removed unclosed file \"OPEN\".\n664 blocks free (was 661). Removed 1 unclosed file(s).\n");
    EXPECT_EQ(lines(ostrel({"list", unclosed}).out).size(), 2u);
}

TEST(WriteTest, ErrorBytesAreKept) {
    TempDir dir;
    ostrel::Bytes bytes = test_support::blankImage(d64()).bytes();
    const ostrel::Bytes errors = test_support::patternBytes(683, 9);
    bytes.insert(bytes.end(), errors.begin(), errors.end());
    writeBytes(dir / "disk.d64", bytes);
    writeBytes(dir / "f.prg", test_support::patternBytes(3000));
    ASSERT_EQ(ostrel({"add", (dir / "disk.d64").string(), (dir / "f.prg").string()}).status, 0);
    const ostrel::Bytes after = readBytes(dir / "disk.d64");
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_TRUE(std::equal(errors.begin(), errors.end(), after.end() - 683));
}

TEST(WriteTest, AFailedWriteLeavesTheFileAsItWasAndNoTemporaryBehind) {
    TempDir dir;
    const std::string image = threeFiles(dir);
    const ostrel::Bytes before = readBytes(image);
    const RunResult result = ostrel({"delete", image, "A"}, {.workingDirectory = std::nullopt, .fileSizeLimit = 100000});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("ostrel: " + image + ": cannot write: ", 0), 0u) << result.err;
    EXPECT_EQ(readBytes(image), before);
    EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{"disk.d64"});
}

TEST(WriteTest, WritingThroughASymbolicLinkKeepsTheLink) {
    TempDir dir;
    const std::string image = threeFiles(dir);
    fs::create_symlink(image, dir / "link.d64");
    ASSERT_EQ(ostrel({"delete", (dir / "link.d64").string(), "B"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.d64"));
    EXPECT_EQ(entryLines(image).size(), 2u);
}

TEST(WriteTest, EngineErrorsPrintTheirExactText) {
    TempDir dir;
    writeBytes(dir / "short.d64", ostrel::Bytes(1000));
    const RunResult result = ostrel({"list", (dir / "short.d64").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ostrel: " + (dir / "short.d64").string() + ": Not a D64, D71 or D81 image (1000 bytes).\n");

    ostrel::DiskImage full = test_support::blankImage(d64());
    for (int i = 0; i < 144; ++i) (void)full.addFile(ascii("F" + std::to_string(i)), ostrel::CBMFileType::prg, {});
    const std::string image = saveImage(dir, "full.d64", full);
    writeBytes(dir / "one.prg", {1});
    const RunResult add = ostrel({"add", image, (dir / "one.prg").string()});
    EXPECT_EQ(add.status, 1);
    EXPECT_EQ(add.err, "ostrel: " + (dir / "one.prg").string() + ": The directory is full.\n");
}

} // namespace
} // namespace cli_test
