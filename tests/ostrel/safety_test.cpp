// project
#include "ostrel/disk_image.h"
#include "ostrel/file_copy.h"
#include "ostrel/petscii.h"
#include "damaged_images.h"
#include "test_support.h"

// std
#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using ostrel::Bytes;
using ostrel::DirEntry;
using ostrel::DiskError;
using ostrel::DiskImage;
using ostrel::Geometry;
using ostrel::TrackSector;

using damaged_images::Fixture;
using damaged_images::fixtures;

namespace {

// The physical sector total of the given tracks, used as the ceiling for what can be free on them.
int realSectors(const DiskImage& image, const std::vector<int>& tracks) {
    int n = 0;
    for (int t : tracks) n += image.geometry().sectors(t);
    return n;
}

// Checks that the image's answers agree with each other, whatever bytes it holds. The ASSERT needs
// a void function and leaves only this one, so a caller carries on after it fails.
void readEverything(const DiskImage& image) {
    const Geometry& g = image.geometry();

    const auto chain = image.directorySectors();
    ASSERT_FALSE(chain.empty());
    std::set<int> seen;
    for (const TrackSector& ts : chain) {
        EXPECT_TRUE(g.isValid(ts.track, ts.sector)) << ts.track << "/" << ts.sector;
        // A directory chain that loops has to be cut at the first repeat; insert() gives false for
        // a block already seen.
        EXPECT_TRUE(seen.insert(ts.block()).second) << "sector listed twice";
    }

    const auto entries = image.directory();
    // A 256-byte sector holds eight directory entries of 32 bytes.
    EXPECT_LE(entries.size(), chain.size() * 8);
    for (const DirEntry& e : entries) {
        EXPECT_NE(e.typeByte, 0);
        EXPECT_EQ(e.rawName.size(), 16u);
        EXPECT_LE(e.name().size(), 16u);
        (void)e.typeLabel();
        EXPECT_EQ(image.entry(e.id), e);
        EXPECT_EQ(image.current(e), e);
    }

    const auto tracks = image.allocationTracks();
    std::set<int> structures;
    for (const auto& ts : chain) structures.insert(ts.block());
    for (const auto& ts : image.systemSectors()) structures.insert(ts.block());
    // On a d71 all 19 sectors of track 53 count as structures, whether or not a chain names them.
    // The key track * 256 + sector is the same as block(), so the set merges duplicates.
    if (image.format() == ostrel::DiskFormat::d71)
        for (int s = 0; s < 19; ++s) structures.insert(53 * 256 + s);
    const std::vector<int> structureBlocks = image.structureBlocks();
    EXPECT_EQ(std::set<int>(structureBlocks.begin(), structureBlocks.end()), structures);
    // Free bits are counted by hand, without directory tracks and structure blocks, to be compared
    // with allocatableFree().
    int freeBits = 0;
    for (int t = 1; t <= g.tracks(); ++t) {
        for (int s = 0; s < g.sectors(t); ++s) {
            const bool free = image.isFree(t, s);
            if (!image.isDirectoryTrack(t) && !structures.count(t * 256 + s)) freeBits += free;
        }
        // Sectors are numbered from 0, so the sector count itself is one past the last. Both
        // probes are off the track and must read as not free.
        EXPECT_FALSE(image.isFree(t, g.sectors(t)));
        EXPECT_FALSE(image.isFree(t, -1));
        EXPECT_TRUE(image.bamLocation(t).has_value());
    }
    EXPECT_FALSE(image.isFree(0, 0));
    EXPECT_FALSE(image.isFree(g.tracks() + 1, 0));
    EXPECT_FALSE(image.bamLocation(g.tracks() + 1).has_value());
    EXPECT_EQ(image.allocatableFree(), freeBits);
    EXPECT_LE(image.allocatableFree(), realSectors(image, tracks));
    EXPECT_GE(image.blocksFree(), 0);
    // This total is held only to 255 a track, the most a count byte can hold, because the counts
    // in these images need not match the bits.
    EXPECT_LE(image.blocksFree(), 255 * g.tracks());

    EXPECT_EQ(image.diskName().size(), 16u);
    EXPECT_EQ(image.diskID().size(), 2u);
    EXPECT_EQ(image.dosType().size(), 2u);
    EXPECT_THROW((void)image.sector(g.tracks() + 1, 0), DiskError);
    EXPECT_EQ(image.sector(g.tracks(), g.sectors(g.tracks()) - 1).size(), 256u);
}

TEST(SafetyTest, ReadingAnyBytesOfEveryAcceptedSize) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.label);
        const DiskImage image(f.bytes);
        readEverything(image);
        EXPECT_TRUE(image.bytes() == f.bytes) << "a read changed the image";
    }
}

