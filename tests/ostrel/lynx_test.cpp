// Lynx archives: those cbmconvert writes come back file for file, and hand-built ones
// show how damage is read around.

// project
#include "external_tools.h"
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

namespace fs = std::filesystem;
namespace tools = external_tools;

// Feeds the Lynx reader archives from two sources: cbmconvert, when it is installed, and a small
// builder that can produce faults on purpose. The first test writes patterned host files, archives
// them and compares what is read back by position. The others make entries, let the builder lay
// out loader, directory and data blocks, then damage the result by cutting or replacing bytes.
// They check three outcomes: files read with a repair noted, single files listed as unreadable,
// and whole archives refused. The signature check is tested apart from the full read, since it can
// accept bytes that the read refuses.
struct HostFile {
    std::string hostName;
    std::string name;
    CBMFileType type;
    std::size_t size;
};

TEST(LynxOracleTest, EveryFileCbmconvertArchivesComesBackWithItsNameTypeAndBytes) {
    if (!tools::available("cbmconvert")) GTEST_SKIP() << "cbmconvert is not installed (scripts/install-deps installs it)";
    // Sizes sit on and around the 254 data bytes of a block: 254 fills one, 255 spills a single
    // byte into a second, 508 and 762 fill two and three, and 0 takes none.
    const std::vector<HostFile> few{
        {"one.prg", "ONE", CBMFileType::prg, 1},          {"block.prg", "BLOCK", CBMFileType::prg, 254},
        {"more.seq", "MORE", CBMFileType::seq, 255},      {"two blocks.usr", "TWO BLOCKS", CBMFileType::usr, 508},
        {"three.prg", "THREE", CBMFileType::prg, 762},    {"empty.prg", "EMPTY", CBMFileType::prg, 0},
        {"gone.del", "GONE", CBMFileType::del, 300},      {"long name here!.prg", "LONG NAME HERE!", CBMFileType::prg, 1000},
        {"last.seq", "LAST", CBMFileType::seq, 20000},
    };
    std::vector<HostFile> many;
    // The sizes run from 1 to 4954 bytes, and the last block holds 1 or 128 bytes in turn, so one
    // wrong block count would shift the files behind it.
    for (int i = 0; i < 40; ++i)
        many.push_back({"file" + std::to_string(i) + ".prg", "FILE" + std::to_string(i), CBMFileType::prg,
                        static_cast<std::size_t>(i * 127 + 1)});
    // The last file ends on a block boundary, so no padding follows any file.
    std::vector<HostFile> whole{{"a.prg", "A", CBMFileType::prg, 254}, {"b.prg", "B", CBMFileType::prg, 2540}};

    const struct {
        const char* label;
        std::vector<HostFile> files;
    } archives[] = {{"sizes and types", few}, {"a directory of several blocks", many}, {"whole blocks", whole}};
    for (const auto& a : archives) {
        SCOPED_TRACE(a.label);
        tools::TempDir dir;
        std::vector<std::string> args{"-v0", "-L", (dir / "out.lnx").string(), "-n"};
        // Each file gets the next seed, so contents swapped between files are noticed. The
        // checking loop starts again at 1 and walks the files in the same order to rebuild the
        // same patterns.
        unsigned seed = 1;
        for (const HostFile& file : a.files) {
            tools::writeBytes(dir / file.hostName, test_support::patternBytes(file.size, seed++));
            args.push_back((dir / file.hostName).string());
        }
        const auto made = tools::run("cbmconvert", args, dir.path());
        ASSERT_EQ(made.status, 0) << made.output;

        const Archive archive = ostrel::Lynx::read(tools::readBytes(dir / "out.lnx"));
        EXPECT_EQ(archive.format, ostrel::ArchiveFormat::lynx);
        EXPECT_TRUE(archive.repairs.empty());
        EXPECT_TRUE(archive.unreadable.empty());
        // This has to be an ASSERT: the loop below indexes archive.files by the expected count and
        // would run past the end of a shorter list.
        ASSERT_EQ(archive.files.size(), a.files.size());
        seed = 1;
        for (std::size_t i = 0; i < a.files.size(); ++i) {
            const HostFile& expected = a.files[i];
            SCOPED_TRACE(expected.hostName);
            const ostrel::ArchiveFile& file = archive.files[i];
            EXPECT_EQ(file.file.name, ascii(expected.name));
            EXPECT_EQ(file.file.type, expected.type);
            EXPECT_EQ(file.file.data, test_support::patternBytes(expected.size, seed++));
            // Adding 253 rounds up to whole blocks: 255 bytes give 508 / 254 = 2, 254 give 1, and
            // an empty file gives 0.
            EXPECT_EQ(file.blocks, static_cast<int>((expected.size + 253) / 254));
            EXPECT_FALSE(file.loadAddress.has_value());
        }
    }
}

