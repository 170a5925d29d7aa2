// list, info, bam and sectors on images built with the engine, in all four layouts.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// std
#include <algorithm>

namespace cli_test {
namespace {

using test_support::ascii;
using test_support::Layout;

/// HELLO (PRG, 4 blocks), DATA (SEQ, locked), a 16-byte name (USR, empty), OPEN (unclosed
/// PRG) and the shifted codes 0xC8 0xC9, in that directory order.
ostrel::DiskImage sampleImage(const Layout& layout) {
    // Takes 8 blocks in all, the figure the tests subtract from blocksFree: 1000 bytes at 254 to a
    // sector need 4, and each of the other four files takes 1, even the empty one.
    ostrel::DiskImage image = test_support::blankImage(layout, "TEST", "01");
    (void)image.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, test_support::patternBytes(1000));
    // 254 bytes fill the data part of one sector exactly (256 less the 2 link bytes), so this file
    // must count as 1 block and not spill into a second.
    const auto data = image.addFile(ascii("DATA"), ostrel::CBMFileType::seq, test_support::patternBytes(254, 2));
    image.setLocked(data, true);
    (void)image.addFile(ascii("ABCDEFGHIJKLMNOP"), ostrel::CBMFileType::usr, {});
    const auto open = image.addFile(ascii("OPEN"), ostrel::CBMFileType::prg, {1, 2, 3});
    (void)image.addFile({0xC8, 0xC9}, ostrel::CBMFileType::prg, {4});
    // Writes PRG without the closed bit 0x80 over OPEN's type byte, 2 bytes into its directory
    // slot. It is done on the raw bytes because addFile leaves a closed file.
    return patched(image, [&](ostrel::Bytes& bytes) { bytes[static_cast<std::size_t>(open.id) + 2] = 0x02; });
}

std::string dosType(const Layout& layout) { return layout.format == ostrel::DiskFormat::d81 ? "3D" : "2A"; }

class ListingTest : public ::testing::TestWithParam<Layout> {};

TEST_P(ListingTest, ListsTheDirectoryAsTheDriveDoes) {
    const Layout& layout = GetParam();
    TempDir dir;
    // The file is called disk.img in every layout, so its name gives no hint of the format; that
    // has to come from the contents.
    const std::string path = saveImage(dir, "disk.img", sampleImage(layout));
    const RunResult result = ostrel({"list", path});
    ASSERT_EQ(result.status, 0) << result.err;
    // The disk name is padded to 16 characters inside its quotes, a file name outside them, so the
    // types line up. "<" after the type marks a locked file and "*" before it an unclosed one.
    const std::vector<std::string> expected{
        "0 \"TEST            \" 01 " + dosType(layout),
        "4    \"HELLO\"            PRG",
        "1    \"DATA\"             SEQ<",
        "1    \"ABCDEFGHIJKLMNOP\" USR",
        "1    \"OPEN\"            *PRG",
        "1    \"\U0001FB74\u256E\"               PRG",
        std::to_string(layout.blocksFree - 8) + " BLOCKS FREE.",
    };
    EXPECT_EQ(lines(result.out), expected);
}

TEST_P(ListingTest, LowercaseSwitchesTheCharacterSet) {
    TempDir dir;
    const std::string path = saveImage(dir, "disk.img", sampleImage(GetParam()));
    const std::vector<std::string> out = lines(ostrel({"list", path, "--lowercase"}).out);
    // The header, five files and the line with the free blocks.
    ASSERT_EQ(out.size(), 7u);
    const std::string lowerDos = GetParam().format == ostrel::DiskFormat::d81 ? "3d" : "2a";
    EXPECT_EQ(out[0], "0 \"test            \" 01 " + lowerDos);
    EXPECT_EQ(out[1], "4    \"hello\"            PRG");
    // In the default character set the codes 0xC8 0xC9 show as graphics; in the lowercase set they
    // are the capitals H and I, while the unshifted letters turn small.
    EXPECT_EQ(out[5], "1    \"HI\"               PRG");
}

TEST_P(ListingTest, JsonCarriesEveryFieldOfTheDirectory) {
    const Layout& layout = GetParam();
    const ostrel::DiskImage image = sampleImage(layout);
    TempDir dir;
    const std::string path = saveImage(dir, "disk.img", image);
    const RunResult result = ostrel({"list", path, "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out);

    // The label starts with the format's name in three characters; cutting it there gives both D64
    // layouts, with 35 and with 40 tracks, the same expected value.
    EXPECT_EQ(json["format"], std::string(layout.label).substr(0, 3));
    EXPECT_EQ(json["tracks"], layout.trackCount);
    EXPECT_EQ(json["errorInfo"], false);
    EXPECT_EQ(json["diskName"], "TEST");
    // Just the four bytes of the name, without the padding that follows it on the disk.
    EXPECT_EQ(json["diskNameBytes"], nlohmann::json({0x54, 0x45, 0x53, 0x54}));
    EXPECT_EQ(json["diskId"], "01");
    EXPECT_EQ(json["dosType"], dosType(layout));
    EXPECT_EQ(json["blocksFree"], layout.blocksFree - 8);

    // Slot, first track and first sector depend on the layout, so they are taken from the engine's
    // own directory, while everything else is spelled out in the table below.
    const auto directory = image.directory();
    ASSERT_EQ(json["entries"].size(), directory.size());
    // One row for each file of sampleImage, in its order. The loop runs to the size of the
    // directory, so a file added there needs a row here or the loop reads past the end.
    const struct {
        const char* name;
        const char* type;
        // 0xC1 is SEQ (1) with the closed bit 0x80 and the locked bit 0x40; 0x02 is PRG with
        // neither. `closed` and `locked` must agree with these bits.
        int typeByte;
        bool closed, locked;
        // Size is counted in bytes and not derived from the blocks: the empty USR file occupies 1
        // block and has size 0.
        int blocks, size;
    } expected[] = {
        {"HELLO", "PRG", 0x82, true, false, 4, 1000},
        {"DATA", "SEQ", 0xC1, true, true, 1, 254},
        {"ABCDEFGHIJKLMNOP", "USR", 0x83, true, false, 1, 0},
        {"OPEN", "PRG", 0x02, false, false, 1, 3},
        {"\U0001FB74\u256E", "PRG", 0x82, true, false, 1, 1},
    };
    for (std::size_t i = 0; i < directory.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const auto& e = json["entries"][i];
        EXPECT_EQ(e["slot"], directory[i].id);
        EXPECT_EQ(e["name"], expected[i].name);
        const ostrel::Bytes name = directory[i].name();
        EXPECT_EQ(e["nameBytes"].get<std::vector<int>>(), std::vector<int>(name.begin(), name.end()));
        EXPECT_EQ(e["type"], expected[i].type);
        EXPECT_EQ(e["typeByte"], expected[i].typeByte);
        EXPECT_EQ(e["closed"], expected[i].closed);
        EXPECT_EQ(e["locked"], expected[i].locked);
        EXPECT_EQ(e["blocks"], expected[i].blocks);
        EXPECT_EQ(e["size"], expected[i].size);
        EXPECT_EQ(e["track"], directory[i].firstTrack);
        EXPECT_EQ(e["sector"], directory[i].firstSector);
    }
}

TEST_P(ListingTest, InfoGivesTheBlockMapStatistics) {
    const Layout& layout = GetParam();
    // Sectors in use on a blank disk: the header and BAM, the first directory sector,
    // and on d71 the whole of track 53.
    const struct {
        // The totals follow from the geometry: 80 tracks of 40 sectors make 3200; a D64 has 683, a
        // D71 twice that, and five more tracks of 17 give 768. On d71, 2 sectors plus the 19 of
        // track 53 make 21 used.
        int total, used;
    } blank = layout.format == ostrel::DiskFormat::d81   ? decltype(blank){3200, 4}
              : layout.format == ostrel::DiskFormat::d71 ? decltype(blank){1366, 21}
              : layout.trackCount == 40                  ? decltype(blank){768, 2}
                                                         : decltype(blank){683, 2};
    TempDir dir;
    ostrel::DiskImage image = test_support::blankImage(layout);
    (void)image.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, test_support::patternBytes(1000));
    const std::string path = saveImage(dir, "disk.img", image);

    const RunResult text = ostrel({"info", path});
    ASSERT_EQ(text.status, 0) << text.err;
    std::string format = std::string(layout.label).substr(0, 3);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : format) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string drive = layout.format == ostrel::DiskFormat::d64   ? "1541"
                              : layout.format == ostrel::DiskFormat::d71 ? "1571"
                                                                         : "1581";
    // Used and free do not add up to the total, because free blocks leave out the directory track.
    // On a 35-track D64, 683 sectors with 6 used and 660 free leave 17, the unused sectors of
    // track 18.
    EXPECT_EQ(lines(text.out), (std::vector<std::string>{
                                   "Format       " + format + " (" + drive + ")",
                                   "Header       \"TEST\" 01 " + dosType(layout),
                                   "Tracks       " + std::to_string(layout.trackCount),
                                   "Error bytes  no",
                                   "Sectors      " + std::to_string(blank.total) + " total, " +
                                       std::to_string(blank.used + 4) + " used",
                                   "Free         " + std::to_string(layout.blocksFree - 4) + " blocks",
                                   "Files        1",
                                   "Health       0 orphaned, 0 unprotected, 0 cross-linked, 0 error sectors",
                               }));

    const auto json = nlohmann::json::parse(ostrel({"info", path, "--json"}).out);
    EXPECT_EQ(json["format"], std::string(layout.label).substr(0, 3));
    EXPECT_EQ(json["drive"], drive);
    EXPECT_EQ(json["diskName"], "TEST");
    EXPECT_EQ(json["diskNameBytes"], nlohmann::json({0x54, 0x45, 0x53, 0x54}));
    EXPECT_EQ(json["diskId"], "01");
    EXPECT_EQ(json["dosType"], dosType(layout));
    EXPECT_EQ(json["tracks"], layout.trackCount);
    EXPECT_EQ(json["errorInfo"], false);
    EXPECT_EQ(json["totalSectors"], blank.total);
    EXPECT_EQ(json["usedSectors"], blank.used + 4);
    EXPECT_EQ(json["blocksFree"], layout.blocksFree - 4);
    EXPECT_EQ(json["files"], 1);
    // info gives plain counts here, where bam --json lists the sectors themselves under the same
    // names. directoryLoop must be present as null when there is none.
    EXPECT_EQ(json["health"],
              nlohmann::json({{"orphaned", 0}, {"unprotected", 0}, {"crossLinked", 0}, {"errorSectors", 0}, {"directoryLoop", nullptr}}));
}

TEST_P(ListingTest, BamDrawsOneLinePerTrack) {
    const Layout& layout = GetParam();
    TempDir dir;
    ostrel::DiskImage image = test_support::blankImage(layout);
    (void)image.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, test_support::patternBytes(1000));
    const std::string path = saveImage(dir, "disk.img", image);
    const RunResult result = ostrel({"bam", path});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> rows = lines(result.out);
    // Exactly one row per track also means that no legend follows, since this disk has no damage.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(layout.trackCount));

