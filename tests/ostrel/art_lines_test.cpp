// Lines of directory art: entries that carry a picture in their names and take no block.

// project
#include "ostrel/disk_error.h"
#include "ostrel/disk_health.h"
#include "ostrel/disk_image.h"
#include "test_support.h"

// std
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using ostrel::Byte;
using ostrel::Bytes;
using ostrel::CBMFileType;
using ostrel::DirEntry;
using ostrel::DiskImage;
using test_support::ascii;
using test_support::Layout;

namespace {

/// The image's bytes outside its directory track: what art lines must never change.
Bytes outsideDirectoryTrack(const DiskImage& image) {
    // The directory track is one run of 256-byte sectors starting at its sector 0. On a D64 that
    // is track 18 with 19 sectors: bytes 91392 up to but not including 96256. The end is worked
    // out from the sector count and not from the start of the next track, so it also holds for a
    // directory on the last track.
    const ostrel::Geometry& geometry = image.geometry();
    const ostrel::Track track = image.directoryTrack();
    const auto first = static_cast<std::ptrdiff_t>(*geometry.offset(track, 0));
    const auto end = static_cast<std::ptrdiff_t>(*geometry.offset(track, 0) + 256u * static_cast<std::size_t>(geometry.sectors(track)));
    Bytes out(image.bytes().begin(), image.bytes().begin() + first);
    out.insert(out.end(), image.bytes().begin() + end, image.bytes().end());
    return out;
}

// Names are compared as bytes, so the texts go through the same ascii() that names the files.
std::vector<Bytes> rows(std::initializer_list<const char*> texts) {
    std::vector<Bytes> out;
    for (const char* text : texts) out.push_back(ascii(text));
    return out;
}

// Gives the names in listing order, so comparing with rows() checks both which entries are there
// and where they stand.
std::vector<Bytes> listedNames(const DiskImage& image) {
    std::vector<Bytes> names;
    for (const DirEntry& e : image.directory()) names.push_back(e.name());
    return names;
}

// Runs the tests below once for each layout, so they may not assume track numbers or sizes of one
// format.
class ArtLinesTest : public testing::TestWithParam<Layout> {};

TEST_P(ArtLinesTest, LinesGoRightAfterTheEntryAndTakeOnlyDirectoryRoom) {
    DiskImage image = test_support::blankImage(GetParam());
    // BOOT and NOTES are added in this order so that lines placed after BOOT must push NOTES down
    // and not just land at the end.
    const DirEntry boot = image.addFile(ascii("BOOT"), CBMFileType::prg, test_support::patternBytes(3000, 1));
    (void)image.addFile(ascii("NOTES"), CBMFileType::seq, test_support::patternBytes(300, 2));
    // Taken once both files are stored; from here on only the directory track may change.
    const Bytes outside = outsideDirectoryTrack(image);
    const int free = image.blocksFree();

    // Twenty rows outgrow the first directory sector; blank rows repeat and stay as they are.
    std::vector<Bytes> picture;
    // Even rows are sixteen spaces, odd ones three graphics characters. With the two files this
    // makes 22 entries, and at eight to a sector the directory needs three sectors.
    for (int i = 0; i < 20; ++i) picture.push_back(i % 2 == 0 ? Bytes(16, 0x20) : Bytes{0xB0, 0xC3, 0xAE});
    const std::vector<DirEntry> added = image.addArtLines(picture, boot);
    ASSERT_EQ(added.size(), picture.size());

    const std::vector<DirEntry> listing = image.directory();
    // Row i must stand at index i + 1, between BOOT at 0 and NOTES at 21.
    ASSERT_EQ(listing.size(), 22u);
    EXPECT_EQ(listing[0].name(), ascii("BOOT"));
    EXPECT_EQ(listing[21].name(), ascii("NOTES"));
    for (std::size_t i = 0; i < picture.size(); ++i) {
        SCOPED_TRACE(i);
        const DirEntry& line = listing[i + 1];
        EXPECT_EQ(line, added[i]);
        EXPECT_EQ(line.name(), picture[i]);
        // A closed DEL entry at 0/0 with 0 blocks is what a line gets when neither a file nor a
        // type is given.
        EXPECT_EQ(line.typeByte, 0x80);
        EXPECT_EQ(line.firstTrack, 0);
        EXPECT_EQ(line.firstSector, 0);
        EXPECT_EQ(line.blocks, 0);
    }
    EXPECT_EQ(outsideDirectoryTrack(image), outside);
    EXPECT_EQ(image.blocksFree(), free);
    const ostrel::DiskHealth health(image);
    EXPECT_TRUE(health.isArtLine(1));
    EXPECT_FALSE(health.isArtLine(0));
    // Twenty entries share the start 0/0, and this must not count as files claiming the same
    // sector.
    EXPECT_EQ(health.counts().crossLinked, 0);

    // Deleting them frees nothing either.
    for (const DirEntry& line : added) image.deleteFile(image.current(line));
    // Only the two files are left, in their old order, so removing the rows from between them
    // disturbed neither.
    EXPECT_EQ(listedNames(image), rows({"BOOT", "NOTES"}));
    EXPECT_EQ(outsideDirectoryTrack(image), outside);
    EXPECT_EQ(image.blocksFree(), free);
}

TEST_P(ArtLinesTest, AnAliasLoadsTheFileItNamesAndDeletingItKeepsTheFile) {
    DiskImage image = test_support::blankImage(GetParam());
    const Bytes data = test_support::patternBytes(2000, 3);
    const DirEntry boot = image.addFile(ascii("BOOT"), CBMFileType::prg, data);
    // The file is locked first to show that an alias copies the whole type byte, lock included,
    // and not just the file type.
    image.setLocked(boot, true);
    // `boot` is a copy taken before the lock, so its type byte is out of date; the entry has to be
    // looked up again.
    const DirEntry locked = image.current(boot);
    const Bytes outside = outsideDirectoryTrack(image);

    // Without `after`, the lines come first.
    const std::vector<DirEntry> added = image.addArtLines(rows({"LOOP", "LOOP"}), std::nullopt, locked);
    EXPECT_EQ(listedNames(image), rows({"LOOP", "LOOP", "BOOT"}));
    for (const DirEntry& line : added) {
        EXPECT_EQ(line.typeByte, locked.typeByte);
        EXPECT_EQ(line.firstTrack, locked.firstTrack);
        EXPECT_EQ(line.firstSector, locked.firstSector);
        EXPECT_EQ(line.auxTrack, locked.auxTrack);
        // The start is the file's, but the count is not: an alias shows 0 blocks although reading
        // it gives all 2000 bytes.
        EXPECT_EQ(line.blocks, 0);
        EXPECT_EQ(image.readFile(line), data);
    }
    // Both lines are art, the one before the file as well; the file is not.
    const ostrel::DiskHealth health(image);
    EXPECT_TRUE(health.isArtLine(0));
    EXPECT_TRUE(health.isArtLine(1));
    EXPECT_FALSE(health.isArtLine(2));
    // aliasOf answers with the first entry in the listing that has the same start. For the second
    // LOOP that is the other LOOP at index 0, not BOOT at index 2.
    EXPECT_EQ(health.aliasOf(1), std::optional<int>(0));
    EXPECT_EQ(outsideDirectoryTrack(image), outside);

    // Deletes one of the two aliases. The file is still last in the listing, must read back whole,
    // and its sectors must not have been touched.
    image.deleteFile(image.current(added[0]));
    EXPECT_EQ(image.readFile(image.directory().back()), data);
    EXPECT_EQ(outsideDirectoryTrack(image), outside);
}

TEST_P(ArtLinesTest, AFullDirectoryTakesNoLineAtAll) {
    DiskImage image = test_support::blankImage(GetParam());
    // Fill the directory with art, then ask for more rows than are left.
    std::vector<DirEntry> added;
    try {
        // Left only by the exception: one line is added at a time until no slot is free.
        for (;;) added.push_back(image.addArtLines({Bytes{0x41}}, std::nullopt).front());
    } catch (const ostrel::DiskError& error) {
        // A failure of another kind would mean the directory is not full, and the rest of the test
        // would prove nothing.
        ASSERT_EQ(error.kind(), ostrel::DiskError::Kind::directoryFull);
    }
    // Guards against stopping early. A D64, for instance, has room for 144 entries.
    ASSERT_GT(added.size(), 100u);
    // Frees two slots that do not lie side by side. The listing is read again for the second
    // deletion and is one entry shorter by then, so index 9 is what stood at 10 before.
    image.deleteFile(image.directory()[5]);
    image.deleteFile(image.directory()[9]);
    // A full copy, to compare with after the refused call.
    const DiskImage before = image;
    try {
        (void)image.addArtLines(rows({"A", "B", "C"}), image.directory()[0]);
        FAIL() << "three rows fitted into two slots";
    } catch (const ostrel::DiskError& error) {
        EXPECT_EQ(error.kind(), ostrel::DiskError::Kind::directoryFull);
    }
    // Lines are added all or none: the two rows that would have fitted must not have been written
    // before the third was refused.
    EXPECT_EQ(image.bytes(), before.bytes());
    // Two rows go into the same two slots, so it was the third row that caused the refusal above.
    EXPECT_EQ(image.addArtLines(rows({"A", "B"}), image.directory()[0]).size(), 2u);
}

TEST_P(ArtLinesTest, ALineOfItsOwnKeepsItsTypeByteAndPointsAtNoFile) {
    DiskImage image = test_support::blankImage(GetParam());
    const DirEntry file = image.addFile(ascii("FILE"), CBMFileType::prg, test_support::patternBytes(900, 3));
    const ostrel::TrackSector header = image.headerSector();
    const ostrel::TrackSector bam = image.bamSectors().back();
    const ostrel::TrackSector directory = image.directorySectors().front();
    // Starts that belong to something on the disk are taken from the image itself, since their
    // track and sector differ between layouts.
    const ostrel::TrackSector ofFile{file.firstTrack, file.firstSector};
    struct Case {
        const char* label;
        // An absent type byte and 0x00 are separate cases with the same outcome, 0x80. In a
        // directory, 0x00 marks an unused slot, so a line that kept it would not be listed.
        std::optional<Byte> typeByte;
        std::optional<ostrel::TrackSector> start;
        Byte expectedType;
        ostrel::TrackSector expectedStart;
    };
    // Other type bytes are kept as given. A start is kept only at the header or the BAM; at the
    // directory, at a file or off the disk it becomes 0/0, while the type byte stays.
    const Case cases[] = {
        {"nothing given", std::nullopt, std::nullopt, 0x80, {0, 0}},
        {"a PRG line at the header", 0x82, header, 0x82, header},
        {"a locked DEL line at the BAM", 0xC0, bam, 0xC0, bam},
        {"type byte 0", 0x00, ostrel::TrackSector{0, 0}, 0x80, {0, 0}},
        // Pointing at the directory or at a file here would make it another name of them.
        {"a line at the directory", 0x82, directory, 0x82, {0, 0}},
        {"a line at a file", 0x81, ofFile, 0x81, {0, 0}},
        {"a start off the disk", 0x82, ostrel::TrackSector{255, 255}, 0x82, {0, 0}},
    };
    const Bytes outside = outsideDirectoryTrack(image);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each line goes in right after `file` and moves the earlier ones down, so the returned
        // entry is checked and not a fixed index.
        const DirEntry line = image.addArtLines(rows({"LINE"}), file, std::nullopt, c.typeByte, c.start).front();
        EXPECT_EQ(line.typeByte, c.expectedType);
        EXPECT_EQ(line.firstTrack, c.expectedStart.track);
        EXPECT_EQ(line.firstSector, c.expectedStart.sector);
        EXPECT_EQ(line.blocks, 0);
    }
    // An alias given a type byte keeps it, and still points at its file.
    const DirEntry alias = image.addArtLines(rows({"ALIAS"}), file, file, Byte{0x82}, header).front();
    // The alias is also given the header as its start, and the file's own start must win over it.
    EXPECT_EQ(alias.typeByte, 0x82);
    EXPECT_EQ(alias.firstTrack, file.firstTrack);
    EXPECT_EQ(alias.firstSector, file.firstSector);
    EXPECT_EQ(outsideDirectoryTrack(image), outside);
}