// Hand-built archives, for the faults no tool writes.

struct Entry {
    std::string name;
    std::string type = "P";
    Bytes data;
    /// The text of the last block's size; nothing leaves the line out.
    std::optional<std::string> lastBlock;
    /// Lines between the type and the last block's size, as a REL file's record length.
    std::vector<std::string> extra;
};

Entry file(std::string name, std::size_t size, unsigned seed) {
    Entry e;
    e.name = std::move(name);
    e.data = test_support::patternBytes(size, seed);
    // The directory stores the bytes used in the last block plus one. For 300 bytes, 299 % 254 + 2
    // = 47, as 46 bytes lie in the second block; a full block gives 255. Zero is handled apart
    // because size - 1 would wrap around.
    e.lastBlock = " " + std::to_string(size == 0 ? 0 : (size - 1) % 254 + 2) + " ";
    return e;
}

std::size_t blocksOf(const Entry& e) { return (e.data.size() + 253) / 254; }

/// A loader, the directory padded to whole blocks, then the files in blocks, the last one
/// not padded.
Bytes build(const std::vector<Entry>& entries, bool loader = true) {
    Bytes out;
    // The loader is 14 bytes: a load address, one BASIC line of ten bytes, and two zeros that end
    // the program. Its link is 0x080B, which is 0x0801 plus those ten bytes, so following it leads
    // to the end marker and then to the directory.
    if (loader) {
        // 10 SYS 2061, as a one-line program at $0801.
        out = {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0x00, 0x00, 0x00};
    }
    std::string text;
    const auto line = [&](const std::string& s) { text += s + "\r"; };
    for (const Entry& e : entries) {
        std::string name = e.name;
        // Names take exactly 16 bytes, filled with 0xA0 and closed by a carriage return; a longer
        // name would be cut here.
        name.resize(16, static_cast<char>(0xA0));
        line(name);
        line(" " + std::to_string(blocksOf(e)));
        line(e.type);
        for (const std::string& x : e.extra) line(x);
        // When this line is left out, the next entry's name follows the type directly, which is
        // how the missing-size case is made.
        if (e.lastBlock) line(*e.lastBlock);
    }
    const std::string count = " " + std::to_string(entries.size()) + " \r";
    const auto signatureFor = [&](std::size_t blocks) {
        return "\r " + std::to_string(blocks) + "  *LYNX XV  BY WILL CORLEY\r" + count;
    };
    // The directory's block count is part of the directory, so try counts until it holds.
    std::size_t blocks = 1;
    while (out.size() + signatureFor(blocks).size() + text.size() > blocks * 254) ++blocks;
    const std::string signature = signatureFor(blocks);
    out.insert(out.end(), signature.begin(), signature.end());
    out.insert(out.end(), text.begin(), text.end());
    // The loop above has made sure that everything fits, so this only adds zeros and does not cut
    // the directory.
    out.resize(blocks * 254, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out.insert(out.end(), entries[i].data.begin(), entries[i].data.end());
        // Files start on block boundaries, so 300 bytes are followed by 508 - 300 = 208 zeros. The
        // last file gets no padding, which makes the archive end with its final data byte.
        if (i + 1 < entries.size()) out.resize(out.size() + blocksOf(entries[i]) * 254 - entries[i].data.size(), 0);
    }
    return out;
}

