// project
#include "ostrel/disk_image.h"
#include "test_support.h"

// std
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using ostrel::Bytes;
using ostrel::DiskFormat;
using ostrel::DiskImage;
using ostrel::TrackSector;
using test_support::Layout;
using test_support::sectorOffset;
using test_support::zoneSectors;

namespace {

/// A new image's BAM entry for a track of a 1541-style side: count, then three bitmap bytes.
std::array<std::uint8_t, 4> sideOneEntry(int sectors, bool isDirectoryTrack) {
    // A set bit means a free sector, with the lowest bit of the first byte standing for sector 0.
    // 0xFC clears bits 0 and 1 for the header and the first directory sector, which leaves 6 + 8 +
    // 3 = 17 free of 19, the 0x11 in front.
    if (isDirectoryTrack) return {0x11, 0xFC, 0xFF, 0x07};
    // Each count equals the number of set bits after it: for 21 sectors, 8 + 8 + 5 = 21 = 0x15.
    // The default branch stands for the 17-sector zone, so an unexpected sector count would also
    // get that entry.
    switch (sectors) {
    case 21: return {0x15, 0xFF, 0xFF, 0x1F};
    case 19: return {0x13, 0xFF, 0xFF, 0x07};
    case 18: return {0x12, 0xFF, 0xFF, 0x03};
    default: return {0x11, 0xFF, 0xFF, 0x01};
    }
}

/// What a blank image must hold, assembled from the layout tables alone.
Bytes expectedBlank(const Layout& layout, const Bytes& name, const Bytes& id) {
    // Starting from zeros means that a stray non-zero byte in a real image shows up as a mismatch,
    // even in areas the code below leaves alone.
    Bytes out(layout.size, 0x00);
    const DiskFormat f = layout.format;
    Bytes nameField = name;
    // The resize both pads and cuts. "TEST" gains twelve 0xA0 bytes, while the 18 characters of "A
    // LONGER DISK NAME" shrink to "A LONGER DISK NA".
    nameField.resize(16, 0xA0);
    Bytes idField = id;
    // After this the id has exactly two bytes, so indexing idField[0] and idField[1] below is
    // valid even for an empty id. "X" becomes X followed by 0xA0.
    idField.resize(2, 0xA0);

    // The d81 has its header and BAM on track 40 and uses six-byte entries, so it is built
    // completely here and returns before the track 18 code.
    if (f == DiskFormat::d81) {
        const std::size_t h = sectorOffset(f, 40, 0);
        out[h + 0x00] = 0x28;
        out[h + 0x01] = 0x03;
        out[h + 0x02] = 0x44;
        // The padding has to go in before the name and id. Filled afterwards it would erase them;
        // done first, it survives in the gaps at 0x14, 0x15, 0x18, 0x1B and 0x1C.
        std::fill(out.begin() + h + 0x04, out.begin() + h + 0x1D, 0xA0);
        out[h + 0x19] = 0x33;
        out[h + 0x1A] = 0x44;
        std::copy(nameField.begin(), nameField.end(), out.begin() + h + 0x04);
        std::copy(idField.begin(), idField.end(), out.begin() + h + 0x16);
        const std::size_t bam1 = sectorOffset(f, 40, 1);
        const std::size_t bam2 = sectorOffset(f, 40, 2);
        // The two BAM sectors form a chain: the first links to 40/2 (0x28 is 40), and the second
        // ends it with track 0 and 0xFF. 0xBB is the bitwise complement of the format byte 0x44.
        const std::uint8_t link1[] = {0x28, 0x02, 0x44, 0xBB, idField[0], idField[1], 0xC0};
        const std::uint8_t link2[] = {0x00, 0xFF, 0x44, 0xBB, idField[0], idField[1], 0xC0};
        std::copy(std::begin(link1), std::end(link1), out.begin() + bam1);
        std::copy(std::begin(link2), std::end(link2), out.begin() + bam2);
        // The first directory sector is empty and last in its chain. Its link track is already 0
        // from the initial fill, so just the 0xFF is written.
        out[sectorOffset(f, 40, 3) + 1] = 0xFF;
        for (int t = 1; t <= 80; ++t) {
            // Each BAM sector describes forty tracks from offset 0x10. Track 40 lands at 0x10 + 6
            // * 39 = 0xFA of the first sector, and track 41 starts again at 0x10 of the second.
            const std::size_t at = (t <= 40 ? bam1 : bam2) + 0x10 + 6 * ((t - 1) % 40);
            if (t == 40) {
                // 0x24 is 36 free sectors. 0xF0 clears the low four bits for 40/0 to 40/3: the
                // header, the two BAM sectors and the first directory sector.
                const std::uint8_t entry[] = {0x24, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF};
                std::copy(std::begin(entry), std::end(entry), out.begin() + at);
            } else {
                out[at] = 0x28;
                std::fill(out.begin() + at + 1, out.begin() + at + 6, 0xFF);
            }
        }
        return out;
    }

    const std::size_t h = sectorOffset(f, 18, 0);
    // The header's link bytes point to 18/1, where the directory starts.
    out[h + 0x00] = 0x12;
    out[h + 0x01] = 0x01;
    out[h + 0x02] = 0x41;
    out[h + 0x03] = f == DiskFormat::d71 ? 0x80 : 0x00;
    // As on the d81, the padding goes first and the fields overwrite it: the name at 0x90 to 0x9F,
    // the id at 0xA2 and 0xA3, and the "2A" type at 0xA5 and 0xA6.
    std::fill(out.begin() + h + 0x90, out.begin() + h + 0xAB, 0xA0);
    out[h + 0xA5] = 0x32;
    out[h + 0xA6] = 0x41;
    std::copy(nameField.begin(), nameField.end(), out.begin() + h + 0x90);
    std::copy(idField.begin(), idField.end(), out.begin() + h + 0xA2);
    out[sectorOffset(f, 18, 1) + 1] = 0xFF;

    // Entries sit at four bytes times the track number, so track 1 is at 0x04 and track 35 ends at
    // 0x8F, right before the disk name.
    for (int t = 1; t <= 35; ++t) {
        const auto entry = sideOneEntry(zoneSectors(f, t), t == 18);
        std::copy(entry.begin(), entry.end(), out.begin() + h + 4 * t);
    }
    // Track 36 at 4 * 36 = 0x90 would overwrite the disk name, so the five extra tracks get their
    // own block from 0xC0 to 0xD3. All five have 17 sectors.
    if (layout.trackCount == 40) {
        for (int t = 36; t <= 40; ++t) {
            const auto entry = sideOneEntry(17, false);
            std::copy(entry.begin(), entry.end(), out.begin() + h + 0xC0 + 4 * (t - 36));
        }
    }
    // The second side splits each entry: the counts go into 18/0 from 0xDD, one byte per track,
    // and the three bitmap bytes go into 53/0. Track 70 has its count at 0xDD + 34 = 0xFF, the
    // last byte of the sector.
    if (f == DiskFormat::d71) {
        const std::size_t side2 = sectorOffset(f, 53, 0);
        for (int t = 36; t <= 70; ++t) {
            auto entry = sideOneEntry(zoneSectors(f, t), false);
            // Track 53 holds the second side's bitmap and is reserved whole. Its count and bitmap
            // are zero although the track has 19 sectors.
            if (t == 53) entry = {0x00, 0x00, 0x00, 0x00};
            out[h + 0xDD + (t - 36)] = entry[0];
            std::copy(entry.begin() + 1, entry.end(), out.begin() + side2 + 3 * (t - 36));
        }
    }
    return out;
}

/// The first byte position at which two arrays differ, for a readable failure.
std::string firstDifference(const Bytes& actual, const Bytes& expected) {
    // The three-iterator std::mismatch below reads as many expected bytes as there are actual
    // ones, so unequal sizes must be reported before it runs.
    if (actual.size() != expected.size()) {
        return "size " + std::to_string(actual.size()) + " vs " + std::to_string(expected.size());
    }
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (a == actual.end()) return "none";
    return "offset " + std::to_string(a - actual.begin()) + ": " + std::to_string(*a) +
           " vs expected " + std::to_string(*e);
}

TEST(BlankImageTest, TableSpotChecks) {
    // Guards the table builder itself against the worked examples.
    const auto& all = test_support::layouts();
    const Bytes d64 = expectedBlank(all[0], test_support::ascii("TEST"), test_support::ascii("01"));
    // This is 18/0 worked out by hand: 17 tracks of 21 sectors are 357 sectors, times 256 bytes.
    // The literal keeps the check independent of sectorOffset.
    const std::size_t h = 91392;
    EXPECT_EQ(d64[h + 0x48], 17);
    const Bytes header(d64.begin() + h + 0x90, d64.begin() + h + 0xAB);
    const Bytes expectedHeader{0x54, 0x45, 0x53, 0x54, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0,
                               0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0,
                               0x30, 0x31, 0xA0, 0x32, 0x41, 0xA0, 0xA0, 0xA0, 0xA0};
    EXPECT_EQ(header, expectedHeader);
    // On the d71, 0xEE is the count of track 53 (0xDD + 17) and 0xFF that of track 70. 266240 is
    // 53/0, sector 1040 of the image (683 on side one plus 357), and 0x33 is 3 * 17, where track
    // 53's bitmap begins.
    const Bytes d71 = expectedBlank(all[2], {}, {});
    EXPECT_EQ(d71[h + 0xDD], 21);
    EXPECT_EQ(d71[h + 0xEE], 0);
    EXPECT_EQ(d71[266240 + 0x33], 0);
    EXPECT_EQ(d71[h + 0xFF], 17);
}

TEST(BlankImageTest, EveryLayoutMatchesItsTablesByteForByte) {
    struct Case {
        const char* name;
        const char* id;
    };
    // The three cases cover a short name with a full id, nothing but padding, and a name that must
    // be cut beside an id that must be padded.
    const Case names[] = {{"TEST", "01"}, {"", ""}, {"A LONGER DISK NAME", "X"}};
    for (const auto& layout : test_support::layouts()) {
        for (const Case& n : names) {
            SCOPED_TRACE(std::string(layout.label) + " \"" + n.name + "\"");
            const Bytes name = test_support::ascii(n.name);
            const Bytes id = test_support::ascii(n.id);
            const DiskImage image = DiskImage::blank(layout.format, layout.tracks, name, id);
            const Bytes expected = expectedBlank(layout, name, id);
            // Comparing inside EXPECT_TRUE lets a failure report the first differing offset rather
            // than the contents of two whole images.
            EXPECT_TRUE(image.bytes() == expected) << firstDifference(image.bytes(), expected);
        }
    }
}

TEST(BlankImageTest, TrackArgument) {
    struct Case {
        DiskFormat format;
        std::optional<int> tracks;
        int expectedTracks;
        std::size_t size;
    };
    // Just the exact value 40 on a d64 changes the result. Other numbers, zero and negatives
    // included, fall back to 35 tracks, and d71 and d81 ignore the argument. The sizes are sectors
    // times 256: 683 * 256 = 174848, and five more tracks of 17 make 768 * 256 = 196608.
    const Case cases[] = {
        {DiskFormat::d64, std::nullopt, 35, 174848}, {DiskFormat::d64, 35, 35, 174848},
        {DiskFormat::d64, 42, 35, 174848},           {DiskFormat::d64, 0, 35, 174848},
        {DiskFormat::d64, -40, 35, 174848},          {DiskFormat::d64, 40, 40, 196608},
        {DiskFormat::d71, 40, 70, 349696},           {DiskFormat::d71, std::nullopt, 70, 349696},
        {DiskFormat::d81, 40, 80, 819200},           {DiskFormat::d81, 35, 80, 819200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ostrel::rawValue(c.format)) + " " +
                     (c.tracks ? std::to_string(*c.tracks) : "none"));
        const DiskImage image = DiskImage::blank(c.format, c.tracks, {}, {});
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.geometry().tracks(), c.expectedTracks);
        EXPECT_FALSE(image.geometry().hasErrorInfo());
        EXPECT_EQ(image.bytes().size(), c.size);
    }
}

