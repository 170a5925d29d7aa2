// T64 tape archives, built byte by byte: no tool here writes them. Each fault common in
// the wild is read around and reported.

// project
#include "ostrel/archive_disk.h"
#include "refusals.h"
#include "test_support.h"

// std
#include <optional>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

namespace {

using ostrel::Archive;
using ostrel::ArchiveRepair;
using ostrel::Byte;
using ostrel::Bytes;
using ostrel::CBMFileType;
using ostrel::DiskError;
using ostrel::FileFailure;
using test_support::ascii;
using Kind = ostrel::ArchiveRepair::Kind;

/// A name field as tools write it: the name, then the padding byte up to 16 bytes.
Bytes field(std::string_view name, Byte padding = 0xA0) {
    Bytes bytes = ascii(name);
    // resize() also cuts a name longer than 16 bytes, so the field has its fixed width either way.
    bytes.resize(16, padding);
    return bytes;
}

// One directory slot and its data. The defaults describe a sound, closed PRG loading at $0801; a
// case breaks one thing by setting one member, and build() works out the optional ones that stay
// empty.
struct TapeEntry {
    Bytes name;
    Bytes data;
    std::uint16_t start = 0x0801;
    Byte type1541 = 0x82;
    /// The end address when it is not start + data length.
    std::optional<std::uint16_t> end;
    /// The data offset when it is not where the data is put.
    std::optional<std::uint32_t> offset;
    // 0 marks a free slot. build() still writes the slot's other fields and its data, so the
    // reader has to go by this byte alone to skip it.
    Byte entryType = 1;
};

struct Tape {
    std::vector<TapeEntry> entries;
    // The number of directory slots the header claims. build() writes at least this many, leaving
    // the spare ones zero.
    std::uint16_t maxEntries = 30;
    std::optional<std::uint16_t> usedEntries; // the entry count, if not the true one
    /// 24 bytes, padded with spaces as most tools do.
    Bytes name = [] {
        Bytes name = ascii("MY TAPE");
        name.resize(24, 0x20);
        return name;
    }();
};

TapeEntry entry(std::string_view name, Bytes data, Byte padding = 0xA0) {
    TapeEntry e;
    e.name = field(name, padding);
    e.data = std::move(data);
    return e;
}

Tape tapeOf(std::vector<TapeEntry> entries) {
    Tape tape;
    tape.entries = std::move(entries);
    return tape;
}

// Stores the low byte first and drops everything above 16 bits. Both bytes must already exist in
// the buffer, as nothing here grows it.
void put16(Bytes& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<Byte>(value);
    out[at + 1] = static_cast<Byte>(value >> 8);
}

/// The header, a directory of max(maxEntries, entries) slots, then the data in order.
Bytes build(const Tape& tape) {
    Bytes out(64, 0);
    const std::string signature = "C64S tape image file";
    std::copy(signature.begin(), signature.end(), out.begin());
    put16(out, 0x20, 0x0101);
    put16(out, 0x22, tape.maxEntries);
    put16(out, 0x24, tape.usedEntries.value_or(static_cast<std::uint16_t>(tape.entries.size())));
    std::copy(tape.name.begin(), tape.name.end(), out.begin() + 0x28);
    // Taking the larger number keeps the slots in bounds when a case sets maxEntries to 0 but
    // still has entries.
    const std::size_t slots = std::max<std::size_t>(tape.maxEntries, tape.entries.size());
    // The directory gets its full size before any data is added. From here on the buffer's end is
    // where the next file's data goes, which is what the loop stores as the offset.
    out.resize(64 + 32 * slots, 0);
    for (std::size_t i = 0; i < tape.entries.size(); ++i) {
        const TapeEntry& e = tape.entries[i];
        const std::size_t slot = 64 + 32 * i;
        const auto offset = static_cast<std::uint32_t>(out.size());
        out[slot] = e.entryType;
        out[slot + 1] = e.type1541;
        put16(out, slot + 2, e.start);
        // The cast wraps at 64K as the 16-bit field does: $FF00 + 256 is $10000 and is stored as
        // 0.
        put16(out, slot + 4, e.end.value_or(static_cast<std::uint16_t>(e.start + e.data.size())));
        // An offset set by the case changes only what the directory says; the data is still
        // appended at the end.
        const std::uint32_t at = e.offset.value_or(offset);
        // The 32-bit offset goes in as two halves, low half first: 100000 is $186A0, stored as
        // $86A0 and then 1.
        put16(out, slot + 8, at & 0xFFFF);
        put16(out, slot + 10, at >> 16);
        std::copy(e.name.begin(), e.name.end(), out.begin() + static_cast<long>(slot + 16));
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    return out;
}

struct ExpectedFile {
    std::string name;
    CBMFileType type;
    std::uint16_t load;
    Bytes data;
};

/// A PRG's contents as a disk holds them: the load address, then the data.
Bytes withLoadAddress(std::uint16_t load, const Bytes& data) {
    // Low byte first, so $0801 becomes 01 08.
    Bytes out{static_cast<Byte>(load & 0xFF), static_cast<Byte>(load >> 8)};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The lengths 300 and 50 are quoted in the repair messages that cases() expects, so they must
// change together.
const Bytes game = test_support::patternBytes(300, 1);
const Bytes notes = test_support::patternBytes(50, 2);

TapeEntry gameEntry() { return entry("GAME", game); }
TapeEntry notesEntry() {
    TapeEntry e = entry("NOTES", notes);
    // 0x81 is a closed SEQ file, where the default 0x82 is a closed PRG.
    e.type1541 = 0x81;
    return e;
}

// A tape and all that reading it must give: the files in directory order, the repairs with their
// exact text, and the files that could not be read. An empty list means that nothing of the kind
// may be reported.
struct Case {
    const char* label;
    Tape tape;
    std::vector<ExpectedFile> files;
    std::vector<ArchiveRepair> repairs;
    std::vector<FileFailure> unreadable;
};

std::vector<Case> cases() {
    // A PRG's expected contents begin with its load address. The SEQ file's are the bare data,
    // although its slot has a start address as well.
    const ExpectedFile gameFile{"GAME", CBMFileType::prg, 0x0801, withLoadAddress(0x0801, game)};
    const ExpectedFile notesFile{"NOTES", CBMFileType::seq, 0x0801, notes};
    std::vector<Case> all;

    all.push_back({"sound", tapeOf({gameEntry(), notesEntry()}), {gameFile, notesFile}, {}, {}});

    TapeEntry wrongEnd = gameEntry();
    // $C3C6 - $0801 would be 48069 bytes, far more than GAME has. The reader must stop where the
    // data of NOTES begins.
    wrongEnd.end = 0xC3C6;
    all.push_back({"end address past the next file", tapeOf({wrongEnd, notesEntry()}), {gameFile, notesFile},
                   {{Kind::endAddress, "\"GAME\": the end address $C3C6 does not fit the data; 300 bytes were read, "
                                       "up to the next file."}},
                   {}});

    TapeEntry longLast = notesEntry();
    // 2049 + 1000 = 3049, the $0BE9 in the message. No file follows, so the archive's end is the
    // limit here.
    longLast.end = 0x0801 + 1000;
    all.push_back({"end address past the archive's end", tapeOf({gameEntry(), longLast}), {gameFile, notesFile},
                   {{Kind::endAddress, "\"NOTES\": the end address $0BE9 does not fit the data; 50 bytes were read, "
                                       "up to the end of the archive."}},
                   {}});

    TapeEntry backwards = gameEntry();
    // An end equal to the start would mean no data, yet 300 bytes lie before the next file, so
    // they are read and the repair is reported. The empty file further down has the same addresses
    // but nothing after its offset, and needs no repair.
    backwards.end = 0x0801;
    all.push_back({"end address at the start", tapeOf({backwards, notesEntry()}), {gameFile, notesFile},
                   {{Kind::endAddress, "\"GAME\": the end address $0801 does not fit the data; 300 bytes were read, "
                                       "up to the next file."}},
                   {}});

    // The top of memory: a file loading at $FF00 with 256 bytes ends at $10000, stored as 0.
    TapeEntry top = entry("TOP", test_support::patternBytes(256, 3));
    top.start = 0xFF00;
    top.end = 0x0000;
    all.push_back({"end address 0 at the top of memory", tapeOf({top}),
                   {{"TOP", CBMFileType::prg, 0xFF00, withLoadAddress(0xFF00, top.data)}}, {}, {}});

    Tape uncounted = tapeOf({gameEntry(), notesEntry()});
    uncounted.usedEntries = 0;
    all.push_back({"entry count of 0", uncounted, {gameFile, notesFile},
                   {{Kind::entryCount, "The header gives 0 files, but the directory holds 2; all of them were read."}},
                   {}});

    Tape noCounts = tapeOf({gameEntry(), notesEntry()});
    noCounts.usedEntries = 0;
    // build() still writes two slots, so the header is no help in finding how many there are, and
    // the reader has to get the count from the directory itself.
    noCounts.maxEntries = 0;
    all.push_back({"both counts 0", noCounts, {gameFile, notesFile},
                   {{Kind::entryCount, "The header gives 0 files, but the directory holds 2; all of them were read."}},
                   {}});

    // Two names with the same fault give a single repair that counts them, not one each.
    TapeEntry spaced = gameEntry();
    spaced.name = field("GAME", 0x20);
    TapeEntry spacedToo = notesEntry();
    spacedToo.name = field("NOTES", 0x20);
    all.push_back({"names padded with spaces", tapeOf({spaced, spacedToo}), {gameFile, notesFile},
                   {{Kind::namePadding, "2 names were padded with spaces instead of 0xA0; the padding was removed."}},
                   {}});

    // Both entries have no data, so they add no bytes and the offsets alone are at fault. 100000
    // lies past the end of this small archive, and 0x20 lies inside the 64-byte header. GAME
    // stands between them to show that reading goes on after a failure.
    TapeEntry beyond = entry("LOST", {});
    beyond.offset = 100000;
    TapeEntry inHeader = entry("HEADER", {});
    inHeader.offset = 0x20;
    all.push_back({"data outside the archive", tapeOf({beyond, gameEntry(), inHeader}), {gameFile}, {},
                   {{ascii("LOST"), "its data lies past the end of the archive."},
                    {ascii("HEADER"), "its data offset points into the archive's header."}}});

    // The offset of EMPTY equals the archive's size, which is still allowed; only an offset beyond
    // that counts as past the end. As a PRG the file comes back as just the two bytes of its load
    // address.
    const TapeEntry empty = entry("EMPTY", {});
    all.push_back({"an empty file at the archive's end", tapeOf({gameEntry(), empty}),
                   {gameFile, {"EMPTY", CBMFileType::prg, 0x0801, withLoadAddress(0x0801, {})}}, {}, {}});

    // build() counts all three slots in the header, but only two hold files, hence the repair. The
    // 50 bytes of the free slot stay between the data of GAME and NOTES and must not join either
    // file.
    TapeEntry free = notesEntry();
    free.entryType = 0;
    all.push_back({"a free slot between files", tapeOf({gameEntry(), free, notesEntry()}), {gameFile, notesFile},
                   {{Kind::entryCount, "The header gives 3 files, but the directory holds 2; all of them were read."}},
                   {}});
    return all;
}

TEST(T64Test, FilesComeBackWithNamesTypesAndLoadAddressesAndEveryRepairIsReported) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.label);
        const Archive archive = ostrel::T64::read(build(c.tape));
        EXPECT_EQ(archive.format, ostrel::ArchiveFormat::t64);
        EXPECT_EQ(archive.name, ascii("MY TAPE"));
        // The loop indexes both lists by the same i, so the sizes must agree before it starts.
        ASSERT_EQ(archive.files.size(), c.files.size());
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            SCOPED_TRACE(c.files[i].name);
            const ostrel::ArchiveFile& file = archive.files[i];
            EXPECT_EQ(file.file.name, ascii(c.files[i].name));
            EXPECT_EQ(file.file.type, c.files[i].type);
            EXPECT_EQ(file.loadAddress, c.files[i].load);
            EXPECT_EQ(file.file.data, c.files[i].data);
            // Rounds up to blocks of 254 bytes: GAME with its load address has 302 bytes, 555 /
            // 254 = 2, and the 2 bytes of EMPTY still take one block.
            EXPECT_EQ(file.blocks, static_cast<int>((c.files[i].data.size() + 253) / 254));
        }
        EXPECT_EQ(archive.repairs, c.repairs);
        EXPECT_EQ(archive.unreadable, c.unreadable);
    }
}

