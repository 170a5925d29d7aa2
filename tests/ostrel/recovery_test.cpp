// Bringing back scratched files: which can come back whole, and what is lost.

// project
#include "ostrel/disk_error.h"
#include "ostrel/disk_image.h"
#include "ostrel/recovery.h"
#include "ostrel/conversion.h"
#include "ostrel/error_bytes.h"
#include "g64_fixture.h"
#include "test_support.h"

// std
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using ostrel::Bytes;
using ostrel::CBMFileType;
using ostrel::DirEntry;
using ostrel::DiskImage;
using ostrel::ScratchedFile;
using test_support::ascii;

namespace {

// The disk most tests start from: KEEP first, then GAME, so GAME is entry 1 of the directory. The
// image and data are initialised before the constructor body adds the files, and victim keeps the
// entry that addFile returned.
struct Disk {
    DiskImage image = test_support::blankImage(test_support::layouts()[0]);
    DirEntry victim;
    // At 254 data bytes to a block, 3000 bytes take 12 blocks: 11 full ones hold 2794 and the last
    // holds 206. The block counts in the tests follow from this size.
    Bytes data = test_support::patternBytes(3000, 7);
    Disk() {
        (void)image.addFile(ascii("KEEP"), CBMFileType::seq, test_support::patternBytes(500, 1));
        // The type is deliberately not PRG, the type undelete gives when none is named, so a lost
        // type shows up as a difference.
        victim = image.addFile(ascii("GAME"), CBMFileType::usr, data);
    }
};

TEST(RecoveryTest, AFileScratchedByDeleteComesBackByteForByte) {
    Disk disk;
    // A full copy, so that the later comparison covers the directory, the BAM and the data blocks
    // at once.
    const DiskImage before = disk.image;
    disk.image.deleteFile(disk.victim);
    const std::vector<ScratchedFile> scratched = ostrel::scratchedFiles(disk.image);
    ASSERT_EQ(scratched.size(), 1u);
    EXPECT_EQ(scratched[0].state, ScratchedFile::State::whole);
    EXPECT_EQ(scratched[0].chain.size(), 12u);
    EXPECT_FALSE(scratched[0].countDiffers);
    EXPECT_EQ(ostrel::scratchedBytes(disk.image, scratched[0]), disk.data);

    // Naming the original type is what makes the image match the copy exactly; the next test
    // leaves it out and gets a different type byte.
    const DirEntry back = ostrel::undelete(disk.image, scratched[0].entry, CBMFileType::usr);
    EXPECT_EQ(disk.image.bytes(), before.bytes());
    EXPECT_EQ(disk.image.readFile(back), disk.data);
    EXPECT_TRUE(ostrel::scratchedFiles(disk.image).empty());
}

TEST(RecoveryTest, WithoutATypeItComesBackAsAPrgAndOnlyTheTypeByteDiffers) {
    Disk disk;
    const DiskImage before = disk.image;
    disk.image.deleteFile(disk.victim);
    (void)ostrel::undelete(disk.image, ostrel::scratchedFiles(disk.image).at(0).entry);
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < before.bytes().size(); ++i)
        if (before.bytes()[i] != disk.image.bytes()[i]) differing.push_back(i);
    // The entry's id is used as the byte offset of its directory slot, and the type is at offset 2
    // in the slot. A single difference means the BAM and the block links were fully restored.
    EXPECT_EQ(differing, std::vector<std::size_t>{static_cast<std::size_t>(disk.victim.id) + 2});
    EXPECT_EQ(disk.image.bytes()[static_cast<std::size_t>(disk.victim.id) + 2], 0x82);
}

