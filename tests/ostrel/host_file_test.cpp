// project
#include "ostrel/file_names.h"
#include "ostrel/host_file.h"
#include "ostrel/petscii.h"
#include "test_support.h"

// std
#include <optional>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

// utf8proc
#include <utf8proc.h>

using ostrel::Bytes;
using ostrel::CBMFileType;
using ostrel::HostFile;
using test_support::ascii;
using test_support::patternBytes;

namespace {

/// A PC64 container: signature, 16-byte name field, two unread bytes, contents.
Bytes pc64(const Bytes& nameField, const Bytes& contents) {
    // Seven letters and a zero make the eight-byte signature. With 16 bytes of name and two more
    // the header is 26 bytes long, so contents start at offset 26.
    Bytes out = ascii("C64File");
    out.push_back(0);
    Bytes field = nameField;
    // A short name is filled with zeros and one over 16 bytes is cut, which keeps the later
    // offsets fixed.
    field.resize(16, 0);
    out.insert(out.end(), field.begin(), field.end());
    // These land at 0x18 and 0x19. The second one matters when the container is opened as a REL
    // file.
    out.push_back(0x12);
    out.push_back(0x34);
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}

TEST(HostFileTest, FromHostPlainFiles) {
    struct Case {
        std::string filename;
        Bytes name;
        CBMFileType type;
    };
    // The last extension alone is looked at, so "two.dots.seq" keeps its first dot. An unknown
    // extension such as .txt is dropped and gives PRG, as do .del and no extension. Names are cut
    // to 16 bytes, and a character without a PETSCII counterpart becomes one dash, however many
    // bytes it has in UTF-8.
    const Case cases[] = {
        {"hello.prg", Bytes{0x48, 0x45, 0x4C, 0x4C, 0x4F}, CBMFileType::prg},
        {"Hello World.SEQ", ascii("HELLO WORLD"), CBMFileType::seq},
        {"readme", ascii("README"), CBMFileType::prg},
        {"A VERY LONG NAME HERE.usr", ascii("A VERY LONG NAME"), CBMFileType::usr},
        {"notes.txt", ascii("NOTES"), CBMFileType::prg},
        {"old.del", ascii("OLD"), CBMFileType::prg},
        {"records.rel", ascii("RECORDS"), CBMFileType::rel},
        {"two.dots.seq", ascii("TWO.DOTS"), CBMFileType::seq},
        {"folder/inner.usr", ascii("INNER"), CBMFileType::usr},
        // The drive's syntax characters would make the name a pattern or cut it short.
        {"what?.prg", ascii("WHAT-"), CBMFileType::prg},
        {"a*b.prg", ascii("A-B"), CBMFileType::prg},
        {"i\"j.prg", ascii("I-J"), CBMFileType::prg},
        {"x,y=z:w.seq", ascii("X-Y-Z-W"), CBMFileType::seq},
        {"caf\u00e9.prg", ascii("CAF-"), CBMFileType::prg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filename);
        const Bytes data = patternBytes(3);
        EXPECT_EQ(HostFile::fromHost(c.filename, data), (HostFile{c.name, c.type, data}));
    }
}

TEST(HostFileTest, FromHostUnwrapsPC64Containers) {
    const Bytes contents = patternBytes(100, 4);
    const Bytes game = pc64(ascii("GAME"), contents);
    struct Case {
        std::string filename;
        CBMFileType type;
    };
    // The letter picks the type in either case and the two characters after it must read as a
    // number, which "+1" does. The name comes from the container: "other.p99" still gives GAME.
    const Case cases[] = {
        {"game.p00", CBMFileType::prg}, {"game.s07", CBMFileType::seq}, {"game.u12", CBMFileType::usr},
        {"GAME.P00", CBMFileType::prg}, {"other.p99", CBMFileType::prg}, {"game.s+1", CBMFileType::seq},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filename);
        EXPECT_EQ(HostFile::fromHost(c.filename, game), (HostFile{ascii("GAME"), c.type, contents}));
    }
    // A REL file's container keeps its record length in byte 0x19 (0x34 here).
    for (const char* filename : {"game.r00", "GAME.R07"}) {
        SCOPED_TRACE(filename);
        EXPECT_EQ(HostFile::fromHost(filename, game), (HostFile{ascii("GAME"), CBMFileType::rel, contents, 0x34}));
    }
    // A name that uses the whole field has no zero behind it, so reading has to stop after 16
    // bytes.
    const Bytes sixteen = ascii("ABCDEFGHIJKLMNOP");
    EXPECT_EQ(HostFile::fromHost("x.p00", pc64(sixteen, contents)).name, sixteen);
    EXPECT_EQ(HostFile::fromHost("x.p00", pc64(Bytes{}, contents)).name, Bytes{});
    // The name ends at the first zero, so the 0x42 behind it is ignored.
    EXPECT_EQ(HostFile::fromHost("x.p00", pc64(Bytes{0x41, 0x00, 0x42}, {})), (HostFile{ascii("A"), CBMFileType::prg, {}}));
    // Some writers fill the field with 0xA0 as a directory entry is filled; the fill is no part of the name.
    EXPECT_EQ(HostFile::fromHost("x.p00", pc64(ascii("GAME\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0"), {})).name,
              ascii("GAME"));
    // Fill is removed at the end alone; here 0xA0 has text after it and stays. The commas stay
    // too: a container's name is not put through the replacement that names from the host get.
    EXPECT_EQ(HostFile::fromHost("x.p00", pc64(ascii("GAME\xA0,8,1"), {})).name, ascii("GAME\xA0,8,1"));
}