TEST(T64Test, AnUnreadableFileIsReportedAsAFailureLine) {
    const FileFailure failure{ascii("LOST"), "its data lies past the end of the archive."};
    EXPECT_EQ(failure.line(), "LOST: its data lies past the end of the archive.");
}

TEST(T64Test, BytesThatAreNoT64AreRejectedWithTheReason) {
    const Bytes d64 = ostrel::DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt, ascii("X"), ascii("01")).bytes();
    const Bytes tape = build(tapeOf({gameEntry()}));
    // 63 bytes are one short of the header, so that case fails on length though its signature is
    // intact. The D64 is long enough and fails on the signature instead.
    const std::vector<refusals::Refusal> rejected{
        {"empty", {}, "Not a T64 tape archive: 0 bytes are too few for its header."},
        {"one byte", {'C'}, "Not a T64 tape archive: 1 byte is too few for its header."},
        {"a header cut short", Bytes(tape.begin(), tape.begin() + 63),
         "Not a T64 tape archive: 63 bytes are too few for its header."},
        {"a D64", d64, "Not a T64 tape archive: it does not begin with \"C64\"."},
    };
    refusals::expectRefused(ostrel::T64::read, rejected);
}

TEST(T64Test, TheSignatureTellsAT64FromOtherBytes) {
    const Bytes tape = build(tapeOf({gameEntry()}));
    const Bytes d64 = ostrel::DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt, ascii("X"), ascii("01")).bytes();
    const struct {
        const char* label;
        Bytes bytes;
        bool signed_;
    } cases[] = {
        {"a T64", tape, true},
        {"a whole header and nothing else", Bytes(tape.begin(), tape.begin() + 64), true},
        {"a header cut short", Bytes(tape.begin(), tape.begin() + 63), false},
        {"a D64", d64, false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ostrel::T64::hasSignature(c.bytes), c.signed_);
    }
}

} // namespace