TEST(LynxTest, DamageIsReadAroundAndReported) {
    const Entry first = file("FIRST", 300, 1);
    const Entry second = file("SECOND", 600, 2);
    Entry noLastBlock = first;
    noLastBlock.lastBlock.reset();
    Entry oddType = first;
    oddType.type = "X";
    Entry rel = file("RECORDS", 500, 3);
    rel.type = "R";
    // The additional line moves the last block's size one line further down, so the reader must
    // step over it to find the next entry.
    rel.extra = {" 40 "};

    struct Expected {
        std::string name;
        CBMFileType type;
        Bytes data;
    };
    struct Case {
        const char* label;
        Bytes archive;
        std::vector<Expected> files;
        std::vector<ArchiveRepair> repairs;
        std::vector<FileFailure> unreadable;
    };
    Bytes cut = build({first, second});
    // SECOND has 600 bytes and comes last without padding, so cutting 100 leaves it 500. Cutting
    // 600 below removes it entirely, and the archive then ends where its data would have begun.
    cut.resize(cut.size() - 100);
    Bytes cutBefore = build({first, second});
    cutBefore.resize(cutBefore.size() - 600);
    Bytes padded = first.data;
    // With no size given for the last block, both blocks count in full, so the expected data is
    // the 300 bytes plus the 208 zeros of padding.
    padded.resize(508, 0);
    // Repairs go with files that were still read, while unreadable lists those that were not.
    // SECOND stays whole behind a missing size, an unknown type and a REL file, so the reader must
    // keep its place in the directory and skip the right number of blocks even for an entry it
    // can't use.
    const Case cases[] = {
        {"sound", build({first, second}),
         {{"FIRST", CBMFileType::prg, first.data}, {"SECOND", CBMFileType::prg, second.data}}, {}, {}},
        {"without a loader", build({first, second}, false),
         {{"FIRST", CBMFileType::prg, first.data}, {"SECOND", CBMFileType::prg, second.data}}, {}, {}},
        {"no size for the last block", build({noLastBlock, second}),
         {{"FIRST", CBMFileType::prg, padded}, {"SECOND", CBMFileType::prg, second.data}},
         {{Kind::lastBlockSize, "\"FIRST\": the directory gives no size for its last block; all 2 blocks were read."}},
         {}},
        {"unknown type", build({oddType, second}),
         {{"FIRST", CBMFileType::prg, first.data}, {"SECOND", CBMFileType::prg, second.data}},
         {{Kind::unknownType, "\"FIRST\": \"X\" is no file type; the file was read as PRG."}}, {}},
        {"a REL file", build({rel, second}), {{"SECOND", CBMFileType::prg, second.data}}, {},
         {{ascii("RECORDS"), "REL files can't be read from a Lynx archive."}}},
        {"cut short in the last file", cut,
         {{"FIRST", CBMFileType::prg, first.data},
          {"SECOND", CBMFileType::prg, Bytes(second.data.begin(), second.data.end() - 100)}},
         {{Kind::cutShort, "\"SECOND\": the archive ends 100 bytes before this file does; 500 bytes were read."}}, {}},
        {"cut short before the last file", cutBefore, {{"FIRST", CBMFileType::prg, first.data}}, {},
         {{ascii("SECOND"), "its data lies past the end of the archive."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Archive archive = ostrel::Lynx::read(c.archive);
        ASSERT_EQ(archive.files.size(), c.files.size());
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            SCOPED_TRACE(c.files[i].name);
            EXPECT_EQ(archive.files[i].file.name, ascii(c.files[i].name));
            EXPECT_EQ(archive.files[i].file.type, c.files[i].type);
            EXPECT_EQ(archive.files[i].file.data, c.files[i].data);
        }
        EXPECT_EQ(archive.repairs, c.repairs);
        EXPECT_EQ(archive.unreadable, c.unreadable);
    }
}

TEST(LynxTest, BytesThatAreNoLynxArchiveAreRejectedWithTheReason) {
    const Entry first = file("FIRST", 300, 1);
    const Bytes good = build({first});
    // Changes the first match only, and each replacement used here has the length of the text it
    // replaces, so later bytes stay in place. If build() stopped producing the searched text, find
    // would return npos and replace would throw instead of quietly testing an undamaged archive.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text(good.begin(), good.end());
        text.replace(text.find(from), from.size(), to);
        return Bytes(text.begin(), text.end());
    };
    Bytes badLink = good;
    // The link's low byte was 0x0B; now the link reads 0x0802, an address inside the line's own
    // first two bytes.
    badLink[2] = 0x02; // the first line links backwards
    // Thirteen of the loader's 14 bytes are kept, so the second zero of its end marker is missing.
    Bytes noEnd(good.begin(), good.begin() + 13);
    // The message depends on how far reading gets: no directory found, a fault in the loader, a
    // fault in the directory's head, or a fault at an entry counted from 1. With a count of 3 and
    // one real entry, the reader meets zero padding where entry 2 should be.
    const std::vector<refusals::Refusal> rejected{
        {"empty", {}, "Not a Lynx archive: it has no Lynx directory."},
        {"a T64", ascii("C64S tape image file"), "Not a Lynx archive: it has no Lynx directory."},
        {"another signature", replaced("LYNX", "LINX"), "Not a Lynx archive: it has no Lynx directory."},
        {"a loader linking backwards", badLink, "Not a Lynx archive: its BASIC loader is damaged."},
        {"a loader cut short", noEnd, "Not a Lynx archive: its BASIC loader is cut short."},
        {"a file count that is no number", replaced(" 1 \r", " A \r"), "The directory of this Lynx archive is damaged."},
        {"a block count that is no number", replaced("\r 2\rP", "\r Z\rP"),
         "The directory of this Lynx archive is damaged at entry 1."},
        {"more entries than the directory holds", replaced(" 1 \r", " 3 \r"),
         "The directory of this Lynx archive is damaged at entry 2."},
        {"a directory past its blocks", replaced(" 1  *LYNX", " 0  *LYNX"), "The directory of this Lynx archive is damaged."},
    };
    refusals::expectRefused(ostrel::Lynx::read, rejected);
}

TEST(LynxTest, TheSignatureTellsALynxArchiveFromOtherBytes) {
    const Entry first = file("FIRST", 300, 1);
    const Bytes good = build({first});
    std::string text(good.begin(), good.end());
    text.replace(text.find("LYNX"), 4, "LINX");
    Bytes badLink = good;
    badLink[2] = 0x02;
    const struct {
        const char* label;
        Bytes bytes;
        bool signed_;
    } cases[] = {
        {"with a loader", good, true},
        {"without a loader", build({first}, false), true},
        {"a damaged directory after the signature", [&] {
             // Read refuses an archive with this file count, yet the signature check must accept
             // it, so a damaged Lynx archive can still be recognised as one.
             std::string damaged(good.begin(), good.end());
             damaged.replace(damaged.find(" 1 \r"), 4, " A \r");
             return Bytes(damaged.begin(), damaged.end());
         }(),
         true},
        {"another word", Bytes(text.begin(), text.end()), false},
        {"a loader linking backwards", badLink, false},
        {"a T64", ascii("C64S tape image file"), false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The backwards link gives false although the signature text is still in the bytes, so the
        // check must depend on the loader being sound and not just search for the word.
        EXPECT_EQ(ostrel::Lynx::hasSignature(c.bytes), c.signed_);
    }
}

} // namespace