// Marks one block of the deleted file as used and checks how much counts as recoverable, then that
// undelete refuses and leaves the image alone.
TEST(RecoveryTest, ReusedBlocksDecideWhatIsLeft) {
    struct Case {
        const char* what;
        std::size_t reused; // the place in the chain of the block a new file takes
        ScratchedFile::State state;
        std::size_t readable;
    };
    // Reading stops at the reused block. With block 0 gone nothing is left and the file is lost;
    // with block 5 gone, blocks 0 to 4 remain, 5 * 254 = 1270 bytes.
    const Case cases[] = {
        {"first block reused", 0, ScratchedFile::State::lost, 0},
        {"tail reused", 5, ScratchedFile::State::partlyOverwritten, 5 * 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Disk disk;
        // Taken while the file is still intact, so the expected blocks do not depend on the
        // recovery code being tested.
        const std::vector<ostrel::TrackSector> chain = disk.image.sectors(disk.victim);
        disk.image.deleteFile(disk.victim);
        // Another file now holds that block: its chain claims it and the BAM marks it used.
        const ostrel::TrackSector taken = chain[c.reused];
        // Only the BAM changes here and the block keeps its old contents, so the verdict rests on
        // the BAM alone. The recount brings the track's free count back in line with its bits.
        disk.image.setBit(taken.track, taken.sector, false);
        disk.image.recount(taken.track);
        const std::vector<ScratchedFile> scratched = ostrel::scratchedFiles(disk.image);
        ASSERT_EQ(scratched.size(), 1u);
        EXPECT_EQ(scratched[0].state, c.state);
        EXPECT_EQ(scratched[0].conflict, std::optional(taken));
        EXPECT_EQ(scratched[0].why, "marked used in the BAM");
        EXPECT_EQ(scratched[0].readable, c.readable);
        // What can be seen of it is the part before the reused block.
        EXPECT_EQ(ostrel::scratchedBytes(disk.image, scratched[0]),
                  Bytes(disk.data.begin(), disk.data.begin() + static_cast<std::ptrdiff_t>(c.readable)));

        // Kept to show that a refused undelete writes nothing, not even a part of the entry or the
        // BAM.
        const DiskImage before = disk.image;
        // The exception is caught by hand because its message is checked too: it has to name the
        // block in the way as track/sector.
        try {
            (void)ostrel::undelete(disk.image, scratched[0].entry);
            FAIL() << "a file that is not whole came back";
        } catch (const ostrel::DiskError& error) {
            EXPECT_NE(std::string(error.what()).find("block " + std::to_string(taken.track) + "/" +
                                                     std::to_string(taken.sector)),
                      std::string::npos)
                << error.what();
        }
        EXPECT_EQ(disk.image.bytes(), before.bytes());
    }
}

TEST(RecoveryTest, ALoopedChainIsNotWholeAndUnusedSlotsAreNotListed) {
    Disk disk;
    const std::vector<ostrel::TrackSector> chain = disk.image.sectors(disk.victim);
    disk.image.deleteFile(disk.victim);
    // The fourth block links back to the second.
    Bytes bytes = disk.image.bytes();
    // The first two bytes of a block are the track and sector of the next one. The offset can be
    // dereferenced because the block comes from a chain that was just read.
    const auto at = *disk.image.geometry().offset(chain[3].track, chain[3].sector);
    bytes[at] = static_cast<ostrel::Byte>(chain[1].track);
    bytes[at + 1] = static_cast<ostrel::Byte>(chain[1].sector);
    DiskImage looped(std::move(bytes));
    const std::vector<ScratchedFile> scratched = ostrel::scratchedFiles(looped);
    ASSERT_EQ(scratched.size(), 1u);
    EXPECT_EQ(scratched[0].state, ScratchedFile::State::partlyOverwritten);
    // Blocks 0 to 2 count, 762 bytes. The fourth block, whose own link is bad, is left out here,
    // whereas salvage() keeps the data of such a block.
    EXPECT_EQ(scratched[0].readable, 3 * 254u);
    // The place named is the block the chain returns to, not the one holding the bad link.
    EXPECT_EQ(scratched[0].why, "the chain breaks: The sector chain loops back on itself at " +
                                    std::to_string(chain[1].track) + "/" + std::to_string(chain[1].sector) +
                                    " \u2014 the image may be damaged");
    // Holds the block count from the directory entry, 12, when the chain found does not match it;
    // for an undamaged chain it is empty.
    EXPECT_EQ(scratched[0].countDiffers, std::optional<int>(12));

    // The blank disk's other slots were never used: nothing listed for them.
    EXPECT_TRUE(ostrel::scratchedFiles(test_support::blankImage(test_support::layouts()[0])).empty());
}

// GAME has not been deleted here, so its slot is still in use and undelete must throw.
TEST(RecoveryTest, OnlyAScratchedSlotCanBeUndeleted) {
    Disk disk;
    EXPECT_THROW((void)ostrel::undelete(disk.image, disk.victim), ostrel::DiskError);
}

// Stores a file, deletes it, optionally fills in the side fields of its slot, and checks which
// type is guessed from what remains.
TEST(RecoveryTest, TheLikelyTypeComesFromWhatIsLeftOfTheFile) {
    const auto withText = [](std::string_view text, std::size_t times) {
        Bytes out;
        for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), text.begin(), text.end());
        return out;
    };
    Bytes basic{0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0x00, 0x00, 0x00};
    Bytes code{0x00, 0xC0, 0xA9, 0x00, 0x8D, 0x20, 0xD0, 0x60};
    Bytes binary = test_support::patternBytes(900, 9);
    // Fixes the first two bytes, so that the case does not depend on what the pattern generator
    // happens to start with.
    binary[0] = 0x37;
    binary[1] = 0x95;
    // A text that starts with two bytes no program loads at.
    const Bytes text = withText("HELLO, WORLD.\rTHE QUICK BROWN FOX\x05\x12 JUMPS\r", 30);
    // Side fields that point at a sector of the disk, but no side sector.
    enum class Side { none, relSideSector, notASideSector, geosInfo };
    struct Case {
        const char* label;
        CBMFileType addedAs;
        Bytes data;
        Side side;
        CBMFileType expected;
    };
    // The expected type follows from the contents and side fields, not from the type the file was
    // added with: the binary goes in as USR and is judged PRG, the records go in as SEQ and are
    // judged REL. An empty file offers no evidence and falls back to PRG.
    const Case cases[] = {
        {"BASIC program", CBMFileType::prg, basic, Side::none, CBMFileType::prg},
        {"machine code at $C000", CBMFileType::prg, code, Side::none, CBMFileType::prg},
        {"text", CBMFileType::seq, text, Side::none, CBMFileType::seq},
        {"text with a record length but no side sector", CBMFileType::seq, text, Side::notASideSector, CBMFileType::seq},
        {"binary without a load address", CBMFileType::usr, binary, Side::none, CBMFileType::prg},
        {"records and their side sector", CBMFileType::seq, text, Side::relSideSector, CBMFileType::rel},
        {"a GEOS file with its info block", CBMFileType::usr, code, Side::geosInfo, CBMFileType::usr},
        {"one empty block", CBMFileType::seq, Bytes{}, Side::none, CBMFileType::prg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DiskImage image = test_support::blankImage(test_support::layouts()[0]);
        const DirEntry file = image.addFile(ascii("FILE"), c.addedAs, c.data);
        image.deleteFile(file);
        // A free sector far from the file for the side fields to name.
        const ostrel::TrackSector aux{35, 3};
        // The block is written directly, without allocating it, so it must not belong to the file
        // or the directory.
        ASSERT_TRUE(image.isFree(aux.track, aux.sector));
        const auto slot = static_cast<ostrel::Offset>(file.id);
        if (c.side != Side::none) {
            // Offsets 0x15 and 0x16 of the slot hold the track and sector of the side sector, or
            // of the info block for a GEOS file. This is done after the deletion, so the fields
            // are those of a scratched slot.
            image.overwrite(slot + 0x15, Bytes{static_cast<std::uint8_t>(aux.track), static_cast<std::uint8_t>(aux.sector)});
            Bytes block(256, 0);
            // A convincing side sector agrees with the slot and the file: number 0, the record
            // length 40 also written at 0x17, its own address first in the side sector list, and
            // the file's first block as the first data pointer at bytes 16 and 17.
            if (c.side == Side::relSideSector) {
                image.overwrite(slot + 0x17, Bytes{40});
                block[2] = 0;
                block[3] = 40;
                block[4] = static_cast<std::uint8_t>(aux.track);
                block[5] = static_cast<std::uint8_t>(aux.sector);
                block[16] = static_cast<std::uint8_t>(file.firstTrack);
                block[17] = static_cast<std::uint8_t>(file.firstSector);
            } else if (c.side == Side::notASideSector) {
                // The slot claims records of 40 bytes, but the block it points to has 7 as its
                // number and 0 as its record length. The record length alone must not make the
                // file REL.
                image.overwrite(slot + 0x17, Bytes{40});
                block[2] = 7;
            } else {
                image.overwrite(slot + 0x17, Bytes{0, 6});
            }
            image.overwrite(*image.geometry().offset(aux.track, aux.sector), block);
        }
        const std::vector<ScratchedFile> scratched = ostrel::scratchedFiles(image);
        ASSERT_EQ(scratched.size(), 1u);
        EXPECT_EQ(ostrel::likelyType(image, scratched[0]), c.expected);
    }
}

