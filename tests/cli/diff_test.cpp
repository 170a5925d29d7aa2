// diff on two images: the sections in reading order, JSON, and cmp's exit statuses.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace cli_test {
namespace {

using test_support::ascii;
using test_support::patternBytes;

/// GAME (PRG, 2 blocks), NOTES (SEQ, 1 block), DATA (USR, 3 blocks).
ostrel::DiskImage original() {
    // The three files take 2 + 1 + 3 = 6 of the 664 blocks of an empty D64, which is where the 658
    // BLOCKS FREE in the expected outputs comes from. A change to a size here changes those texts.
    ostrel::DiskImage image = ostrel::DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt, ascii("GAMES"), ascii("G1"));
    (void)image.addFile(ascii("GAME"), ostrel::CBMFileType::prg, patternBytes(400, 1));
    (void)image.addFile(ascii("NOTES"), ostrel::CBMFileType::seq, patternBytes(100, 2));
    (void)image.addFile(ascii("DATA"), ostrel::CBMFileType::usr, patternBytes(600, 3));
    return image;
}

// Each call starts from a newly built original, so the two disks of a case differ by the given
// change alone and no case sees another's edits.
ostrel::DiskImage changed(const std::function<void(ostrel::DiskImage&)>& change) {
    ostrel::DiskImage image = original();
    change(image);
    return image;
}

// Entries are looked up in the image that is about to be changed, because an entry carries the
// place of its slot in that image.
ostrel::DirEntry named(const ostrel::DiskImage& image, std::string_view name) { return entryNamed(image, name); }

TEST(Diff, ShowsEachDifferenceAsAPersonReadsIt) {
    struct Case {
        std::string label;
        ostrel::DiskImage b;
        std::string out;
    };
    // An empty expected output marks the pair as equal and, in the loop below, also selects exit
    // status 0 instead of 1.
    const std::vector<Case> cases{
        {"identical", original(), ""},
        {"renamed", changed([](ostrel::DiskImage& image) { image.rename(named(image, "NOTES"), ascii("README")); }),
         "only in a.d64:\n"
         "< 1    \"NOTES\"            SEQ\n"
         "only in b.d64:\n"
         "> 1    \"README\"           SEQ\n"},
        {"contents",
         changed([](ostrel::DiskImage& image) {
             (void)image.replaceFile(named(image, "DATA"), ascii("DATA"), ostrel::CBMFileType::usr, patternBytes(600, 4));
         }),
         "changed \"DATA\": contents (600 bytes each)\n"
         "< 3    \"DATA\"             USR\n"
         "> 3    \"DATA\"             USR\n"},
        {"header", changed([](ostrel::DiskImage& image) { image.setHeader(ascii("GAMES 2"), ascii("G2")); }),
         "header:\n"
         "< 0 \"GAMES           \" G1 2A\n"
         "> 0 \"GAMES 2         \" G2 2A\n"},
        {"type, lock and size",
         changed([](ostrel::DiskImage& image) {
             // The 1000 bytes need 4 blocks where 400 needed 2, so the free count falls from 658
             // to 656. The lock is set on the entry replaceFile returns, which describes the file
             // as it now stands.
             const auto game =
                 image.replaceFile(named(image, "GAME"), ascii("GAME"), ostrel::CBMFileType::usr, patternBytes(1000, 1));
             image.setLocked(game, true);
         }),
         "changed \"GAME\": type, lock, blocks, contents (400 bytes, 1000 bytes)\n"
         "< 2    \"GAME\"             PRG\n"
         "> 4    \"GAME\"             USR<\n"
         "blocks free:\n"
         "< 658 BLOCKS FREE.\n"
         "> 656 BLOCKS FREE.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        (void)saveImage(dir, "a.d64", original());
        (void)saveImage(dir, "b.d64", c.b);
        // Running inside the temporary directory lets the images be named plainly, so the output
        // says "a.d64" and can be compared word for word.
        const RunResult result = ostrel({"diff", "a.d64", "b.d64"}, {.workingDirectory = dir.path()});
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, c.out.empty() ? 0 : 1);
    }
}

