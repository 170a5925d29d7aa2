// Commands that write an image: new, add, delete, lock, unlock, rename, set, move, header,
// validate, and the rules every write follows.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// std
#include <algorithm>
#include <utility>

// POSIX
#include <sys/stat.h>

namespace cli_test {
namespace {

using test_support::ascii;

// The layout most cases start from. The order of layouts() matters to this suite: index 0 must
// stay the 35-track D64 of 174848 bytes, and index 3 is used further down as the D81, so inserting
// a layout before either one would change what many cases run against.
const test_support::Layout& d64() { return test_support::layouts()[0]; }

// Serves to tell whether a command wrote its image at all, which comparing bytes cannot show when
// the new content equals the old. It relies on a write putting a new file in place of the old one:
// the no-op cases expect the number to stay, and the lock that follows them expects it to differ.
ino_t inode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

// Runs list and strips the first line (the disk header) and the last (the blocks free), leaving
// one line per directory entry. With lowercase set, the listing is asked for with --lowercase, so
// the same stored bytes print in the other character set.
std::vector<std::string> entryLines(const std::string& image, bool lowercase = false) {
    std::vector<std::string> all = lines(ostrel(lowercase ? std::vector<std::string>{"list", image, "--lowercase"}
                                                          : std::vector<std::string>{"list", image})
                                             .out);
    // With fewer than two lines there is no header and footer to strip, and begin() + 1 would lie
    // past end() - 1. An empty directory gives exactly two lines and also ends up as an empty
    // vector.
    if (all.size() < 2) return {};
    return std::vector<std::string>(all.begin() + 1, all.end() - 1);
}

/// A blank d64 holding A, B and C (one block each, PRG), saved as disk.d64.
std::string threeFiles(const TempDir& dir) {
    // The three files take one block each, so 664 free blocks become 661, a number the validate
    // case depends on. Calling this again with the same directory writes a fresh disk.d64 under
    // the same path, which is how the table-driven cases below undo the previous row.
    ostrel::DiskImage image = test_support::blankImage(d64());
    for (const char* name : {"A", "B", "C"}) (void)image.addFile(ascii(name), ostrel::CBMFileType::prg, {1, 8});
    return saveImage(dir, "disk.d64", image);
}

TEST(NewTest, MakesABlankImageInEachLayout) {
    // The sizes are sectors of 256 bytes: 683, 768, 1366 and 3200. The free counts leave out what
    // the directory and block map reserve: 683 - 19 = 664, 768 - 19 = 749, 1366 - 38 = 1328 and
    // 3200 - 40 = 3160. A null format means that no --format is passed.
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
    // Looking at the whole directory, not just the four paths, also catches a temporary file that
    // a write left behind.
    EXPECT_EQ(fileNames(dir.path()), (std::vector<std::string>{"a.d64", "b.d64", "c.d71", "d.d81"}));
}

TEST(NewTest, EncodesNameAndIdAndRefusesToReplaceWithoutForce) {
    TempDir dir;
    const std::string path = (dir / "disk.d64").string();
    // The ID is given one character too long on purpose: \"xy7\" is stored as XY, without an
    // error. Without --lowercase, the letters of name and ID come out as capitals in the listing.
    ASSERT_EQ(ostrel({"new", path, "--name", "My Games", "--id", "xy7"}).status, 0);
    EXPECT_EQ(lines(ostrel({"list", path}).out).at(0), "0 \"MY GAMES        \" XY 2A");

    // The refusal is checked by content as well as by status, since a command that truncated the
    // file before it looked for an existing one would also report an error.
    const ostrel::Bytes before = readBytes(path);
    const RunResult refused = ostrel({"new", path, "--name", "OTHER"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("already exists"), std::string::npos) << refused.err;
    EXPECT_EQ(readBytes(path), before);

    ASSERT_EQ(ostrel({"new", path, "--name", "OTHER", "--force"}).status, 0);
    EXPECT_EQ(lines(ostrel({"list", path}).out).at(0), "0 \"OTHER           \" 01 2A");

    // By now the path holds the disk named OTHER, so the same command has to fail without --force
    // and pass with it. In the lowercase listing the capital M survives, while the 2A after the ID
    // prints as 2a.
    ASSERT_EQ(ostrel({"new", path, "--lowercase", "--name", "Mixed"}).status, 1);
    ASSERT_EQ(ostrel({"new", path, "--lowercase", "--name", "Mixed", "--force"}).status, 0);
    EXPECT_EQ(lines(ostrel({"list", path, "--lowercase"}).out).at(0), "0 \"Mixed           \" 01 2a");
}

// The extension is matched without regard to case: disk.D71 is refused as .d71. Status 2 stands
// for a command line that is wrong in itself, status 1 for a failure met while carrying it out.
// The .img name at the end claims no format, so there --format decides alone.
TEST(NewTest, RefusesAFormatThatContradictsTheExtension) {
    TempDir dir;
    const RunResult result = ostrel({"new", (dir / "disk.D71").string(), "--format", "d64"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(lines(result.err).at(0),
              "ostrel: " + (dir / "disk.D71").string() + ": --format d64 contradicts the .d71 extension");
    EXPECT_FALSE(fs::exists(dir / "disk.D71"));
    EXPECT_EQ(ostrel({"new", (dir / "disk.img").string(), "--format", "d71"}).status, 0);
}

TEST(NewTest, RefusesAnExtensionThatIsNoDiskFormat) {
    TempDir dir;
    // The err text is what follows the path in the first line of the error output. The size is
    // looked at just in the rows with status 0, so the 0 in the refused rows is not an
    // expectation. A name such as .hidden counts as having no extension and gets the default D64,
    // as does noextension.
    const struct {
        std::string file;
        std::vector<std::string> options;
        int status;
        std::string err;
        std::uintmax_t size;
    } cases[] = {
        {"x.prg", {}, 2, ": .prg is no disk image extension; name a .d64, .d71 or .d81 image, or give --format", 0},
        {"GAME.PRG", {}, 2, ": .PRG is no disk image extension; name a .d64, .d71 or .d81 image, or give --format", 0},
        {"disk.img", {}, 2, ": .img is no disk image extension; name a .d64, .d71 or .d81 image, or give --format", 0},
        {"x.prg", {"--format", "d81"}, 0, "", 819200},
        {"noextension", {}, 0, "", 174848},
        {".hidden", {}, 0, "", 174848},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " " + ::testing::PrintToString(c.options));
        const fs::path path = dir / c.file;
        std::vector<std::string> args{"new", path.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult result = ostrel(args);
        EXPECT_EQ(result.status, c.status);
        if (c.status != 0) {
            EXPECT_EQ(lines(result.err).at(0), "ostrel: " + path.string() + c.err);
            EXPECT_FALSE(fs::exists(path));
        } else {
            EXPECT_EQ(fs::file_size(path), c.size);
            // Removing the image lets the next row start from a directory without it, so a later
            // row that reuses a name is not refused because the file already exists.
            fs::remove(path);
        }
    }
}

TEST(AddTest, ImportsHostFilesAsTheApplicationDoes) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
    // A block carries 254 bytes of file data, the other two being the link to the next block. 1000
    // bytes therefore need four blocks (3 x 254 = 762 is too few), which is the 4 in the listing
    // below.
    const ostrel::Bytes program = test_support::patternBytes(1000);
    writeBytes(dir / "hello.prg", program);
    writeBytes(dir / "notes.seq", ascii("SOME TEXT"));
    writeBytes(dir / "Hello", {7}); // no extension: PRG, same name as hello.prg
    // Builds a PC64 container by hand: eight bytes of signature with its closing zero, a name
    // field of 16 bytes, a zero and the record length, 26 bytes in all. Growing the vector to 26
    // with zeros fills the rest of the name and both last fields. The three bytes after that are
    // the file itself.
    ostrel::Bytes pc64 = ascii("C64File");
    pc64.push_back(0);
    for (const char c : std::string("GAME")) pc64.push_back(static_cast<ostrel::Byte>(c));
    pc64.resize(26, 0);
    pc64.insert(pc64.end(), {0x01, 0x08, 0xEA});
    writeBytes(dir / "game.s07", pc64);

    // The order of the arguments decides who keeps the plain name: hello.prg comes first and is
    // stored as HELLO, so the file Hello, which encodes to the same bytes, has to become HELLO 2.
    const RunResult result = ostrel({"add", image, (dir / "hello.prg").string(), (dir / "notes.seq").string(),
                                     (dir / "Hello").string(), (dir / "game.s07").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // The whole error output is compared, so this also requires that the three files stored under
    // their expected names produce no notice.
    EXPECT_EQ(result.err, "ostrel: " + (dir / "Hello").string() +
                              ": name \"HELLO\" is stored as \"HELLO 2\" (\"HELLO\" is already on the disk)\n");
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{
                                     "4    \"HELLO\"            PRG",
                                     "1    \"NOTES\"            SEQ",
                                     "1    \"HELLO 2\"          PRG",
                                     "1    \"GAME\"             SEQ",
                                 }));
    EXPECT_EQ(ascii(ostrel({"cat", image, "HELLO"}).out), program);
    // The container's header must not end up on the disk: reading GAME back gives the three
    // payload bytes, not the 29 bytes of the host file. The SEQ type in the listing comes from the
    // S of .s07.
    EXPECT_EQ(ascii(ostrel({"cat", image, "GAME"}).out), (ostrel::Bytes{0x01, 0x08, 0xEA}));
}

TEST(AddTest, APC64FileWhoseNameIsTakenGetsAFreeName) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
    // Name fields filled with 0x00, as most writers do, and with 0xA0, as a directory entry is.
    for (const auto& [file, fill] : {std::pair{"zero.p00", 0x00}, std::pair{"shifted.p00", 0xA0}}) {
        ostrel::Bytes pc64 = ascii("C64File");
        pc64.push_back(0);
        const std::string name = "GAME";
        pc64.insert(pc64.end(), name.begin(), name.end());
        // The signature takes 8 bytes and the name field runs to byte 24, so the 12 bytes after
        // GAME get the fill under test. If a fill of 0xA0 were read as part of the name, the
        // second file would not collide with the first and would not be renamed GAME 2.
        pc64.resize(24, static_cast<ostrel::Byte>(fill));
        pc64.insert(pc64.end(), {0, 0, 0x01, 0x08, 0xEA});
        writeBytes(dir / file, pc64);
    }
    // zero.p00 is given twice so that the third file collides with names stored earlier in the
    // same run. It has to skip both GAME and GAME 2, which shows that the search for a free name
    // sees the files just added.
    const RunResult result =
        ostrel({"add", image, (dir / "zero.p00").string(), (dir / "shifted.p00").string(), (dir / "zero.p00").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "ostrel: " + (dir / "shifted.p00").string() +
                              ": name \"GAME\" is stored as \"GAME 2\" (\"GAME\" is already on the disk)\n"
                              "ostrel: " + (dir / "zero.p00").string() +
                              ": name \"GAME\" is stored as \"GAME 3\" (\"GAME\" is already on the disk)\n");
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{
                                     "1    \"GAME\"             PRG",
                                     "1    \"GAME 2\"           PRG",
                                     "1    \"GAME 3\"           PRG",
                                 }));
}

TEST(AddTest, PC64FilesNoDiskShouldTakeAsReadAreRefusedWithTheReasonAndTheOthersAdded) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
    ostrel::Bytes rel = ascii("C64File");
    rel.push_back(0);
    for (const char c : std::string("RECORDS")) rel.push_back(static_cast<ostrel::Byte>(c));
    // Fills up to offset 0x19, which is 25, so the next byte appended is the record length of the
    // container and the three after it are its data.
    rel.resize(0x19, 0);
    // No record has 0 bytes.
    rel.insert(rel.end(), {0, 1, 2, 3});
    writeBytes(dir / "RECORDS.R00", rel);
    // Twelve bytes hold the signature and four characters of the name. The file is still
    // recognisable as a PC64 container but ends before the 26 bytes of its header, and the message
    // counts both numbers.
    writeBytes(dir / "CUT.P00", ostrel::Bytes(rel.begin(), rel.begin() + 12));
    writeBytes(dir / "fine.prg", {0x01, 0x08, 0xEA});
    const std::string relPath = (dir / "RECORDS.R00").string();
    const std::string cutPath = (dir / "CUT.P00").string();
    // The good file comes last, so it is stored only if a refused container does not end the run.
    // The status is still 1, because something asked for was not done.
    const RunResult result = ostrel({"add", image, relPath, cutPath, (dir / "fine.prg").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ostrel: " + relPath +
                              ": not added: a REL file in a PC64 container (records of 0 bytes); a record holds 1 to 254 bytes.\n"
                              "ostrel: " + cutPath +
                              ": not added: a PC64 file cut short: 12 of the 26 bytes of its header, and no file after it.\n");
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{"1    \"FINE\"             PRG"}));
}