TEST(HostFileTest, FromHostTreatsNearMissesAsPlainFiles) {
    const Bytes game = pc64(ascii("GAME"), patternBytes(100, 4));
    Bytes unsigned26 = game;
    // Index 7 is the zero that closes the signature, so this data fails the signature check though
    // its length is right.
    unsigned26[7] = ' ';
    const Bytes tooShort(game.begin(), game.begin() + 25);
    struct Case {
        std::string filename;
        Bytes data;
    };
    // Each row breaks one condition: the type letter, the number, its two-digit length, the
    // 26-byte minimum or the signature.
    const Case cases[] = {
        {"game.d00", game}, {"game.pxy", game},       {"game.p0", game},
        {"game.p000", game},     {"game.p00", tooShort}, {"game.p00", unsigned26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filename + " / " + std::to_string(c.data.size()));
        // The name would be GAME either way; what tells the two readings apart is the data, kept
        // whole with its header instead of reduced to the 100 bytes of contents.
        EXPECT_EQ(HostFile::fromHost(c.filename, c.data), (HostFile{ascii("GAME"), CBMFileType::prg, c.data}));
    }
    // Exactly 26 bytes with the signature is a container with empty contents.
    const Bytes headerOnly(game.begin(), game.begin() + 26);
    // The SEQ type proves that the container was recognised, as a plain file called game.s00 would
    // become a PRG.
    EXPECT_EQ(HostFile::fromHost("game.s00", headerOnly), (HostFile{ascii("GAME"), CBMFileType::seq, {}}));
}

TEST(HostFileTest, RefusalNamesContainersThatFromHostWouldMisread) {
    Bytes rel = pc64(ascii("RECORDS"), patternBytes(254, 5));
    // 0x19 is the last header byte, the record length. 64 is valid, while 0 and 255 below lie just
    // outside the range 1 to 254.
    rel[0x19] = 64;
    Bytes noLength = rel;
    noLength[0x19] = 0;
    Bytes tooLong = rel;
    tooLong[0x19] = 255;
    const Bytes game = pc64(ascii("GAME"), patternBytes(100, 4));
    struct Case {
        std::string filename;
        Bytes data;
        std::optional<std::string> refusal;
    };
    const std::string cut = "a PC64 file cut short: ";
    const std::string after = " of the 26 bytes of its header, and no file after it.";
    // A short file counts as a cut container when its name is a container's and its bytes match
    // the start of the signature, which holds for five bytes and for none. "PLAIN BYTES" is
    // shorter than 26 too but does not match, so it passes as a plain file.
    const Case cases[] = {
        {"records.r00", noLength, "a REL file in a PC64 container (records of 0 bytes); a record holds 1 to 254 bytes."},
        {"RECORDS.R07", tooLong, "a REL file in a PC64 container (records of 255 bytes); a record holds 1 to 254 bytes."},
        {"records.r00", rel, std::nullopt},
        {"game.p00", Bytes(game.begin(), game.begin() + 25), cut + "25" + after},
        {"game.s00", Bytes(game.begin(), game.begin() + 5), cut + "5" + after},
        {"game.r00", Bytes(game.begin(), game.begin() + 20), cut + "20" + after},
        {"game.p00", Bytes{}, cut + "0" + after},
        // Read as they are: a whole container, plain bytes under a PC64 name, a REL file's name.
        {"game.p00", game, std::nullopt},
        {"game.p00", Bytes(game.begin(), game.begin() + 26), std::nullopt},
        {"game.p00", ascii("PLAIN BYTES"), std::nullopt},
        {"game.r00", ascii("PLAIN BYTES"), std::nullopt},
        {"game.prg", Bytes(game.begin(), game.begin() + 20), std::nullopt},
        {"records.rel", rel, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filename + " / " + std::to_string(c.data.size()));
        EXPECT_EQ(HostFile::refusal(c.filename, c.data), c.refusal);
    }
}