TEST_P(ArtLinesTest, ZeroBlockEntriesHoldNoDataOfTheirOwnUnlessTheirChainIsNobodyElses) {
    using ostrel::EntryRole;
    DiskImage image = test_support::blankImage(GetParam());
    // 600 bytes need three sectors at 254 data bytes each, so the chain has a second sector for
    // INSIDE FILE to point at.
    const DirEntry file = image.addFile(ascii("FILE"), CBMFileType::prg, test_support::patternBytes(600, 4));
    const DirEntry small = image.addFile(ascii("SMALL"), CBMFileType::prg, test_support::patternBytes(100, 5));
    const DirEntry twin = image.addFile(ascii("TWIN"), CBMFileType::seq, test_support::patternBytes(300, 6));
    const std::vector<ostrel::TrackSector> fileChain = image.chain(file.firstTrack, file.firstSector);
    const ostrel::TrackSector header = image.headerSector();
    const ostrel::TrackSector directory = image.directorySectors().front();
    // Tracks count from 1, so one more than their number is the first that does not exist: 36 on a
    // disk of 35 tracks.
    const ostrel::Track offDisk = static_cast<ostrel::Track>(image.geometry().tracks() + 1);

    struct Case {
        const char* name;
        Byte typeByte;
        ostrel::TrackSector start;
        EntryRole role;
    };
    // ALIAS and DEL ON FILE start at the same sector and differ only in type: the PRG is another
    // name of the file, the DEL is art. INSIDE FILE points at the second sector of the chain,
    // where no file starts, so it is art as well.
    const std::vector<Case> cases{
        {"PRG AT 0/0", 0x82, {0, 0}, EntryRole::artLine},
        {"DEL AT 0/0", 0x80, {0, 0}, EntryRole::artLine},
        {"PRG OFF DISK", 0x82, {offDisk, 0}, EntryRole::artLine},
        {"PRG AT HEADER", 0x82, header, EntryRole::artLine},
        {"SEPARATOR", 0x82, directory, EntryRole::artLine},
        {"INSIDE FILE", 0x82, fileChain[1], EntryRole::artLine},
        {"DEL ON FILE", 0x80, fileChain[0], EntryRole::artLine},
        {"ALIAS", 0x82, fileChain[0], EntryRole::alias},
        {"TWIN TOO", 0x81, {twin.firstTrack, twin.firstSector}, EntryRole::file},
    };
    std::vector<Bytes> names;
    for (const Case& c : cases) names.push_back(ascii(c.name));
    // Placed after TWIN, the last file, so the files keep entries 0 to 2 and case i becomes entry
    // 3 + i.
    const std::vector<DirEntry> lines = image.addArtLines(names, image.current(twin));
    Bytes bytes = image.bytes();
    // addArtLines would turn several of these starts into 0/0, so the slots are patched directly.
    // An entry's id serves as the byte offset of its slot, with the type at 2, the track at 3 and
    // the sector at 4.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto slot = static_cast<std::size_t>(lines[i].id);
        bytes[slot + 2] = cases[i].typeByte;
        bytes[slot + 3] = static_cast<Byte>(cases[i].start.track);
        bytes[slot + 4] = static_cast<Byte>(cases[i].start.sector);
    }
    // A 0-block count on a chain only it holds, and on one that a 0-block alias shares: data
    // nobody else lists, so each is a file.
    for (const DirEntry& zeroed : {small, twin}) {
        // The block count takes two bytes, low one first, and both are cleared.
        bytes[static_cast<std::size_t>(zeroed.id) + 0x1E] = 0;
        bytes[static_cast<std::size_t>(zeroed.id) + 0x1F] = 0;
    }
    // The patched bytes are parsed as a new image, so the health check sees them as it would see a
    // disk made elsewhere.
    image = DiskImage(std::move(bytes));
    const ostrel::DiskHealth health(image);
    ASSERT_EQ(health.entries().size(), 3 + cases.size());

    const std::vector<std::pair<const char*, EntryRole>> files{
        {"FILE", EntryRole::file}, {"SMALL", EntryRole::file}, {"TWIN", EntryRole::file}};
    // SMALL and TWIN stay files in spite of their 0 blocks, and each file names itself in fileOf.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(files[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(health.role(i), files[static_cast<std::size_t>(i)].second);
        EXPECT_FALSE(health.isArtLine(i));
        EXPECT_EQ(health.fileOf(i), std::optional<int>(i));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const int entry = static_cast<int>(3 + i);
        EXPECT_EQ(health.role(entry), cases[i].role);
        EXPECT_EQ(health.isArtLine(entry), cases[i].role != EntryRole::file);
        // Art belongs to no file and ALIAS belongs to FILE at 0. TWIN TOO has the role of a file,
        // yet fileOf leads to TWIN at 2, the earlier entry on the same chain.
        const std::optional<int> expectedFile = cases[i].role == EntryRole::artLine ? std::nullopt
                                                : cases[i].role == EntryRole::alias ? std::optional<int>(0)
                                                                                    : std::optional<int>(2);
        EXPECT_EQ(health.fileOf(entry), expectedFile);
    }
    // An index before the first entry or just past the last counts as a file instead of failing.
    EXPECT_EQ(health.role(-1), EntryRole::file);
    EXPECT_EQ(health.role(static_cast<int>(health.entries().size())), EntryRole::file);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ArtLinesTest, testing::ValuesIn(test_support::layouts()),
                         [](const auto& info) { return std::string(info.param.label); });