TEST(SafetyTest, RebuildingAnyBytesOfEveryAcceptedSize) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.label);
        DiskImage image(f.bytes);
        const Geometry& g = image.geometry();
        // Whatever lies beyond the sectors is the error bytes. For an image without them the
        // comparison at the end covers an empty range and passes.
        const std::size_t sectorBytes = static_cast<std::size_t>(g.totalSectors()) * 256;

        // 40 and 5 bytes are more than the 16 and 2 that diskName() and diskID() give back, so the
        // header has to cut them to size.
        image.setHeader(Bytes(40, 0x41), Bytes(5, 0x42));
        image.resetBAM();
        for (const TrackSector& ts : image.systemSectors()) {
            EXPECT_FALSE(image.isFree(ts.track, ts.sector));
        }
        // Counts now match the bits, so the two totals agree.
        EXPECT_EQ(image.blocksFree(), image.allocatableFree());
        // The loop starts at track 0 and ends one past the last track on purpose: setBit() and
        // recount() must cope with both without writing outside the image.
        for (int t = 0; t <= g.tracks() + 1; ++t) {
            image.setBit(t, 0, false);
            image.recount(t);
        }
        readEverything(image);
        EXPECT_EQ(image.bytes().size(), f.bytes.size());
        EXPECT_TRUE(std::equal(f.bytes.begin() + static_cast<std::ptrdiff_t>(sectorBytes),
                               f.bytes.end(),
                               image.bytes().begin() + static_cast<std::ptrdiff_t>(sectorBytes)))
            << "error bytes changed";
    }
}

TEST(SafetyTest, RelFilesAndCopiesOnAnyBytes) {
    // Always offers a name, so no copy is left out over a name clash.
    const auto keepNames = [](const DiskImage& disk, const ostrel::CopiedFile& file) {
        return std::optional<Bytes>(disk.uniqueName(file.name));
    };
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.label);
        const DiskImage image(f.bytes);
        DiskImage withRel = image;
        DiskImage::AddReport report;
        // Either outcome is accepted, as a damaged image may have no room. A success must read
        // back 30 records of 100 bytes, and a failure must leave the image equal to the copy it
        // started from.
        try {
            const DirEntry rel = withRel.addRelFile(Bytes{0x52}, Bytes(3000, 0x33), 100, report);
            EXPECT_EQ(withRel.readFile(rel), DiskImage::relRecords(Bytes(3000, 0x33), 100));
            EXPECT_EQ(withRel.sectors(rel).size(), static_cast<std::size_t>(rel.blocks));
        } catch (const DiskError&) {
            EXPECT_TRUE(withRel == image) << "a failed REL add changed the image";
        }
        readEverything(withRel);

        const ostrel::CopyBatch batch = ostrel::copyBatch(image, image.directory());
        // Each directory entry ends up either copied or listed as unread, so none is dropped
        // silently.
        EXPECT_EQ(batch.files.size() + batch.unread.size(), image.directory().size());
        // The loop variable is a copy because the elements of an initializer list are const and
        // landCopies() writes to its target. One target is the same damaged image, the other a
        // blank one.
        for (DiskImage target : {image, test_support::blankImage(test_support::layouts()[3])}) {
            const ostrel::CopyLanding landing = ostrel::landCopies(target, batch.files, keepNames);
            EXPECT_EQ(landing.files.size(), batch.files.size());
            readEverything(target);
        }
    }
}

TEST(SafetyTest, PETSCIIOnAnyBytes) {
    // The fixed seed makes each run try the same strings, so a failure can be repeated.
    std::mt19937 engine(7);
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 39, so both the empty string and strings over the limit of 16 can
        // turn up.
        std::string text(static_cast<std::size_t>(engine() % 40), '\0');
        for (auto& c : text) c = static_cast<char>(engine());
        for (bool lowercase : {false, true}) {
            EXPECT_LE(ostrel::PETSCII::encode(text, 16, lowercase).size(), 16u);
            (void)ostrel::PETSCII::encodeCharacter(text, lowercase);
            const Bytes bytes(text.begin(), text.end());
            (void)ostrel::PETSCII::display(bytes, lowercase);
        }
    }
}

} // namespace