TEST(AddTest, RelFilesAreWrittenWithTheirRecordLengthAndSideSectors) {
    TempDir dir;
    ostrel::Bytes r00 = ascii("C64File");
    r00.push_back(0);
    for (const char c : std::string("FROM R00")) r00.push_back(static_cast<ostrel::Byte>(c));
    // The header is padded to byte 25 so that the value 32 lands on the record length, the last
    // header byte. The 1000 bytes of records follow it directly, and the two plain host files hold
    // the same records without any header.
    r00.resize(0x19, 0);
    r00.push_back(32);
    const ostrel::Bytes records = test_support::patternBytes(1000, 7);
    r00.insert(r00.end(), records.begin(), records.end());
    writeBytes(dir / "records.r00", r00);
    writeBytes(dir / "plain.rel", records);
    writeBytes(dir / "plain.seq", records);
    const std::string r00Path = (dir / "records.r00").string();
    const std::string relPath = (dir / "plain.rel").string();
    const std::string seqPath = (dir / "plain.seq").string();
    // The rows cover each way a record length can reach the command: from the container, from the
    // option over the container, from the option with a .rel name, and from the option with a type
    // forced by --type. The last two lengths, 254 and 3, differ as much as the other two do from
    // their header.
    const struct {
        const char* label;
        std::vector<std::string> args;
        std::string name;
        int recordLength;
    } written[] = {
        {"a .R00 header brings its record length", {r00Path}, "FROM R00", 32},
        {"--record-length overrides it", {r00Path, "--record-length", "100"}, "FROM R00", 100},
        {"a .rel file with --record-length", {relPath, "--record-length", "254"}, "PLAIN", 254},
        {"any file with --type rel", {seqPath, "--type", "rel", "--record-length", "3"}, "PLAIN", 3},
    };
    for (const auto& layout : test_support::layouts()) {
        for (const auto& c : written) {
            SCOPED_TRACE(std::string(layout.label) + ": " + c.label);
            // The image is named after its format, and any format other than D81 and D71 gets d64.
            // Rows that share a layout overwrite the same file, so each add starts from a blank
            // disk.
            const char* extension = layout.format == ostrel::DiskFormat::d81   ? "d81"
                                    : layout.format == ostrel::DiskFormat::d71 ? "d71"
                                                                               : "d64";
            const std::string image =
                saveImage(dir, std::string("disk.") + extension, test_support::blankImage(layout));
            std::vector<std::string> args{"add", image};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const RunResult result = ostrel(args);
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, "");
            const ostrel::DiskImage disk(readBytes(image));
            const ostrel::DirEntry entry = entryNamed(disk, c.name);
            // The type byte combines the closed flag 0x80 with type 4, REL, so this checks in one
            // number that the file was closed properly and is not locked.
            EXPECT_EQ(entry.typeByte, 0x84);
            EXPECT_EQ(entry.recordLength(), c.recordLength);
            // The expectation comes from the engine's own record layout, because a REL file is
            // stored in whole records. Rounded up that way, 1000 bytes at length 32 become 1024,
            // more than the 4 x 254 = 1016 that four blocks hold, so a fifth is needed. At length
            // 254 they become 1016 and just fit in four.
            const ostrel::Bytes stored = ostrel::DiskImage::relRecords(records, c.recordLength);
            EXPECT_EQ(disk.readFile(entry), stored);
            // Four or five data blocks and a side sector, and a super side sector on a D81.
            const int dataBlocks = static_cast<int>(ostrel::blocksFor(stored.size()));
            EXPECT_EQ(entry.blocks, dataBlocks + 1 + (layout.format == ostrel::DiskFormat::d81 ? 1 : 0));
            EXPECT_TRUE(ostrel::DiskHealth(disk).counts().isClean());
            // Validate rebuilds the block map from the files it can follow. Leaving the image byte
            // for byte as it was means that the data blocks and side sectors were already marked
            // as used and that the free counts agreed with them.
            EXPECT_EQ(ostrel({"validate", image}).status, 0);
            EXPECT_EQ(readBytes(image), disk.bytes());
        }
    }

    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
    const ostrel::Bytes before = readBytes(image);
    // A missing record length is reported against the one file with status 1, as other files of
    // the same command could still be added. A bad value for the option itself, as in the table
    // below, is a usage error with status 2 and stops the command before the image is touched.
    const RunResult noLength = ostrel({"add", image, relPath});
    EXPECT_EQ(noLength.status, 1);
    EXPECT_EQ(noLength.err, "ostrel: " + relPath +
                                ": not added: a REL file needs the length of its records; give --record-length N "
                                "(1 to 254)\n");
    EXPECT_EQ(readBytes(image), before);
    const struct {
        std::vector<std::string> options;
        std::string err;
    } refused[] = {
        {{"--record-length", "0"}, "ostrel: --record-length must be a number from 1 to 254"},
        {{"--record-length", "255"}, "ostrel: --record-length must be a number from 1 to 254"},
        {{"--record-length", "ten"}, "ostrel: --record-length must be a number from 1 to 254"},
        {{"--record-length", "10", "--type", "seq"},
         "ostrel: --record-length gives the records of a REL file; --type seq is no REL file"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(::testing::PrintToString(r.options));
        std::vector<std::string> args{"add", image, relPath};
        args.insert(args.end(), r.options.begin(), r.options.end());
        const RunResult result = ostrel(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(lines(result.err).at(0), r.err);
        EXPECT_EQ(readBytes(image), before);
    }
}

TEST(AddTest, AsAndTypeOverrideTheHostName) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
    writeBytes(dir / "x.prg", {1, 2, 3});
    // Both adds use the same --as text, yet neither collides with the other. Without --lowercase
    // \"My File\" is stored as if typed in capitals, which the lowercase listing prints as \"my
    // file\". With --lowercase the capital letters get different bytes, so the drive sees a second
    // name.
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
    // 200000 bytes at 254 per block make 787.4, so 788 blocks, more than a D64 can hold at all.
    writeBytes(dir / "huge.prg", test_support::patternBytes(200000));
    writeBytes(dir / "after.prg", {2});
    fs::create_directory(dir / "folder");

    const RunResult result =
        ostrel({"add", image, (dir / "small.prg").string(), (dir / "missing.prg").string(),
                (dir / "huge.prg").string(), (dir / "folder").string(), (dir / "after.prg").string()});
    EXPECT_EQ(result.status, 1);
    // The lines do not follow the order of the arguments: missing.prg and folder, which fail on
    // the host side, are reported before huge.prg, which fails on the disk. The 663 free blocks in
    // the last line show that small.prg had already taken one of the 664 when huge.prg was tried.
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

TEST(AddTest, AScratchedFileThatCouldComeBackIsOverwrittenOnlyWhenNothingElseIsFree) {
    // 600 bytes take three blocks, which is the number the blocks full case leaves free further
    // down.
    const ostrel::Bytes old = test_support::patternBytes(600, 9);
    struct Case {
        const char* label;
        int filesAfter;
        bool fillBlocks;
        std::string warning;
        bool comesBack;
    };
    // Each row leaves the new file a different way out. A D64 directory has 18 sectors of 8 slots,
    // 144 in all, so FIRST, OLD GAME and 142 more files fill it and the scratched slot is the
    // single one left. The other two rows add just two files and leave plenty of slots.
    const Case cases[] = {
        {"room on the disk", 2, false, "", true},
        {"directory full", 142, false,
         "\"OLD GAME\" was scratched and could still be brought back; adding overwrites its directory entry", false},
        {"blocks full", 2, true,
         "\"NEW\" took blocks of the scratched file \"OLD GAME\", which could still have been brought back (no other "
         "block was free)",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        ostrel::DiskImage disk = test_support::blankImage(d64());
        (void)disk.addFile(ascii("FIRST"), ostrel::CBMFileType::prg, {});
        const ostrel::DirEntry scratched = disk.addFile(ascii("OLD GAME"), ostrel::CBMFileType::prg, old);
        for (int i = 0; i < c.filesAfter; ++i) (void)disk.addFile(ascii("F" + std::to_string(i)), ostrel::CBMFileType::prg, {});
        // The deletion has to come after the filler files. Done earlier, it would let them take
        // the slot and blocks of OLD GAME before the command under test runs.
        disk.deleteFile(scratched);
        // Takes blocks until three are left, as many as OLD GAME had. The expected warning shows
        // that these are its own three, so allocation uses them last, and the single block that
        // new.prg needs must come from them.
        if (c.fillBlocks) (void)disk.allocateBlocks(disk.allocatableFree() - 3);
        const std::string image = saveImage(dir, "disk.d64", disk);
        writeBytes(dir / "new.prg", {1, 8, 2});

        const RunResult result = ostrel({"add", image, (dir / "new.prg").string()});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, c.warning.empty() ? "" : "ostrel: " + (dir / "new.prg").string() + ": " + c.warning + "\n");
        EXPECT_EQ(ascii(ostrel({"cat", image, "NEW"}).out), (ostrel::Bytes{1, 8, 2}));
        // The attempt to bring the file back is the real proof. With room on the disk it must
        // succeed with the old content, and in the other two rows it must fail, because the
        // directory entry or a block now belongs to NEW.
        const RunResult back = ostrel({"undelete", image, "OLD GAME"});
        EXPECT_EQ(back.status == 0, c.comesBack) << back.err;
        if (c.comesBack) {
            EXPECT_EQ(ascii(ostrel({"cat", image, "OLD GAME"}).out), old);
        }
        // Quiet asks for no warnings.
        if (!c.warning.empty()) {
            // The first image already holds NEW, so the quiet run gets a fresh copy of the same
            // prepared disk. Otherwise it would meet a name that is taken and not the situation
            // that gives the warning.
            const std::string again = saveImage(dir, "again.d64", disk);
            EXPECT_EQ(ostrel({"add", again, (dir / "new.prg").string(), "-q"}).err, "");
        }
    }
}

TEST(AddTest, AnUnclosedFileKeepsItsBlocksWhileOthersAreFree) {
    const ostrel::Bytes hello = test_support::patternBytes(600, 4);
    // HELLO as a drive leaves it when the write stops before the close: "*PRG", its blocks
    // written but still marked free.
    ostrel::DiskImage written = test_support::blankImage(test_support::layouts()[3]);
    const ostrel::DirEntry entry = written.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, hello);
    ostrel::Bytes bytes = written.bytes();
    // The entry's id serves as the byte offset of its slot in the image, and the type byte sits
    // two bytes in. Changing 0x82 to 0x02 keeps the PRG type and drops the closed flag 0x80.
    bytes[static_cast<std::size_t>(entry.id) + 2] = 0x02;
    ostrel::DiskImage unclosed(std::move(bytes));
    // Walks the file's block chain and marks each sector free again. The free count of a track is
    // stored next to its bitmap, so recount has to follow setBit, or the count would disagree with
    // the bits.
    for (const ostrel::TrackSector& ts : unclosed.sectors(entry)) {
        unclosed.setBit(ts.track, ts.sector, true);
        unclosed.recount(ts.track);
    }
    struct Case {
        const char* label;
        bool full;
        std::string warning;
    };
    const Case cases[] = {
        {"room on the disk", false, ""},
        {"no other block", true, "\"NEW\" took blocks of the unclosed file \"HELLO\" (no other block was free)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        ostrel::DiskImage disk = unclosed;
        // HELLO's three blocks count as free here, as the map marks them so. Leaving exactly three
        // free therefore leaves just those of HELLO, and NEW cannot avoid them.
        if (c.full) (void)disk.allocateBlocks(disk.allocatableFree() - 3);
        const std::string image = saveImage(dir, "disk.d81", disk);
        writeBytes(dir / "new.prg", {1, 8, 2});
        const RunResult result = ostrel({"add", image, (dir / "new.prg").string()});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, c.warning.empty() ? "" : "ostrel: " + (dir / "new.prg").string() + ": " + c.warning + "\n");
        EXPECT_EQ(ascii(ostrel({"cat", image, "NEW"}).out), (ostrel::Bytes{1, 8, 2}));
        // When there is room, the new file must not land on HELLO's blocks even though the map
        // calls them free. Reading HELLO back whole proves that none was overwritten. In the full
        // case one of them is lost by design, so its content is not compared.
        if (!c.full) {
            EXPECT_EQ(ascii(ostrel({"cat", image, "HELLO"}).out), hello);
        }
    }
}

