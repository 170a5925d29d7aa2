// G64 images, T64 and Lynx archives on the command line: every reading command takes them
// (in any case, gzip-compressed or in a zip archive) as the disk convert makes of them,
// no writing command changes them, and convert writes that disk.

// project
#include "archive_support.h"
#include "cli/cli_test_support.h"
#include "ostrel/g64_fixture.h"

// other
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// std
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace cli_test {

using test_archives::gzipped;
using test_archives::writeZip;
namespace {

using ostrel::Byte;
using ostrel::Bytes;
using ostrel::CBMFileType;
using test_support::ascii;
using test_support::patternBytes;

using test_support::TapeFile;

Bytes tape(const std::vector<TapeFile>& files) { return test_support::tapeImage(files); }

/// A D64 with files of the sizes that matter to block chains, and its G64.
struct DiskPair {
    // The ID given here, GA, is the one g64() passes on for the sector headers, so the two have to
    // change together.
    ostrel::DiskImage image = ostrel::DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt, ascii("GAMES"), ascii("GA"));
    // The names pair by position with the sizes in the constructor. LARGE has to stay last,
    // because the constructor takes the last directory entry for it.
    std::vector<std::string> names{"ONE BYTE", "ONE BLOCK", "TWO BLOCKS", "FOUR BLOCKS", "LARGE"};
    /// The first sector of LARGE, which the damaged G64s hit.
    ostrel::TrackSector hit;

    DiskPair() {
        // A block carries 254 bytes of a file, so 254 just fills one, 255 spills a single byte
        // into a second, and 1016 is exactly four. 9000 takes 36: 35 full blocks hold 8890 bytes
        // and the last holds 110.
        const std::size_t sizes[] = {1, 254, 255, 1016, 9000};
        // Each file gets its own pattern seed, 3 to 7, so a command that returns the wrong file is
        // caught by its bytes.
        for (std::size_t i = 0; i < names.size(); ++i)
            (void)image.addFile(ascii(names[i]), CBMFileType::prg, patternBytes(sizes[i], static_cast<unsigned>(i + 3)));
        const ostrel::DirEntry large = image.directory().back();
        // The first sector of the chain is asked of the image, not written down as a number, so
        // the tests that damage it still hit LARGE if the files are placed differently.
        hit = image.sectors(large).front();
    }
    // Builds a new G64 on each call and leaves the image as it is. The edit may change a sector's
    // header and data as it goes in; without one the G64 holds the disk undamaged.
    [[nodiscard]] Bytes g64(const g64_fixture::SectorEdit& edit = {}) const {
        return g64_fixture::fromImage(image, {'G', 'A'}, edit);
    }
};

// GoogleTest constructs the fixture anew for each test, so every test starts with its own
// temporary folder and an unedited disk, and file names can be reused from one test to the next.
class ConvertedTest : public ::testing::Test {
protected:
    TempDir dir;
    DiskPair disk;

    // The name is relative to the temporary folder. Where it has a folder in it, the caller
    // creates that folder first.
    std::string put(const std::string& name, const Bytes& bytes) {
        writeBytes(dir / name, bytes);
        return (dir / name).string();
    }
    /// The converted image of the source, written by convert under `name`.
    std::string converted(const std::string& source, const std::string& name) {
        // The call passes no --force, and convert refuses a target that exists, so each name can
        // be used once per test.
        const std::string out = (dir / name).string();
        const RunResult result = ostrel({"convert", source, out});
        // An EXPECT, because the ASSERT macros return without a value and so cannot be used in a
        // function that returns one. A failure here is recorded and the caller goes on with the
        // path.
        EXPECT_EQ(result.status, 0) << result.err;
        return out;
    }
};

TEST_F(ConvertedTest, ReadingCommandsTakeEachFormatInAnyCaseAndPackingAsTheConvertedDisk) {
    // The two entries differ in type byte, size and pattern, so the comparisons below cover more
    // than one kind of file.
    const Bytes tapeBytes = tape({{"GAME", 0xA0, 0x82, patternBytes(3000, 1)}, {"NOTES", 0xA0, 0x81, patternBytes(40, 2)}});
    // A Lynx archive is written by converting nothing: the engine reads what cbmconvert
    // writes (tested with the engine), and a hand-made one stands in when it is missing.
    std::vector<std::pair<std::string, Bytes>> sources{{"disk.g64", disk.g64()}, {"tape.t64", tapeBytes}};
    // Without cbmconvert the list keeps its two sources and the rest of the test runs with the G64
    // and the T64 only.
    if (haveTool("cbmconvert")) {
        writeBytes(dir / "first.prg", patternBytes(500, 4));
        writeBytes(dir / "second.prg", patternBytes(254, 5));
        const RunResult made = run("cbmconvert", {"-L", (dir / "made.lnx").string(), (dir / "first.prg").string(),
                                                  (dir / "second.prg").string()});
        ASSERT_EQ(made.status, 0) << made.err;
        sources.emplace_back("made.lnx", readBytes(dir / "made.lnx"));
    }

    // Each source is first converted to a D64, the reference. Then every form of the same bytes is
    // read directly, and its output has to equal what the same command prints for the reference.
    for (const auto& [name, bytes] : sources) {
        SCOPED_TRACE(name);
        const std::string plain = put(name, bytes);
        // The suffix is appended, not swapped: disk.g64 becomes disk.g64.d64. That keeps the
        // references of the different sources apart.
        const std::string reference = converted(plain, name + ".d64");
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
        // The archive's entry has the upper-case name, so for this form the folder inside the zip
        // and the changed case are tested together.
        writeZip(dir / (name + ".zip"), {{"inner/" + upper, bytes}});
        // The forms keep the file's stem, which names a Lynx archive's disk.
        fs::create_directories(dir / "upper");
        // Four forms: the plain file, the upper-case name, the gzip file, and a path that goes on
        // through the zip as if it were a folder, such as disk.g64.zip/inner/DISK.G64. The
        // initialiser also writes the second and third, which is why the folder for the upper-case
        // one is made before it.
        const std::vector<std::string> forms{plain, put("upper/" + upper, bytes), put(name + ".gz", gzipped(bytes)),
                                             (dir / (name + ".zip") / "inner" / upper).string()};

        const RunResult listing = ostrel({"list", reference, "--json"});
        // Makes sure the reference can be listed at all before other output is measured against
        // it.
        ASSERT_EQ(listing.status, 0);
        // Picks the file by its place in the directory, so the same arguments work for every
        // source although their file names differ.
        const std::string firstName = "#0";
        const std::vector<std::vector<std::string>> commands{
            {"list"}, {"info"}, {"bam"}, {"cat", firstName}, {"view", firstName, "--hex"}, {"sectors", firstName}};
        // Counted by index because the number goes into the names of the output folders below.
        for (std::size_t f = 0; f < forms.size(); ++f) {
            const std::string& form = forms[f];
            SCOPED_TRACE(form);
            for (const std::vector<std::string>& command : commands) {
                SCOPED_TRACE(command.front());
                std::vector<std::string> args{command.front(), form};
                // The image goes between the command and its other arguments: {"cat", "#0"}
                // becomes cat, the form's path, #0.
                args.insert(args.end(), command.begin() + 1, command.end());
                std::vector<std::string> referenceArgs = args;
                // Slot 1 is the image path, so this swaps the image and leaves the command and its
                // options alone.
                referenceArgs[1] = reference;
                const RunResult ours = ostrel(args);
                const RunResult expected = ostrel(referenceArgs);
                EXPECT_EQ(ours.status, 0) << ours.err;
                // Equality covers the whole text, so none of these commands may print the path or
                // the format it read from.
                EXPECT_EQ(ours.out, expected.out);
            }
            // The index keeps the forms apart: each extracts into a folder of its own, so files
            // left by an earlier form cannot hide one that is missing.
            const fs::path out = dir / "out" / (name + std::to_string(f));
            const fs::path expectedOut = dir / "expected" / (name + std::to_string(f));
            ASSERT_EQ(ostrel({"extract", form, "-o", out.string(), "-q"}).status, 0);
            ASSERT_EQ(ostrel({"extract", reference, "-o", expectedOut.string(), "-q"}).status, 0);
            const std::vector<std::string> names = fileNames(out);
            EXPECT_EQ(names, fileNames(expectedOut));
            // Two empty folders would compare equal, so at least one file has to have come out.
            EXPECT_FALSE(names.empty());
            for (const std::string& file : names) EXPECT_EQ(readBytes(out / file), readBytes(expectedOut / file)) << file;

            const RunResult found = ostrel({"find", form});
            EXPECT_EQ(found.status, 0) << found.err;
            // find without a pattern prints one line for each file, so its count has to match the
            // number of files extracted.
            EXPECT_EQ(lines(found.out).size(), names.size()) << found.out;
        }
    }
}

TEST_F(ConvertedTest, StandardInputIsToldByItsContent) {
    const Bytes tapeBytes = tape({{"GAME", 0xA0, 0x82, patternBytes(3000, 1)}, {"NOTES", 0xA0, 0x81, patternBytes(40, 2)}});
    struct Source {
        std::string name;
        Bytes bytes;
        /// The disk name the listing gives, which standard input takes from no file name.
        std::string diskName;
    };
    // The D64 and the G64 hold the disk name GAMES, and the tape image carries MY TAPE itself. A
    // Lynx archive's disk is named after its file, and standard input has no file name, so the
    // Lynx source below expects an empty name.
    std::vector<Source> sources{
        {"disk.d64", disk.image.bytes(), "GAMES"}, {"disk.g64", disk.g64(), "GAMES"}, {"tape.t64", tapeBytes, "MY TAPE"}};
    if (haveTool("cbmconvert")) {
        writeBytes(dir / "first.prg", patternBytes(500, 4));
        writeBytes(dir / "second.prg", patternBytes(254, 5));
        const RunResult made = run("cbmconvert", {"-L", (dir / "made.lnx").string(), (dir / "first.prg").string(),
                                                  (dir / "second.prg").string()});
        ASSERT_EQ(made.status, 0) << made.err;
        sources.push_back({"made.lnx", readBytes(dir / "made.lnx"), ""});
    } else {
        std::cout << "[ skipped ] Lynx on standard input: cbmconvert is not installed\n";
    }
    for (const Source& source : sources) {
        const std::string path = put(source.name, source.bytes);
        // The file on disk serves as the reference for the piped bytes. If the output is not JSON,
        // parse throws and the test fails.
        const auto fromFile = nlohmann::json::parse(ostrel({"list", path, "--json"}).out);
        const std::string firstFile = ostrel({"cat", path, "#0"}).out;
        // An empty result here would let a cat that prints nothing pass below.
        ASSERT_FALSE(firstFile.empty());
        // Compressed input has to be recognised, unpacked and then told apart once more by what is
        // inside, again without a name to help.
        for (const bool compressed : {false, true}) {
            SCOPED_TRACE(source.name + (compressed ? " gzip-compressed" : ""));
            const Bytes piped = compressed ? gzipped(source.bytes) : source.bytes;
            // Built from a range, not from a C string, because disk and tape bytes contain zeros
            // that would end the text early.
            const std::string input(piped.begin(), piped.end());
            const RunResult listed = ostrel({"list", "-", "--json"}, {.input = input});
            ASSERT_EQ(listed.status, 0) << listed.err;
            const auto json = nlohmann::json::parse(listed.out);
            // Only the entries are compared with the file's listing. The disk name is checked on
            // its own, since for a Lynx archive it depends on the file name.
            EXPECT_EQ(json["entries"], fromFile["entries"]);
            EXPECT_EQ(json["diskName"], source.diskName);
            const RunResult cat = ostrel({"cat", "-", "#0"}, {.input = input});
            EXPECT_EQ(cat.status, 0) << cat.err;
            EXPECT_EQ(cat.out, firstFile);
        }
    }
    // Bytes of no format are refused by their size, as before.
    const RunResult refused = ostrel({"list", "-"}, {.input = "C64 but too short for a tape"});
    EXPECT_EQ(refused.status, 1);
    // The text is 28 characters long, which is the count the message gives. It starts with C64 as
    // a tape image does, so those first letters alone must not make it a T64.
    EXPECT_EQ(refused.err, "ostrel: standard input: Not a D64, D71 or D81 image (28 bytes).\n");
}

TEST_F(ConvertedTest, FindSearchesTheFormatsInFoldersAndArchives) {
    fs::create_directories(dir / "coll" / "tapes");
    // The mixed-case extension shows that the search through a folder, too, goes by the extension
    // in any case.
    writeBytes(dir / "coll" / "disk.G64", disk.g64());
    writeBytes(dir / "coll" / "tapes" / "t.t64", tape({{"LARGE", 0xA0, 0x82, patternBytes(10, 6)}}));
    // This name is padded with plain spaces, and the pattern LARGE* has to match it as well as the
    // exact LARGE of the other two.
    writeZip(dir / "coll" / "set.zip", {{"x/games.t64", tape({{"LARGE TOO", 0x20, 0x82, patternBytes(10, 7)}})}});
    const RunResult found = ostrel({"find", (dir / "coll").string(), "--name", "LARGE*"}, {.workingDirectory = dir.path()});
    EXPECT_EQ(found.status, 0) << found.err;
    const std::vector<std::string> matches = lines(found.out);
    // An ASSERT, because the lines below index the matches. Three is one from each source: the
    // disk's other four files do not match the pattern.
    ASSERT_EQ(matches.size(), 3u) << found.out;
    EXPECT_TRUE(matches[0].starts_with((dir / "coll" / "disk.G64").string() + ": ")) << matches[0];
    EXPECT_NE(matches[0].find("\"LARGE\""), std::string::npos);
    // The order is that of the paths: disk.G64, set.zip, tapes. An archive is searched in its
    // place among the folder's entries, and the path printed goes on into it.
    EXPECT_TRUE(matches[1].starts_with((dir / "coll" / "set.zip" / "x" / "games.t64").string() + ": ")) << matches[1];
    EXPECT_TRUE(matches[2].starts_with((dir / "coll" / "tapes" / "t.t64").string() + ": ")) << matches[2];
}

TEST_F(ConvertedTest, WritingCommandsSayTheFormatIsReadOnlyAndChangeNothing) {
    const Bytes g64 = disk.g64();
    const Bytes t64 = tape({{"GAME", 0xA0, 0x82, patternBytes(300, 1)}});
    writeBytes(dir / "host.prg", patternBytes(100, 9));
    const std::string host = (dir / "host.prg").string();
    struct Source {
        std::string name;
        Bytes bytes;
        std::string format;
    };
    // The second name has its extension in upper case, while the message has to name the format as
    // T64 either way.
    for (const Source& source : {Source{"d.g64", g64, "G64"}, Source{"t.T64", t64, "T64"}}) {
        const std::string path = put(source.name, source.bytes);
        // Every command gets arguments that are otherwise complete, so the format is what stops
        // it. delete is refused even with --force, and validate is called without --dry-run, with
        // which it may read such a file.
        const std::vector<std::vector<std::string>> commands{
            {"add", path, host},           {"delete", path, "*", "--force"}, {"lock", path, "*"},
            {"unlock", path, "*"},         {"rename", path, "#0", "NEW"},    {"move", path, "#0", "down"},
            {"header", path, "--name", "X"}, {"validate", path},
        };
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(source.name + " " + command.front());
            const RunResult result = ostrel(command);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "ostrel: " + path + ": a " + source.format +
                                      " file can only be read; make a disk image of it with 'ostrel convert'\n");
            // Checked after every command, not once at the end, so the trace names the command
            // that changed the file.
            EXPECT_EQ(readBytes(path), source.bytes);
        }
    }
    // No such file exists, so the extension alone has to be enough for new to refuse.
    const RunResult created = ostrel({"new", (dir / "fresh.lnx").string()});
    EXPECT_EQ(created.status, 1);
    EXPECT_NE(created.err.find("can only be read"), std::string::npos) << created.err;
    EXPECT_FALSE(fs::exists(dir / "fresh.lnx"));
}

