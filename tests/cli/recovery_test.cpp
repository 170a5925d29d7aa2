// Scratched files from the command line: listed with what is left of them, and brought
// back only when whole.

// project
#include "cli/cli_test_support.h"
#include "ostrel/disk_error.h"

// other
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// std
#include <cstdio>
#include <sstream>

namespace cli_test {
namespace {

using test_support::ascii;

// Runs the ostrel command line over disk images built in memory and checks exit status, printed
// text and the bytes left in the image file. The tests save a DiskImage into a TempDir, run
// commands on that path and read the file back, while the copy in memory stays as the record of
// what the disk held before. The recovery tests cover scratched files and broken chains through
// listing, undelete, salvage and validate; the sector tests dump raw sectors and overwrite bytes
// in them. Commands see only the saved file, so an edit made in memory must be written out before
// the next command runs.
TEST(RecoveryCommandsTest, ScratchedFilesAreListedAndAWholeOneComesBack) {
    TempDir dir;
    ostrel::DiskImage start = test_support::blankImage(test_support::layouts()[0]);
    (void)start.addFile(ascii("KEEP"), ostrel::CBMFileType::prg, test_support::patternBytes(600, 1));
    // A block carries 254 data bytes, its first two being the link, so 1000 bytes take 4 blocks
    // and the 2000 of INTRO take 8. Those are the block counts the listing is held to below.
    const ostrel::DirEntry game = start.addFile(ascii("GAME"), ostrel::CBMFileType::seq, test_support::patternBytes(1000, 2));
    const ostrel::DirEntry intro = start.addFile(ascii("INTRO"), ostrel::CBMFileType::prg, test_support::patternBytes(2000, 3));
    const std::string image = saveImage(dir, "disk.d64", start);
    ASSERT_EQ(ostrel({"delete", image, "GAME", "INTRO"}).status, 0);
    // A new file takes INTRO's first block back.
    ostrel::DiskImage reused(readBytes(image));
    // The chain comes from start, which the delete command never touched, so it still describes
    // INTRO as it was.
    const ostrel::TrackSector first = start.sectors(intro).front();
    reused.setBit(first.track, first.sector, false);
    // setBit changes only the one sector's bit; recount brings the track's free count back in line
    // with the bits, so the image stays consistent apart from the block taken.
    reused.recount(first.track);
    writeBytes(image, reused.bytes());

    const RunResult listed = ostrel({"list", "--deleted", image});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Keeps the first five words of a row: number, state, blocks, first block and quoted name.
    // Anything after them, such as the reason a file is lost, is dropped and checked on its own.
    // Names must have no spaces for this to work.
    const auto words = [](const std::string& line) {
        std::vector<std::string> out;
        std::istringstream in(line);
        for (std::string word; in >> word && out.size() < 5;) out.push_back(word);
        return out;
    };
    const std::vector<std::string> rows = lines(listed.out);
    // Fatal, because rows[0] and rows[1] are indexed below. KEEP was never scratched, so it has no
    // row.
    ASSERT_EQ(rows.size(), 2u);
    const auto at = [](const ostrel::DirEntry& e) { return std::to_string(e.firstTrack) + "/" + std::to_string(e.firstSector); };
    EXPECT_EQ(words(rows[0]), (std::vector<std::string>{"#0", "whole", "4", at(game), "\"GAME\""}));
    EXPECT_EQ(words(rows[1]), (std::vector<std::string>{"#1", "lost", "8", at(intro), "\"INTRO\""}));
    // The block taken is the first of the chain, which is why no byte can be read before it.
    EXPECT_NE(rows[1].find("(block " + std::to_string(first.track) + "/" + std::to_string(first.sector) +
                           " marked used in the BAM; 0 bytes readable before it)"),
              std::string::npos)
        << rows[1];
    // The bracketed reason belongs to lost files; a whole one has none.
    EXPECT_EQ(rows[0].find('('), std::string::npos);
    const RunResult json = ostrel({"list", "--deleted", "--json", image});
    ASSERT_EQ(json.status, 0);
    const auto object = nlohmann::json::parse(json.out);
    EXPECT_EQ(object["deleted"][1]["state"], "lost");
    EXPECT_EQ(object["deleted"][0]["blocks"], 4);

    // The lost one is refused and changes nothing; the whole one comes back with its type.
    const ostrel::Bytes before = readBytes(image);
    const RunResult refused = ostrel({"undelete", image, "INTRO"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("\"INTRO\" is lost: block"), std::string::npos) << refused.err;
    EXPECT_EQ(readBytes(image), before);
    // "#0" picks the file by its number in the deleted listing. The file was a SEQ, so asking for
    // usr shows that --type decides the type and not what the file used to be.
    const RunResult back = ostrel({"undelete", image, "#0", "--type", "usr"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, "undeleted \"GAME\" as USR\n");
    const ostrel::DiskImage after(readBytes(image));
    const auto listing = after.directory();
    // KEEP and the restored GAME. INTRO stays scratched after its refusal, so it is not in the
    // directory.
    ASSERT_EQ(listing.size(), 2u);
    EXPECT_EQ(listing[1].name(), ascii("GAME"));
    EXPECT_EQ(listing[1].fileType(), std::optional(ostrel::CBMFileType::usr));
    EXPECT_EQ(after.readFile(listing[1]), test_support::patternBytes(1000, 2));
    // Undelete has to mark the file's 4 blocks used again, or a later write could take them.
    EXPECT_EQ(after.blocksFree(), reused.blocksFree() - 4);

    // These run after GAME is back, with INTRO the one scratched file left. INTRO is lost as well,
    // yet with "--type del" the message expected is the one about the type.
    for (const auto& [args, error] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"undelete", image, "#5"}, "no scratched file #5"},
             {{"undelete", image, "NOPE"}, "no scratched file is named \"NOPE\""},
             {{"undelete", image, "INTRO", "--type", "del"}, "--type must be prg, seq, usr or rel"}}) {
        const RunResult result = ostrel(args);
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.err.find(error), std::string::npos) << result.err;
    }
}

