// project
#include "file_test_support.h"

// std
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

using namespace file_tests;
using ostrel::CBMFileType;
using test_support::ascii;
using test_support::layouts;

namespace {

// The layout is an index into layouts(), not the layout itself. With errorBytes set, the image
// carries one extra byte per sector after its sector data.
struct Variant {
    std::size_t layout;
    bool errorBytes;
};

// Gives both the test's name and its printed form in failures. GoogleTest requires parameter names
// to be unique, which the "_errors" suffix ensures for the two variants of one layout.
std::string describe(const Variant& variant) {
    return std::string(layouts()[variant.layout].label) + (variant.errorBytes ? "_errors" : "");
}

std::string variantName(const testing::TestParamInfo<Variant>& info) { return describe(info.param); }

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Variant; otherwise failures would show the parameter as raw bytes.
void PrintTo(const Variant& variant, std::ostream* out) { *out << describe(variant); }

// Keeps a real image and a plain map of what it should hold side by side. add() updates both; a
// test that deletes or renames directly must change files_ itself before calling
// readEverythingBack(). Names must be unique, since the map is keyed by them.
class RoundTripTest : public testing::TestWithParam<Variant> {
protected:
    void SetUp() override {
        const auto& layout = layouts()[GetParam().layout];
        image_ = blankImage(layout);
        if (GetParam().errorBytes) {
            Bytes bytes = image_.bytes();
            errorBytes_ = Bytes(bytes.size() / 256);
            // The values run 1, 8, 15 and so on, wrapping at 256, so neighbours differ and a shift
            // by even one place would be noticed.
            for (std::size_t i = 0; i < errorBytes_.size(); ++i) errorBytes_[i] = static_cast<Byte>(i * 7 + 1);
            bytes.insert(bytes.end(), errorBytes_.begin(), errorBytes_.end());
            image_ = DiskImage(std::move(bytes));
        }
        size_ = image_.bytes().size();
        // A fixed seed makes a failure repeatable, and both variants of a layout draw the same
        // random numbers.
        rng_.seed(1541 + static_cast<unsigned>(GetParam().layout));
    }

    /// The length and the error bytes never change, whatever the operation.
    void checkFrame(const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(image_.bytes().size(), size_);
        if (!errorBytes_.empty()) {
            // The error bytes are the tail of the image, so they are found by counting back from
            // its end.
            ASSERT_TRUE(std::equal(errorBytes_.begin(), errorBytes_.end(),
                                   image_.bytes().end() - static_cast<long>(errorBytes_.size())));
        }
    }

    Bytes randomBytes(std::size_t count) {
        Bytes data(count);
        for (auto& b : data) b = static_cast<Byte>(rng_());
        return data;
    }

    /// Adds one file; false when the disk is full (the image must then be unchanged).
    bool add(const std::string& name, std::size_t size) {
        const Bytes data = randomBytes(size);
        const DiskImage before = image_;
        try {
            const DirEntry entry = image_.addFile(ascii(name), CBMFileType::seq, data);
            // A block holds 254 data bytes and adding 253 rounds up: 254 bytes take 1 block and
            // 255 take 2. Size 0 would give 0, but even an empty file occupies one block.
            EXPECT_EQ(entry.blocks, std::max<int>(1, static_cast<int>((size + 253) / 254)));
            files_[ascii(name)] = data;
        } catch (const DiskError& error) {
            // A full disk is the only failure accepted here. Comparing the whole image with the
            // copy shows that a refused file left no half-written sectors or directory entry.
            EXPECT_EQ(error.kind(), DiskError::Kind::diskFull) << error.what();
            EXPECT_EQ(image_, before);
            return false;
        }
        checkFrame("addFile");
        return true;
    }

    // Compares the directory with files_ in both number and content, looking files up by name so
    // that their order does not matter. It also checks that the block accounting agrees with the
    // chains.
    void readEverythingBack() {
        const auto entries = image_.directory();
        ASSERT_EQ(entries.size(), files_.size());
        std::set<int> owned;
        int blocks = 0;
        for (const auto& entry : entries) {
            const auto found = files_.find(entry.name());
            ASSERT_NE(found, files_.end()) << std::string(entry.name().begin(), entry.name().end());
            EXPECT_EQ(image_.readFile(entry), found->second);
            EXPECT_EQ(image_.fileSize(entry), static_cast<int>(found->second.size()));
            for (const auto& s : image_.sectors(entry)) {
                // Inserting fails when a block is already owned, which would mean that two files,
                // or two places in one chain, use the same sector.
                EXPECT_TRUE(owned.insert(s.block()).second) << "shared block " << s;
                EXPECT_FALSE(image_.isFree(s.track, s.sector)) << s;
            }
            blocks += entry.blocks;
        }
        // The blocks recorded in the entries must equal what the blank layout offered minus what
        // is free now, so a leaked or doubly counted block shows up.
        EXPECT_EQ(blocks, layouts()[GetParam().layout].blocksFree - image_.blocksFree());
        EXPECT_EQ(image_.blocksFree(), image_.allocatableFree());
    }