TEST(AddTest, HostFileNamesGetNoCharacterTheDriveReadsAsSyntax) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
    // An empty notice means that no message may appear: folding whats to WHATS is expected and not
    // worth a line. Characters of the drive's syntax and characters without a PETSCII code are
    // both replaced by a dash, but the message names a different reason for each.
    const struct {
        std::string file;
        std::string notice;
    } cases[] = {
        {"whats.prg", ""},
        {"what?.prg", "name \"what?\" is stored as \"WHAT-\" (- for characters the drive reads as syntax)"},
        {"a*b.prg", "name \"a*b\" is stored as \"A-B\" (- for characters the drive reads as syntax)"},
        {"i\"j.prg", "name \"i\"j\" is stored as \"I-J\" (- for characters the drive reads as syntax)"},
        {"x,y=z:w.seq", "name \"x,y=z:w\" is stored as \"X-Y-Z-W\" (- for characters the drive reads as syntax)"},
        {"caf\u00e9.prg", "name \"caf\u00e9\" is stored as \"CAF-\" (- for characters PETSCII lacks)"},
    };
    std::vector<std::string> args{"add", image};
    std::string expected;
    for (const auto& c : cases) {
        // The third byte is the number of arguments so far, which makes each file's content
        // unique: 2 for whats.prg, 3 for what?.prg and so on. The check after the deletion uses
        // this to recognise WHATS by its content.
        writeBytes(dir / c.file, {1, 8, static_cast<ostrel::Byte>(args.size())});
        args.push_back((dir / c.file).string());
        if (!c.notice.empty()) expected += "ostrel: " + (dir / c.file).string() + ": " + c.notice + "\n";
    }
    const RunResult result = ostrel(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, expected);
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{
                                     "1    \"WHATS\"            PRG",
                                     "1    \"WHAT-\"            PRG",
                                     "1    \"A-B\"              PRG",
                                     "1    \"I-J\"              PRG",
                                     "1    \"X-Y-Z-W\"          SEQ",
                                     "1    \"CAF-\"             PRG",
                                 }));
    // Deleting a file by the name it lists under deletes that file alone.
    ASSERT_EQ(ostrel({"delete", image, "WHAT-"}).status, 0);
    EXPECT_EQ(ascii(ostrel({"cat", image, "WHATS"}).out), (ostrel::Bytes{1, 8, 2}));
    EXPECT_EQ(entryLines(image).size(), 5u);
}

