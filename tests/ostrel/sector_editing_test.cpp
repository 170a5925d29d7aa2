// Mending a sector by hand: writing bytes into it, and walking its chain both ways.

// project
#include "ostrel/disk_error.h"
#include "ostrel/disk_image.h"
#include "ostrel/geometry.h"
#include "ostrel/sector_editing.h"
#include "test_support.h"

// gtest
#include <gtest/gtest.h>

using ostrel::Bytes;
using ostrel::CBMFileType;
using ostrel::DirEntry;
using ostrel::DiskImage;
using ostrel::TrackSector;
using test_support::ascii;

namespace {

// Each TEST_P below runs once per disk layout, through the instantiation at the end.
class SectorEditingTest : public testing::TestWithParam<test_support::Layout> {};

TEST_P(SectorEditingTest, PokeWritesOnlyTheGivenBytesAndGivesBackTheOldOnes) {
    DiskImage image = test_support::blankImage(GetParam());
    // 600 bytes need three blocks of 254, so index 1 exists and is a middle block with a link of
    // its own.
    const DirEntry file = image.addFile(ascii("GAME"), CBMFileType::prg, test_support::patternBytes(600, 3));
    const TrackSector at = image.sectors(file)[1];
    const DiskImage before = image;
    // Offset 254 plus two bytes ends exactly at 256, the last place a two-byte write still fits.
    const Bytes old = ostrel::poke(image, at, 254, Bytes{0xAA, 0xBB});
    // The expected old bytes come from the copy, since the image itself has been written to by
    // now.
    const ostrel::ByteView was = before.sector(at.track, at.sector);
    EXPECT_EQ(old, Bytes(was.begin() + 254, was.end()));
    const std::size_t start = test_support::sectorOffset(image.format(), at.track, at.sector);
    for (std::size_t i = 0; i < image.bytes().size(); ++i) {
        if (i == start + 254 || i == start + 255) continue;
        // An ASSERT stops at the first stray byte instead of reporting thousands of them.
        ASSERT_EQ(image.bytes()[i], before.bytes()[i]) << "byte " << i;
    }
    EXPECT_EQ(image.bytes()[start + 254], 0xAA);
    EXPECT_EQ(image.bytes()[start + 255], 0xBB);
    // Poking the old bytes back undoes it.
    (void)ostrel::poke(image, at, 254, old);
    EXPECT_EQ(image, before);
}

TEST_P(SectorEditingTest, PokeRefusesBytesOffTheSectorOrTheDisk) {
    DiskImage image = test_support::blankImage(GetParam());
    const DiskImage before = image;
    const int track = image.geometry().tracks();
    // Zero bytes from offset 300 are refused too, so the offset is checked even when there is
    // nothing to write. The messages also pin the wording for one byte against several.
    const struct {
        const char* what;
        TrackSector at;
        std::size_t offset;
        std::size_t count;
        std::string message;
    } cases[] = {
        {"past the end", {1, 0}, 255, 2, "2 bytes from offset 255 run past the end of sector 1/0, which holds 256."},
        {"offset past the end", {1, 0}, 300, 0, "0 bytes from offset 300 run past the end of sector 1/0, which holds 256."},
        {"one byte past the end", {1, 0}, 256, 1, "1 byte from offset 256 runs past the end of sector 1/0, which holds 256."},
        {"track off the disk", {track + 1, 0}, 0, 1, ostrel::DiskError::badTrackSector(track + 1, 0).description()},
        {"sector off the track", {1, 99}, 0, 1, ostrel::DiskError::badTrackSector(1, 99).description()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            (void)ostrel::poke(image, c.at, c.offset, Bytes(c.count, 0x55));
            ADD_FAILURE() << "no error";
        } catch (const ostrel::DiskError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        // The image carries over from case to case, so this check also guarantees that the next
        // case starts from the blank disk.
        EXPECT_EQ(image, before);
    }
}

TEST_P(SectorEditingTest, OffDiskTextNamesThePairAndTheRangeItMissed) {
    const ostrel::Geometry geometry = test_support::blankImage(GetParam()).geometry();
    const int tracks = geometry.tracks();
    // This is a count, so the last valid sector is lastSectors - 1 and the pair {tracks,
    // lastSectors} is the first one off the track.
    const int lastSectors = geometry.sectors(tracks);
    const std::string range = "its tracks are 1 to " + std::to_string(tracks);
    // No text means the pair is on the disk. A bad track is reported ahead of the sector: -5/3
    // gets the track range, since a track that does not exist has no sector range to quote.
    const struct {
        TrackSector at;
        std::optional<std::string> text;
    } cases[] = {
        {{1, 0}, std::nullopt},
        {{tracks, lastSectors - 1}, std::nullopt},
        {{tracks + 1, 0}, std::to_string(tracks + 1) + "/0 is off the disk: " + range},
        {{0, 0}, "0/0 is off the disk: " + range},
        {{-5, 3}, "-5/3 is off the disk: " + range},
        {{tracks, lastSectors},
         std::to_string(tracks) + "/" + std::to_string(lastSectors) + " is off the disk: track " + std::to_string(tracks) +
             " has sectors 0 to " + std::to_string(lastSectors - 1)},
        {{1, -1}, "1/-1 is off the disk: track 1 has sectors 0 to " + std::to_string(geometry.sectors(1) - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.track) + "/" + std::to_string(c.at.sector));
        EXPECT_EQ(ostrel::offDiskText(geometry, c.at), c.text);
    }
}

TEST_P(SectorEditingTest, ChainsAreWalkedBothWays) {
    DiskImage image = test_support::blankImage(GetParam());
    // 800 bytes fill three blocks, 3 * 254 = 762, and spill into a fourth.
    const DirEntry file = image.addFile(ascii("GAME"), CBMFileType::prg, test_support::patternBytes(800, 3));
    const std::vector<TrackSector> chain = image.sectors(file);
    ASSERT_EQ(chain.size(), 4u);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        // Neighbours in the file's own list must be what the link bytes give. The last block has
        // no next and the first has no previous.
        EXPECT_EQ(ostrel::nextInChain(image, chain[i]), i + 1 < chain.size() ? std::optional(chain[i + 1]) : std::nullopt);
        EXPECT_EQ(ostrel::previousInChain(image, chain[i]), i > 0 ? std::optional(chain[i - 1]) : std::nullopt);
    }
    // The header links to the directory's first sector; a sector no chain names has nothing before it.
    const std::vector<TrackSector> directory = image.directorySectors();
    EXPECT_EQ(ostrel::previousInChain(image, directory[0]), std::optional(image.headerSector()));
    // Only the directory entry names a file's first block, and that does not count as a link.
    EXPECT_EQ(ostrel::previousInChain(image, chain[0]), std::nullopt);
    EXPECT_EQ(ostrel::previousInChain(image, {1, 5}), std::nullopt);
    // A start off the disk gives no next block; it does not throw as poke() does.
    EXPECT_EQ(ostrel::nextInChain(image, {999, 0}), std::nullopt);

    // A block no file lists is still found through the link bytes that name it.
    const TrackSector loose = {2, 3};
    (void)ostrel::poke(image, {2, 1}, 0, Bytes{2, 3});
    // The poke put 2/3 into the first two bytes of 2/1, so finding 2/1 here depends on searching
    // the sectors' links and not the files' lists.
    EXPECT_EQ(ostrel::previousInChain(image, loose), std::optional(TrackSector{2, 1}));
}

TEST(SectorEditingTest, LinkTextSaysWhereTheChainGoes) {
    const DiskImage image = test_support::blankImage(test_support::layouts()[0]);
    // With track 0 the second byte is the index of the last used byte, and data starts at byte 2,
    // so 93 means 92 bytes. 0/0 must give 0 and not -1. Track 1 has sectors 0 to 20, which puts
    // 1/21 just off the disk.
    const struct {
        Bytes link;
        std::string text;
    } cases[] = {
        {{17, 5}, "next: 17/5"},
        {{99, 0}, "next: 99/0 (off the disk)"},
        {{1, 21}, "next: 1/21 (off the disk)"},
        {{0, 93}, "last block, 92 bytes used"},
        {{0, 0}, "last block, 0 bytes used"},
        {{0, 2}, "last block, 1 byte used"},
        {{0, 255}, "last block, 254 bytes used"},
    };
    for (const auto& c : cases) {
        // Only the two link bytes matter to the text; the rest of the sector stays zero.
        Bytes sector(256, 0);
        std::copy(c.link.begin(), c.link.end(), sector.begin());
        EXPECT_EQ(ostrel::linkText(image, sector), c.text);
    }
}

// The labels become part of the test names, so GoogleTest needs them to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Layouts, SectorEditingTest, testing::ValuesIn(test_support::layouts()),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
