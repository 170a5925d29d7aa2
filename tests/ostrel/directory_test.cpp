// project
#include "ostrel/dir_entry.h"
#include "ostrel/disk_image.h"
#include "test_support.h"

// std
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// gtest
#include <gtest/gtest.h>

using ostrel::Bytes;
using ostrel::CBMFileType;
using ostrel::DirEntry;
using ostrel::DiskError;
using ostrel::DiskFormat;
using ostrel::DiskImage;
using ostrel::TrackSector;
using test_support::sectorOffset;

namespace {

const test_support::Layout& d64Layout() { return test_support::layouts()[0]; }
const test_support::Layout& d81Layout() { return test_support::layouts()[3]; }

std::size_t d64At(int track, int sector) { return sectorOffset(DiskFormat::d64, track, sector); }

Bytes padded(std::string_view text) {
    Bytes out = test_support::ascii(text);
    out.resize(16, 0xA0);
    return out;
}

/// Writes slot bytes 2 to 31; bytes 0 and 1 belong to the sector.
void writeSlot(Bytes& data, std::size_t at, std::uint8_t type, int track, int sector,
               const Bytes& rawName, int blocks = 1) {
    data[at + 2] = type;
    data[at + 3] = static_cast<std::uint8_t>(track);
    data[at + 4] = static_cast<std::uint8_t>(sector);
    std::copy(rawName.begin(), rawName.end(), data.begin() + at + 5);
    data[at + 30] = static_cast<std::uint8_t>(blocks & 0xFF);
    data[at + 31] = static_cast<std::uint8_t>(blocks >> 8);
}

void link(Bytes& data, std::size_t sectorAt, int track, int sector) {
    data[sectorAt] = static_cast<std::uint8_t>(track);
    data[sectorAt + 1] = static_cast<std::uint8_t>(sector);
}

std::vector<int> ids(const std::vector<DirEntry>& entries) {
    std::vector<int> out;
    for (const DirEntry& e : entries) out.push_back(e.id);
    return out;
}

DirEntry withType(std::uint8_t type) {
    DirEntry e;
    e.typeByte = type;
    return e;
}

TEST(CBMFileTypeTest, LabelsAndRawValues) {
    const char* labels[] = {"DEL", "SEQ", "PRG", "USR", "REL", "CBM"};
    for (std::size_t i = 0; i < 6; ++i) {
        const CBMFileType type = ostrel::allFileTypes[i];
        EXPECT_EQ(static_cast<int>(type), static_cast<int>(i));
        EXPECT_EQ(ostrel::label(type), labels[i]);
        EXPECT_EQ(ostrel::fileTypeFromRaw(static_cast<std::uint8_t>(i)), type);
    }
    for (int raw = 6; raw <= 255; ++raw) {
        EXPECT_EQ(ostrel::fileTypeFromRaw(static_cast<std::uint8_t>(raw)), std::nullopt) << raw;
    }
}

TEST(CBMFileTypeTest, FromLabelIgnoresCase) {
    struct Case {
        const char* text;
        std::optional<CBMFileType> type;
    };
    const Case cases[] = {
        {"PRG", CBMFileType::prg}, {"prg", CBMFileType::prg}, {"Prg", CBMFileType::prg},
        {"pRg", CBMFileType::prg}, {"del", CBMFileType::del}, {"Seq", CBMFileType::seq},
        {"usR", CBMFileType::usr}, {"REL", CBMFileType::rel}, {"cbm", CBMFileType::cbm},
        {"", std::nullopt},        {"PR", std::nullopt},      {"PRGX", std::nullopt},
        {" prg", std::nullopt},    {"prg ", std::nullopt},    {"???", std::nullopt},
        {"P\xC3\xA4G", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ostrel::fileTypeFromLabel(c.text), c.type);
    }
}

TEST(DirEntryTest, TypeByteProperties) {
    struct Case {
        std::uint8_t type;
        const char* label;
        std::optional<CBMFileType> fileType;
        bool closed;
        bool locked;
    };
    const Case cases[] = {
        {0x82, "PRG", CBMFileType::prg, true, false},
        {0x02, "*PRG", CBMFileType::prg, false, false},
        {0xC1, "SEQ<", CBMFileType::seq, true, true},
        {0x43, "*USR<", CBMFileType::usr, false, true},
        {0x80, "DEL", CBMFileType::del, true, false},
        {0x8F, "???", std::nullopt, true, false},
        {0x86, "???", std::nullopt, true, false},
        {0x4F, "*??" "?<", std::nullopt, false, true},
        {0x84, "REL", CBMFileType::rel, true, false},
        {0x85, "CBM", CBMFileType::cbm, true, false},
        {0xB2, "PRG", CBMFileType::prg, true, false},  // bits 4 and 5 are not interpreted
        {0x01, "*SEQ", CBMFileType::seq, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const DirEntry e = withType(c.type);
        EXPECT_EQ(e.typeLabel(), c.label);
        EXPECT_EQ(e.fileType(), c.fileType);
        EXPECT_EQ(e.typeCode(), c.type & 0x0F);
        EXPECT_EQ(e.isClosed(), c.closed);
        EXPECT_EQ(e.isLocked(), c.locked);
    }
}

TEST(DirEntryTest, NameStopsAtTheFirstFill) {
    struct Case {
        const char* label;
        Bytes raw;
        Bytes name;
    };
    Bytes split{0x41, 0x42, 0xA0, 0x43, 0x44};
    split.resize(16, 0xA0);
    const Bytes full{0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
                     0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x00};
    const Case cases[] = {
        {"fill inside", split, Bytes{0x41, 0x42}},
        {"no fill", full, full},
        {"all fill", Bytes(16, 0xA0), Bytes{}},
        {"fill last", padded("ABCDEFGHIJKLMNO"), test_support::ascii("ABCDEFGHIJKLMNO")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DirEntry e;
        e.rawName = c.raw;
        EXPECT_EQ(e.name(), c.name);
    }
}

TEST(DirEntryTest, GeosAndVlir) {
    struct Case {
        std::uint8_t type;
        std::uint8_t geos;
        std::uint8_t geosStructure;
        bool isGEOS;
        bool isVLIR;
    };
    const Case cases[] = {
        {0x84, 3, 1, false, false}, {0x82, 3, 1, true, true},   {0x82, 3, 0, true, false},
        {0x82, 0, 1, false, false}, {0x83, 5, 1, true, true},   {0x82, 1, 2, true, false},
        {0x44, 7, 1, false, false}, {0x81, 0xFF, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.geos) + " " +
                     std::to_string(c.geosStructure));
        DirEntry e = withType(c.type);
        e.geosType = c.geos;
        e.geosStructure = c.geosStructure;
        EXPECT_EQ(e.isGEOS(), c.isGEOS);
        EXPECT_EQ(e.isVLIR(), c.isVLIR);
    }
}

TEST(DirectoryTest, EntryDecodesEveryField) {
    Bytes data = test_support::blankImage(d64Layout()).bytes();
    const std::size_t slot = d64At(18, 1) + 3 * 32;
    for (std::size_t i = 2; i < 32; ++i) data[slot + i] = static_cast<std::uint8_t>(0x10 + i);
    data[slot + 30] = 0x2C;
    data[slot + 31] = 0x01;
    const DiskImage image(data);
    const DirEntry e = image.entry(static_cast<int>(slot));

    DirEntry expected;
    expected.id = static_cast<int>(slot);
    expected.typeByte = 0x12;
    expected.firstTrack = 0x13;
    expected.firstSector = 0x14;
    for (std::size_t i = 5; i < 21; ++i) expected.rawName.push_back(static_cast<std::uint8_t>(0x10 + i));
    expected.auxTrack = 0x25;
    expected.auxSector = 0x26;
    expected.geosStructure = 0x27;
    expected.geosType = 0x28;
    expected.blocks = 300;
    EXPECT_EQ(e, expected);
}

TEST(DirectoryTest, BlocksAreLittleEndian) {
    Bytes data = test_support::blankImage(d64Layout()).bytes();
    const std::size_t slot = d64At(18, 1);
    writeSlot(data, slot, 0x82, 17, 0, padded("A"), 0xFFFF);
    writeSlot(data, slot + 32, 0x82, 17, 1, padded("B"), 0x0100);
    const DiskImage image(data);
    EXPECT_EQ(image.entry(static_cast<int>(slot)).blocks, 65535);
    EXPECT_EQ(image.entry(static_cast<int>(slot + 32)).blocks, 256);
}

TEST(DirectoryTest, ListingSkipsOnlyEmptySlots) {
    Bytes data = test_support::blankImage(d64Layout()).bytes();
    const std::size_t dir = d64At(18, 1);
    writeSlot(data, dir + 0 * 32, 0x82, 17, 0, padded("FIRST"));
    writeSlot(data, dir + 1 * 32, 0x00, 17, 1, padded("SCRATCHED"));
    writeSlot(data, dir + 2 * 32, 0x80, 0, 0, padded("DELETED"));
    writeSlot(data, dir + 4 * 32, 0x01, 17, 2, padded("OPEN"));
    writeSlot(data, dir + 7 * 32, 0x8F, 17, 3, padded("ODD"));
    // The link bytes of slot 1 carry no meaning for the file.
    data[dir + 32] = 0x55;
    data[dir + 33] = 0x66;
    const DiskImage image(data);
    const auto entries = image.directory();
    const int base = static_cast<int>(dir);
    EXPECT_EQ(ids(entries), (std::vector<int>{base, base + 64, base + 128, base + 224}));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name(), test_support::ascii("FIRST"));
    EXPECT_EQ(entries[1].typeLabel(), "DEL");
    EXPECT_EQ(entries[2].typeLabel(), "*SEQ");
    EXPECT_FALSE(entries[2].isClosed());
    EXPECT_EQ(entries[3].typeLabel(), "???");
    for (const DirEntry& e : entries) EXPECT_EQ(image.entry(e.id), e);
}

TEST(DirectoryTest, ListingFollowsTheChainInOrder) {
    Bytes data = test_support::blankImage(d64Layout()).bytes();
    // 18/1 → 18/4 → 20/3: a foreign chain leaving the directory track is followed too.
    link(data, d64At(18, 1), 18, 4);
    link(data, d64At(18, 4), 20, 3);
    link(data, d64At(20, 3), 0, 0xFF);
    writeSlot(data, d64At(18, 4) + 32, 0x82, 17, 0, padded("SECOND"));
    writeSlot(data, d64At(18, 1) + 224, 0x82, 17, 1, padded("FIRST"));
    writeSlot(data, d64At(20, 3), 0x81, 17, 2, padded("THIRD"));
    const DiskImage image(data);
    EXPECT_EQ(image.directorySectors(), (std::vector<TrackSector>{{18, 1}, {18, 4}, {20, 3}}));
    const auto entries = image.directory();
    EXPECT_EQ(ids(entries), (std::vector<int>{static_cast<int>(d64At(18, 1) + 224),
                                              static_cast<int>(d64At(18, 4) + 32),
                                              static_cast<int>(d64At(20, 3))}));
}

TEST(DirectoryTest, D81ListsFromItsOwnDirectoryTrack) {
    Bytes data = test_support::blankImage(d81Layout()).bytes();
    const std::size_t dir = sectorOffset(DiskFormat::d81, 40, 3);
    writeSlot(data, dir + 64, 0x82, 1, 0, padded("ON D81"), 2);
    const DiskImage image(data);
    const auto entries = image.directory();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, static_cast<int>(dir + 64));
    EXPECT_EQ(entries[0].name(), test_support::ascii("ON D81"));
    EXPECT_EQ(entries[0].blocks, 2);
}