    int used = 0;
    for (int t = 1; t <= layout.trackCount; ++t) {
        SCOPED_TRACE(t);
        const std::string& row = rows[static_cast<std::size_t>(t - 1)];
        // The track number is padded to two places and followed by a space, so the cells start at
        // column 3 and sector s stands at column 3 + s. Two places are enough for the 80 tracks of
        // a D81.
        const std::string label = (t < 10 ? " " : "") + std::to_string(t) + " ";
        ASSERT_EQ(row.substr(0, 3), label);
        const std::string cells = row.substr(3);
        // The row is as long as the track has sectors, which varies by zone on a D64: 21 cells on
        // track 1, 17 on track 35.
        EXPECT_EQ(cells.size(), static_cast<std::size_t>(test_support::zoneSectors(layout.format, t)));
        // Used sectors are drawn as 'S' on these tracks and as '#' on the others. The check below
        // looks for the wrong one of the two, so a mark in the wrong class fails on its own track.
        const bool directoryTrack = layout.format == ostrel::DiskFormat::d81 ? t == 40
                                    : t == 18 || (layout.format == ostrel::DiskFormat::d71 && t == 53);
        EXPECT_EQ(cells.find(directoryTrack ? '#' : 'S'), std::string::npos);
        used += static_cast<int>(std::count(cells.begin(), cells.end(), '#'));
    }
    // Counting '#' over the whole map must give HELLO's 4 blocks; the system's own sectors are
    // drawn as 'S' and do not count.
    EXPECT_EQ(used, 4);
    const int headerTrack = layout.format == ostrel::DiskFormat::d81 ? 40 : 18;
    const std::string header = rows[static_cast<std::size_t>(headerTrack - 1)].substr(3);
    EXPECT_EQ(header.substr(0, 2), "SS");
    // The last sector of the header track is still free: a blank disk uses the first ones, and
    // files are not put on this track.
    EXPECT_EQ(header[header.size() - 1], '.');