// One suite over every layout: what any blank image must satisfy.
class LayoutConformance : public ::testing::TestWithParam<Layout> {
protected:
    [[nodiscard]] bool isD81() const { return GetParam().format == DiskFormat::d81; }
    [[nodiscard]] int dirTrack() const { return isD81() ? 40 : 18; }
    // On a d81 the directory begins at sector 3, because 40/0 is the header and 40/1 and 40/2 hold
    // the BAM.
    [[nodiscard]] int firstDirSector() const { return isD81() ? 3 : 1; }
    [[nodiscard]] std::size_t at(int track, int sector) const {
        return sectorOffset(GetParam().format, track, sector);
    }
    /// Offset of the directory track's free-count byte.
    [[nodiscard]] std::size_t dirTrackCount() const {
        // 0xFA is 0x10 + 6 * 39, the entry of track 40 in the first d81 BAM sector. The other
        // formats keep the count at four times the track number in 18/0.
        return isD81() ? at(40, 1) + 0xFA : at(18, 0) + 4 * 18;
    }
    /// The blank image with its directory chain grown to three sectors.
    [[nodiscard]] Bytes grownChain() const {
        // The links run in steps of three, such as 18/1 to 18/4 to 18/7. The BAM is left as it
        // was, so the two added sectors are still marked free and a reset has to find them by
        // walking the chain.
        Bytes data = test_support::blankImage(GetParam()).bytes();
        const int t = dirTrack();
        const int s = firstDirSector();
        data[at(t, s)] = static_cast<std::uint8_t>(t);
        data[at(t, s) + 1] = static_cast<std::uint8_t>(s + 3);
        data[at(t, s + 3)] = static_cast<std::uint8_t>(t);
        data[at(t, s + 3) + 1] = static_cast<std::uint8_t>(s + 6);
        data[at(t, s + 6)] = 0x00;
        data[at(t, s + 6) + 1] = 0xFF;
        return data;
    }
};