// Uses one layout only, because a track number is written into the image by hand below.
TEST(ArtLinesKindTest, OnlyEntriesWhoseFileIsNothingOrAnothersAreArt) {
    DiskImage image = test_support::blankImage(test_support::layouts()[0]);
    const DirEntry file = image.addFile(ascii("FILE"), CBMFileType::prg, test_support::patternBytes(600, 4));
    (void)image.addArtLines(rows({"ALIAS"}), file, file);
    // A DEL line pointing at the BAM, as release disks write them, is art whatever it points at.
    (void)image.addArtLines(rows({"BAM LINE"}), image.directory()[1], std::nullopt, 0xC0);
    const DirEntry bamLine = image.directory()[2];
    // A PRG whose count says 0 blocks but whose chain is its own is a file, not art.
    const DirEntry small = image.addFile(ascii("SMALL"), CBMFileType::prg, test_support::patternBytes(100, 5));
    Bytes bytes = image.bytes();
    // Only the track is patched; the line was made with start 0/0, so this makes it 18/0, where a
    // D64 keeps its BAM.
    bytes[static_cast<std::size_t>(bamLine.id) + 3] = 18;
    // Clearing the low byte is enough: 100 bytes take one block, so the high byte is already 0.
    bytes[static_cast<std::size_t>(small.id) + 0x1E] = 0;
    image = DiskImage(std::move(bytes));
    const ostrel::DiskHealth health(image);
    // In listing order: the file, its alias, the BAM line, and the file with a count of 0.
    const std::vector<bool> expected{false, true, true, false};
    ASSERT_EQ(health.entries().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(health.isArtLine(static_cast<int>(i)), expected[i]);
    }
}

} // namespace