    const auto json = nlohmann::json::parse(ostrel({"bam", path, "--json"}).out);
    EXPECT_EQ(json["blocksFree"], layout.blocksFree - 4);
    ASSERT_EQ(json["trackMap"].size(), static_cast<std::size_t>(layout.trackCount));
    const auto& track = json["trackMap"][static_cast<std::size_t>(headerTrack - 1)];
    EXPECT_EQ(track["track"], headerTrack);
    EXPECT_EQ(track["directoryTrack"], true);
    // `free` holds one boolean per sector, indexed by sector number. Sector 0 is the disk header
    // and therefore never free here, and the length must match the cells of the text row.
    EXPECT_EQ(track["free"][0], false);
    EXPECT_EQ(track["free"].size(), header.size());
}

TEST_P(ListingTest, SectorsFollowTheFilesChainInOrder) {
    const Layout& layout = GetParam();
    TempDir dir;
    ostrel::DiskImage image = test_support::blankImage(layout);
    (void)image.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, test_support::patternBytes(1000));
    const std::string path = saveImage(dir, "disk.img", image);
    const RunResult result = ostrel({"sectors", path, "HELLO"});
    ASSERT_EQ(result.status, 0) << result.err;

    // Follow the links in the raw bytes, independently of the engine.
    const ostrel::Bytes& bytes = image.bytes();
    const ostrel::DirEntry entry = entryNamed(image, "HELLO");
    std::vector<std::string> chain;
    int t = entry.firstTrack, s = entry.firstSector;
    // The first two bytes of a sector link to the next, and track 0 marks the last one. The limit
    // of 10 ends the walk should the links ever form a loop.
    while (t != 0 && chain.size() < 10) {
        chain.push_back(std::to_string(t) + "/" + std::to_string(s));
        const std::size_t at = test_support::sectorOffset(layout.format, t, s);
        t = bytes[at];
        s = bytes[at + 1];
    }
    // Checks the walk itself: 1000 bytes need four sectors, so a chain cut short cannot pass by
    // matching an equally short output.
    EXPECT_EQ(chain.size(), 4u);
    EXPECT_EQ(lines(result.out), chain);
}

