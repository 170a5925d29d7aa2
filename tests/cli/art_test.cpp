// Directory art from the command line: pictures in, pictures out, and nothing but
// directory room taken.

// project
#include "cli/cli_test_support.h"
#include "ostrel/directory_art.h"
#include "ostrel/disk_health.h"

// other
#include <gtest/gtest.h>

namespace cli_test {
namespace {

using test_support::ascii;

/// The quoted name of each listing line after the header, as `ostrel list` prints it.
std::vector<std::string> nameColumn(const std::string& listing) {
    std::vector<std::string> names;
    for (const std::string& line : lines(listing)) {
        const auto open = line.find('"');
        const auto close = line.rfind('"');
        if (open == std::string::npos || close == open || line.starts_with("0 \"")) continue;
        names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

/// Bytes the listing shows with the same glyph read back as the one typing them gives.
ostrel::Bytes shownAs(ostrel::Bytes name) {
    for (ostrel::Byte& byte : name) {
        if (byte >= 0x60 && byte <= 0x7F) byte = static_cast<ostrel::Byte>(byte + 0x60);
        else if (byte >= 0xE0 && byte <= 0xFE) byte = static_cast<ostrel::Byte>(byte - 0x40);
    }
    return name;
}

TEST(ArtTest, TheFindingDisksArtGoesOutAsTheListingShowsItAndComesBackTheSame) {
    for (const char* disk : {"art-pointing-at-bam.d64", "trackmo-side1.d64", "trackmo-art-disk2.d64"}) {
        SCOPED_TRACE(disk);
        TempDir dir;
        const fs::path source = fs::path(TAVRIK_TEST_DATA) / "findings" / "scene" / disk;
        const ostrel::DiskImage image(readBytes(source));
        const ostrel::DiskHealth health(image);
        std::vector<std::size_t> art;
        for (std::size_t i = 0; i < health.entries().size(); ++i)
            if (health.isArtLine(static_cast<int>(i))) art.push_back(i);
        ASSERT_FALSE(art.empty());

        const RunResult exported = ostrel({"art", source.string(), "--export", (dir / "art.txt").string()});
        ASSERT_EQ(exported.status, 0) << exported.err;
        const ostrel::Bytes written = readBytes(dir / "art.txt");
        const std::vector<std::string> text = lines(std::string(written.begin(), written.end()));
        const std::vector<std::string> listed = nameColumn(ostrel({"list", source.string()}).out);
        ASSERT_EQ(text.size(), art.size());
        bool controls = false;
        for (std::size_t row = 0; row < art.size(); ++row) {
            // The listing quotes the name up to its first A0; the art line is all 16 bytes.
            // Where the listing shows a dot for a control code, the text names the byte.
            const std::string& shown = listed.at(art[row]);
            std::string line = text[row];
            for (std::size_t at = line.find("{$"); at != std::string::npos; at = line.find("{$", at)) {
                line.replace(at, 5, "\u00B7");
                controls = true;
            }
            EXPECT_EQ(line.substr(0, shown.size()), shown) << "row " << row;
        }
        if (std::string_view(disk) == "trackmo-art-disk2.d64") {
            EXPECT_TRUE(controls) << "the disk's art holds control codes";
        }

        // Imported onto a blank disk, the lines read as they did, control codes included.
        const std::string blank = (dir / "blank.d64").string();
        ASSERT_EQ(ostrel({"new", blank}).status, 0);
        const RunResult imported = ostrel({"art", blank, (dir / "art.txt").string()});
        ASSERT_EQ(imported.status, 0) << imported.err;
        const std::vector<ostrel::DirEntry> lines = ostrel::DiskImage(readBytes(blank)).directory();
        ASSERT_EQ(lines.size(), art.size());
        for (std::size_t row = 0; row < art.size(); ++row) {
            ostrel::Bytes expected = health.entries()[art[row]].rawName;
            while (!expected.empty() && expected.back() == 0xA0) expected.pop_back();
            expected.resize(16, 0xA0);
            EXPECT_EQ(lines[row].rawName, shownAs(expected)) << "row " << row;
            EXPECT_EQ(lines[row].blocks, 0);
        }
    }
}

TEST(ArtTest, ExportedTextImportsBackByteForByte) {
    TempDir dir;
    // Control codes (the listing's dots), an A0 inside a name, and the shapes text shows.
    const std::vector<ostrel::Bytes> rows{
        {0x05, 'A', 0x12, 0xD3, 0x92, 0x00, 0x1F, 0x80, 0x9F, 0x8D, 0x0D},
        {'A', 0xA0, ',', '8'},
        ascii("  PLAIN ? TEXT  "),
        {0xA1, 0xB0, 0xC0, 0xDD, 0xFF, 0x5C, 0x5E, 0x5F},
    };
    ostrel::DiskImage start = test_support::blankImage(test_support::layouts()[0]);
    (void)start.addArtLines(rows, std::nullopt);
    const std::string source = saveImage(dir, "source.d64", start);
    for (const bool lowercase : {false, true}) {
        SCOPED_TRACE(lowercase);
        const std::string text = (dir / "art.txt").string();
        std::vector<std::string> exportArgs{"art", source, "--export", text, "--force"};
        if (lowercase) exportArgs.emplace_back("--lowercase");
        const RunResult exported = ostrel(exportArgs);
        ASSERT_EQ(exported.status, 0) << exported.err;

        const std::string target = saveImage(dir, "target.d64", test_support::blankImage(test_support::layouts()[0]));
        std::vector<std::string> importArgs{"art", target, text};
        if (lowercase) importArgs.emplace_back("--lowercase");
        const RunResult imported = ostrel(importArgs);
        ASSERT_EQ(imported.status, 0) << imported.err;
        const std::vector<ostrel::DirEntry> back = ostrel::DiskImage(readBytes(target)).directory();
        ASSERT_EQ(back.size(), rows.size());
        for (std::size_t row = 0; row < rows.size(); ++row) {
            ostrel::Bytes expected = rows[row];
            expected.resize(16, 0xA0);
            EXPECT_EQ(back[row].rawName, expected) << "row " << row;
        }
    }
}

TEST(ArtTest, ImportTellsWhichRowsItCutAndWhichBecomeEmptyNames) {
    TempDir dir;
    const std::string picture = (dir / "pic.txt").string();
    // Row 2 has 17 characters, row 4 is blank, rows 6 to 8 are long, and a blank line ends it.
    writeBytes(picture, ascii("SHORT\nABCDEFGHIJKLMNOPQ\nAB\n\nXY\n0123456789ABCDEFGH\n0123456789ABCDEFGH\n"
                              "0123456789ABCDEFGH\n\n"));
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> names;
        std::vector<std::string> err;
    } cases[] = {
        {{},
         {"SHORT", "ABCDEFGHIJKLMNOP", "AB", "", "XY", "0123456789ABCDEF", "0123456789ABCDEF", "0123456789ABCDEF", ""},
         {"ostrel: PIC: rows 2 and 6 to 8 run past column 16, the last a name takes: what follows is left out",
          "ostrel: PIC: rows 4 and 9 are blank and become empty names"}},
        {{"--column", "3"},
         {"ORT", "CDEFGHIJKLMNOPQ", "", "", "", "23456789ABCDEFGH", "23456789ABCDEFGH", "23456789ABCDEFGH", ""},
         {"ostrel: PIC: rows 3 to 5 and 9 hold nothing from column 3 and become empty names"}},
        {{"-q"},
         {"SHORT", "ABCDEFGHIJKLMNOP", "AB", "", "XY", "0123456789ABCDEF", "0123456789ABCDEF", "0123456789ABCDEF", ""},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(test_support::layouts()[0]));
        std::vector<std::string> args{"art", image, picture};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult result = ostrel(args);
        ASSERT_EQ(result.status, 0) << result.err;
        std::vector<std::string> err = c.err;
        for (std::string& line : err) line.replace(line.find("PIC"), 3, picture);
        EXPECT_EQ(lines(result.err), err);
        std::vector<std::string> names;
        for (const ostrel::DirEntry& e : ostrel::DiskImage(readBytes(image)).directory()) {
            const ostrel::Bytes name = e.name();
            names.emplace_back(name.begin(), name.end());
        }
        EXPECT_EQ(names, c.names);
    }

    // One line typed: only cutting it is worth a word; an empty one was asked for.
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(test_support::layouts()[0]));
    const RunResult longLine = ostrel({"add", image, "--art-line", "=================="});
    ASSERT_EQ(longLine.status, 0) << longLine.err;
    EXPECT_EQ(longLine.err, "ostrel: " + image + ": --art-line: a name takes 16 characters; what follows them is left out\n");
    EXPECT_EQ(ostrel::DiskImage(readBytes(image)).directory().back().name(), ascii("================"));
    for (const std::vector<std::string>& quiet : {std::vector<std::string>{"add", image, "--art-line", ""},
                                                  {"add", image, "--art-line", "================"},
                                                  {"add", image, "--art-line", "=================", "-q"}}) {
        SCOPED_TRACE(::testing::PrintToString(quiet));
        const RunResult result = ostrel(quiet);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
    }
}

TEST(ArtTest, LinesGoWhereTheyAreToldAndTakeNoBlock) {
    TempDir dir;
    ostrel::DiskImage start = test_support::blankImage(test_support::layouts()[0]);
    (void)start.addFile(ascii("BOOT"), ostrel::CBMFileType::prg, test_support::patternBytes(3000, 1));
    (void)start.addFile(ascii("END"), ostrel::CBMFileType::prg, test_support::patternBytes(100, 2));
    writeBytes(dir / "pic.txt", ascii("  AB\n  CD\n"));
    // A screen whose picture starts in column 3.
    ostrel::Bytes screen(1000, 0x20);
    screen[40 + 2] = 0x01;
    screen[40 + 3] = 0x42;
    writeBytes(dir / "screen.bin", screen);
    ostrel::Bytes reversed = screen;
    reversed[2 * 40 + 5] = 0x81;
    writeBytes(dir / "reversed.bin", reversed);
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> names;
        int aliasesOf = -1;
    } cases[] = {
        {{"pic.txt"}, {"BOOT", "END", "  AB", "  CD"}},
        {{"pic.txt", "--first"}, {"  AB", "  CD", "BOOT", "END"}},
        {{"pic.txt", "--after", "BOOT"}, {"BOOT", "  AB", "  CD", "END"}},
        {{"pic.txt", "--after", "#0", "--alias", "END"}, {"BOOT", "  AB", "  CD", "END"}, 3},
        {{"screen.bin", "--column", "3", "--first"}, {"                ", "A\xC2              ", "BOOT", "END"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + std::to_string(c.args.size()));
        const std::string image = saveImage(dir, "disk.d64", start);
        std::vector<std::string> args{"art", image, (dir / c.args.front()).string()};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        const RunResult result = ostrel(args);
        ASSERT_EQ(result.status, 0) << result.err;
        const ostrel::DiskImage after(readBytes(image));
        std::vector<std::string> names;
        for (const ostrel::DirEntry& e : after.directory()) {
            const ostrel::Bytes name = e.name();
            names.emplace_back(name.begin(), name.end());
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(after.blocksFree(), start.blocksFree());
        const ostrel::DiskHealth health(after);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const ostrel::DirEntry& e = health.entries()[i];
            if (names[i] == "BOOT" || names[i] == "END") continue;
            EXPECT_TRUE(health.isArtLine(static_cast<int>(i)));
            if (c.aliasesOf >= 0) {
                const ostrel::DirEntry& file = health.entries()[static_cast<std::size_t>(c.aliasesOf)];
                EXPECT_EQ(e.typeByte, file.typeByte);
                EXPECT_EQ(std::pair(e.firstTrack, e.firstSector), std::pair(file.firstTrack, file.firstSector));
            } else {
                EXPECT_EQ(e.typeByte, 0x80);
            }
        }
    }

    // What cannot be done changes nothing and says why.
    const std::string image = saveImage(dir, "disk.d64", start);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string error;
    } refusals[] = {
        {{"art", image, (dir / "reversed.bin").string(), "--column", "3"}, 1,
         "row 3, column 6: a reversed character (screen code $81) cannot be shown in a name"},
        {{"art", image, (dir / "pic.txt").string(), "--after", "NOPE"}, 1, "no file matches \"NOPE\""},
        {{"art", image, (dir / "pic.txt").string(), "--column", "0"}, 2, "--column takes the first column"},
        {{"art", image, (dir / "pic.txt").string(), "--after", "BOOT", "--first"}, 2, "give --after or --first, not both"},
        {{"art", image, "--export", (dir / "out.doc").string()}, 2, "--export writes a .txt or a .prg file"},
        {{"add", image, "--art-line", "A\nB"}, 2, "--art-line takes one line of text"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.error);
        const RunResult result = ostrel(r.args);
        EXPECT_EQ(result.status, r.status);
        EXPECT_NE(result.err.find(r.error), std::string::npos) << result.err;
        EXPECT_EQ(readBytes(image), start.bytes());
    }
}

TEST(ArtTest, AFullDirectoryTakesNothingAndARepeatedLineIsKept) {
    TempDir dir;
    ostrel::DiskImage start = test_support::blankImage(test_support::layouts()[0]);
    // 144 entries fill a D64's directory; leave room for one.
    std::vector<ostrel::Bytes> filler(143, ascii("X"));
    (void)start.addArtLines(filler, std::nullopt);
    const std::string image = saveImage(dir, "disk.d64", start);
    writeBytes(dir / "two.txt", ascii("A\nB\n"));
    const RunResult full = ostrel({"art", image, (dir / "two.txt").string()});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(readBytes(image), start.bytes());

    const RunResult one = ostrel({"add", image, "--art-line", "X"});
    ASSERT_EQ(one.status, 0) << one.err;
    const auto listing = ostrel::DiskImage(readBytes(image)).directory();
    ASSERT_EQ(listing.size(), 144u);
    EXPECT_EQ(listing.back().name(), ascii("X"));
}

TEST(ArtTest, ExportWritesTheChosenPlacesAsAScreen) {
    TempDir dir;
    ostrel::DiskImage start = test_support::blankImage(test_support::layouts()[0]);
    (void)start.addArtLines({ascii("ONE"), ascii("TWO"), ascii("THREE")}, std::nullopt);
    const std::string image = saveImage(dir, "disk.d64", start);
    const std::string out = (dir / "art.prg").string();
    ASSERT_EQ(ostrel({"art", image, "--export", out, "--from", "1", "--to", "#2"}).status, 0);
    EXPECT_EQ(ostrel::Art::fromScreenDump(readBytes(out)), (std::vector<ostrel::Bytes>{
                                                                ostrel::Bytes{'T', 'W', 'O', 0x20, 0x20, 0x20, 0x20, 0x20,
                                                                              0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
                                                                ostrel::Bytes{'T', 'H', 'R', 'E', 'E', 0x20, 0x20, 0x20,
                                                                              0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}}));
    // An existing file stays unless --force.
    EXPECT_EQ(ostrel({"art", image, "--export", out}).status, 1);
    EXPECT_EQ(ostrel({"art", image, "--export", out, "--force"}).status, 0);
    EXPECT_EQ(ostrel::Art::fromScreenDump(readBytes(out)).size(), 3u);
}

} // namespace
} // namespace cli_test