struct DamageCase {
    const char* label;
    bool d81;
    std::vector<std::pair<TrackSector, TrackSector>> links;  // sector → its link
    std::vector<TrackSector> chain;
    /// Where the chain links back into itself, for the loops.
    std::optional<TrackSector> loop = std::nullopt;
};

TEST(DirectoryTest, DamagedChainsListWhatTheyReachAndEnd) {
    const DamageCase cases[] = {
        {"self link", false, {{{18, 1}, {18, 1}}}, {{18, 1}}, TrackSector{18, 1}},
        {"two-sector loop", false, {{{18, 1}, {18, 4}}, {{18, 4}, {18, 1}}}, {{18, 1}, {18, 4}}, TrackSector{18, 1}},
        {"loop back to the second", false,
         {{{18, 1}, {18, 4}}, {{18, 4}, {18, 7}}, {{18, 7}, {18, 4}}},
         {{18, 1}, {18, 4}, {18, 7}},
         TrackSector{18, 4}},
        {"link past the track's sectors", false, {{{18, 1}, {18, 19}}}, {{18, 1}}},
        {"link off the disk", false, {{{18, 1}, {36, 0}}}, {{18, 1}}},
        {"link to track 99", false, {{{18, 1}, {18, 4}}, {{18, 4}, {99, 0}}}, {{18, 1}, {18, 4}}},
        {"link track 0 ends whatever the sector", false, {{{18, 1}, {0, 4}}}, {{18, 1}}},
        {"header 0/0", false, {{{18, 0}, {0, 0}}}, {{18, 1}}},
        {"header 99/0", false, {{{18, 0}, {99, 0}}}, {{18, 1}}},
        {"header 18/19", false, {{{18, 0}, {18, 19}}}, {{18, 1}}},
        {"header elsewhere", false, {{{18, 0}, {18, 5}}}, {{18, 5}}},
        {"d81 header 0/0", true, {{{40, 0}, {0, 0}}}, {{40, 3}}},
        {"d81 header 99/0", true, {{{40, 0}, {99, 0}}}, {{40, 3}}},
        {"d81 self link", true, {{{40, 3}, {40, 3}}}, {{40, 3}}, TrackSector{40, 3}},
        {"d81 link off the disk", true, {{{40, 3}, {40, 40}}}, {{40, 3}}},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto& layout = c.d81 ? d81Layout() : d64Layout();
        Bytes data = test_support::blankImage(layout).bytes();
        for (const auto& [from, to] : c.links) {
            link(data, sectorOffset(layout.format, from.track, from.sector), to.track, to.sector);
        }
        // One file in slot 1 of every sector of the expected chain, listed exactly once each.
        std::vector<int> expectedIds;
        for (const TrackSector& ts : c.chain) {
            const std::size_t at = sectorOffset(layout.format, ts.track, ts.sector) + 32;
            writeSlot(data, at, 0x82, 1, ts.sector, padded("F"));
            expectedIds.push_back(static_cast<int>(at));
        }
        const DiskImage image(data);
        EXPECT_EQ(image.directorySectors(), c.chain);
        EXPECT_EQ(ids(image.directory()), expectedIds);
        EXPECT_EQ(image.directoryLoop(), c.loop);
    }
}

class CurrentEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = test_support::blankImage(d64Layout()).bytes();
        slot_ = d64At(18, 1) + 32;
        writeSlot(data_, slot_, 0x82, 17, 0, padded("GAME"), 5);
        selected_ = DiskImage(data_).directory().at(0);
    }

    [[nodiscard]] DirEntry currentAfter(const std::function<void(Bytes&)>& change) const {
        Bytes changed = data_;
        change(changed);
        return DiskImage(changed).current(selected_);
    }

    Bytes data_;
    std::size_t slot_ = 0;
    DirEntry selected_;
};

TEST_F(CurrentEntryTest, UnchangedSlotGivesTheSameEntry) {
    EXPECT_EQ(DiskImage(data_).current(selected_), selected_);
}

TEST_F(CurrentEntryTest, ChangesThatKeepTheFile) {
    struct Case {
        const char* label;
        std::size_t byte;
        std::uint8_t value;
    };
    const Case cases[] = {
        {"locked", 2, 0xC2},     {"unclosed", 2, 0x02}, {"type code", 2, 0x81},
        {"block count", 30, 9},  {"aux track", 21, 3},  {"geos type", 24, 4},
        {"link bytes", 0, 0x12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const DirEntry fresh = currentAfter([&](Bytes& d) { d[slot_ + c.byte] = c.value; });
        Bytes changedBytes = data_;
        changedBytes[slot_ + c.byte] = c.value;
        EXPECT_EQ(fresh, DiskImage(changedBytes).entry(selected_.id));
        EXPECT_EQ(fresh.id, selected_.id);
    }
    const DirEntry locked = currentAfter([&](Bytes& d) { d[slot_ + 2] = 0xC2; });
    EXPECT_TRUE(locked.isLocked());
    EXPECT_EQ(locked.typeLabel(), "PRG<");
}

TEST_F(CurrentEntryTest, ChangesThatMakeItStale) {
    struct Case {
        const char* label;
        std::function<void(Bytes&, std::size_t)> change;
    };
    const Case cases[] = {
        {"scratched", [](Bytes& d, std::size_t s) { d[s + 2] = 0x00; }},
        {"renamed", [](Bytes& d, std::size_t s) { d[s + 5] = 'N'; }},
        {"fill changed", [](Bytes& d, std::size_t s) { d[s + 20] = 0x20; }},
        {"start track", [](Bytes& d, std::size_t s) { d[s + 3] = 19; }},
        {"start sector", [](Bytes& d, std::size_t s) { d[s + 4] = 1; }},
        {"another file", [](Bytes& d, std::size_t s) { writeSlot(d, s, 0x81, 20, 3, padded("DATA")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Bytes changed = data_;
        c.change(changed, slot_);
        try {
            (void)DiskImage(changed).current(selected_);
            ADD_FAILURE() << "not stale";
        } catch (const DiskError& e) {
            EXPECT_EQ(e, DiskError::staleEntry());
            EXPECT_STREQ(e.what(), "The directory changed since this file was selected.");
        }
    }
}

TEST_F(CurrentEntryTest, SlotIdsOutsideTheImageAreStale) {
    const DiskImage image(data_);
    for (int id : {-1, -32, 174848 - 31, 174848, 1 << 30}) {
        SCOPED_TRACE(id);
        DirEntry moved = selected_;
        moved.id = id;
        EXPECT_THROW((void)image.current(moved), DiskError);
    }
    // The very last slot-sized span of the image is still a slot.
    DirEntry last;
    last.id = 174848 - 32;
    last.rawName = Bytes(16, 0);
    EXPECT_THROW((void)image.current(last), DiskError);  // type byte 0
    Bytes data = data_;
    data[174848 - 32 + 2] = 0x82;
    EXPECT_EQ(DiskImage(data).current(last).typeByte, 0x82);
}

} // namespace