TEST_F(ConvertedTest, DamagedG64KeepsItsErrorSectorsAndConvertCountsThem) {
    const ostrel::TrackSector hit = disk.hit;
    struct Damage {
        const char* label;
        // Called with track, sector, header bytes and data bytes. It alters only the one sector
        // and leaves the others as they were encoded.
        g64_fixture::SectorEdit edit;
        std::string failed;
    };
    const std::string at = std::to_string(hit.track) + "/" + std::to_string(hit.sector);
    // The flipped bit leaves the data block in place but at odds with its checksum, hence error
    // 23. Clearing the first header byte means the header is no longer recognised, hence error 20.
    // The lambdas hold a reference to hit, which outlives the list.
    const std::vector<Damage> damages{
        {"a flipped data bit", [&](int t, int s, Bytes&, Bytes& data) { if (t == hit.track && s == hit.sector) data[40] ^= 0x10; },
         "Failed: 23 READ ERROR (checksum error in data block): 1 sector (track/sector " + at + "), kept as error bytes.\n"},
        {"an erased header", [&](int t, int s, Bytes& header, Bytes&) { if (t == hit.track && s == hit.sector) header[0] = 0x00; },
         "Failed: 20 READ ERROR (header block not found): 1 sector (track/sector " + at + "), kept as error bytes.\n"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.label);
        // Both rounds use the same two file names. The second would find the first one's D64 in
        // its way, which is why convert is called with --force.
        const std::string source = put("damaged.g64", disk.g64(damage.edit));
        const std::string out = (dir / "damaged.d64").string();
        // The disk written lacks what the sector held: said, and the status says so.
        const RunResult result = ostrel({"convert", source, out, "--force"});
        ASSERT_EQ(result.status, 1) << result.err;
        std::cout << "[ G64 damage ] " << damage.label << ": " << lines(result.out).front() << '\n';
        EXPECT_EQ(result.out, "Wrote " + out + " from the G64 file " + source +
                                  ": 682 of 683 sectors decoded, 1 failed.\n" + damage.failed);
        // The image carries the error bytes: its size is that of a D64 with them.
        EXPECT_EQ(readBytes(out).size(), 175531u);
        // Every intact file still lists and reads, each command warning of the lost sector;
        // the damaged file is read incomplete, an error.
        const std::string warning = "ostrel: " + source + ": 1 of 683 sectors could not be read (the disk holds zeros or damaged bytes in their place)\n";
        const RunResult listing = ostrel({"list", source});
        EXPECT_EQ(listing.status, 0);
        EXPECT_EQ(listing.err, warning);
        // Two lines come on top of the files, so the five files here give seven. Damage to a
        // file's data must not shorten the listing.
        EXPECT_EQ(lines(listing.out).size(), disk.names.size() + 2) << listing.out;
        for (const std::string& name : disk.names) {
            SCOPED_TRACE(name);
            const RunResult cat = ostrel({"cat", source, name});
            // This hides the outer hit, the track and sector, for the rest of the loop body; the
            // message below uses the text in at instead.
            const bool hit = name == "LARGE";
            EXPECT_EQ(cat.status, hit ? 1 : 0) << cat.err;
            const std::string lost = hit ? "ostrel: " + source + ": \"LARGE\": 1 sector (" + at +
                                               ") could not be read from the G64 file; what was read of it is incomplete\n"
                                         : "";
            // For the intact files lost is empty, so the general warning has to be the whole of
            // standard error. LARGE gets its own line after it.
            EXPECT_EQ(cat.err, warning + lost);
            // Every command that reads the file says the same.
            for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
                     {"view", source, name, "--as", "hex"}, {"sectors", source, name}}) {
                SCOPED_TRACE(command.front());
                const RunResult result = ostrel(command);
                EXPECT_EQ(result.status, hit ? 1 : 0) << result.err;
                EXPECT_EQ(result.err, warning + lost);
            }
        }
        // With -q the warning goes away for a file that was read whole.
        EXPECT_EQ(ostrel({"cat", source, "ONE BYTE", "-q"}).err, "");
    }

    // A track wiped of every sync mark: each of its sectors has no sync.
    Bytes g64 = disk.g64();
    // The damage is done to the finished G64 bytes this time, because it hits a whole track and
    // not one sector's contents.
    const g64_fixture::Span span = g64_fixture::trackSpan(g64, hit.track);
    // 0x55 is 01010101 in binary, so no two one bits ever stand side by side, while a sync mark is
    // a long run of ones.
    std::fill_n(g64.begin() + static_cast<long>(span.at), span.length, Byte{0x55});
    const std::string source = put("nosync.g64", g64);
    const RunResult result = ostrel({"convert", source, (dir / "nosync.d64").string()});
    ASSERT_EQ(result.status, 1) << result.err;
    // The number of sectors varies with the track, so the expected counts are worked out from the
    // disk: on a track of 21 sectors, 662 would decode and 21 fail.
    const int sectors = disk.image.geometry().sectors(hit.track);
    std::cout << "[ G64 damage ] a track of no sync marks: " << lines(result.out).front() << '\n';
    EXPECT_NE(result.out.find(": " + std::to_string(683 - sectors) + " of 683 sectors decoded, " +
                              std::to_string(sectors) + " failed.\n"),
              std::string::npos)
        << result.out;
    // The list has to begin with sector 0 of the track, and the space after it leaves room for the
    // others that follow.
    EXPECT_NE(result.out.find("Failed: 21 READ ERROR (no sync): " + std::to_string(sectors) + " sectors (track/sector " +
                              std::to_string(hit.track) + "/0 "),
              std::string::npos)
        << result.out;
}