TEST(HostFileTest, NameTextIsWhatANameWasMadeOfAndHowStoringItChangedIt) {
    const Bytes data = patternBytes(10, 1);
    struct Case {
        std::string filename;
        Bytes data;
        std::optional<std::string> text;
        bool cut;
        bool substituted;
        bool syntaxReplaced;
    };
    // The flags describe the bytes that are stored. In "a name with a star*" the star is character
    // 19, so it is cut off before it could be replaced and the name counts as cut alone.
    const Case cases[] = {
        {"games/data.usr", data, "data", false, false, false},
        {"README", data, "README", false, false, false},
        {"a name longer than sixteen.prg", data, "a name longer than sixteen", true, false, false},
        {"gr\u00f6\u00dfe.seq", data, "gr\u00f6\u00dfe", false, true, false},
        {"what?.prg", data, "what?", false, false, true},
        {"\u00e9*.prg", data, "\u00e9*", false, true, true},
        {"a name with a star*.prg", data, "a name with a star*", true, false, false},
        // A container brings its own bytes: nothing was made of text, nothing to tell.
        {"whatever it is called.p00", pc64(ascii("GAME"), data), std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filename);
        const std::optional<std::string> text = HostFile::nameText(c.filename, c.data);
        EXPECT_EQ(text, c.text);
        // Without a text there is nothing to pass to storedName, and reading the empty optional
        // would be undefined.
        if (!text) continue;
        const HostFile::StoredName stored = HostFile::storedName(*text);
        // storedName and fromHost must agree, or the flags would describe another name than the
        // one written to the disk.
        EXPECT_EQ(stored.bytes, HostFile::fromHost(c.filename, c.data).name);
        EXPECT_EQ(stored.cut, c.cut);
        EXPECT_EQ(stored.substituted, c.substituted);
        EXPECT_EQ(stored.syntaxReplaced, c.syntaxReplaced);
        EXPECT_EQ(stored.changed(), c.cut || c.substituted || c.syntaxReplaced);
        EXPECT_FALSE(ostrel::nameProblem(stored.bytes)) << "a name the drive's commands take as itself";
    }
}

TEST(HostFileTest, HostFilename) {
    struct Case {
        Bytes name;
        std::optional<CBMFileType> type;
        bool lowercase;
        std::string expected;
    };
    // Slash and colon become underscores, and outer spaces are trimmed. A name left empty, as by
    // two 0xA0 bytes, becomes "_", and a leading dot gets "_" put before it. A missing type gives
    // .prg. The lowercase flag picks the character set: 0xC1 is "A" with it and a spade without.
    const Case cases[] = {
        {Bytes{0x41, 0x2F, 0x42, 0x3A, 0x43}, CBMFileType::prg, false, "A_B_C.prg"},
        {Bytes{0x20, 0x20, 0x41, 0x20}, CBMFileType::seq, false, "A.seq"},
        {Bytes{}, CBMFileType::usr, false, "_.usr"},
        {Bytes{0x2E, 0x41}, std::nullopt, false, "_.A.prg"},
        {Bytes{0x48, 0x49}, CBMFileType::del, true, "hi.del"},
        {Bytes{0x41, 0xA0, 0x42}, CBMFileType::prg, false, "A B.prg"},
        {Bytes{0x41, 0xE0, 0x42}, CBMFileType::rel, false, "A B.rel"},
        {Bytes{0xA0, 0xA0}, CBMFileType::cbm, false, "_.cbm"},
        {Bytes{0x2A, 0x3F, 0x5C, 0x2E}, CBMFileType::prg, false, "*?\u00A3..prg"},
        {Bytes{0x41, 0x05, 0x42}, CBMFileType::prg, false, "A\u00B7B.prg"},
        {Bytes{0xC1, 0x41}, CBMFileType::seq, true, "Aa.seq"},
        {Bytes{0xC1}, CBMFileType::seq, false, "\u2660.seq"},
        {ascii("SIXTEEN CHARS OK"), CBMFileType::usr, false, "SIXTEEN CHARS OK.usr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(HostFile::hostFilename(c.name, c.type, c.lowercase), c.expected);
    }
}

TEST(HostFileTest, TheOnlyWhiteSpaceANameShowsIsTheSpaceAndTheNoBreakSpace) {
    // hostFilename trims plain spaces alone, and so must never meet other white space.
    for (const bool lowercase : {false, true}) {
        // The counter is an int because a Byte would wrap from 255 to 0 and the loop would not
        // end.
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t c = ostrel::PETSCII::character(static_cast<ostrel::Byte>(byte), lowercase);
            const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
            // Tab to carriage return and 0x85 are control characters in Unicode, so the three
            // separator categories miss them and they are listed by hand.
            const bool space = (c >= 0x09 && c <= 0x0D) || c == 0x85 || category == UTF8PROC_CATEGORY_ZS ||
                               category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP;
            EXPECT_EQ(space, c == 0x20 || c == 0xA0) << byte << (lowercase ? " lower case" : " upper case");
        }
    }
}

} // namespace
