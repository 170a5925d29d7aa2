// copy: files from one image onto another, as they are listed.

// project
#include "archive_support.h"
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>

// std
#include <string>
#include <vector>

namespace cli_test {
namespace {

using ostrel::CBMFileType;
using test_support::ascii;
using test_support::patternBytes;

// Picks the first listed layout of the format that sets no track count of its own, so layouts of
// the same format with an explicit count are passed over.
const test_support::Layout& layout(ostrel::DiskFormat format) {
    for (const test_support::Layout& each : test_support::layouts())
        if (each.format == format && !each.tracks) return each;
    // A format with no such layout ends the test with an exception, since there is no layout to
    // hand back a reference to.
    throw std::runtime_error("no layout");
}

// Formats other than D81 and D71 fall through to ".d64".
std::string extension(ostrel::DiskFormat format) {
    return format == ostrel::DiskFormat::d81 ? ".d81" : format == ostrel::DiskFormat::d71 ? ".d71" : ".d64";
}

/// A picture line pointing at nothing, a locked program, an alias of it, a SEQ file whose
/// name goes on past a 0xA0, an unclosed USR file and a REL file of 40-byte records.
ostrel::DiskImage source(ostrel::DiskFormat format) {
    // The finished directory reads: 0 the picture line, 1 GAME, 2 ALSO GAME, 3 NOTES, 4 OPEN, 5
    // RECORDS. The tests below index entries by these places, so a file added or moved here shifts
    // them.
    ostrel::DiskImage image = test_support::blankImage(layout(format));
    const ostrel::DirEntry game = image.addFile(ascii("GAME"), CBMFileType::prg, patternBytes(700, 2));
    image.setLocked(game, true);
    (void)image.addFile(ascii("NOTES\xA0,8,1"), CBMFileType::seq, patternBytes(300, 3));
    const ostrel::DirEntry open = image.addFile(ascii("OPEN"), CBMFileType::usr, patternBytes(10, 4));
    const ostrel::Byte unclosed = 0x03;
    // The entry's id is the byte offset of its slot and the type byte sits 2 further on. Writing
    // 0x03 over it keeps the USR type but drops the closed bit 0x80.
    image.overwrite(static_cast<std::size_t>(open.id) + 2, ostrel::ByteView(&unclosed, 1));
    ostrel::DiskImage::AddReport report;
    (void)image.addRelFile(ascii("RECORDS"), patternBytes(2000, 5), 40, report);
    (void)image.addArtLines({ascii("\x60\x60\x60")}, std::nullopt);
    // GAME is fetched afresh because the picture line just added took place 0 and pushed it to 1.
    // The entry then serves twice in the next call: as the place the alias goes after and as the
    // file it points to.
    const ostrel::DirEntry locked = image.directory()[1];
    (void)image.addArtLines({ascii("ALSO GAME")}, locked, locked);
    return image;
}

/// What the listing keeps of each entry, exactly.
std::vector<std::string> entries(const ostrel::DiskImage& image) {
    // The raw name keeps the bytes after the 0xA0, and the type byte keeps the lock and closed
    // bits, so a locked PRG (0xC2) gives "type 194" and the unclosed USR file "type 3". Start
    // sectors and block counts are left out, as they may rightly differ between layouts.
    std::vector<std::string> out;
    for (const ostrel::DirEntry& entry : image.directory()) {
        std::string line(entry.rawName.begin(), entry.rawName.end());
        line += " type " + std::to_string(entry.typeByte);
        if (entry.fileType() == CBMFileType::rel) line += " records of " + std::to_string(entry.recordLength());
        out.push_back(line);
    }
    return out;
}

TEST(CopyTest, NamesTypesLockAndClosedBitsAndRelFilesSurviveBetweenLayouts) {
    using ostrel::DiskFormat;
    // D64 and D81 are tried both ways, and so are D64 and D71. Two pairs write to dest.d64 in the
    // one directory, so each round has to save a blank image over the last result before copying.
    const struct {
        DiskFormat from;
        DiskFormat to;
    } pairs[] = {
        {DiskFormat::d64, DiskFormat::d81},
        {DiskFormat::d81, DiskFormat::d64},
        {DiskFormat::d71, DiskFormat::d64},
        {DiskFormat::d64, DiskFormat::d71},
    };
    TempDir dir;
    for (const auto& pair : pairs) {
        SCOPED_TRACE(extension(pair.from) + " to " + extension(pair.to));
        const ostrel::DiskImage from = source(pair.from);
        const std::string src = saveImage(dir, "src" + extension(pair.from), from);
        const std::string dest = saveImage(dir, "dest" + extension(pair.to), test_support::blankImage(layout(pair.to)));
        const RunResult result = ostrel({"copy", src, dest});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        // Without -v a successful copy prints nothing.
        EXPECT_EQ(result.out, "");
        const ostrel::DiskImage to(readBytes(dest));
        // The lists are compared in order, so this also checks that the picture line and the alias
        // keep their places.
        EXPECT_EQ(entries(to), entries(from));
        const ostrel::DiskHealth before(from);
        const ostrel::DiskHealth after(to);
        const std::vector<ostrel::DirEntry> copied = to.directory();
        const std::vector<ostrel::DirEntry> original = from.directory();
        // The loop indexes both directories with one counter, so a difference in size has to stop
        // the test here.
        ASSERT_EQ(copied.size(), original.size());
        for (std::size_t i = 0; i < copied.size(); ++i) {
            SCOPED_TRACE(i);
            // Art lines have no contents to compare, and the two disks must agree on which entries
            // these are before one is read as a file.
            ASSERT_EQ(after.isArtLine(static_cast<int>(i)), before.isArtLine(static_cast<int>(i)));
            if (!before.isArtLine(static_cast<int>(i))) {
                EXPECT_EQ(to.readFile(copied[i]), from.readFile(original[i]));
            }
        }
        // The alias loads GAME's copy.
        EXPECT_EQ(copied[2].firstTrack, copied[1].firstTrack);
        // Following the source's start sector would not do, since the copy may lie elsewhere; the
        // alias is compared with GAME on the same disk.
        EXPECT_EQ(copied[2].firstSector, copied[1].firstSector);
        // The REL file's side sectors are DEST's own: 8 data blocks, a side sector, and on a
        // D81 the super side sector.
        const ostrel::DirEntry& records = copied[5];
        // 2000 bytes at 254 to a block make 8 data blocks, few enough for one side sector. That
        // gives 9 blocks on a D64 or D71 and 10 on a D81.
        EXPECT_EQ(records.blocks, 8 + 1 + (pair.to == DiskFormat::d81 ? 1 : 0));
        // The block count stored in the entry has to match the sectors the file really takes up,
        // side sectors included.
        EXPECT_EQ(to.sectors(records).size(), static_cast<std::size_t>(records.blocks));
        // The unclosed file's block is no closed file's, on both disks alike.
        EXPECT_EQ(after.counts(), before.counts());
        // Equal counts would also pass if both disks had the same fault, so these two are held to
        // zero. The alias sharing GAME's sectors must not count as a cross-link.
        EXPECT_EQ(after.counts().crossLinked, 0);
        EXPECT_EQ(after.counts().unprotected, 0);
    }
}

TEST(CopyTest, PatternsChooseTheFilesAndAnySourceTheToolReadsWillDo) {
    TempDir dir;
    const ostrel::DiskImage from = source(ostrel::DiskFormat::d64);
    // The source exists on disk just in its gzipped form, so the copy has to unpack it.
    writeBytes(dir / "src.d64.gz", test_archives::gzipped(from.bytes()));
    const std::string src = (dir / "src.d64.gz").string();
    const std::string dest = saveImage(dir, "dest.d81", test_support::blankImage(layout(ostrel::DiskFormat::d81)));
    // The patterns are given in the reverse of the directory's order, yet the report below names
    // NOTES first: files are copied in the order the source lists them. NOTES also matches
    // although its raw name goes on past the 0xA0.
    const RunResult result = ostrel({"copy", src, dest, "RE*", "NOTES", "-v"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "copied \"NOTES\" (SEQ, 2 blocks)\ncopied \"RECORDS\" (REL, 10 blocks)\n");
    const ostrel::DiskImage to(readBytes(dest));
    ASSERT_EQ(to.directory().size(), 2u);
    EXPECT_EQ(to.directory()[1].recordLength(), 40);

    // A pattern that matches nothing is reported against the source image, not against DEST.
    const RunResult none = ostrel({"copy", src, dest, "MISSING"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "ostrel: " + src + ": no file matches \"MISSING\"\n");
}

TEST(CopyTest, AFullDestAndATakenNameAreSaidAsAddSaysThemAndTheOthersCopied) {
    TempDir dir;
    // The files that fit stand before, between and after those that fail, which shows that a
    // failure does not end the run.
    ostrel::DiskImage from = test_support::blankImage(layout(ostrel::DiskFormat::d64));
    (void)from.addFile(ascii("SMALL"), CBMFileType::prg, patternBytes(10));
    (void)from.addFile(ascii("TAKEN"), CBMFileType::prg, patternBytes(10, 2));
    (void)from.addFile(ascii("BIG"), CBMFileType::prg, patternBytes(10 * 254, 3));
    ostrel::DiskImage::AddReport report;
    (void)from.addRelFile(ascii("RECORDS"), patternBytes(700, 4), 100, report);
    (void)from.addFile(ascii("LAST"), CBMFileType::seq, patternBytes(10, 5));
    const std::string src = saveImage(dir, "src.d64", from);

    ostrel::DiskImage full = test_support::blankImage(layout(ostrel::DiskFormat::d64));
    (void)full.addFile(ascii("TAKEN"), CBMFileType::usr, patternBytes(20));
    // Four blocks stay free: SMALL and LAST fit, BIG and the REL file with its side sector do not.
    (void)full.addFile(ascii("FILLER"), CBMFileType::prg, patternBytes(659 * 254));
    const std::string dest = saveImage(dir, "dest.d64", full);

    // SMALL takes one of the 4 free blocks, so BIG is refused with 3 left. RECORDS needs 3 blocks
    // for its 700 bytes and 1 side sector, 4 in all, and is refused too. LAST still fits and
    // leaves 2.
    const RunResult result = ostrel({"copy", src, dest});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ostrel: " + dest + ": \"TAKEN\" is already on the disk; --force adds a second file of that name\n"
                          "ostrel: " + dest + ": \"BIG\": Disk full: needs 10 blocks, only 3 free.\n"
                          "ostrel: " + dest + ": \"RECORDS\": Disk full: needs 4 blocks, only 3 free.\n");
    const ostrel::DiskImage to(readBytes(dest));
    std::vector<std::string> names;
    for (const ostrel::DirEntry& entry : to.directory()) {
        const ostrel::Bytes name = entry.name();
        names.emplace_back(name.begin(), name.end());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"TAKEN", "FILLER", "SMALL", "LAST"}));
    EXPECT_EQ(to.blocksFree(), 2);
    // A refused file must leave no half-written chain or allocated block behind.
    EXPECT_TRUE(ostrel::DiskHealth(to).counts().isClean());