TEST(AddTest, NothingAddedLeavesTheImageUntouched) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
    writeBytes(dir / "huge.seq", test_support::patternBytes(200000));
    // Kept along with the byte comparison at the end, because a rewrite with identical content
    // would pass that one. When no file could be added, the image file itself must not be
    // replaced.
    const ino_t before = inode(image);
    const RunResult result = ostrel({"add", image, (dir / "huge.seq").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ostrel: " + (dir / "huge.seq").string() + ": Disk full: needs 788 blocks, only 664 free.\n");
    EXPECT_EQ(inode(image), before);
    EXPECT_EQ(readBytes(image), test_support::blankImage(d64()).bytes());
}

TEST(AddTest, StandardInputIsAFileThatNeedsAName) {
    TempDir dir;
    writeBytes(dir / "x.prg", {1, 8});
    const std::string host = (dir / "x.prg").string();
    // The escape \\x08 ends at the p, which is no hexadecimal digit, so the literal is the two
    // bytes 1 and 8 followed by plain text. The bytes pass through the pipe as they are and must
    // come back the same from cat.
    const std::string piped = "\x01\x08piped bytes";
    struct Case {
        std::string label;
        std::vector<std::string> args;
        int status;
        std::string err;
        std::vector<std::string> entries;
    };
    // The hexadecimal name 50495045 spells PIPE. Nothing about a stream tells its type, so the
    // first row gets PRG by default and the second takes SEQ from --type. Both refused rows end
    // with status 2 and an empty directory.
    const std::vector<Case> cases{
        {"named with --as", {"-", "--as", "FROM PIPE"}, 0, "", {"1    \"FROM PIPE\"        PRG"}},
        {"named with --as-hex and typed", {"-", "--as-hex", "50495045", "--type", "seq"}, 0, "",
         {"1    \"PIPE\"             SEQ"}},
        {"without a name", {"-"}, 2, "ostrel: standard input has no file name; give it one with --as NAME or --as-hex HEX", {}},
        {"beside another file", {"-", host, "--as", "X"}, 2, "ostrel: --as names exactly one file", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
        std::vector<std::string> args{"add", image};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult result = ostrel(args, {.input = piped});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(lines(result.err).empty() ? "" : lines(result.err)[0], c.err);
        EXPECT_EQ(entryLines(image), c.entries);
        if (!c.entries.empty()) {
            // Asks for the file by its place in the listing, so one check fits both rows whatever
            // name the file was given.
            EXPECT_EQ(ostrel({"cat", image, "#0"}).out, piped);
        }
    }
    // The image itself cannot come from standard input then: it is written.
    const RunResult fromPipe = ostrel({"add", "-", host, "--as", "X"}, {.input = piped});
    EXPECT_EQ(fromPipe.status, 2);
    EXPECT_EQ(lines(fromPipe.err).at(0), "ostrel: standard input can only be read; name the image file to change");
}

TEST(NameBytesTest, AsHexAndToHexStoreExactlyTheBytesGiven) {
    TempDir dir;
    const std::string image = threeFiles(dir);
    writeBytes(dir / "x.prg", {1, 8, 7});
    const std::string host = (dir / "x.prg").string();
    // Spaces between the pairs and lowercase digits are accepted. The three bytes include control
    // codes that no typed name could give.
    ASSERT_EQ(ostrel({"add", image, host, "--as-hex", "12 41 0d"}).status, 0);
    // Bytes after the fill are free: the art disks' "START",8,1 line.
    const RunResult renamed = ostrel({"rename", image, "B", "--to-hex", "5354415254A02C382C31", "-v"});
    ASSERT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_EQ(renamed.out, "renamed \"B\" to \"START\u00A0,8,1\"\n");
    // The JSON listing shows the 16 bytes of the name field as stored, with the unused rest filled
    // with A0. Entry 1 is the renamed B, since a rename keeps the place, and entry 3 is the file
    // added after A, B and C. The comma bytes after the fill are kept there, although a comma
    // before it would be refused.
    const auto json = nlohmann::json::parse(ostrel({"list", image, "--json"}).out);
    EXPECT_EQ(json["entries"][1]["rawNameHex"], "5354415254A02C382C31A0A0A0A0A0A0");
    EXPECT_EQ(json["entries"][3]["rawNameHex"], "12410DA0A0A0A0A0A0A0A0A0A0A0A0A0");
    // The raw name is given without its fill and still finds the entry, so a search by bytes does
    // not need the 13 bytes of A0 that follow.
    EXPECT_EQ(ostrel({"cat", image, "--raw-name", "12410D"}).out, "\x01\x08\x07");
}

// Statuses follow what the refusal depends on: a name already on this disk gives 1, while bytes
// that are malformed, empty, too long or part of the drive's syntax give 2 on any disk. The limit
// is 16 bytes, so the row with 34 digits, 17 bytes, is one too long.
TEST(NameBytesTest, NamesGivenAsBytesMeetTheRefusalsOfTypedNames) {
    TempDir dir;
    writeBytes(dir / "x.prg", {1, 8});
    const std::string host = (dir / "x.prg").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::vector<Case> cases{
        {{"add", "IMAGE", host, "--as-hex", "41"}, 1,
         "ostrel: " + host + ": \"A\" is already on the disk; --replace replaces it, --force adds a second file of that name"},
        // The drive finds a name by its bytes up to the fill, so this is A again.
        {{"add", "IMAGE", host, "--as-hex", "41A02C"}, 1,
         "ostrel: " + host + ": \"A\" is already on the disk; --replace replaces it, --force adds a second file of that name"},
        {{"rename", "IMAGE", "B", "--to-hex", "43"}, 1,
         "ostrel: IMAGE: \"C\" is already on the disk; --force gives a second file that name"},
        {{"add", "IMAGE", host, "--as-hex", "A041"}, 2, "ostrel: a file name cannot be empty: --as-hex A041 begins with the A0 fill"},
        {{"rename", "IMAGE", "B", "--to-hex", "A0"}, 2, "ostrel: a file name cannot be empty: --to-hex A0 begins with the A0 fill"},
        {{"add", "IMAGE", host, "--as-hex", "412A"}, 2, "ostrel: --as-hex 412A: the drive's commands would read the * in it as syntax"},
        {{"rename", "IMAGE", "B", "--to-hex", "3F"}, 2, "ostrel: --to-hex 3F: the drive's commands would read the ? in it as syntax"},
        {{"rename", "IMAGE", "B", "--to-hex", "41 2C"}, 2, "ostrel: --to-hex 412C: the drive's commands would read the , in it as syntax"},
        {{"rename", "IMAGE", "B", "--to-hex", "3A"}, 2, "ostrel: --to-hex 3A: the drive's commands would read the : in it as syntax"},
        {{"add", "IMAGE", host, "--as-hex", "22"}, 2, "ostrel: --as-hex 22: the drive's commands would read the \" in it as syntax"},
        {{"rename", "IMAGE", "B", "NEW=OLD"}, 2, "ostrel: \"NEW=OLD\": the drive's commands would read the = in it as syntax"},
        {{"add", "IMAGE", host, "--as-hex", "4G"}, 2, "ostrel: --as-hex takes hexadecimal digits, such as 0D4F4B, not 4G"},
        {{"rename", "IMAGE", "B", "--to-hex", std::string(34, '4')}, 2,
         "ostrel: --to-hex takes 1 to 16 bytes as pairs of hexadecimal digits, not " + std::string(34, '4')},
        {{"add", "IMAGE", host, "--as", "X", "--as-hex", "58"}, 2, "ostrel: give --as or --as-hex, not both"},
        {{"rename", "IMAGE", "B", "X", "--to-hex", "58"}, 2, "ostrel: give NEWNAME or --to-hex, not both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const std::string image = threeFiles(dir);
        const ostrel::Bytes before = readBytes(image);
        std::vector<std::string> args = c.args;
        // The path of the image is not known when the table is built, so IMAGE stands in for it.
        // In the arguments a whole element must equal the word. In the message just the first
        // occurrence is replaced, and rows whose message has no path are left alone.
        std::replace(args.begin(), args.end(), std::string("IMAGE"), image);
        std::string err = c.err;
        if (const auto at = err.find("IMAGE"); at != std::string::npos) err.replace(at, 5, image);
        const RunResult result = ostrel(args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(lines(result.err).at(0), err);
        EXPECT_EQ(readBytes(image), before);
    }
    // --force gives a second file of a name the drive already finds.
    const std::string image = threeFiles(dir);
    // The same two collisions as in the table pass once --force is given. B becomes a second C in
    // its own place, and the added A goes to the end of the directory, which gives the order A, C,
    // C, A.
    EXPECT_EQ(ostrel({"add", image, host, "--as-hex", "41", "--force"}).status, 0);
    EXPECT_EQ(ostrel({"rename", image, "B", "--to-hex", "43", "--force"}).status, 0);
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{"1    \"A\"                PRG", "1    \"C\"                PRG",
                                                           "1    \"C\"                PRG", "1    \"A\"                PRG"}));
}

TEST(MoveTest, ToPutsTheEntryAtThePlaceAndShiftsTheOthers) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> order;
    };
    // The place is where the entry ends up, counted from 0 after the move. Moving A to 2 gives B,
    // C, A: the entries in between close up and keep their order. A step without --to works
    // differently and exchanges two entries, as a case further down shows. Place 1 for B, where it
    // already is, succeeds and changes nothing.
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
            // The type starts at column 24 of the listing: five columns for the block count, 18
            // for the quoted name at its full 16 characters and one space. Padding to 24 puts PRG
            // in the right column for a name of any length.
            line.resize(24, ' ');
            expected.push_back(line + "PRG");
        }
        EXPECT_EQ(entryLines(image), expected);
    }

    // Place 3 is well formed and fails only because this directory holds three files, hence status
    // 1. The others are wrong on any disk and give 2. Note that -1 must reach the check as the
    // value of --to and not be read as an option.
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

