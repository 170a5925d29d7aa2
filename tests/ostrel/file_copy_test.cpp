// project
#include "file_test_support.h"

// std
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using namespace file_tests;
using ostrel::ByteView;
using ostrel::CBMFileType;
using ostrel::CopiedFile;
using test_support::ascii;
using test_support::layouts;
using test_support::patternBytes;

namespace {

/// What a listing shows of an entry that a copy must keep.
struct Kept {
    Bytes rawName;
    Byte typeByte;
    int recordLength;
    bool operator==(const Kept&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Kept& kept) {
    return out << std::string(kept.rawName.begin(), kept.rawName.end()) << " type " << int(kept.typeByte) << " record "
               << kept.recordLength;
}

Bytes padded(const char* name) {
    Bytes bytes = ascii(name);
    bytes.resize(16, 0xA0);
    return bytes;
}

std::vector<Kept> kept(const DiskImage& image) {
    std::vector<Kept> out;
    for (const DirEntry& entry : image.directory())
        out.push_back({entry.rawName, entry.typeByte,
                       entry.fileType() == CBMFileType::rel ? int(entry.recordLength()) : 0});
    return out;
}

/// A D64 with a picture line that points at the header, a locked program, an alias of it,
/// a SEQ file whose name goes on past a 0xA0, an unclosed USR file and a REL file.
DiskImage source() {
    DiskImage image = test_support::blankImage(layouts()[0]);
    const DirEntry game = image.addFile(ascii("GAME"), CBMFileType::prg, patternBytes(700, 2));
    image.setLocked(game, true);
    (void)image.addFile(ascii("NOTES\xA0,8,1"), CBMFileType::seq, patternBytes(300, 3));
    const DirEntry open = image.addFile(ascii("OPEN"), CBMFileType::usr, patternBytes(10, 4));
    const Byte unclosed = 0x03;
    image.overwrite(static_cast<std::size_t>(open.id) + 2, ByteView(&unclosed, 1));
    DiskImage::AddReport report;
    (void)image.addRelFile(ascii("RECORDS"), patternBytes(500, 5), 50, report);
    (void)image.addArtLines({ascii("\x60\x60\x60")}, std::nullopt, std::nullopt, std::nullopt, TrackSector{18, 0});
    const DirEntry locked = image.directory()[1];
    EXPECT_EQ(locked.name(), ascii("GAME"));
    (void)image.addArtLines({ascii("ALSO GAME")}, locked, locked);
    return image;
}

ostrel::CopyName exactNames() {
    return [](const DiskImage&, const CopiedFile& file) { return std::optional<Bytes>(file.name); };
}

TEST(FileCopy, EveryEntryKeepsItsNameTypeByteAndRecordsOnEveryLayout) {
    const DiskImage from = source();
    const ostrel::CopyBatch batch = ostrel::copyBatch(from, from.directory());
    EXPECT_TRUE(batch.unread.empty());
    ASSERT_EQ(batch.files.size(), from.directory().size());
    for (const auto& layout : layouts()) {
        SCOPED_TRACE(layout.label);
        DiskImage to = test_support::blankImage(layout);
        const ostrel::CopyLanding landing = ostrel::landCopies(to, batch.files, exactNames());
        for (const auto& landed : landing.files) EXPECT_FALSE(landed.error.has_value());
        EXPECT_EQ(kept(to), kept(from));
        const std::vector<DirEntry> copied = to.directory();
        const std::vector<DirEntry> original = from.directory();
        ASSERT_EQ(copied.size(), original.size());
        const ostrel::DiskHealth health(to);
        for (std::size_t i = 0; i < copied.size(); ++i) {
            SCOPED_TRACE(i);
            const bool art = ostrel::DiskHealth(from).isArtLine(static_cast<int>(i));
            EXPECT_EQ(health.isArtLine(static_cast<int>(i)), art);
            if (!art) {
                EXPECT_EQ(to.readFile(copied[i]), from.readFile(original[i]));
            }
        }
        // The alias names GAME's copy; the picture line still points at the header.
        const DirEntry& game = copied[1];
        const DirEntry& alias = copied[2];
        EXPECT_EQ((TrackSector{alias.firstTrack, alias.firstSector}), (TrackSector{game.firstTrack, game.firstSector}));
        // The picture line keeps 18/0 where that is the header; elsewhere it points at nothing.
        const TrackSector picture = layout.format == DiskFormat::d81 ? TrackSector{0, 0} : TrackSector{18, 0};
        EXPECT_EQ((TrackSector{copied[0].firstTrack, copied[0].firstSector}), picture);
        // The REL file's side sectors are rebuilt for this disk: every block it lists is its own.
        const DirEntry& records = copied[5];
        EXPECT_EQ(records.blocks, 2 + 1 + (layout.format == DiskFormat::d81 ? 1 : 0));
        EXPECT_EQ(to.sectors(records).size(), static_cast<std::size_t>(records.blocks));
        EXPECT_EQ(health.counts().crossLinked, 0);
        EXPECT_EQ(health.counts().unprotected, 0);
    }
}

TEST(FileCopy, AFileThatFailsLeavesTheDiskAsItWasAndTheOthersLand) {
    const DiskImage from = [] {
        DiskImage image = test_support::blankImage(layouts()[3]);
        (void)image.addFile(ascii("SMALL"), CBMFileType::prg, patternBytes(10));
        (void)image.addFile(ascii("HUGE"), CBMFileType::prg, patternBytes(700 * 254));
        (void)image.addFile(ascii("TAKEN"), CBMFileType::prg, patternBytes(10));
        (void)image.addFile(ascii("LAST"), CBMFileType::seq, patternBytes(10));
        return image;
    }();
    DiskImage to = test_support::blankImage(layouts()[0]);
    (void)to.addFile(ascii("TAKEN"), CBMFileType::usr, patternBytes(20));
    const ostrel::CopyBatch batch = ostrel::copyBatch(from, from.directory());
    // A name the disk already has is left out, as a caller refuses it.
    const ostrel::CopyLanding landing =
        ostrel::landCopies(to, batch.files, [](const DiskImage& disk, const CopiedFile& file) -> std::optional<Bytes> {
            if (disk.nameExists(file.name)) return std::nullopt;
            return file.name;
        });
    ASSERT_EQ(landing.files.size(), 4u);
    EXPECT_TRUE(landing.files[0].entry);
    EXPECT_EQ(landing.files[1].error, DiskError::diskFull(700, 662));
    EXPECT_FALSE(landing.files[1].entry);
    EXPECT_FALSE(landing.files[2].entry);
    EXPECT_FALSE(landing.files[2].error);
    EXPECT_TRUE(landing.files[3].entry);
    EXPECT_EQ(kept(to), (std::vector<Kept>{{padded("TAKEN"), 0x83, 0},
                                           {padded("SMALL"), 0x82, 0},
                                           {padded("LAST"), 0x81, 0}}));
    EXPECT_EQ(to.blocksFree(), 664 - 3);
}

TEST(FileCopy, EntriesThatCannotBeReadAreNamedAndLeftOut) {
    const DiskImage from = [] {
        DiskImage image = test_support::blankImage(layouts()[0]);
        const DirEntry broken = image.addFile(ascii("BROKEN"), CBMFileType::prg, patternBytes(600));
        (void)image.addFile(ascii("FINE"), CBMFileType::prg, patternBytes(10));
        // The first block links off the disk.
        const Byte link[] = {99, 0};
        image.overwrite(at(image, broken.firstTrack, broken.firstSector), ByteView(link, 2));
        return image;
    }();
    const ostrel::CopyBatch batch = ostrel::copyBatch(from, from.directory());
    ASSERT_EQ(batch.files.size(), 1u);
    EXPECT_EQ(batch.files[0].name, ascii("FINE"));
    ASSERT_EQ(batch.unread.size(), 1u);
    EXPECT_EQ(batch.unread[0].name, ascii("BROKEN"));
    EXPECT_EQ(batch.unread[0].reason, thrown([&] { (void)from.readFile(from.directory()[0]); }).description());
}

} // namespace