TEST(SalvageTest, AFileThatReadsWholeGivesAllItsBytesAndNoBreak) {
    Disk disk;
    const ostrel::Salvage read = ostrel::salvage(disk.image, disk.victim);
    EXPECT_EQ(read.bytes, disk.data);
    EXPECT_FALSE(read.brokeAt);
}

// Carries the damage through a real conversion: one flipped bit in a data block of the G64 becomes
// an error byte in the converted disk, and salvage stops there.
TEST(SalvageTest, AFailedSectorOfAG64EndsTheFileJustBeforeIt) {
    Disk disk;
    const std::vector<ostrel::TrackSector> chain = disk.image.sectors(disk.victim);
    const ostrel::TrackSector hit = chain[5];
    // Changing one bit of block 5 leaves its data at odds with its checksum, while every other
    // sector is written as it was.
    const Bytes g64 = g64_fixture::fromImage(disk.image, {'0', '1'}, [&](int t, int s, Bytes&, Bytes& data) {
        if (t == hit.track && s == hit.sector) data[100] ^= 0x01;
    });
    const ostrel::ConvertedDisk converted = ostrel::convertToDisk(ostrel::SourceFormat::g64, g64, "damaged.g64");
    // The entry is read again from the converted image, where GAME is still second after KEEP.
    const DirEntry game = converted.image.directory().at(1);
    const ostrel::Salvage read = ostrel::salvage(converted.image, game);
    EXPECT_EQ(read.brokeAt, std::optional(hit));
    EXPECT_EQ(read.why, std::string(*ostrel::errorCodeDescription(ostrel::errorByte(ostrel::DriveError::dataChecksum))));
    // The failed block gives nothing, so blocks 0 to 4 remain, 1270 bytes. The expected size is
    // reckoned from whole blocks, 12 * 254 = 3048, and so exceeds the real 3000.
    EXPECT_EQ(read.bytes, Bytes(disk.data.begin(), disk.data.begin() + 5 * 254));
    EXPECT_EQ(read.expected, 12 * 254u);
}