TEST(MoveTest, AStepPastEitherEndIsRefusedAndMovesNothing) {
    TempDir dir;
    // A step beyond the end is refused outright, not shortened to the farthest possible one. The
    // message names the largest step that would work, or says that the entry is already at the
    // end. The last row uses the smallest 32-bit integer, whose magnitude 2147483648 does not fit
    // in that type, so it has to be printed without negating it there.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"A", "100"}, "\"A\" can move at most 2 places down, not 100; nothing was moved"},
        {{"B", "+2"}, "\"B\" can move at most 1 place down, not 2; nothing was moved"},
        {{"B", "-2"}, "\"B\" can move at most 1 place up, not 2; nothing was moved"},
        {{"--raw-name", "43", "-3"}, "\"C\" can move at most 2 places up, not 3; nothing was moved"},
        {{"A", "up"}, "\"A\" is first in the listing and cannot move up; nothing was moved"},
        {{"#2", "down"}, "\"C\" is last in the listing and cannot move down; nothing was moved"},
        {{"C", "+5"}, "\"C\" is last in the listing and cannot move down; nothing was moved"},
        {{"b", "-2147483648", "--lowercase"}, "\"b\" can move at most 1 place up, not 2147483648; nothing was moved"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(::testing::PrintToString(r.args));
        const std::string image = threeFiles(dir);
        const ino_t before = inode(image);
        const ostrel::Bytes bytes = readBytes(image);
        std::vector<std::string> args{"move", image};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const RunResult result = ostrel(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "ostrel: " + image + ": " + r.err + "\n");
        EXPECT_EQ(readBytes(image), bytes);
        EXPECT_EQ(inode(image), before);
    }
    // The farthest step each way still moves.
    const std::string image = threeFiles(dir);
    // A step exchanges the entry with the one at its target. A by 2 turns A, B, C into C, B, A,
    // the step of -2 restores it, and B by 1 then gives A, C, B. These are the largest steps the
    // limits above allow.
    ASSERT_EQ(ostrel({"move", image, "A", "2"}).status, 0);
    ASSERT_EQ(ostrel({"move", image, "A", "-2"}).status, 0);
    ASSERT_EQ(ostrel({"move", image, "B", "1"}).status, 0);
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{"1    \"A\"                PRG", "1    \"C\"                PRG",
                                                           "1    \"B\"                PRG"}));
}