TEST_P(LayoutConformance, SizeAndGeometry) {
    const Layout& layout = GetParam();
    const DiskImage image = test_support::blankImage(layout);
    EXPECT_EQ(image.bytes().size(), layout.size);
    EXPECT_EQ(image.geometry(), ostrel::Geometry(layout.format, layout.trackCount, false));
    EXPECT_EQ(image.geometry().offset(dirTrack(), 0), at(dirTrack(), 0));
    EXPECT_EQ(image.headerSector(), (TrackSector{dirTrack(), 0}));
    // An image rebuilt from nothing but its bytes must equal the first, so format and track count
    // have to be recoverable from the data.
    EXPECT_EQ(DiskImage(image.bytes()), image);
}

TEST_P(LayoutConformance, FreeCounts) {
    const Layout& layout = GetParam();
    const DiskImage image = test_support::blankImage(layout);
    EXPECT_EQ(image.blocksFree(), layout.blocksFree);
    EXPECT_EQ(image.allocatableFree(), layout.blocksFree);
    int freeBits = 0;
    for (int t = 1; t <= layout.trackCount; ++t) {
        // Free blocks on the directory track do not count towards the total. A 35-track d64
        // therefore has 683 - 19 = 664 blocks free, though 17 sectors of track 18 are free as
        // well.
        if (image.isDirectoryTrack(t)) continue;
        for (int s = 0; s < zoneSectors(layout.format, t); ++s) freeBits += image.isFree(t, s);
    }
    EXPECT_EQ(freeBits, layout.blocksFree);
}