TEST_F(ConvertedTest, ATruncatedG64SaysWhatItLacksAndFailsEveryCommandWhoseResultLacksIt) {
    // Cut inside track 13: the directory's track and every file's sectors are missing.
    const Bytes whole = disk.g64();
    const std::string source = put("cut.g64", Bytes(whole.begin(), whole.begin() + 100000));
    const RunResult converted = ostrel({"convert", source, (dir / "cut.d64").string()});
    EXPECT_EQ(converted.status, 1);
    // 274 and 409 add up to the 683 sectors of the disk, so sectors beyond the end of the file
    // count as failed and are not passed over.
    EXPECT_TRUE(lines(converted.out).at(0).ends_with(": 274 of 683 sectors decoded, 409 failed.")) << converted.out;
    const std::string warning = "ostrel: " + source +
                                ": 409 of 683 sectors could not be read (the disk holds zeros or damaged bytes in their "
                                "place); the header or the directory is among them, so files may be missing\n";
    struct Case {
        const char* label;
        std::vector<std::string> args;
        int status;
    };
    // list, extract and find depend on the directory, so their results are incomplete and the
    // status is not 0; find uses 2 for it where the others use 1. The last four still give what
    // they were asked for and end with 0. The quiet list is expected to keep the message, because
    // there it explains a failure.
    const std::vector<Case> cases{
        {"list", {"list", source}, 1},
        {"list, quiet", {"list", source, "-q"}, 1},
        {"extract", {"extract", source, "-o", (dir / "out").string()}, 1},
        {"find", {"find", source}, 2},
        {"info", {"info", source}, 0},
        {"bam", {"bam", source}, 0},
        {"validate's dry run", {"validate", source, "--dry-run"}, 0},
        {"the header", {"header", source}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RunResult result = ostrel(c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.err, warning);
    }
    // info succeeds on this image, so for it the message is a mere warning and -q drops it, unlike
    // in the quiet list above.
    EXPECT_EQ(ostrel({"info", source, "-q"}).err, "");
}

TEST_F(ConvertedTest, ConvertReportsRepairsAndLossesAndGuardsItsTarget) {
    // GAME has two faults: its name is padded with spaces and its end address, 0x2000, does not
    // fit 300 bytes of data. NOTES has neither, so exactly two repairs are expected.
    const std::string source = put("games.t64", tape({
        {"GAME", 0x20, 0x82, patternBytes(300, 1), std::uint16_t{0x2000}},
        {"NOTES", 0xA0, 0x81, patternBytes(40, 3)},
    }));
    const std::string out = (dir / "games.d64").string();
    const RunResult result = ostrel({"convert", source, out});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> said = lines(result.out);
    // One line for the result and one for each repair. The ASSERT protects the indexing below.
    ASSERT_EQ(said.size(), 3u) << result.out;
    EXPECT_EQ(said[0], "Wrote " + out + " from the T64 file " + source + ": 2 files of 2 written onto a D64.");
    std::cout << "[ T64 repairs ] " << said[1] << '\n' << "[ T64 repairs ] " << said[2] << '\n';
    // The end address and the space padding, each said once.
    EXPECT_TRUE(std::all_of(said.begin() + 1, said.end(), [](const std::string& l) { return l.starts_with("Repaired: "); }))
        << result.out;
    const RunResult listing = ostrel({"list", out});
    // The 20 characters are the 0, a space and the name in quotes, filled up to 16 characters. The
    // disk takes its name from the tape.
    EXPECT_EQ(lines(listing.out)[0].substr(0, 20), "0 \"MY TAPE         \"");
    // The 300 bytes of data come with the two bytes of the load address in front, so the false end
    // address has not made the file longer.
    EXPECT_EQ(ostrel({"cat", out, "GAME"}).out.size(), 302u);

    struct Refusal {
        const char* label;
        std::vector<std::string> args;
        int status;
        // Left empty where only the status is checked, as for the .d71 name.
        std::string err;
    };
    // A disk image made by convert itself, used below as a source that needs no converting.
    const std::string disk64 = converted(put("disk.g64", disk.g64()), "disk.d64");
    const std::vector<Refusal> refusals{
        {"an existing file", {"convert", source, out}, 1, "ostrel: " + out + ": already exists (use --force to replace it)\n"},
        {"the wrong disk", {"convert", source, (dir / "big.d81").string()}, 1,
         "ostrel: " + (dir / "big.d81").string() + ": the files of " + source + " make a D64; name it .d64\n"},
        {"no disk name", {"convert", source, (dir / "x.d71").string()}, 2, ""},
        {"a disk image", {"convert", disk64, (dir / "again.d64").string()}, 1,
         "ostrel: " + disk64 + ": already a disk image; convert reads G64, T64 and Lynx files\n"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.label);
        // Read before each refusal, so the file that the first case points at is shown to be
        // untouched after all of them.
        const Bytes before = readBytes(out);
        const RunResult refused = ostrel(refusal.args);
        EXPECT_EQ(refused.status, refusal.status) << refused.err;
        if (!refusal.err.empty()) {
            EXPECT_EQ(refused.err, refusal.err);
        }
        EXPECT_EQ(readBytes(out), before);
        // The disk type follows from the contents and the target's extension has to agree. A
        // mismatch is refused before any file is created.
        EXPECT_FALSE(fs::exists(dir / "big.d81"));
    }
    const Bytes first = readBytes(out);
    // With three bytes of rubbish in the target, equality with the first result shows that --force
    // replaces the whole file and that the same source gives the same disk again.
    writeBytes(out, {1, 2, 3});
    EXPECT_EQ(ostrel({"convert", source, out, "--force"}).status, 0);
    EXPECT_EQ(readBytes(out), first);
    // No temporary file is left beside it.
    for (const std::string& name : fileNames(dir.path())) EXPECT_FALSE(name.starts_with(".")) << name;
}

TEST_F(ConvertedTest, LargeArchivesGoOntoAD81) {
    std::vector<TapeFile> files;
    // Eight files of 30000 bytes need 119 blocks each with their load address, 952 in all, and a
    // D64 has 664 for files.
    for (int i = 0; i < 8; ++i) files.push_back({"PART " + std::to_string(i), 0xA0, 0x82, patternBytes(30000, 10 + i)});
    const std::string source = put("big.t64", tape(files));
    const RunResult wrong = ostrel({"convert", source, (dir / "big.d64").string()});
    EXPECT_EQ(wrong.status, 1);
    // The message has to give the reason as well as the extension, since the user cannot tell from
    // the tape file which disk it needs.
    EXPECT_NE(wrong.err.find("make a D81 (they need more room than a D64 has); name it .d81"), std::string::npos)
        << wrong.err;
    const RunResult result = ostrel({"convert", source, (dir / "big.d81").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("8 files of 8 written onto a D81: they need more room than a D64 has."), std::string::npos)
        << result.out;
    // A D81 has 80 tracks of 40 sectors of 256 bytes: 819200, without error bytes.
    EXPECT_EQ(readBytes(dir / "big.d81").size(), 819200u);

    // More files than a D81's directory holds: those left over are named, and the status says so.
    std::vector<TapeFile> many;
    // Each file fits into a single block, so it is the directory that fills up, not the disk.
    for (int i = 0; i < 300; ++i) many.push_back({"F" + std::to_string(i), 0xA0, 0x82, patternBytes(10, 40 + i)});
    const std::string crowded = put("crowded.t64", tape(many));
    const RunResult full = ostrel({"convert", crowded, (dir / "crowded.d81").string()});
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.out.find("296 files of 300 written onto a D81"), std::string::npos) << full.out;
    const std::vector<std::string> lost = lines(full.err);
    // 300 files less the 296 that fit leave four lines, F296 to F299, in the order of the tape.
    ASSERT_EQ(lost.size(), 4u) << full.err;
    EXPECT_TRUE(lost[0].starts_with("ostrel: " + crowded + ": not carried over: F296: ")) << lost[0];
    // The 296 files and the two lines that are not files.
    EXPECT_EQ(lines(ostrel({"list", (dir / "crowded.d81").string()}).out).size(), 298u);
}

TEST_F(ConvertedTest, TapeEntriesNoDiskTakesAreNamedByEveryCommandThatReadsTheTape) {
    // A D81's directory holds 296 files: seven of these fit on no disk.
    std::vector<TapeFile> many;
    // The last byte tells the files apart, but it wraps after 255: F300 ends in 44.
    for (int i = 0; i < 303; ++i) many.push_back({"F" + std::to_string(i), 0xA0, 0x82, Bytes{1, 2, static_cast<Byte>(i)}});
    const std::string source = put("many.t64", tape(many));
    // The seven lines expected for F296 to F302. Every case below has to print them, whole and in
    // this order, before anything else on standard error.
    std::string named;
    for (int i = 296; i < 303; ++i)
        named += "ostrel: " + source + ": not carried over: F" + std::to_string(i) + ": The directory is full. (not written)\n";

    struct Case {
        const char* label;
        std::vector<std::string> args;
        int status;
        /// What follows the lost files' lines on standard error.
        std::string after;
        // Lines on standard output: a listing has two besides its 296 files, the JSON is a single
        // line, and extract prints one for each file written.
        std::size_t outLines;
    };
    // The status depends on whether the loss touches what was asked for. The pattern F30* picks
    // F30, F300, F301 and F302, of which only F30 is on the disk: one line, but status 1. Asking
    // find for F30 alone ends with 0. A missing F300 gives 2 from find and 1 from cat.
    const std::vector<Case> cases{
        {"list", {"list", source}, 1, "", 298},
        {"list as JSON", {"list", source, "--json"}, 1, "", 1},
        {"list, quiet: an incomplete listing is no warning", {"list", source, "-q"}, 1, "", 298},
        {"find, a file that is there", {"find", source, "--name", "F30"}, 0, "", 1},
        {"find, a file left out", {"find", source, "--name", "F300"}, 2, "", 0},
        {"extract everything", {"extract", source, "-o", (dir / "all").string()}, 1, "", 296},
        {"extract, a pattern that picks a file left out", {"extract", source, "F30*", "-o", (dir / "some").string()}, 1, "", 1},
        {"cat, a file left out", {"cat", source, "F300"}, 1, "ostrel: " + source + ": no file matches \"F300\"\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RunResult result = ostrel(c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.err, named + c.after);
        EXPECT_EQ(lines(result.out).size(), c.outLines) << result.out;
    }
    EXPECT_EQ(fileNames(dir / "all").size(), 296u);

    // Asked only for files that are there, a command's result is whole: the losses are warnings.
    const RunResult one = ostrel({"extract", source, "F1", "-o", (dir / "one").string()});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.err, named);
    EXPECT_EQ(fileNames(dir / "one"), std::vector<std::string>{"F1.prg"});
    const RunResult quiet = ostrel({"cat", source, "F1", "-q"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    // The load address 0x0801, low byte first, and then the file's own 1, 2, 1. The length is
    // given so that the string does not depend on a closing zero.
    EXPECT_EQ(quiet.out, std::string("\x01\x08\x01\x02\x01", 5));
}

TEST_F(ConvertedTest, InfoJsonNamesTheFormatADiskWasMadeFrom) {
    const Bytes t64 = tape({{"GAME", 0xA0, 0x82, patternBytes(300, 1)}});
    // Writes disk.g64 and disk.d64 into the folder; the cases below refer to both by path.
    const std::string plain = converted(put("disk.g64", disk.g64()), "disk.d64");
    writeZip(dir / "set.zip", {{"inner/DISK.G64", disk.g64()}, {"inner/disk.d64", readBytes(plain)}});
    struct Case {
        std::string path;
        /// Null for a disk image read as stored.
        nlohmann::json sourceFormat;
    };
    // gzip and zip do not count as a source format: a packed T64 still reports t64 and a packed
    // D64 still reports null. The upper-case entry in the zip gives the same lower-case name.
    std::vector<Case> cases{
        {(dir / "disk.g64").string(), "g64"},
        {put("tape.t64", t64), "t64"},
        {put("tape.t64.gz", gzipped(t64)), "t64"},
        {(dir / "set.zip" / "inner" / "DISK.G64").string(), "g64"},
        {plain, nullptr},
        {put("disk.d64.gz", gzipped(readBytes(plain))), nullptr},
        {(dir / "set.zip" / "inner" / "disk.d64").string(), nullptr},
    };
    if (haveTool("cbmconvert")) {
        writeBytes(dir / "first.prg", patternBytes(500, 4));
        const RunResult made = run("cbmconvert", {"-L", (dir / "made.lnx").string(), (dir / "first.prg").string()});
        ASSERT_EQ(made.status, 0) << made.err;
        cases.push_back({(dir / "made.lnx").string(), "lnx"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const RunResult info = ostrel({"info", c.path, "--json"});
        ASSERT_EQ(info.status, 0) << info.err;
        const auto json = nlohmann::json::parse(info.out);
        // The path comes back exactly as it was typed, including the part inside the archive.
        EXPECT_EQ(json["image"], c.path);
        // The key has to be there even when its value is null. The check also comes first because
        // reading an absent key of a const object is undefined in this library.
        ASSERT_TRUE(json.contains("sourceFormat"));
        EXPECT_EQ(json["sourceFormat"], c.sourceFormat);
        // The disk made is an ordinary one whatever it came from.
        EXPECT_EQ(json["format"], "d64");
    }
}

/// cbmconvert, the oracle: the disks convert makes list and extract in it as in ostrel,
/// with the bytes the archives were made from.
TEST_F(ConvertedTest, CbmconvertReadsConvertedDisksAsOstrelDoes) {
    // Ends the test here and reports it as skipped. The other tests that use the tool only leave
    // out their Lynx source, but this one has nothing to compare without it.
    if (!haveTool("cbmconvert")) GTEST_SKIP() << "cbmconvert is not installed (scripts/install-deps installs it)";
    // The sizes sit around the block limit of 254 bytes: below it, just at it, one over, exactly
    // three blocks, and a long chain.
    const std::vector<std::pair<std::string, std::size_t>> files{
        {"one.prg", 1}, {"block.prg", 254}, {"over.prg", 255}, {"three.prg", 762}, {"big.prg", 20000}};
    std::vector<std::string> args{"-L", (dir / "made.lnx").string()};
    // Counts up with each file, so no two of them share a pattern.
    unsigned seed = 20;
    for (const auto& [name, size] : files) {
        writeBytes(dir / name, patternBytes(size, seed++));
        args.push_back((dir / name).string());
    }
    const RunResult made = run("cbmconvert", args);
    ASSERT_EQ(made.status, 0) << made.err;
    // GAME has the space padding that convert repairs, so a repaired name is put before the other
    // tool as well.
    const Bytes t64 = tape({{"GAME", 0x20, 0x82, patternBytes(3000, 1)}, {"NOTES", 0xA0, 0x81, patternBytes(40, 2)},
                            {"LAST", 0xA0, 0x82, patternBytes(254, 3), std::uint16_t{0x0900}}});

    const std::vector<std::pair<std::string, std::string>> sources{
        {"lynx", (dir / "made.lnx").string()}, {"t64", put("tape.t64", t64)}, {"g64", put("disk.g64", disk.g64())}};
    for (const auto& [label, source] : sources) {
        SCOPED_TRACE(label);
        const std::string image = converted(source, label + ".d64");
        const fs::path ours = dir / (label + "-ostrel");
        const fs::path theirs = dir / (label + "-cbmconvert");
        // cbmconvert is run with this folder as its working directory, so the folder has to exist
        // first; ostrel is given its target by -o.
        fs::create_directories(theirs);
        // Lower case, so that the host file names can be compared directly with those cbmconvert
        // writes.
        ASSERT_EQ(ostrel({"extract", image, "-o", ours.string(), "--lowercase"}).status, 0);
        const RunResult extracted = run("cbmconvert", {"-N", "-d", image}, {.workingDirectory = theirs});
        ASSERT_EQ(extracted.status, 0) << extracted.err;
        const std::vector<std::string> names = fileNames(ours);
        EXPECT_EQ(fileNames(theirs), names);
        // The tape has the fewest files, three, so this stops a pair of empty or half-empty
        // folders from passing.
        EXPECT_GE(names.size(), 3u);
        for (const std::string& name : names) EXPECT_EQ(readBytes(theirs / name), readBytes(ours / name)) << name;
    }
    // And the Lynx files are the bytes they were made from, under their names.
    for (const auto& [name, size] : files) EXPECT_EQ(readBytes(dir / "lynx-ostrel" / name), readBytes(dir / name)) << name;
}

} // namespace
} // namespace cli_test