TEST(HeaderTest, IdAreaSetsTheFiveCharactersAfterTheName) {
    struct Case {
        std::string label;
        const test_support::Layout& layout;
        std::vector<std::string> options;
        std::string headerLine;
        /// The five bytes as stored.
        ostrel::Bytes stored;
        std::string warning;
    };
    const test_support::Layout& d81 = test_support::layouts()[3];
    // The stored bytes and the printed line are given separately because they differ for short
    // input: two characters leave three bytes of A0, which print as spaces. A character that
    // PETSCII lacks becomes a question mark here, not the dash used for file names, as no command
    // of the drive reads the ID as a pattern.
    const std::vector<Case> cases{
        {"five characters", d64(), {"--id-area", "HI-99"}, "0 \"TEST            \" HI-99", ascii("HI-99"), ""},
        {"on a d81", d81, {"--id-area", "HI-99"}, "0 \"TEST            \" HI-99", ascii("HI-99"), ""},
        {"fewer are filled with A0", d64(), {"--id-area", "ab", "--lowercase"}, "0 \"TEST            \" AB   ",
         {'A', 'B', 0xA0, 0xA0, 0xA0}, ""},
        {"with a new name", d64(), {"--name", "DEMO", "--id-area", "2024!"}, "0 \"DEMO            \" 2024!", ascii("2024!"), ""},
        {"a character PETSCII lacks", d64(), {"--id-area", "CAF\u00C9"}, "0 \"TEST            \" CAF? ",
         {'C', 'A', 'F', '?', 0xA0}, "ID area \"CAF\u00C9\" is stored as \"CAF?\" (? for characters PETSCII lacks)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        // The .img extension says nothing about the format, so the layout must be recognised from
        // the image itself for both the D64 and the D81 rows.
        const std::string image = saveImage(dir, "disk.img", test_support::blankImage(c.layout));
        std::vector<std::string> args{"header", image};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult result = ostrel(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, c.warning.empty() ? "" : "ostrel: " + image + ": " + c.warning + "\n");
        EXPECT_EQ(ostrel({"header", image}).out, c.headerLine + "\n");
        const ostrel::Bytes bytes = readBytes(image);
        const bool isD81 = c.layout.format == ostrel::DiskFormat::d81;
        // The header sector is 18/0 on a D64 and 40/0 on a D81, and the five characters begin at
        // 0xA2 or 0x16 within it. Reading the bytes from the file also checks what the printed
        // line hides, such as A0 against a real space.
        const std::size_t header = test_support::sectorOffset(c.layout.format, isD81 ? 40 : 18, 0);
        const std::size_t area = header + (isD81 ? 0x16 : 0xA2);
        EXPECT_EQ(ostrel::Bytes(bytes.begin() + static_cast<long>(area), bytes.begin() + static_cast<long>(area + 5)), c.stored);
        // The 1581 keeps the ID in both BAM sectors as well.
        if (isD81) {
            // These are sectors 1 and 2 of the header's track, hence 256 and 512 bytes further on.
            // They hold just the two ID characters, at offset 4, so two of the five bytes are
            // compared.
            for (const std::size_t bam : {header + 256, header + 512})
                EXPECT_EQ(ostrel::Bytes(bytes.begin() + static_cast<long>(bam + 4), bytes.begin() + static_cast<long>(bam + 6)),
                          ostrel::Bytes(c.stored.begin(), c.stored.begin() + 2));
        }
    }

    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
    const ostrel::Bytes before = readBytes(image);
    // The limits are tested one step outside the range, with no character and with six. --id sets
    // the first two of the same five bytes, so giving it along with --id-area would leave open
    // which one counts. None of these may touch the image.
    const struct {
        std::vector<std::string> options;
        std::string err;
    } refused[] = {
        {{"--id-area", ""}, "ostrel: --id-area takes 1 to 5 characters, not \"\""},
        {{"--id-area", "SIX CH"}, "ostrel: --id-area takes 1 to 5 characters, not \"SIX CH\""},
        {{"--id", "AB", "--id-area", "AB 2A"}, "ostrel: --id and --id-area both set the ID; give one"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(::testing::PrintToString(r.options));
        std::vector<std::string> args{"header", image};
        args.insert(args.end(), r.options.begin(), r.options.end());
        const RunResult result = ostrel(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(lines(result.err).at(0), r.err);
        EXPECT_EQ(readBytes(image), before);
    }
}

TEST(EditTest, DeleteLockAndUnlockActOnEveryMatch) {
    TempDir dir;
    const std::string image = threeFiles(dir);
    // The question mark matches any name of one character, so it covers A, B and C, and C is then
    // named a second time. An entry matched by two patterns ends up locked, with no error for the
    // repetition.
    ASSERT_EQ(ostrel({"lock", image, "?", "C"}).status, 0);
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{
                                     "1    \"A\"                PRG<",
                                     "1    \"B\"                PRG<",
                                     "1    \"C\"                PRG<",
                                 }));
    ASSERT_EQ(ostrel({"unlock", image, "B"}).status, 0);
    // B was unlocked just before, while A and C still carry their locks, and --force is given to
    // delete them. Their two blocks return to the free count, which goes from 661 to 663.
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
        // A does match, and still nothing may happen to it, because Z* finds nothing. The patterns
        // must therefore be resolved completely before the first entry is changed.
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
    // The new name has 20 characters and a directory entry holds 16. The rest is cut off without
    // an error, and the sixteenth character is the space after NEW, which the listing shows inside
    // the quotes.
    ASSERT_EQ(ostrel({"rename", image, "B", "A VERY LONG NEW NAME"}).status, 0);
    ASSERT_EQ(ostrel({"move", image, "A", "down"}).status, 0);
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{
                                     "1    \"A VERY LONG NEW \" PRG",
                                     "1    \"A\"                PRG",
                                     "1    \"C\"                PRG",
                                 }));
    // From the order renamed, A, C, a step of -2 exchanges the outer two and gives C, A, renamed.
    // Moving A up then gives A, C, renamed. Had the first step shifted the entries between, as
    // --to does, A would end up second.
    ASSERT_EQ(ostrel({"move", image, "C", "-2"}).status, 0);
    ASSERT_EQ(ostrel({"move", image, "A", "up"}).status, 0);
    // Each move exchanges two slots: C with the renamed file, then A with C.
    EXPECT_EQ(entryLines(image), (std::vector<std::string>{
                                     "1    \"A\"                PRG",
                                     "1    \"C\"                PRG",
                                     "1    \"A VERY LONG NEW \" PRG",
                                 }));
}