TEST_P(LayoutConformance, HeaderFields) {
    const DiskImage image = test_support::blankImage(GetParam(), "TEST", "01");
    Bytes name = test_support::ascii("TEST");
    name.resize(16, 0xA0);
    EXPECT_EQ(image.diskName(), name);
    EXPECT_EQ(image.diskID(), test_support::ascii("01"));
    EXPECT_EQ(image.dosType(), test_support::ascii(isD81() ? "3D" : "2A"));
}

TEST_P(LayoutConformance, SystemAndDirectorySectorsAreUsed) {
    const DiskImage image = test_support::blankImage(GetParam());
    for (const TrackSector& ts : image.systemSectors()) {
        EXPECT_FALSE(image.isFree(ts.track, ts.sector)) << ts.track << "/" << ts.sector;
    }
    EXPECT_FALSE(image.isFree(dirTrack(), 0));
    EXPECT_FALSE(image.isFree(dirTrack(), firstDirSector()));
    // The sector after the first directory sector must be free, which catches a BAM that reserves
    // the whole directory track.
    EXPECT_TRUE(image.isFree(dirTrack(), firstDirSector() + 1));
    EXPECT_EQ(image.directorySectors(), (std::vector<TrackSector>{{dirTrack(), firstDirSector()}}));
    EXPECT_TRUE(image.directory().empty());
    if (GetParam().format == DiskFormat::d71) {
        // All 19 sectors of track 53 count as used, not just 53/0 with the bitmaps.
        for (int s = 0; s < 19; ++s) EXPECT_FALSE(image.isFree(53, s)) << s;
    }
}