TEST(RecoveryCommandsTest, WithoutATypeTheContentsChooseAndTheLineSaysWhich) {
    const std::string text = "DEAR READER,\rTHIS IS A LETTER.\r";
    // The name and type that go onto the disk, the contents that undelete has to judge by, and the
    // label it should print. LETTER is plain text with carriage returns; GAME starts with the load
    // address $0801 and a BASIC line.
    const struct {
        const char* name;
        ostrel::CBMFileType type;
        ostrel::Bytes data;
        const char* label;
    } files[] = {
        {"LETTER", ostrel::CBMFileType::seq, ostrel::Bytes(text.begin(), text.end()), "SEQ"},
        {"GAME", ostrel::CBMFileType::prg, ostrel::Bytes{0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x00, 0x00, 0x00}, "PRG"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // A fresh folder for each round, so both can use the name disk.d64.
        TempDir dir;
        ostrel::DiskImage start = test_support::blankImage(test_support::layouts()[0]);
        (void)start.addFile(ascii(file.name), file.type, file.data);
        const std::string image = saveImage(dir, "disk.d64", start);
        ASSERT_EQ(ostrel({"delete", image, file.name}).status, 0);
        const RunResult back = ostrel({"undelete", image, file.name});
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(back.out, std::string("undeleted \"") + file.name + "\" as " + file.label +
                                ", the type its contents suggest (--type gives another)\n");
        const ostrel::DiskImage after(readBytes(image));
        // Compares the whole image and not just the file: delete followed by undelete must also
        // put back the directory entry, with its type, and the block map exactly as they were.
        EXPECT_EQ(after.bytes(), start.bytes());
    }
}

TEST(RecoveryCommandsTest, SalvageWritesWhatCanBeReadAndNamesTheBreak) {
    TempDir dir;
    ostrel::DiskImage start = test_support::blankImage(test_support::layouts()[0]);
    // 7874 is 31 × 254, so the file fills 31 blocks to the last byte and the sizes expected below
    // are exact.
    const ostrel::Bytes data = test_support::patternBytes(7874, 4);
    const ostrel::DirEntry game = start.addFile(ascii("GAME"), ostrel::CBMFileType::prg, data);
    const auto chain = start.sectors(game);
    ostrel::Bytes bytes = start.bytes();
    // The 24th block links off the disk.
    const auto at = *start.geometry().offset(chain[22].track, chain[22].sector);
    // The first byte of a block is the track of the next one. chain[22] is the 23rd block, and 99
    // is beyond the last track of this disk, so the chain ends there with its own 254 bytes still
    // readable.
    bytes[at] = 99;
    const std::string image = saveImage(dir, "disk.d64", ostrel::DiskImage(std::move(bytes)));

    // Without --salvage a broken chain is an error, even though most of the file could be read.
    EXPECT_EQ(ostrel({"cat", image, "GAME"}).status, 1);
    const RunResult cat = ostrel({"cat", image, "GAME", "--salvage"});
    ASSERT_EQ(cat.status, 0) << cat.err;
    // 23 blocks × 254 bytes = 5842, the figure the message gives as 5,842. The block that holds
    // the bad link counts, since its data comes along with the link.
    EXPECT_EQ(cat.out, std::string(data.begin(), data.begin() + 23 * 254));
    const std::string expected = "ostrel: " + image + ": GAME: chain broken at " + std::to_string(chain[22].track) + "/" +
                                 std::to_string(chain[22].sector) + ": ";
    // rfind with position 0 tests for a prefix: it returns 0 only when the message starts with the
    // expected text.
    EXPECT_EQ(cat.err.rfind(expected, 0), 0u) << cat.err;
    EXPECT_NE(cat.err.find("; 5,842 of about 7,874 bytes"), std::string::npos) << cat.err;
    // The error's sentence is a clause of the line: no full stop before its ";".
    EXPECT_NE(cat.err.find("may be damaged; 5,842"), std::string::npos) << cat.err;

    const fs::path out = dir / "out";
    const RunResult extracted = ostrel({"extract", image, "--salvage", "-o", out.string()});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    // extract follows the same rule as cat: the readable part is written under the usual host name
    // and the command succeeds.
    EXPECT_EQ(readBytes(out / "GAME.prg"), ostrel::Bytes(data.begin(), data.begin() + 23 * 254));
}

TEST(RecoveryCommandsTest, ValidateKeepsTheBlocksThatSalvageReadsOfALoopingChain) {
    // LOOP's third block links back to its second: sectors lists its first three blocks,
    // salvage reads them, so validate and its dry run free only the three it can no longer reach.
    TempDir dir;
    ostrel::DiskImage start = test_support::blankImage(test_support::layouts()[0]);
    // Six full blocks, so each block lost or kept stands for exactly 254 bytes.
    const ostrel::Bytes data = test_support::patternBytes(6 * 254, 5);
    const ostrel::DirEntry file = start.addFile(ascii("LOOP"), ostrel::CBMFileType::prg, data);
    const auto chain = start.sectors(file);
    // Fatal, because chain[0] to chain[3] are indexed below, and the totals expected from validate
    // assume six blocks.
    ASSERT_EQ(chain.size(), 6u);
    ostrel::Bytes bytes = start.bytes();
    const auto third = *start.geometry().offset(chain[2].track, chain[2].sector);
    // Both link bytes are set, track then sector. The chain now runs 1, 2, 3, 2, 3 and so on, and
    // blocks 4 to 6 keep their data but nothing leads to them.
    bytes[third] = static_cast<ostrel::Byte>(chain[1].track);
    bytes[third + 1] = static_cast<ostrel::Byte>(chain[1].sector);
    const std::string image = saveImage(dir, "loop.d64", ostrel::DiskImage(std::move(bytes)));
    const auto pair = [](ostrel::TrackSector ts) { return std::to_string(ts.track) + "/" + std::to_string(ts.sector); };

    const RunResult sectors = ostrel({"sectors", image, "LOOP"});
    // Each block is listed once: the walk stops when the link returns to a block already seen.
    EXPECT_EQ(sectors.out, pair(chain[0]) + "\n" + pair(chain[1]) + "\n" + pair(chain[2]) + "\n");
    const RunResult cat = ostrel({"cat", image, "LOOP", "--salvage"});
    ASSERT_EQ(cat.status, 0) << cat.err;
    EXPECT_EQ(cat.out, std::string(data.begin(), data.begin() + 3 * 254));

    // The lost blocks lie on one track, 17/9, 17/19 and 17/8 in chain order.
    ASSERT_EQ(chain[3].track, 17);
    const RunResult dry = ostrel({"validate", image, "--dry-run", "--free-unowned"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    // With LOOP's six blocks marked used the disk has 658 free; releasing three makes 661. The
    // sectors are printed in order with neighbours joined, so 17/9, 17/19 and 17/8 become "17/8–9,
    // 17/19".
    EXPECT_EQ(dry.out, "Would free 3 blocks: 17/8–9, 17/19.\n661 blocks would be free (658 now). Nothing was written.\n");
    const RunResult freed = ostrel({"validate", image, "--free-unowned"});
    EXPECT_EQ(freed.status, 0) << freed.err;
    EXPECT_EQ(freed.out, "661 blocks free (was 658).\n");
    const ostrel::DiskImage after(readBytes(image));
    // k counts along the original chain: blocks 0 to 2 must still be used, 3 to 5 must be free.
    for (std::size_t k = 0; k < chain.size(); ++k) EXPECT_EQ(after.isFree(chain[k].track, chain[k].sector), k >= 3) << k;

    // An add that fills the disk leaves every byte that could be read where it was.
    const fs::path fill = dir / "fill.prg";
    // 661 × 254 bytes need every free block on the disk. Had validate released one of the three
    // blocks that salvage reads, this file would overwrite it and the last comparison would fail.
    writeBytes(fill, test_support::patternBytes(661 * 254, 6));
    const RunResult added = ostrel({"add", image, fill.string()});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(ostrel({"cat", image, "LOOP", "--salvage"}).out, cat.out);
}

TEST(SectorCommandsTest, PokeWritesBytesAndPrintsTheOldOnesSoThatPokingThemBackUndoesIt) {
    TempDir dir;
    ostrel::DiskImage start = test_support::blankImage(test_support::layouts()[0]);
    // 600 bytes take three blocks, so the first one links to a second, whose position the dump has
    // to show.
    const ostrel::DirEntry game = start.addFile(ascii("GAME"), ostrel::CBMFileType::prg, test_support::patternBytes(600, 1));
    const std::string image = saveImage(dir, "disk.d64", start);
    const ostrel::TrackSector first = start.sectors(game).front();
    const std::string pair = std::to_string(first.track) + "/" + std::to_string(first.sector);

    // The dump shows the link bytes between brackets and says where they lead.
    const RunResult shown = ostrel({"sector", image, pair});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const ostrel::TrackSector second = start.sectors(game)[1];
    const std::vector<std::string> rows = lines(shown.out);
    // Sixteen rows of 16 bytes cover the 256 of a sector, and the 17th line tells where the link
    // leads.
    ASSERT_EQ(rows.size(), 17u);
    char link[16];
    std::snprintf(link, sizeof link, "0000 [%02X %02X]", second.track, second.sector);
    EXPECT_EQ(rows[0].rfind(link, 0), 0u) << rows[0];
    EXPECT_EQ(rows[16], "next: " + std::to_string(second.track) + "/" + std::to_string(second.sector));
    const RunResult raw = ostrel({"sector", image, pair, "--raw"});
    const ostrel::ByteView bytes = start.sector(first.track, first.sector);
    EXPECT_EQ(raw.out, std::string(bytes.begin(), bytes.end()));

    // The offset is given in hexadecimal here and as decimal 16 for the undo; both mean the same
    // byte. The three values are one argument with spaces in it.
    const RunResult poked = ostrel({"poke", image, pair, "0x10", "AA BB CC"});
    ASSERT_EQ(poked.status, 0) << poked.err;
    char old[16];
    // The old values come from start, which still holds the sector as it was before the poke.
    std::snprintf(old, sizeof old, "%02X %02X %02X\n", bytes[16], bytes[17], bytes[18]);
    EXPECT_EQ(poked.out, old);
    ostrel::DiskImage changed(readBytes(image));
    ostrel::Bytes expected = start.bytes();
    // Offset of the sector within the image file plus the 16 bytes into it. Comparing whole images
    // then proves that no other byte changed.
    const std::size_t at = test_support::sectorOffset(ostrel::DiskFormat::d64, first.track, first.sector) + 16;
    expected[at] = 0xAA;
    expected[at + 1] = 0xBB;
    expected[at + 2] = 0xCC;
    EXPECT_EQ(changed.bytes(), expected);

    std::string back = poked.out;
    // Drops the newline, leaving the printed line in the form that poke takes as its bytes.
    back.pop_back();
    ASSERT_EQ(ostrel({"poke", image, pair, "16", back}).status, 0);
    EXPECT_EQ(readBytes(image), start.bytes());
}

TEST(SectorCommandsTest, BadSectorsOffsetsAndBytesAreRefusedAndNothingIsWritten) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(test_support::layouts()[0]));
    const std::string d81 = saveImage(dir, "disk.d81", test_support::blankImage(test_support::layouts()[3]));
    const ostrel::Bytes before = readBytes(image);
    // Status 1 goes with the one request whose sector and offset are both valid but whose data
    // does not fit: 2 bytes from 255 would end at 257. Arguments that name no sector, no offset or
    // no hexadecimal byte give 2. An unknown track is answered with the range of tracks, an
    // unknown sector with the range for that track, which differs from track to track.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string error;
    } cases[] = {
        {{"poke", image, "18/0", "255", "00 00"}, 1,
         "ostrel: " + image + ": 2 bytes from offset 255 run past the end of sector 18/0, which holds 256.\n"},
        {{"poke", image, "36/0", "0", "00"}, 2, "ostrel: " + image + ": 36/0 is off the disk: its tracks are 1 to 35\n"},
        {{"poke", image, "0/0", "0", "00"}, 2, "ostrel: " + image + ": 0/0 is off the disk: its tracks are 1 to 35\n"},
        {{"poke", image, "18/19", "0", "00"}, 2, "ostrel: " + image + ": 18/19 is off the disk: track 18 has sectors 0 to 18\n"},
        {{"sector", image, "99/0"}, 2, "ostrel: " + image + ": 99/0 is off the disk: its tracks are 1 to 35\n"},
        {{"sector", image, "31/-1"}, 2, "ostrel: " + image + ": 31/-1 is off the disk: track 31 has sectors 0 to 16\n"},
        {{"sector", image, "31/17", "--raw"}, 2, "ostrel: " + image + ": 31/17 is off the disk: track 31 has sectors 0 to 16\n"},
        {{"sector", d81, "81/0"}, 2, "ostrel: " + d81 + ": 81/0 is off the disk: its tracks are 1 to 80\n"},
        {{"sector", d81, "40/40"}, 2, "ostrel: " + d81 + ": 40/40 is off the disk: track 40 has sectors 0 to 39\n"},
        {{"poke", image, "18/0", "256", "00"}, 2, "ostrel: OFFSET is a byte of the sector, 0 to 255 (or 0x00 to 0xFF), not 256\n"},
        {{"poke", image, "18", "0", "00"}, 2, "ostrel: a sector is given as TRACK/SECTOR, such as 18/1, not 18\n"},
        {{"poke", image, "18/0", "0", "0G"}, 2, "ostrel: HEXBYTES takes hexadecimal digits, such as 0D4F4B, not 0G\n"},
        {{"sector", image, "1/21"}, 2, "ostrel: " + image + ": 1/21 is off the disk: track 1 has sectors 0 to 20\n"},
    };
    for (const auto& c : cases) {
        // Labels a poke with its offset; sector commands with three arguments have no fourth, so
        // their TRACK/SECTOR is shown instead.
        SCOPED_TRACE(c.arguments[1] + " " + c.arguments[3 < c.arguments.size() ? 3 : 2]);
        const RunResult result = ostrel(c.arguments);
        EXPECT_EQ(result.status, c.status);
        // Compares the first line alone, newline included, so text after it does not matter. With
        // no newline at all, npos + 1 wraps to 0 and the empty result fails the comparison.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), c.error);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(readBytes(image), before);
    }
}

} // namespace
} // namespace cli_test