TEST(SetTest, ChangesTheFieldsOfTheOneEntryNamed) {
    struct Case {
        std::vector<std::string> options;
        /// The listing after the change: A, B and C.
        std::vector<std::string> listed;
    };
    // Type 0x13 lacks the closed flag 0x80 and would list with an asterisk, which is why --closed
    // goes with it. The low bits 3 make it a USR. In 0xc9 the flags for closed and locked are set
    // and type 9 is unknown, so question marks and the lock sign appear. The backslash in that
    // literal keeps its characters from forming a trigraph. --blocks changes the number in the
    // entry, not the blocks in use.
    const std::vector<Case> cases{
        {{"B", "--type", "seq", "--blocks", "12"},
         {"1    \"A\"                PRG", "12   \"B\"                SEQ", "1    \"C\"                PRG"}},
        {{"#2", "--locked", "--unclosed"},
         {"1    \"A\"                PRG", "1    \"B\"                PRG", "1    \"C\"               *PRG<"}},
        {{"--raw-name", "41", "--type", "0x13", "--closed"},
         {"1    \"A\"                USR", "1    \"B\"                PRG", "1    \"C\"                PRG"}},
        {{"A", "--type", "0xc9", "--blocks", "0"},
         {"0    \"A\"                ??\?<", "1    \"B\"                PRG", "1    \"C\"                PRG"}},
        {{"C*", "--type", "REL", "--record-length", "64"},
         {"1    \"A\"                PRG", "1    \"B\"                PRG", "1    \"C\"                REL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        TempDir dir;
        const std::string image = threeFiles(dir);
        std::vector<std::string> args{"set", image};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult result = ostrel(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(entryLines(image), c.listed);
    }

    // The start moves no block: the BAM is as it was, and -v prints the new line.
    TempDir dir;
    const std::string image = threeFiles(dir);
    const ostrel::DiskImage before(readBytes(image));
    // Start 0/0 is accepted although tracks begin at 1, unlike other positions off the disk, which
    // the next case refuses. Only the entry is changed: the block the file used stays marked as
    // used.
    const RunResult moved = ostrel({"set", image, "A", "--start", "0/0", "-v"});
    ASSERT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(moved.out, "changed 1    \"A\"                PRG\n");
    const ostrel::DiskImage after(readBytes(image));
    EXPECT_EQ(after.directory().at(0).firstTrack, 0);
    EXPECT_EQ(after.directory().at(0).firstSector, 0);
    // Both views point into the two images, which have to stay alive until the comparison is done.
    // Sector 18/0 holds the block map of a D64.
    const ostrel::ByteView bamBefore = before.sector(18, 0);
    const ostrel::ByteView bamAfter = after.sector(18, 0);
    EXPECT_TRUE(std::equal(bamBefore.begin(), bamBefore.end(), bamAfter.begin()));
    // The same values again change no byte, and nothing is written.
    const ino_t written = inode(image);
    // Even with -v nothing is printed, as the message belongs to a change and not to the command.
    // The inode shows that the file was not replaced either.
    EXPECT_EQ(ostrel({"set", image, "A", "--start", "0/0", "--type", "prg", "-v"}).out, "");
    EXPECT_EQ(inode(image), written);
}

TEST(SetTest, RefusalsLeaveTheImageByteIdentical) {
    TempDir dir;
    const std::string image = threeFiles(dir);
    const ostrel::Bytes before = readBytes(image);
    const std::string usage =
        "usage: ostrel set IMAGE NAME|--raw-name HEX [--type TYPE|0xNN] [--blocks N] [--locked|--unlocked] "
        "[--closed|--unclosed] [--start T/S] [--record-length N] [--force] [--lowercase] [-v]";
    // Messages that begin with the image path come from checks made against the disk or its entry,
    // the others from the option text alone. The limits are tried just outside: track 36 of 35,
    // sector 19 where track 18 ends at 18, a block count of 65536 for a 16-bit field, and a record
    // length of 255.
    const struct {
        std::vector<std::string> options;
        int status;
        std::string err;
    } refused[] = {
        {{"A", "--start", "36/0"}, 2, image + ": The start 36/0 is off the disk: its tracks are 1 to 35."},
        {{"A", "--start", "18/19"}, 2, image + ": The start 18/19 is off the disk: track 18 has sectors 0 to 18."},
        {{"A", "--type", "0x00"}, 2,
         image + ": A type byte of 00 marks an empty slot, and the entry would leave the listing; Delete scratches a file."},
        {{"A", "--blocks", "65536"}, 2, image + ": A block count is 0 to 65535, not 65536."},
        {{"A", "--record-length", "64"}, 2, image + ": Only a REL file has a record length."},
        {{"A", "--type", "rel", "--record-length", "255"}, 2, image + ": A record length is 1 to 254 bytes, not 255."},
        {{"A"}, 2,
         "give what to change: --type, --blocks, --locked or --unlocked, --closed or --unclosed, --start or "
         "--record-length"},
        {{"A", "--locked", "--unlocked"}, 2, "--locked and --unlocked exclude each other"},
        {{"A", "--closed", "--unclosed"}, 2, "--closed and --unclosed exclude each other"},
        {{"A", "--type", "prgx"}, 2, "--type takes del, seq, prg, usr, rel, cbm or a type byte 0x00 to 0xFF, not prgx"},
        {{"A", "--type", "0x100"}, 2, "--type takes del, seq, prg, usr, rel, cbm or a type byte 0x00 to 0xFF, not 0x100"},
        {{"A", "--blocks", "12b"}, 2, "--blocks takes a whole number, not 12b"},
        {{"A", "--start", "17"}, 2, "--start is given as TRACK/SECTOR, such as 17/0, not 17"},
        {{"?", "--locked"}, 1, image + ": \"?\" matches 3 files; name one exactly, or by '#N' as 'list --json' numbers them"},
        {{"#3", "--locked"}, 1, image + ": no entry '#3': the directory holds 3 files, counted from '#0'"},
        {{"Z", "--locked"}, 1, image + ": no file matches \"Z\""},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(::testing::PrintToString(r.options));
        std::vector<std::string> args{"set", image};
        args.insert(args.end(), r.options.begin(), r.options.end());
        const RunResult result = ostrel(args);
        EXPECT_EQ(result.status, r.status);
        const std::vector<std::string> err = lines(result.err);
        EXPECT_EQ(err.at(0), "ostrel: " + r.err);
        // Usage errors are followed by the usage line, which is compared in full. Adding an option
        // to set therefore means changing the text above as well.
        if (r.status == 2) {
            EXPECT_EQ(err.at(1), usage);
        }
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(readBytes(image), before);
    }
}

TEST(EditTest, AnEditThatChangesNoByteDoesNotWrite) {
    TempDir dir;
    const std::string image = threeFiles(dir);
    const ino_t before = inode(image);
    // Each command asks for what is already so: a step of 0, the place B already has, unlocking
    // files that are not locked, renaming A to A, a header without options, the ID a blank disk
    // has, and validating a disk with nothing to repair. They share one image, which works because
    // none of them changes it.
    const std::vector<std::vector<std::string>> noOps{
        {"move", image, "B", "0"},       {"move", image, "B", "--to", "1"},
        {"unlock", image, "*"},          {"rename", image, "A", "A"}, {"header", image},
        {"header", image, "--id", "01"}, {"validate", image},
    };
    for (const auto& args : noOps) {
        SCOPED_TRACE(args[0] + " " + args.back());
        EXPECT_EQ(ostrel(args).status, 0);
        EXPECT_EQ(inode(image), before);
    }
    // The counterpart that gives the loop its meaning: a real change must yield a different inode.
    // If writes went into the existing file, the checks above would pass whatever the commands
    // did.
    ASSERT_EQ(ostrel({"lock", image, "A"}).status, 0);
    EXPECT_NE(inode(image), before);
}

TEST(EditTest, HeaderKeepsTheFieldLeftOut) {
    TempDir dir;
    ostrel::DiskImage blank = test_support::blankImage(d64());
    // A stored name with bytes after its fill must survive an ID change byte for byte.
    blank = patched(blank, [](ostrel::Bytes& bytes) {
        // The name field spans 0x90 to 0x9F of the header sector, so this sets its fifteenth byte,
        // well after the fill that follows the short name. Decoding the name and encoding it again
        // would lose that byte, so an ID change must leave the field alone.
        bytes[test_support::sectorOffset(ostrel::DiskFormat::d64, 18, 0) + 0x9E] = 0x41;
    });
    const std::string image = saveImage(dir, "disk.d64", blank);
    const std::size_t header = test_support::sectorOffset(ostrel::DiskFormat::d64, 18, 0);
    // The two iterators come from separate calls of bytes(), which is valid only while it returns
    // a reference to the image's own storage and not a copy.
    const ostrel::Bytes nameBefore(blank.bytes().begin() + static_cast<long>(header) + 0x90,
                                   blank.bytes().begin() + static_cast<long>(header) + 0xA0);

    ASSERT_EQ(ostrel({"header", image, "--id", "zz"}).status, 0);
    ostrel::Bytes after = readBytes(image);
    EXPECT_EQ(ostrel::Bytes(after.begin() + static_cast<long>(header) + 0x90,
                            after.begin() + static_cast<long>(header) + 0xA0),
              nameBefore);
    EXPECT_EQ(after[header + 0xA2], 'Z');

    // The other direction: a new name must keep the ID ZZ set by the command before, along with
    // the 2A after it.
    ASSERT_EQ(ostrel({"header", image, "--name", "fresh"}).status, 0);
    EXPECT_EQ(lines(ostrel({"list", image}).out).at(0), "0 \"FRESH           \" ZZ 2A");
}

TEST(EditTest, ValidateReportsTheSentenceOfTheApplication) {
    TempDir dir;
    const std::string clean = threeFiles(dir);
    // On a disk in order both numbers agree: 664 blocks less one for each of the three files.
    const RunResult plain = ostrel({"validate", clean});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "661 blocks free (was 661).\n");

    ostrel::DiskImage image = test_support::blankImage(d64());
    const auto open = image.addFile(ascii("OPEN"), ostrel::CBMFileType::prg, test_support::patternBytes(600));
    // Clears the closed flag and leaves the blocks marked as used, so before the repair the 600
    // bytes still cost three blocks and 661 are free. Validate drops the entry and frees them,
    // which accounts for the 664 in the message.
    image = patched(image, [&](ostrel::Bytes& bytes) { bytes[static_cast<std::size_t>(open.id) + 2] = 0x02; });
    const std::string unclosed = saveImage(dir, "open.d64", image);
    const RunResult result = ostrel({"validate", unclosed});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Removed unclosed file \"OPEN\".\n664 blocks free (was 661). Removed 1 unclosed file.\n");
    // Two lines are the disk header and the blocks free, so no entry is left in the listing.
    EXPECT_EQ(lines(ostrel({"list", unclosed}).out).size(), 2u);
}

TEST(WriteTest, ErrorBytesAreKept) {
    TempDir dir;
    ostrel::Bytes bytes = test_support::blankImage(d64()).bytes();
    // One error byte for each of the 683 sectors of a 35-track D64, appended after the sector
    // data. The patterned values make a shifted or zeroed tail show up, which a block of equal
    // bytes would not.
    const ostrel::Bytes errors = test_support::patternBytes(683, 9);
    bytes.insert(bytes.end(), errors.begin(), errors.end());
    writeBytes(dir / "disk.d64", bytes);
    writeBytes(dir / "f.prg", test_support::patternBytes(3000));
    ASSERT_EQ(ostrel({"add", (dir / "disk.d64").string(), (dir / "f.prg").string()}).status, 0);
    const ostrel::Bytes after = readBytes(dir / "disk.d64");
    ASSERT_EQ(after.size(), bytes.size());
    // Compares the last 683 bytes of the rewritten file with the original ones. The size check
    // before it has to be an assertion, as the iterator arithmetic relies on it.
    EXPECT_TRUE(std::equal(errors.begin(), errors.end(), after.end() - 683));
}

TEST(WriteTest, AFailedWriteLeavesTheFileAsItWasAndNoTemporaryBehind) {
    TempDir dir;
    const std::string image = threeFiles(dir);
    const ostrel::Bytes before = readBytes(image);
    // The limit of 100000 bytes lies below the 174848 of the image, so the write starts and then
    // fails partway. That is the moment at which an image written in place would already be
    // damaged.
    const RunResult result = ostrel({"delete", image, "A"}, {.workingDirectory = std::nullopt, .fileSizeLimit = 100000});
    EXPECT_EQ(result.status, 1);
    // Compares just the beginning of the message, because what follows is the reason given by the
    // system. The directory listing afterwards shows that the partly written file was removed.
    EXPECT_EQ(result.err.rfind("ostrel: " + image + ": cannot write: ", 0), 0u) << result.err;
    EXPECT_EQ(readBytes(image), before);
    EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{"disk.d64"});
}