TEST_P(LayoutConformance, ResetBAMOnABlankImageChangesNothing) {
    DiskImage image = test_support::blankImage(GetParam());
    const DiskImage before = image;
    image.resetBAM();
    EXPECT_EQ(image, before);
}

TEST_P(LayoutConformance, ResetBAMFreesFileBlocks) {
    DiskImage image = test_support::blankImage(GetParam());
    const DiskImage blank = image;
    // Tracks 17 and 19 lie on either side of the d64 and d71 directory track, and the first and
    // last tracks cover the ends of the table. The count is redone once the five bits of a track
    // are cleared.
    for (int t : {1, 17, 19, GetParam().trackCount}) {
        for (int s = 0; s < 5; ++s) image.setBit(t, s, false);
        image.recount(t);
    }
    // Without this check the test could pass with no blocks taken, since the reset would then have
    // nothing to undo.
    ASSERT_LT(image.blocksFree(), GetParam().blocksFree);
    image.resetBAM();
    EXPECT_EQ(image, blank);
    EXPECT_EQ(image.blocksFree(), GetParam().blocksFree);
}

TEST_P(LayoutConformance, ResetBAMKeepsAGrownDirectoryChainUsed) {
    DiskImage image{grownChain()};
    const int t = dirTrack();
    const int s = firstDirSector();
    // Confirms that the hand-made links really form a three-sector chain before the reset is
    // judged on it.
    ASSERT_EQ(image.directorySectors(),
              (std::vector<TrackSector>{{t, s}, {t, s + 3}, {t, s + 6}}));
    image.resetBAM();
    for (int used : {0, s, s + 3, s + 6}) EXPECT_FALSE(image.isFree(t, used)) << used;
    for (int other : {s + 1, s + 2, s + 4, s + 5, s + 7}) EXPECT_TRUE(image.isFree(t, other)) << other;
    // 18/0 and three directory sectors used on a 19-sector track; 40/0–2 and three on d81.
    EXPECT_EQ(image.bytes()[dirTrackCount()], isD81() ? 34 : 15);
    // The longer directory costs no file blocks, because the directory track is outside both
    // totals.
    EXPECT_EQ(image.blocksFree(), GetParam().blocksFree);
    EXPECT_EQ(image.allocatableFree(), GetParam().blocksFree);
}

TEST_P(LayoutConformance, ResetBAMTouchesOnlyTheBAM) {
    Bytes data = grownChain();
    // Content in a file area and in a directory slot must come through untouched.
    const std::size_t slot = at(dirTrack(), firstDirSector()) + 32;
    // This fills the second 32-byte slot: a closed PRG that starts at 1/0. It is the one entry the
    // directory must still list at the end.
    data[slot + 2] = 0x82;
    data[slot + 3] = 1;
    // The fill also covers the link bytes, which now name 90/90, a track no format here has. The
    // reset must complete with such a file in the directory.
    std::fill(data.begin() + at(1, 0), data.begin() + at(1, 0) + 256, 0x5A);
    DiskImage image(data);
    image.resetBAM();
    EXPECT_EQ(image.bytes()[slot + 2], 0x82);
    EXPECT_EQ(image.bytes()[at(1, 0) + 255], 0x5A);
    EXPECT_EQ(image.diskName(), DiskImage(data).diskName());
    EXPECT_EQ(image.directory().size(), 1u);
}