TEST(SectorsTest, ABrokenChainIsListedUpToTheBreakAndReportedAsCatReportsIt) {
    ostrel::DiskImage image = test_support::blankImage(test_support::layouts()[0]);
    (void)image.addFile(ascii("LONG"), ostrel::CBMFileType::prg, test_support::patternBytes(254 * 4));
    const std::vector<ostrel::TrackSector> chain = image.sectors(entryNamed(image, "LONG"));
    ASSERT_EQ(chain.size(), 4u);
    // Byte offset of a sector in the image, which is also where its link begins: the track here
    // and the sector one byte further on.
    const auto at = [](ostrel::TrackSector ts) {
        return test_support::sectorOffset(ostrel::DiskFormat::d64, ts.track, ts.sector);
    };
    const auto text = [](ostrel::TrackSector ts) { return std::to_string(ts.track) + "/" + std::to_string(ts.sector); };
    struct Case {
        std::string label;
        /// The third sector's link.
        ostrel::Byte track;
        ostrel::Byte sector;
        std::string error;
    };
    // Two ways to break a chain: a link off the disk, which has 35 tracks, and a link to a sector
    // already visited. The first would read outside the image if followed, the second would never
    // end.
    const std::vector<Case> cases{
        {"a link to track 99", 99, 0, "Illegal track or sector (99/0) \u2014 the image may be damaged."},
        {"a link back to the first sector", static_cast<ostrel::Byte>(chain[0].track),
         static_cast<ostrel::Byte>(chain[0].sector),
         "The sector chain loops back on itself at " + text(chain[0]) + " \u2014 the image may be damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const std::string path = saveImage(dir, "disk.d64", patched(image, [&](ostrel::Bytes& bytes) {
                                               bytes[at(chain[2])] = c.track;
                                               bytes[at(chain[2]) + 1] = c.sector;
                                           }));
        const RunResult sectors = ostrel({"sectors", path, "LONG"});
        EXPECT_EQ(sectors.status, 1);
        // The three sectors before the break are still printed although the command fails, so the
        // output shows how far the file can be read.
        EXPECT_EQ(lines(sectors.out), (std::vector<std::string>{text(chain[0]), text(chain[1]), text(chain[2])}));
        EXPECT_EQ(sectors.err, "ostrel: " + path + ": \"LONG\": " + c.error + "\n");
        const RunResult cat = ostrel({"cat", path, "LONG"});
        EXPECT_EQ(cat.status, 1);
        // Both commands must describe the same break in the same words, so the whole of standard
        // error is compared.
        EXPECT_EQ(cat.err, sectors.err);
    }
}