TEST(WriteTest, WritingThroughASymbolicLinkKeepsTheLink) {
    TempDir dir;
    const std::string image = threeFiles(dir);
    // Since a write replaces the file, the link has to be resolved first. Otherwise the new image
    // would take the place of the link, and the image it points to would still hold three files.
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
    // Fills the 144 slots of a D64 directory with empty files, so the add that follows fails for
    // want of a slot. Its message is the engine's sentence, with the host file as the subject and
    // not the image.
    for (int i = 0; i < 144; ++i) (void)full.addFile(ascii("F" + std::to_string(i)), ostrel::CBMFileType::prg, {});
    const std::string image = saveImage(dir, "full.d64", full);
    writeBytes(dir / "one.prg", {1});
    const RunResult add = ostrel({"add", image, (dir / "one.prg").string()});
    EXPECT_EQ(add.status, 1);
    EXPECT_EQ(add.err, "ostrel: " + (dir / "one.prg").string() + ": The directory is full.\n");
}

/// An X64 header for the layout: version 1.2, the drive that writes it, its tracks and sides,
/// and a description.
ostrel::Bytes x64Header(const test_support::Layout& layout) {
    ostrel::Bytes header(ostrel::X64::headerSize, 0);
    const bool d71 = layout.format == ostrel::DiskFormat::d71;
    // The drive byte has to agree with the format, because a header that names another drive is
    // refused, as the damaged cases below show.
    const ostrel::Byte drive = d71 ? 0x05 : layout.format == ostrel::DiskFormat::d81 ? 0x08 : 0x01;
    const ostrel::Bytes start{0x43, 0x15, 0x41, 0x64, 0x01, 0x02, drive, static_cast<ostrel::Byte>(layout.trackCount),
                              static_cast<ostrel::Byte>(d71 ? 1 : 0), 0x00};
    std::copy(start.begin(), start.end(), header.begin());
    const std::string_view description = "kept as it was";
    // The description starts at 0x20, and its 14 characters end well inside the 64 bytes of the
    // header. It plays no part in recognising the disk, so it reveals whether a write copies the
    // header or builds a new one.
    std::copy(description.begin(), description.end(), header.begin() + 0x20);
    return header;
}

TEST(EditingTest, AnX64IsChangedAsTheDiskItHoldsAndKeepsItsHeader) {
    TempDir dir;
    writeBytes(dir / "game.prg", test_support::patternBytes(3000));
    for (const test_support::Layout& layout : test_support::layouts()) {
        SCOPED_TRACE(layout.label);
        ostrel::DiskImage image = test_support::blankImage(layout, "WRAPPED");
        image.addFile(ascii("FIRST"), ostrel::CBMFileType::prg, test_support::patternBytes(700));
        const ostrel::Bytes header = x64Header(layout);
        const std::string plain = saveImage(dir, std::string("plain.") + ostrel::fileExtension(layout.format).data(), image);
        const fs::path wrapped = dir / "wrapped.x64";
        writeBytes(wrapped, ostrel::X64::join(header, image.bytes()));

        EXPECT_EQ(ostrel({"list", wrapped.string()}).out, ostrel({"list", plain}).out);
        // The same file is added to the wrapped and to the plain image, so the plain one becomes
        // the expectation for the disk inside the X64, for each layout, without spelling out any
        // bytes.
        for (const std::string& path : {wrapped.string(), plain}) {
            const RunResult add = ostrel({"add", path, (dir / "game.prg").string()});
            EXPECT_EQ(add.status, 0) << add.err;
        }
        const ostrel::Bytes written = readBytes(wrapped);
        ASSERT_EQ(written.size(), header.size() + readBytes(plain).size());
        EXPECT_EQ(ostrel::Bytes(written.begin(), written.begin() + 64), header);
        EXPECT_EQ(ostrel::Bytes(written.begin() + 64, written.end()), readBytes(plain));
        // Guards the comparison above: if neither add had changed anything, the two would still be
        // equal.
        EXPECT_NE(readBytes(plain), image.bytes());
    }
}

TEST(EditingTest, AnX64WithADamagedHeaderOrSizeIsRefusedByItsByteCount) {
    TempDir dir;
    const test_support::Layout& d64 = test_support::layouts()[0];
    const ostrel::DiskImage image = test_support::blankImage(d64);
    // Each row overwrites one byte of a good file at the given offset and then sets the length of
    // the disk part. The last two rows write 0x43 at offset 0, the value already there, so their
    // damage is the size alone. A header must match its disk in drive, tracks and sides, not just
    // carry the signature.
    const struct {
        const char* what;
        std::size_t at;
        ostrel::Byte value;
        std::size_t imageSize;
    } cases[] = {
        {"signature", 1, 0x16, 174848},
        {"version", 4, 0x02, 174848},
        {"a 1581 before a 1541's disk", 6, 0x08, 174848},
        {"a 1571 before a 1541's disk", 6, 0x05, 174848},
        {"tracks", 7, 40, 174848},
        {"sides", 8, 2, 174848},
        {"an image cut short", 0, 0x43, 174847},
        {"no image", 0, 0x43, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ostrel::Bytes file = ostrel::X64::join(x64Header(d64), image.bytes());
        file[c.at] = c.value;
        file.resize(64 + c.imageSize);
        const fs::path path = dir / "damaged.x64";
        writeBytes(path, file);
        const RunResult list = ostrel({"list", path.string()});
        EXPECT_EQ(list.status, 1);
        // The count in the message is that of the whole file, header included: 174848 + 64 =
        // 174912 for a full image, and 64 when there is no disk after the header.
        EXPECT_EQ(list.err, "ostrel: " + path.string() + ": Not a D64, D71 or D81 image (" +
                                std::to_string(file.size()) + " bytes).\n");
        // The damaged file is also given as the host file, so a file to add does exist and the
        // refusal must come from reading the image. Its bytes are then compared to show that
        // nothing was written.
        EXPECT_EQ(ostrel({"add", path.string(), path.string()}).status, 1);
        EXPECT_EQ(readBytes(path), file);
    }
    // A stream is told by its signature.
    const ostrel::Bytes good = ostrel::X64::join(x64Header(d64), image.bytes());
    // Standard input has no name and so no .x64 extension to go by. The string is built from
    // iterators because the image is full of zero bytes, at which a C string would end.
    const RunResult piped = ostrel({"list", "-"}, {.input = std::string(good.begin(), good.end())});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, ostrel({"list", saveImage(dir, "plain.d64", image)}).out);
}

} // namespace
} // namespace cli_test