TEST(SalvageTest, ABrokenLinkOrALoopEndsTheFileAtTheBlockThatLinksAmiss) {
    Disk disk;
    const std::vector<ostrel::TrackSector> chain = disk.image.sectors(disk.victim);
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "link off the disk");
        // Each pass damages its own copy, so the second does not inherit the first one's bad link.
        Bytes bytes = disk.image.bytes();
        const auto at = *disk.image.geometry().offset(chain[2].track, chain[2].sector);
        // Either the third block links back to the first, or it names track 99, which the disk
        // does not have.
        bytes[at] = loop ? static_cast<ostrel::Byte>(chain[0].track) : 99;
        bytes[at + 1] = loop ? static_cast<ostrel::Byte>(chain[0].sector) : 0;
        const DiskImage broken(std::move(bytes));
        const ostrel::Salvage read = ostrel::salvage(broken, disk.victim);
        // The break is put at the block holding the bad link, not at its target. That block's own
        // data is still good and is kept, giving 3 * 254 = 762 bytes.
        EXPECT_EQ(read.brokeAt, std::optional(chain[2]));
        EXPECT_FALSE(read.why.empty());
        EXPECT_EQ(read.bytes, Bytes(disk.data.begin(), disk.data.begin() + 3 * 254));
        // The error's sentence becomes a clause of the line: no full stop before the ";".
        const std::string pair = std::to_string(chain[2].track) + "/" + std::to_string(chain[2].sector);
        // For the loop only the punctuation is checked; the other case fixes the whole line,
        // including the thousands separator in the expected size.
        if (loop)
            EXPECT_EQ(read.breakLine().find(".;"), std::string::npos) << read.breakLine();
        else
            EXPECT_EQ(read.breakLine(), "chain broken at " + pair +
                                            ": Illegal track or sector (99/0) \u2014 the image may be damaged; 762 of "
                                            "about 3,048 bytes");
    }
}

} // namespace