/// A d64 with error bytes and every kind of damage: HELLO's first block marked free, OTHER's
/// chain running on into HELLO's last two blocks, a used block nothing owns, and read errors
/// on a free sector and on HELLO's last block.
struct DamagedDisk {
    ostrel::DiskImage image;
    // HELLO's chain as it was before the damage, in file order. The tests use it to know which
    // sectors to expect under which heading.
    std::vector<ostrel::TrackSector> hello;
    // Has to name the sector that damagedDisk marks as used, which is written there as plain
    // numbers.
    ostrel::TrackSector orphan{30, 3};
};

DamagedDisk damagedDisk() {
    ostrel::DiskImage blank = test_support::blankImage(test_support::layouts()[0]);
    ostrel::Bytes bytes = blank.bytes();
    // One error byte for each of the 683 sectors, appended to the image. They are added before the
    // DiskImage is built again from the bytes, so it has them from the start.
    bytes.resize(bytes.size() + 683, ostrel::noErrorByte);
    ostrel::DiskImage image(std::move(bytes));
    const auto helloEntry = image.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, test_support::patternBytes(1000));
    const auto otherEntry = image.addFile(ascii("OTHER"), ostrel::CBMFileType::prg, test_support::patternBytes(300, 2));
    // Both chains are read while the disk is still intact; after the patch below, OTHER's chain
    // would run on into HELLO's sectors.
    const std::vector<ostrel::TrackSector> hello = image.sectors(helloEntry);
    const std::vector<ostrel::TrackSector> other = image.sectors(otherEntry);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(hello.size(), 4u);
    EXPECT_EQ(other.size(), 2u);
    // The block stays in HELLO's chain but is marked free, which makes it the one unprotected
    // block. The bit set below on track 30 is the reverse, a block in use that no chain reaches.
    image.setBit(hello[0].track, hello[0].sector, true);
    image.recount(hello[0].track);
    image.setBit(30, 3, false);
    image.recount(30);
    image = patched(image, [&](ostrel::Bytes& b) {
        const auto at = [](ostrel::TrackSector ts) {
            return test_support::sectorOffset(ostrel::DiskFormat::d64, ts.track, ts.sector);
        };
        // OTHER's last sector now links to HELLO's third instead of ending the file. Both files
        // then own HELLO's third and fourth sectors, which is where the 2 cross-linked blocks come
        // from.
        b[at(other[1])] = static_cast<ostrel::Byte>(hello[2].track);
        b[at(other[1]) + 1] = static_cast<ostrel::Byte>(hello[2].sector);
        // The error bytes start right after the sectors, at 683 * 256 = 174848, one per sector in
        // image order. Offset / 256 is the sector's index, so 1/0 has the very first.
        const auto errorAt = [&](ostrel::TrackSector ts) { return 174848 + at(ts) / 256; };
        b[errorAt({1, 0})] = 0x05;
        b[errorAt(hello[3])] = 0x03;
    });
    return {std::move(image), hello};
}