TEST(T64Test, OnlyAClosedTypeByteNamesATypeAndTheLockBitStays) {
    struct TypeCase {
        Byte type1541;
        CBMFileType type;
        bool locked;
    };
    // Bit 0x80 marks a closed file, and the type and lock bit count only when it is set. 0xC1 is
    // closed, locked and SEQ. 0x01 lacks the bit and is read as PRG, not SEQ, and 0x42 loses its
    // lock for the same reason.
    const TypeCase types[] = {
        {0x00, CBMFileType::prg, false}, {0x01, CBMFileType::prg, false}, {0x03, CBMFileType::prg, false},
        {0x82, CBMFileType::prg, false}, {0x81, CBMFileType::seq, false}, {0x83, CBMFileType::usr, false},
        {0xC2, CBMFileType::prg, true},  {0xC1, CBMFileType::seq, true},  {0x42, CBMFileType::prg, false},
    };
    for (const TypeCase& c : types) {
        // The cast to int prints the byte as a number; without it the stream would print a
        // character.
        SCOPED_TRACE(testing::Message() << "type byte 0x" << std::hex << int(c.type1541));
        TapeEntry e = entry("FILE", game);
        e.type1541 = c.type1541;
        const Archive archive = ostrel::T64::read(build(tapeOf({e})));
        ASSERT_EQ(archive.files.size(), 1u);
        EXPECT_EQ(archive.files[0].file.type, c.type);
        EXPECT_EQ(archive.files[0].locked, c.locked);
        // On the disk made of the tape, a program loads by name and a locked file stays locked.
        const ostrel::ArchiveDisk disk = ostrel::toDisk(archive, ascii("TAPE"), ascii("01"));
        const std::vector<ostrel::DirEntry> entries = disk.image.directory();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].fileType(), c.type);
        EXPECT_EQ(entries[0].isLocked(), c.locked);
        // This holds for the type bytes without the closed bit too, such as 0x00: the disk entry
        // is closed whatever the tape's byte was.
        EXPECT_TRUE(entries[0].isClosed());
    }
}