TEST(Diff, ArtLinesHoldNoDataWhereverTheyPoint) {
    // A separator at the directory's first sector, a line at 0/0 and an alias of GAME, all PRGs.
    const auto withArt = [](ostrel::DiskImage image) {
        // GAME is looked up before the lines go in. Each line is placed after the entry passed
        // with it, which gives the order GAME, ----, ****, LOOP, NOTES, DATA.
        const ostrel::DirEntry game = named(image, "GAME");
        (void)image.addArtLines({ascii("----")}, game, std::nullopt, 0x82);
        (void)image.addArtLines({ascii("****")}, image.directory()[1], std::nullopt, 0x82);
        (void)image.addArtLines({ascii("LOOP")}, image.directory()[2], game);
        return patched(image, [&](ostrel::Bytes& bytes) {
            // Place 1 holds the separator. Its start track and sector, bytes 3 and 4 of the slot,
            // are set to 18/1, the first directory sector, so following them would read the
            // directory itself as file data.
            const std::size_t slot = static_cast<std::size_t>(image.directory()[1].id);
            bytes[slot + 3] = 18;
            bytes[slot + 4] = 1;
        });
    };
    TempDir dir;
    // Both disks get the same three lines, so a reported change in one of them could come just
    // from reading the data it points at.
    const std::string a = saveImage(dir, "a.d64", withArt(original()));
    // B's directory holds one file more, so what a chain from 18/1 reads differs.
    const std::string b = saveImage(dir, "b.d64", withArt(changed([](ostrel::DiskImage& image) {
                                         (void)image.addFile(ascii("MORE"), ostrel::CBMFileType::prg, patternBytes(50, 5));
                                     })));

    const RunResult list = ostrel({"list", "--json", a});
    ASSERT_EQ(list.status, 0) << list.err;
    const nlohmann::json entries = nlohmann::json::parse(list.out)["entries"];
    // Three files and three art lines, each with an entry of its own.
    ASSERT_EQ(entries.size(), 6u);
    // The separator at 18/1 and the line at 0/0 have size 0, while LOOP, at place 3, gives the 400
    // bytes of the GAME file it points to.
    const struct {
        std::size_t index;
        int size;
    } sizes[] = {{0, 400}, {1, 0}, {2, 0}, {3, 400}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(entries[c.index]["size"], c.size);
    }

    const RunResult diff = ostrel({"diff", "a.d64", "b.d64"}, {.workingDirectory = dir.path()});
    EXPECT_EQ(diff.status, 1);
    // MORE's 50 bytes take one block, hence 657. No "changed" line for the separator may appear,
    // although the directory sector it points at differs between the disks.
    EXPECT_EQ(diff.out, "only in b.d64:\n"
                        "> 1    \"MORE\"             PRG\n"
                        "blocks free:\n"
                        "< 658 BLOCKS FREE.\n"
                        "> 657 BLOCKS FREE.\n");
    // The option stands before the image names here and after them in the next test; both orders
    // have to work.
    const RunResult json = ostrel({"diff", "--json", "a.d64", "b.d64"}, {.workingDirectory = dir.path()});
    EXPECT_EQ(nlohmann::json::parse(json.out)["changed"].size(), 0u) << json.out;
}