    DiskImage image_ = blankImage(layouts()[0]);
    Bytes errorBytes_;
    std::size_t size_ = 0;
    std::mt19937 rng_;
    std::map<Bytes, Bytes> files_;
};

TEST_P(RoundTripTest, FillReadDeleteValidateRefill) {
    // Fill until the allocator refuses; the directory must not run out first.
    const std::size_t fixedSizes[] = {0, 254, 255, 1, 253, 508, 509};
    // Up to 7620 bytes, or 30 full blocks per file.
    std::uniform_int_distribution<std::size_t> sizes(0, 30 * 254);
    int added = 0;
    for (int i = 0;; ++i) {
        // Stops the test if the disk never reports that it is full.
        ASSERT_LT(i, 400);
        // The first seven files sit on or beside block boundaries, such as 254 and 255 bytes; the
        // rest are random.
        const std::size_t size = i < 7 ? fixedSizes[i] : sizes(rng_);
        if (!add("F" + std::to_string(i), size)) break;
        ++added;
    }
    // Deleting every other file must leave at least three for the edits further down.
    ASSERT_GT(added, 20);
    readEverythingBack();

    // The last free blocks take exactly one more file, then even an empty file fails.
    const int left = image_.allocatableFree();
    // The refused file may have needed more blocks than remained, so some can be left. A file of
    // left * 254 bytes fills them exactly; with none left there is nothing to add.
    if (left > 0) {
        ASSERT_TRUE(add("LAST", static_cast<std::size_t>(left) * 254));
    }
    EXPECT_EQ(image_.blocksFree(), 0);
    EXPECT_FALSE(add("EMPTY", 0));
    readEverythingBack();

    // Delete every other file.
    const auto entries = image_.directory();
    int freed = 0;
    for (std::size_t i = 0; i < entries.size(); i += 2) {
        image_.deleteFile(entries[i]);
        files_.erase(entries[i].name());
        freed += entries[i].blocks;
        checkFrame("deleteFile");
    }
    // Nothing was free before the deletions, so the free count must equal the blocks just
    // released.
    EXPECT_EQ(image_.blocksFree(), freed);
    readEverythingBack();

    // The BAM is already right: validate changes nothing.
    const DiskImage beforeValidate = image_;
    const auto report = image_.validate();
    EXPECT_EQ(report.removedUnclosed, 0);
    EXPECT_EQ(report.freeBefore, report.freeAfter);
    EXPECT_EQ(report.freeAfter, freed);
    EXPECT_EQ(image_, beforeValidate);

    // Edits of the remaining entries.
    const auto remaining = image_.directory();
    ASSERT_GE(remaining.size(), 3u);
    image_.rename(remaining[0], ascii("RENAMED"));
    // The snapshot still holds the old name. The data is copied to the new key before the old one
    // is erased; the other way round, at() would throw.
    files_[ascii("RENAMED")] = files_.at(remaining[0].name());
    files_.erase(remaining[0].name());
    checkFrame("rename");
    image_.setLocked(remaining[1], true);
    checkFrame("setLocked");
    image_.moveEntry(remaining[2], -1);
    checkFrame("moveEntry");
    image_.setHeader(ascii("ROUND TRIP DISK!"), ascii("RT"));
    checkFrame("setHeader");
    readEverythingBack();

    // Refill the holes, reusing scratched slots.
    for (int i = 0;; ++i) {
        // The G names cannot collide with the surviving F names or with RENAMED, which would
        // overwrite an entry in files_.
        ASSERT_LT(i, 400);
        if (!add("G" + std::to_string(i), sizes(rng_))) break;
    }
    readEverythingBack();
    const DiskImage beforeSecondValidate = image_;
    (void)image_.validate();
    EXPECT_EQ(image_, beforeSecondValidate);
    checkFrame("validate");
}

TEST_P(RoundTripTest, ErrorBytesSurviveDamageAndFailures) {
    (void)image_.addFile(ascii("A"), CBMFileType::prg, randomBytes(2000));
    (void)image_.addFile(ascii("B"), CBMFileType::prg, randomBytes(10));
    const DirEntry a = image_.directory()[0];
    // Damage: A's second sector loops back to its first, and an unclosed entry appears.
    const auto chain = image_.chain(a.firstTrack, a.firstSector);
    // A sector's first two bytes link to the next one, so pointing the second sector at the first
    // closes a loop. A has 2000 bytes and thus 8 blocks, so a second sector exists. Offset 2 from
    // B's id is its type byte; 0x02 lacks the closed bit 0x80.
    image_ = edited(image_, [&](Bytes& bytes) {
        const std::size_t second = at(image_, chain[1].track, chain[1].sector);
        bytes[second] = static_cast<Byte>(chain[0].track);
        bytes[second + 1] = static_cast<Byte>(chain[0].sector);
        bytes[static_cast<std::size_t>(image_.directory()[1].id) + 2] = 0x02;
    });
    checkFrame("reopen");
    EXPECT_EQ(thrown([&] { (void)image_.readFile(image_.directory()[0]); }).kind(), DiskError::Kind::chainLoop);
    const auto report = image_.validate();
    EXPECT_EQ(report.removedUnclosed, 1);
    checkFrame("validate");
    DiskImage copy = image_;
    EXPECT_EQ(thrown([&] { (void)image_.addFile(ascii("R"), CBMFileType::rel, {}); }).kind(),
              DiskError::Kind::unsupportedFile);
    // 900000 bytes need 3544 blocks, which must be refused as a full disk on each layout.
    EXPECT_EQ(thrown([&] { (void)image_.addFile(ascii("BIG"), CBMFileType::prg, Bytes(900000)); }).kind(),
              DiskError::Kind::diskFull);
    // Neither refusal may alter the image, damaged chain included.
    EXPECT_EQ(image_, copy);
    image_.deleteFile(image_.directory()[0]);
    checkFrame("deleteFile");
    // Deleting A despite its looping chain must give back its blocks, and validate must already
    // have freed those of B.
    EXPECT_EQ(image_.blocksFree(), layouts()[GetParam().layout].blocksFree);
}

std::vector<Variant> variants() {
    std::vector<Variant> out;
    // Every layout is listed twice, without and with error bytes.
    for (std::size_t i = 0; i < layouts().size(); ++i) {
        out.push_back({i, false});
        out.push_back({i, true});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, RoundTripTest, testing::ValuesIn(variants()), variantName);

} // namespace
