// What a conversion lost, as the report carries it for both front ends to tell.

// project
#include "g64_fixture.h"
#include "test_support.h"

// std
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

namespace {

using ostrel::Byte;
using ostrel::Bytes;
using ostrel::ConvertedDisk;
using ostrel::SourceFormat;
using test_support::ascii;


// The number in a name is the entry's place in the archive, counted from 0, so the names expected
// as lost can be written down directly: of 303 files with 296 taken, those left over are F296 to
// F302.
std::vector<std::string> numbered(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("F" + std::to_string(i));
    return names;
}

TEST(ConversionLossTest, EveryTapeEntryNoDiskTakesIsCarriedByName) {
    struct Case {
        const char* label;
        int files;
        /// The names left out, in archive order.
        std::vector<std::string> lost;
        std::optional<std::string> line;
    };
    // A D81 directory has 37 sectors of 8 entries, 37 * 8 = 296. The cases stand on that limit and
    // one past it, and 297 also pins the singular wording of the loss line.
    const std::vector<Case> cases{
        {"two files", 2, {}, std::nullopt},
        {"as many as a D81's directory holds", 296, {}, std::nullopt},
        {"more than a D81's directory holds", 303, {"F296", "F297", "F298", "F299", "F300", "F301", "F302"},
         "7 of 303 files are not on the disk"},
        {"one more", 297, {"F296"}, "1 of 297 files is not on the disk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ConvertedDisk converted = ostrel::convertToDisk(SourceFormat::t64, test_support::tapeOfPrgs(numbered(c.files), 3), "tape.t64");
        const ostrel::ConversionReport& report = converted.report;
        // The unit of total depends on the source: files for a tape here, sectors for a G64 in the
        // next test.
        EXPECT_EQ(report.total, static_cast<std::size_t>(c.files));
        std::vector<std::string> lost;
        // Names are turned from PETSCII into text first, so that the comparison covers both the
        // names and the order in which the report lists them.
        for (const ostrel::FileFailure& failure : report.lostFiles) lost.push_back(ostrel::PETSCII::display(failure.name, false));
        EXPECT_EQ(lost, c.lost);
        EXPECT_EQ(report.complete(), c.lost.empty());
        EXPECT_EQ(report.lossLine(), c.line);
        // Every entry is either on the disk or named as lost.
        EXPECT_EQ(converted.image.directory().size() + report.lostFiles.size(), static_cast<std::size_t>(c.files));
        // Files left out do not count as a lost listing: the directory that was written can still
        // be read in full.
        EXPECT_FALSE(report.listingLost(converted.image));
    }
}

TEST(ConversionLossTest, AG64sFailedSectorsAreCarriedWithTheFilesAndTheListingTheyTouch) {
    ostrel::DiskImage image = ostrel::DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt, ascii("GAMES"), ascii("GA"));
    (void)image.addFile(ascii("INTRO"), ostrel::CBMFileType::prg, test_support::patternBytes(700, 1));
    const ostrel::DirEntry game = image.addFile(ascii("GAME"), ostrel::CBMFileType::prg, test_support::patternBytes(5000, 2));
    // A sector carries 254 bytes of file data, so 5000 bytes take 20 sectors and index 3 lies well
    // inside GAME's chain. INTRO has no damaged sector in any case, which shows that a loss is not
    // charged to the wrong file.
    const ostrel::TrackSector hit = image.sectors(game).at(3);
    const ostrel::TrackSector header = image.headerSector();
    const ostrel::TrackSector directory = image.directorySectors().front();
    struct Case {
        const char* label;
        std::vector<ostrel::TrackSector> damaged;
        std::vector<ostrel::TrackSector> lostOfGame;
        bool listingLost;
    };
    const std::vector<Case> cases{
        {"intact", {}, {}, false},
        {"a sector of one file", {hit}, {hit}, false},
        {"the header", {header}, {}, true},
        {"the directory", {directory}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Bytes g64 = g64_fixture::fromImage(image, {'G', 'A'}, [&](int t, int s, Bytes&, Bytes& data) {
            // One flipped bit in the data is enough for the sector to count as unreadable.
            if (std::find(c.damaged.begin(), c.damaged.end(), ostrel::TrackSector{t, s}) != c.damaged.end()) data[100] ^= 0x01;
        });
        const ConvertedDisk converted = ostrel::convertToDisk(SourceFormat::g64, g64, "disk.g64");
        const ostrel::ConversionReport& report = converted.report;
        // A 35-track disk has 17 * 21 + 7 * 19 + 6 * 18 + 5 * 17 = 683 sectors. The total stays
        // the same however many are lost.
        EXPECT_EQ(report.total, 683u);
        EXPECT_EQ(report.lostSectors, c.damaged);
        EXPECT_EQ(report.complete(), c.damaged.empty());
        EXPECT_EQ(report.lossLine(), c.damaged.empty() ? std::nullopt
                                                       : std::optional<std::string>(
                                                             "1 of 683 sectors could not be read (the disk holds zeros "
                                                             "or damaged bytes in their place)"));
        EXPECT_EQ(report.listingLost(converted.image), c.listingLost);
        // Entries are looked up in the image read, which a lost directory may not hold.
        for (const ostrel::DirEntry& entry : converted.image.directory()) {
            SCOPED_TRACE(ostrel::PETSCII::display(entry.name(), false));
            EXPECT_EQ(report.lostSectorsOf(converted.image, entry),
                      entry.name() == game.name() ? c.lostOfGame : std::vector<ostrel::TrackSector>{});
        }
    }

    // Cut short, the G64 loses every track past the cut, the directory's among them.
    const Bytes whole = g64_fixture::fromImage(image, {'G', 'A'});
    // The fixture must be at least 100000 bytes long, or the end iterator would be invalid. With
    // 409 sectors lost, 683 - 409 = 274 remain, fewer than the 357 on tracks 1 to 17, so the
    // directory on track 18 is out of reach.
    const ConvertedDisk cut = ostrel::convertToDisk(SourceFormat::g64, Bytes(whole.begin(), whole.begin() + 100000), "cut.g64");
    EXPECT_EQ(cut.report.lostSectors.size(), 409u);
    EXPECT_TRUE(cut.report.listingLost(cut.image));
    EXPECT_FALSE(cut.report.complete());
}

} // namespace