TEST(Diff, JsonHoldsEverySection) {
    TempDir dir;
    (void)saveImage(dir, "a.d64", original());
    (void)saveImage(dir, "b.d64", changed([](ostrel::DiskImage& image) {
                        // A rename gives one entry in each of the "only in" sections, since files
                        // are paired by name, while the lock gives a changed entry. Neither
                        // touches a block, so the free count stays at 658 on both sides.
                        image.rename(named(image, "NOTES"), ascii("README"));
                        image.setLocked(named(image, "DATA"), true);
                    }));
    const RunResult result = ostrel({"diff", "a.d64", "b.d64", "--json"}, {.workingDirectory = dir.path()});
    ASSERT_EQ(result.status, 1) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["a"], "a.d64");
    EXPECT_EQ(json["differ"], true);
    // Sections without a difference are still present, with "differs" false and the values of both
    // sides.
    EXPECT_EQ(json["header"]["differs"], false);
    EXPECT_EQ(json["header"]["a"]["diskName"], "GAMES");
    ASSERT_EQ(json["onlyInA"].size(), 1u);
    EXPECT_EQ(json["onlyInA"][0]["name"], "NOTES");
    // The index counts directory entries from 0, so NOTES, the second file, has 1.
    EXPECT_EQ(json["onlyInA"][0]["index"], 1);
    EXPECT_EQ(json["onlyInB"][0]["name"], "README");
    ASSERT_EQ(json["changed"].size(), 1u);
    EXPECT_EQ(json["changed"][0]["name"], "DATA");
    EXPECT_EQ(json["changed"][0]["differences"], nlohmann::json({"lock"}));
    EXPECT_EQ(json["changed"][0]["b"]["locked"], true);
    EXPECT_EQ(json["blocksFree"], nlohmann::json({{"differs", false}, {"a", 658}, {"b", 658}}));
}