    // add says the same of a name given exactly.
    writeBytes(dir / "taken.prg", {1, 2});
    // The exit status is what is compared here; add's message is not checked.
    const RunResult added = ostrel({"add", dest, (dir / "taken.prg").string(), "--as", "TAKEN"});
    EXPECT_EQ(added.status, 1);

    // --force lands the second TAKEN beside the first.
    const RunResult forced = ostrel({"copy", src, dest, "TAKEN", "--force"});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.err, "");
    EXPECT_EQ(ostrel::DiskImage(readBytes(dest)).directory().size(), 5u);
}

TEST(CopyTest, NothingIsWrittenWhenNothingLands) {
    TempDir dir;
    const std::string src = saveImage(dir, "src.d64", source(ostrel::DiskFormat::d64));
    const std::string dest = saveImage(dir, "dest.d64", source(ostrel::DiskFormat::d64));
    const ostrel::Bytes before = readBytes(dest);
    const RunResult result = ostrel({"copy", src, dest, "GAME"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "ostrel: " + dest + ": \"GAME\" is already on the disk; --force adds a second file of that name\n");
    // Comparing the whole image shows that a run in which each chosen file is refused changes no
    // byte of DEST.
    EXPECT_EQ(readBytes(dest), before);

    // DEST has to exist already: copy fails and does not create an image in its place.
    const RunResult missing = ostrel({"copy", src, (dir / "nowhere.d64").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(fs::exists(dir / "nowhere.d64"));
}

} // namespace
} // namespace cli_test