TEST(ListingHealthTest, InfoCountsAndBamMarksTheDamage) {
    const DamagedDisk disk = damagedDisk();
    const auto& hello = disk.hello;
    TempDir dir;
    const std::string path = saveImage(dir, "damaged.d64", disk.image);

    const RunResult info = ostrel({"info", path});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(lines(info.out).back(), "Health       1 orphaned, 1 unprotected, 2 cross-linked, 2 error sectors");
    const auto infoJson = nlohmann::json::parse(ostrel({"info", path, "--json"}).out);
    EXPECT_EQ(infoJson["health"],
              nlohmann::json({{"orphaned", 1}, {"unprotected", 1}, {"crossLinked", 2}, {"errorSectors", 2}, {"directoryLoop", nullptr}}));

    const RunResult bam = ostrel({"bam", path});
    ASSERT_EQ(bam.status, 0) << bam.err;
    const std::vector<std::string> rows = lines(bam.out);
    // 35 tracks and the legend, which is printed when there is damage to explain.
    ASSERT_EQ(rows.size(), 36u);
    const auto cell = [&](ostrel::TrackSector ts) {
        return rows[static_cast<std::size_t>(ts.track - 1)][static_cast<std::size_t>(3 + ts.sector)];
    };
    EXPECT_EQ(cell({1, 0}), 'E');
    // The neighbour of the bad sector must stay plain, which shows that the mark lands on the
    // right cell and does not spread.
    EXPECT_EQ(cell({1, 1}), '.');
    EXPECT_EQ(cell(hello[0]), 'U');
    EXPECT_EQ(cell(hello[1]), '#');
    EXPECT_EQ(cell(hello[2]), 'X');
    // The error outranks the cross-link.
    EXPECT_EQ(cell(hello[3]), 'E');
    EXPECT_EQ(cell(disk.orphan), 'O');
    EXPECT_EQ(rows.back(), "E error sector, X cross-linked, U file block marked free, O used but owned by nothing");

    const auto json = nlohmann::json::parse(ostrel({"bam", path, "--json"}).out);
    const auto pair = [](ostrel::TrackSector ts) {
        return nlohmann::json({{"track", ts.track}, {"sector", ts.sector}});
    };
    const auto& health = json["health"];
    EXPECT_EQ(health["orphaned"], nlohmann::json::array({pair(disk.orphan)}));
    EXPECT_EQ(health["unprotected"], nlohmann::json::array({pair(hello[0])}));
    std::vector<ostrel::TrackSector> shared{hello[2], hello[3]};
    // The report lists sectors by their position on the disk, while a file's chain may jump about,
    // so the expected pair is sorted by block number first.
    std::sort(shared.begin(), shared.end(), [](auto a, auto b) { return a.block() < b.block(); });
    EXPECT_EQ(health["crossLinked"], nlohmann::json::array({pair(shared[0]), pair(shared[1])}));
    ASSERT_EQ(health["errorSectors"].size(), 2u);
    // Sector 1/0 is the first on the disk and so comes before HELLO's last block. The entry
    // carries the raw error byte along with the drive's message: 5 stands for error 23, and 3
    // below for error 21.
    EXPECT_EQ(health["errorSectors"][0], nlohmann::json({{"track", 1}, {"sector", 0}, {"errorByte", 5},
                                                          {"error", "23 READ ERROR (checksum error in data block)"}}));
    EXPECT_EQ(health["errorSectors"][1]["error"], "21 READ ERROR (no sync)");
}

TEST(ListingHealthTest, BamOfAHealthyDiskHasNoLegend) {
    TempDir dir;
    const std::string path = saveImage(dir, "disk.d64", test_support::blankImage(test_support::layouts()[0]));
    const std::vector<std::string> rows = lines(ostrel({"bam", path}).out);
    EXPECT_EQ(rows.size(), 35u);
    const auto json = nlohmann::json::parse(ostrel({"bam", path, "--json"}).out);
    // Without damage the lists must still be there as empty arrays, not null, so that a script can
    // loop over them without a test.
    for (const char* key : {"orphaned", "unprotected", "crossLinked", "errorSectors"})
        EXPECT_EQ(json["health"][key], nlohmann::json::array()) << key;
}