TEST(Diff, TroubleExitsTwo) {
    TempDir dir;
    (void)saveImage(dir, "a.d64", original());
    // 100 bytes match no image size, so the file is found and read but refused as an image.
    writeBytes(dir / "short.d64", patternBytes(100));
    struct Case {
        std::vector<std::string> args;
        std::string firstErr;
    };
    // The cases cover a file that is not there, one that is no image, a missing argument and
    // standard input named for both sides.
    const std::vector<Case> cases{
        {{"diff", "a.d64", "missing.d64"}, "ostrel: missing.d64: no such file"},
        {{"diff", "short.d64", "a.d64"}, "ostrel: short.d64: Not a D64, D71 or D81 image (100 bytes)."},
        {{"diff", "a.d64"}, "ostrel: missing arguments"},
        {{"diff", "-", "-"}, "ostrel: standard input holds one image; name the other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstErr);
        const RunResult result = ostrel(c.args, {.workingDirectory = dir.path()});
        // Status 2 keeps trouble apart from 1, which means the images were compared and differ.
        EXPECT_EQ(result.status, 2);
        // Just the first line of the error text is compared, so more may follow it. The check for
        // an empty list comes first because the next line reads element 0.
        ASSERT_FALSE(lines(result.err).empty());
        EXPECT_EQ(lines(result.err)[0], c.firstErr);
        EXPECT_EQ(result.out, "");
    }
}

/// The byte offset of an entry's slot in the image, for changing one field of it.
std::size_t slotOf(const ostrel::DiskImage& image, std::string_view name) {
    // Offsets within the slot count from two bytes before the type byte: +2 is the type, +3 and +4
    // the start track and sector, and +0x1E the low byte of the block count.
    return static_cast<std::size_t>(named(image, name).id);
}

// Valid for D64 images alone. Tracks 1 to 17 have 21 sectors each, so 18/0 lies at 17 * 21 * 256 =
// 91392.
std::size_t sectorAt(int track, int sector) {
    return test_support::sectorOffset(ostrel::DiskFormat::d64, track, sector);
}

/// The line list prints for the named file.
std::string listedLine(const ostrel::DiskImage& image, std::string_view name) {
    // The image goes in through standard input, so no file is needed. Building the string from a
    // range keeps the zero bytes in it.
    const RunResult listed = ostrel({"list", "-"}, {.input = std::string(image.bytes().begin(), image.bytes().end())});
    for (const std::string& line : lines(listed.out))
        if (line.find("\"" + std::string(name) + "\"") != std::string::npos) return line;
    // If no line matches, this text is returned in its place; it equals no line of diff's output,
    // so the comparison fails and names the file.
    return "(no line for " + std::string(name) + ")";
}

/// Runs diff on a.d64 and b.d64 made of the two images.
RunResult diffOf(const ostrel::DiskImage& a, const ostrel::DiskImage& b, std::vector<std::string> options = {}) {
    // The directory lasts until the run is over, and the result holds the output as text, so
    // nothing is needed from it after the return.
    TempDir dir;
    (void)saveImage(dir, "a.d64", a);
    (void)saveImage(dir, "b.d64", b);
    std::vector<std::string> args{"diff", "a.d64", "b.d64"};
    args.insert(args.end(), options.begin(), options.end());
    return ostrel(args, {.workingDirectory = dir.path()});
}

TEST(Diff, NamesEveryDirectoryFieldThatDiffers) {
    using Bytes = ostrel::Bytes;
    struct Case {
        std::string label;
        /// Applied to both disks: the kind of file the field belongs to.
        std::function<void(Bytes&, std::size_t slot)> base;
        /// Applied to B only.
        std::function<void(Bytes&, std::size_t slot)> change;
        std::string name;
        std::string line;
    };
    // For cases whose file stays as original() made it on disk A.
    const auto none = [](Bytes&, std::size_t) {};
    // DATA as a REL file with 64-byte records and its side sectors at 19/0.
    const auto rel = [](Bytes& b, std::size_t slot) {
        // Just the slot is changed; no side sectors are written at 19/0. DATA's chain stays as it
        // was, so the contents compare equal and the one field changed in B is reported alone.
        b[slot + 2] = 0x84;
        b[slot + 0x15] = 19;
        b[slot + 0x16] = 0;
        b[slot + 0x17] = 64;
    };
    // NOTES as a GEOS file: info block 19/3, type 4, made 1988-05-01 12:30.
    const auto geos = [](Bytes& b, std::size_t slot) {
        // Byte 0x17, the structure, is left at 0, which is sequential. The file can therefore
        // still be read along its chain until a case sets that byte to 1.
        b[slot + 0x15] = 19;
        b[slot + 0x16] = 3;
        b[slot + 0x18] = 4;
        // Year, month, day, hour and minute fill bytes 0x19 to 0x1D, so the date case changes 0x1D
        // to move the time from 12:30 to 12:31. The year is kept as two digits.
        const ostrel::Byte date[] = {88, 5, 1, 12, 30};
        std::copy(std::begin(date), std::end(date), b.begin() + static_cast<long>(slot + 0x19));
    };
    // Which bytes count as unused depends on the kind of file. A REL entry leaves 0x18 to 0x1D,
    // six bytes, so a 1 at 0x1A shows as the third: 000001000000. A plain entry leaves 0x15 to
    // 0x1D, nine bytes, so 0xFF at 0x19 shows as the fifth. The first case sets bit 0x10, which
    // list does not print, so the two type bytes are spelled out in the line.
    const std::vector<Case> cases{
        {"type bits the listing does not show", none, [](Bytes& b, std::size_t slot) { b[slot + 2] = 0x92; }, "GAME",
         "changed \"GAME\": type (type bytes 0x82, 0x92)"},
        {"lock", none, [](Bytes& b, std::size_t slot) { b[slot + 2] = 0xC2; }, "GAME", "changed \"GAME\": lock"},
        {"start, the same contents elsewhere", none,
         [](Bytes& b, std::size_t slot) {
             // GAME's first sector copied to the free 30/3, and the entry pointed there.
             const std::size_t from = sectorAt(b[slot + 3], b[slot + 4]);
             // The whole 256 bytes are copied, link included, so the chain goes on to GAME's old
             // second sector and the contents stay equal. The BAM is not touched, so the free
             // count does not change either.
             std::copy_n(b.begin() + static_cast<long>(from), 256, b.begin() + static_cast<long>(sectorAt(30, 3)));
             b[slot + 3] = 30;
             b[slot + 4] = 3;
         },
         "GAME", "changed \"GAME\": start (17/0, 30/3)"},
        {"REL side sectors", rel, [](Bytes& b, std::size_t slot) { b[slot + 0x16] = 5; }, "DATA",
         "changed \"DATA\": side sectors (19/0, 19/5)"},
        {"REL record length", rel, [](Bytes& b, std::size_t slot) { b[slot + 0x17] = 128; }, "DATA",
         "changed \"DATA\": record length (64, 128)"},
        {"bytes a REL entry leaves unused", rel, [](Bytes& b, std::size_t slot) { b[slot + 0x1A] = 1; }, "DATA",
         "changed \"DATA\": unused bytes (000000000000, 000001000000)"},
        {"GEOS info block", geos, [](Bytes& b, std::size_t slot) { b[slot + 0x16] = 7; }, "NOTES",
         "changed \"NOTES\": info block (19/3, 19/7)"},
        {"GEOS structure", geos, [](Bytes& b, std::size_t slot) { b[slot + 0x17] = 1; }, "NOTES",
         "changed \"NOTES\": GEOS structure (sequential, VLIR), contents (unreadable in b.d64)"},
        {"GEOS type", geos, [](Bytes& b, std::size_t slot) { b[slot + 0x18] = 6; }, "NOTES",
         "changed \"NOTES\": GEOS type (4, 6)"},
        {"GEOS date", geos, [](Bytes& b, std::size_t slot) { b[slot + 0x1D] = 31; }, "NOTES",
         "changed \"NOTES\": GEOS date (88-05-01 12:30, 88-05-01 12:31)"},
        {"a file that becomes GEOS", none, geos, "NOTES",
         "changed \"NOTES\": info block (0/0, 19/3), GEOS type (0, 4), GEOS date (00-00-00 00:00, 88-05-01 12:30)"},
        {"bytes a plain entry leaves unused", none, [](Bytes& b, std::size_t slot) { b[slot + 0x19] = 0xFF; }, "GAME",
         "changed \"GAME\": unused bytes (000000000000000000, 00000000FF00000000)"},
        {"the stored block count", none, [](Bytes& b, std::size_t slot) { b[slot + 0x1E] = 7; }, "GAME",
         "changed \"GAME\": blocks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Patching bytes moves no entry, so the offset found in a fresh original holds for both
        // disks.
        const std::size_t slot = slotOf(original(), c.name);
        const ostrel::DiskImage a = patched(original(), [&](Bytes& b) { c.base(b, slot); });
        // B is made from A, not from the original, so it shares the base change and differs by the
        // one field under test.
        const ostrel::DiskImage b = patched(a, [&](Bytes& bytes) { c.change(bytes, slot); });
        const RunResult result = diffOf(a, b);
        EXPECT_EQ(result.status, 1) << result.err;
        const std::vector<std::string> out = lines(result.out);
        // One line for the change and two for the entries. A second field reported by mistake, or
        // a section on free blocks, would make more lines.
        ASSERT_EQ(out.size(), 3u) << result.out;
        EXPECT_EQ(out[0], c.line);
        // The two entries follow as list prints them, whatever field differs.
        EXPECT_EQ(out[1], "< " + listedLine(a, c.name));
        EXPECT_EQ(out[2], "> " + listedLine(b, c.name));
    }
}

TEST(Diff, NamesTheFilesWhosePlaceAmongTheSharedFilesChanged) {
    struct Case {
        std::string label;
        ostrel::DiskImage b;
        std::string out;
    };
    // The numbers after # are places counted from 0 among the files both disks hold. Moving DATA
    // from 2 to 0 pushes GAME to 1 and NOTES to 2, so three files are named, in A's order. The
    // entry lines under them look the same on both sides, as list shows no position.
    const std::vector<Case> cases{
        {"two files changed places",
         changed([](ostrel::DiskImage& image) { image.moveEntry(named(image, "GAME"), 1); }),
         "changed \"GAME\": position (#0, #1)\n"
         "< 2    \"GAME\"             PRG\n"
         "> 2    \"GAME\"             PRG\n"
         "changed \"NOTES\": position (#1, #0)\n"
         "< 1    \"NOTES\"            SEQ\n"
         "> 1    \"NOTES\"            SEQ\n"},
        {"the last file moved to the top",
         changed([](ostrel::DiskImage& image) { image.moveEntryTo(named(image, "DATA"), 0); }),
         "changed \"GAME\": position (#0, #1)\n"
         "< 2    \"GAME\"             PRG\n"
         "> 2    \"GAME\"             PRG\n"
         "changed \"NOTES\": position (#1, #2)\n"
         "< 1    \"NOTES\"            SEQ\n"
         "> 1    \"NOTES\"            SEQ\n"
         "changed \"DATA\": position (#2, #0)\n"
         "< 3    \"DATA\"             USR\n"
         "> 3    \"DATA\"             USR\n"},
        // A new file above the others moves none of them among the files both disks hold.
        {"a file added at the top",
         changed([](ostrel::DiskImage& image) {
             (void)image.addFile(ascii("NEW"), ostrel::CBMFileType::prg, {1, 8});
             // The new entry is looked up after it was added and then moved. Its 2 bytes take one
             // block, hence 657.
             image.moveEntryTo(named(image, "NEW"), 0);
         }),
         "only in b.d64:\n"
         "> 1    \"NEW\"              PRG\n"
         "blocks free:\n"
         "< 658 BLOCKS FREE.\n"
         "> 657 BLOCKS FREE.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RunResult result = diffOf(original(), c.b);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        // Each case here differs in some way, so the status is 1 throughout.
        EXPECT_EQ(result.status, 1);
    }
}

/// The image with 683 error bytes after its sectors, all "no error" but the ones given.
ostrel::DiskImage withErrorBytes(const ostrel::DiskImage& image, std::vector<std::pair<std::size_t, ostrel::Byte>> codes) {
    return patched(image, [&](ostrel::Bytes& bytes) {
        // The resize has to come before the codes are written, as they land beyond the old end of
        // the image.
        bytes.resize(bytes.size() + 683, ostrel::noErrorByte);
        // A 35-track D64 has 683 sectors of 256 bytes, 174848 in all, so the error bytes start
        // there. The index counts sectors from 1/0 on, so 21 * 16 + 5 is 17/5.
        for (const auto& [index, code] : codes) bytes[174848 + index] = code;
    });
}

TEST(Diff, ImagesThatListAlikeButDifferSayWhere) {
    using Bytes = ostrel::Bytes;
    // Both sides are given, since the case of a single differing error byte needs error bytes on A
    // as well.
    struct Case {
        std::string label;
        ostrel::DiskImage a;
        ostrel::DiskImage b;
        std::string out;
    };
    const ostrel::DiskImage base = original();
    // Each B keeps the directory and the free count, so the one line expected is about raw bytes.
    // In the BAM, track 30's entry starts at 4 * 30 with its free count and the bitmap follows;
    // flipping a bit there leaves the count alone. Error bytes are reported even when they hold
    // nothing but "no error", because A has none. 196608 bytes are 768 sectors, 85 more than 683:
    // tracks 36 to 40 with 17 each.
    const std::vector<Case> cases{
        {"a free sector's bytes", base,
         patched(base, [](Bytes& b) { b[sectorAt(30, 3) + 100] = 0x55; }), "sectors: 1 differs (30/3)\n"},
        // As two CP/M disks: the files live in sectors the directory lists nothing in.
        {"many sectors no file owns", base,
         patched(base,
                 [](Bytes& b) {
                     // The end is the start of track 4, which is not filled: tracks 1 to 3 give 3
                     // * 21 = 63 sectors. They were filled whole, so they are named as a range of
                     // tracks.
                     std::fill(b.begin() + static_cast<long>(sectorAt(1, 0)), b.begin() + static_cast<long>(sectorAt(4, 0)), 0xE5);
                     std::fill_n(b.begin() + static_cast<long>(sectorAt(5, 0)), 5 * 256, 0xE5);
                 }),
         "sectors: 68 differ (tracks 1\u20133, 5/0\u20134)\n"},
        {"a BAM bit whose count still agrees", base,
         patched(base, [](Bytes& b) { b[sectorAt(18, 0) + 4 * 30 + 1] ^= 0x01; }), "sectors: 1 differs (18/0)\n"},
        {"error bytes on one side only", base, withErrorBytes(base, {}), "error bytes: only in b.d64\n"},
        {"an error byte", withErrorBytes(base, {}), withErrorBytes(base, {{21 * 16 + 5, 0x05}}),
         "error bytes: 1 differs (17/5)\n"},
        {"tracks one image lacks", base, patched(base, [](Bytes& b) { b.resize(196608, 0); }),
         "tracks 36\u201340: only in b.d64\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Guards the table itself: a patch that happened to write the bytes already there would
        // leave two equal images and test nothing.
        ASSERT_NE(c.a.bytes(), c.b.bytes());
        const RunResult result = diffOf(c.a, c.b);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 1);
    }
}

TEST(Diff, JsonNamesEachFieldAndEveryDifferingSector) {
    const ostrel::DiskImage a = original();
    // The offset is taken from A and used on B, which holds because the error bytes are added at
    // the end and move nothing before them.
    const std::size_t game = slotOf(a, "GAME");
    // Four things differ: the error byte section, the lock bit, the stored block count and the
    // first byte of the free sector 30/3.
    const ostrel::DiskImage b = patched(withErrorBytes(a, {{5, 0x03}}), [&](ostrel::Bytes& bytes) {
        bytes[game + 2] = 0xC2;
        bytes[game + 0x1E] = 9;
        bytes[sectorAt(30, 3)] = 1;
    });
    const RunResult result = diffOf(a, b, {"--json"});
    ASSERT_EQ(result.status, 1) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["differ"], true);
    ASSERT_EQ(json["changed"].size(), 1u);
    const auto& changedGame = json["changed"][0];
    EXPECT_EQ(changedGame["differences"], nlohmann::json({"lock", "blocks"}));
    // The hex text starts at the type byte and runs to the end of the slot: 30 bytes, 60 digits.
    // The two bytes before the type are left out.
    EXPECT_EQ(changedGame["slotHex"]["a"].get<std::string>().substr(0, 2), "82");
    EXPECT_EQ(changedGame["slotHex"]["b"].get<std::string>().substr(0, 2), "C2");
    EXPECT_EQ(changedGame["slotHex"]["b"].get<std::string>().size(), 60u);
    EXPECT_EQ(changedGame["b"]["blocks"], 9);
    // The sectors and error bytes are given even beside a listing that differs.
    EXPECT_EQ(json["sectors"]["differs"], true);
    // The lock and the block count are both in GAME's slot, in sector 18/1, so they count as one
    // differing sector; 30/3 is the second. The error bytes are not counted among the sectors.
    EXPECT_EQ(json["sectors"]["count"], 2);
    EXPECT_EQ(json["sectors"]["list"], nlohmann::json::parse(R"([{"track":18,"sector":1},{"track":30,"sector":3}])"));
    // The added error bytes must not be taken for further tracks, so both sides stay at 35.
    EXPECT_EQ(json["tracks"], nlohmann::json({{"differs", false}, {"a", 35}, {"b", 35}}));
    EXPECT_EQ(json["errorBytes"]["differs"], true);
    EXPECT_EQ(json["errorBytes"]["a"], false);
    EXPECT_EQ(json["errorBytes"]["b"], true);
    // The five bytes are given as numbers, with the 0xA0 between ID and DOS type kept as it is on
    // the disk.
    EXPECT_EQ(json["header"]["a"]["idAreaBytes"], nlohmann::json({'G', '1', 0xA0, '2', 'A'}));

    // Comparing an image with itself still gives the full JSON, with an empty sector list instead
    // of a missing one, so a reader can rely on the keys. The status is 0 as in the text form.
    const RunResult same = diffOf(a, a, {"--json"});
    EXPECT_EQ(same.status, 0);
    const auto sameJson = nlohmann::json::parse(same.out);
    EXPECT_EQ(sameJson["differ"], false);
    EXPECT_EQ(sameJson["sectors"], nlohmann::json({{"differs", false}, {"count", 0}, {"list", nlohmann::json::array()}}));
}

} // namespace
} // namespace cli_test