// The label becomes part of the test name, so labels have to be unique and made of characters that
// GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(AllLayouts, LayoutConformance,
                         ::testing::ValuesIn(test_support::layouts()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ResetBAMTest, BitsBeyondTheLastSectorSurviveAndAreNotCounted) {
    const auto& all = test_support::layouts();
    struct Case {
        const Layout* layout;
        int track;
        std::size_t byteAt;      // the bitmap byte that holds the track's highest sectors
        std::uint8_t extraBits;  // bits of sector numbers the track does not have
        std::uint8_t realBits;
        std::size_t countAt;
        int count;
    };
    const std::size_t h = 91392;
    // The two masks of a row split one byte. Track 1 has 21 sectors, so its third bitmap byte uses
    // bits 0 to 4 (0x1F) for sectors 16 to 20, and 0xE0 covers the missing sectors 21 to 23.
    const Case cases[] = {
        {&all[0], 1, h + 4 + 3, 0xE0, 0x1F, h + 4, 21},
        {&all[0], 18, h + 4 * 18 + 3, 0xF8, 0x07, h + 4 * 18, 17},
        {&all[0], 35, h + 4 * 35 + 3, 0xFE, 0x01, h + 4 * 35, 17},
        {&all[1], 40, h + 0xC0 + 16 + 3, 0xFE, 0x01, h + 0xC0 + 16, 17},
        {&all[2], 36, 266240 + 2, 0xE0, 0x1F, h + 0xDD, 21},
        {&all[2], 70, 266240 + 3 * 34 + 2, 0xFE, 0x01, h + 0xFF, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout->label) + " track " + std::to_string(c.track));
        Bytes data = test_support::blankImage(*c.layout).bytes();
        ASSERT_EQ(data[c.byteAt] & c.extraBits, 0);
        // This is the reverse of a blank entry, so the reset must set the real bits again while
        // leaving the others as they are. For track 1, 0xE0 becomes 0xFF, yet the count must
        // return to 21 and not 24.
        data[c.byteAt] = c.extraBits;  // extra bits set, real ones cleared
        data[c.countAt] = 0;
        DiskImage image(data);
        image.resetBAM();
        EXPECT_EQ(image.bytes()[c.byteAt], c.extraBits | c.realBits);
        EXPECT_EQ(image.blocksFree(), c.layout->blocksFree);
        EXPECT_EQ(image.allocatableFree(), c.layout->blocksFree);
        // Asks for the first sector number past the end of the track. Its bit is set in the
        // bitmap, but the range check must win.
        EXPECT_FALSE(image.isFree(c.track, zoneSectors(c.layout->format, c.track)));
        EXPECT_EQ(image.bytes()[c.countAt], c.count);
    }
}

TEST(ResetBAMTest, D71SecondSideBAMTrackIsAlwaysUsed) {
    Bytes data = test_support::blankImage(test_support::layouts()[2]).bytes();
    const std::size_t h = 91392;
    const std::size_t side2 = 266240;
    // Makes track 53 look entirely free: a count of 19 and 8 + 8 + 3 set bits. The reset has to
    // clear all four bytes again.
    data[h + 0xEE] = 19;
    data[side2 + 0x33] = 0xFF;
    data[side2 + 0x34] = 0xFF;
    data[side2 + 0x35] = 0x07;
    DiskImage image(data);
    EXPECT_EQ(image.allocatableFree(), 1328);  // track 53 is never allocated from
    image.resetBAM();
    EXPECT_EQ(image.bytes()[h + 0xEE], 0);
    EXPECT_EQ(image.bytes()[side2 + 0x33], 0);
    EXPECT_EQ(image.bytes()[side2 + 0x34], 0);
    EXPECT_EQ(image.bytes()[side2 + 0x35], 0);
}

TEST(ResetBAMTest, DamagedDirectoryChainStillResets) {
    const auto& d64 = test_support::layouts()[0];
    Bytes data = test_support::blankImage(d64).bytes();
    const std::size_t dir = sectorOffset(DiskFormat::d64, 18, 1);
    data[dir] = 18;      // 18/1 → 18/3 → 18/1: a loop
    data[dir + 1] = 3;
    // 18/3 lies two sectors, or 512 bytes, after 18/1.
    data[dir + 512] = 18;
    data[dir + 513] = 1;
    DiskImage looping(data);
    looping.resetBAM();
    EXPECT_FALSE(looping.isFree(18, 3));
    // Of 19 sectors, 18/0, 18/1 and 18/3 are used, which leaves 16. The loop must neither hang the
    // walk nor lose the sectors already met.
    EXPECT_EQ(looping.bytes()[91392 + 0x48], 16);

    // The link track is still 18 from the loop above, so changing the sector byte is enough. Track
    // 18 ends at sector 18.
    data[dir + 513] = 30;  // 18/3 → 18/30, off the track
    DiskImage offTrack(data);
    offTrack.resetBAM();
    EXPECT_EQ(offTrack.bytes()[91392 + 0x48], 16);
    EXPECT_EQ(offTrack.blocksFree(), 664);
}

} // namespace