// The label becomes part of the test's name, so labels have to be unique and may hold only
// characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Layouts, ListingTest, ::testing::ValuesIn(test_support::layouts()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ListingEdgeTest, UnnamedTypesBrokenChainsAndErrorBytes) {
    const Layout& layout = test_support::layouts()[0];
    ostrel::DiskImage image = test_support::blankImage(layout);
    const auto odd = image.addFile(ascii("ODD"), ostrel::CBMFileType::prg, {1});
    const auto broken = image.addFile(ascii("BROKEN"), ostrel::CBMFileType::prg, {1});
    image = patched(image, [&](ostrel::Bytes& bytes) {
        bytes[static_cast<std::size_t>(odd.id) + 2] = 0x87;
        bytes[static_cast<std::size_t>(broken.id) + 3] = 99; // first track off the disk
        bytes.insert(bytes.end(), 683, 0x01);                // error bytes
    });
    TempDir dir;
    const std::string path = saveImage(dir, "disk.d64", image);
    const std::vector<std::string> out = lines(ostrel({"list", path}).out);
    // The header, both files and the free blocks: a file whose chain cannot be followed is still
    // listed and does not stop the listing.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1], "1    \"ODD\"              ???");

    const auto json = nlohmann::json::parse(ostrel({"list", path, "--json"}).out);
    EXPECT_EQ(json["errorInfo"], true);
    EXPECT_TRUE(json["entries"][0]["type"].is_null());
    EXPECT_EQ(json["entries"][0]["typeByte"], 0x87);
    // The size comes from following the chain, which is impossible from track 99, so it is null
    // and not 0. The bad track itself is reported as it stands in the entry.
    EXPECT_TRUE(json["entries"][1]["size"].is_null());
    EXPECT_EQ(json["entries"][1]["track"], 99);
    EXPECT_EQ(lines(ostrel({"info", path}).out).at(3), "Error bytes  yes");
}

} // namespace
} // namespace cli_test

namespace cli_test {
namespace {

TEST(DriveListingCliTest, ListShowsWhatTheDriveShows) {
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(test_support::layouts()[0], "RELEASE", "SJ");
    const ostrel::DirEntry archon = disk.addFile(ascii("ARCHON"), ostrel::CBMFileType::prg, {1, 8, 0});
    disk = patched(disk, [&](ostrel::Bytes& b) {
        const std::string tail = "(1983)";
        // The name starts at byte 5 of the slot. ARCHON takes 6 bytes and the shifted space that
        // ends it 1, so 5 + 7 is the first byte behind it. The 6 characters of the tail still fit
        // into the 16-byte field.
        std::copy(tail.begin(), tail.end(), b.begin() + archon.id + 5 + 7);
        // The byte between the two-character ID and the DOS type, usually a shifted space.
        // Changing it shows that the five bytes are printed as one run.
        b[test_support::sectorOffset(ostrel::DiskFormat::d64, 18, 0) + 0xA4] = '\'';
    });
    const std::string image = saveImage(dir, "release.d64", disk);
    // The closing quote stands where the shifted space is, and what follows it in the name field
    // is printed after the quote, with the type still in its usual column.
    EXPECT_EQ(lines(ostrel({"list", image}).out),
              (std::vector<std::string>{"0 \"RELEASE         \" SJ'2A", "1    \"ARCHON\"(1983)     PRG",
                                        "663 BLOCKS FREE."}));
    // The name that commands match stays the part before the shifted space.
    EXPECT_EQ(ostrel({"cat", image, "ARCHON"}).status, 0);
    const auto json = nlohmann::json::parse(ostrel({"list", image, "--json"}).out);
    // The characters become numbers in the JSON array, so this compares with 83, 74, 39, 50, 65:
    // the whole ID area, including the byte between ID and DOS type.
    EXPECT_EQ(json.at("idAreaBytes"), (nlohmann::json{'S', 'J', '\'', '2', 'A'}));
    EXPECT_EQ(json.at("entries")[0].at("name"), "ARCHON");
    // info's header line shows the same ID area, not the ID and DOS type with a space between.
    EXPECT_EQ(lines(ostrel({"info", image}).out).at(1), "Header       \"RELEASE\" SJ'2A");
}

} // namespace
} // namespace cli_test
