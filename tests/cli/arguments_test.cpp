// How arguments are read: formats from extensions, images from standard input, the
// right order suggested, every file reachable by index or name bytes, one form for
// every error line.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace cli_test {
namespace {

using test_support::ascii;

const test_support::Layout& d64() { return test_support::layouts()[0]; }

/// HELLO, DATA and HEAP, all PRG.
ostrel::DiskImage threeFiles() {
    ostrel::DiskImage image = test_support::blankImage(d64());
    (void)image.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, test_support::patternBytes(300));
    (void)image.addFile(ascii("DATA"), ostrel::CBMFileType::prg, test_support::patternBytes(20, 2));
    (void)image.addFile(ascii("HEAP"), ostrel::CBMFileType::prg, test_support::patternBytes(30, 3));
    return image;
}

TEST(ArgumentsTest, NewTakesTheFormatFromTheExtension) {
    TempDir dir;
    const struct {
        std::vector<std::string> options;
        const char* file;
        std::uintmax_t size;
    } cases[] = {
        {{}, "x.d81", 819200},
        {{}, "y.D71", 349696},
        {{}, "z.d64", 174848},
        {{}, "plain", 174848},
        {{"--format", "D81"}, "w.d81", 819200},
        {{"--format", "D64x40"}, "v.d64", 196608},
        {{"--format", "d71"}, "u.img", 349696},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args{"new", (dir / c.file).string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult result = ostrel(args);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(fs::file_size(dir / c.file), c.size);
    }
    EXPECT_EQ(nlohmann::json::parse(ostrel({"info", (dir / "x.d81").string(), "--json"}).out)["format"], "d81");
}

TEST(ArgumentsTest, TypeAcceptsAnyCase) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(d64()));
    writeBytes(dir / "x.prg", {1, 8});
    for (const char* type : {"seq", "Usr", "DEL"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(ostrel({"add", image, (dir / "x.prg").string(), "--type", type, "--as", type}).status, 0);
    }
    const auto json = nlohmann::json::parse(ostrel({"list", image, "--json"}).out);
    EXPECT_EQ(json["entries"][0]["type"], "SEQ");
    EXPECT_EQ(json["entries"][1]["type"], "USR");
    EXPECT_EQ(json["entries"][2]["type"], "DEL");
}

TEST(ArgumentsTest, ReadingCommandsTakeTheImageFromStandardInput) {
    TempDir dir;
    const ostrel::DiskImage image = threeFiles();
    const std::string path = saveImage(dir, "disk.d64", image);
    const std::string bytes(image.bytes().begin(), image.bytes().end());
    const std::vector<std::vector<std::string>> commands{
        {"list"}, {"list", "--json"}, {"info"}, {"bam"}, {"cat", "DATA"}, {"view", "HELLO", "--hex"}, {"sectors", "HEAP"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> fromPipe{command[0], "-"};
        std::vector<std::string> fromFile{command[0], path};
        fromPipe.insert(fromPipe.end(), command.begin() + 1, command.end());
        fromFile.insert(fromFile.end(), command.begin() + 1, command.end());
        const RunResult piped = ostrel(fromPipe, {.input = bytes});
        EXPECT_EQ(piped.status, 0) << piped.err;
        if (command.back() != "--json") {
            EXPECT_EQ(piped.out, ostrel(fromFile).out);
            continue;
        }
        // Each object names its image as given: "-" for the pipe.
        auto pipedJson = nlohmann::json::parse(piped.out);
        auto fileJson = nlohmann::json::parse(ostrel(fromFile).out);
        EXPECT_EQ(pipedJson["image"], "-");
        EXPECT_EQ(fileJson["image"], path);
        pipedJson.erase("image");
        fileJson.erase("image");
        EXPECT_EQ(pipedJson, fileJson);
    }
    const RunResult extract = ostrel({"extract", "-", "-o", (dir / "out").string()}, {.input = bytes});
    EXPECT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(fileNames(dir / "out"), (std::vector<std::string>{"DATA.prg", "HEAP.prg", "HELLO.prg"}));

    const struct {
        std::string input;
        std::string error;
    } refused[] = {
        {std::string(1000, 'x'), "ostrel: standard input: Not a D64, D71 or D81 image (1000 bytes).\n"},
        {"", "ostrel: standard input: Not a D64, D71 or D81 image (0 bytes).\n"},
        {std::string(900000, 'x'), "ostrel: standard input: more than 822400 bytes, larger than any disk image\n"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.input.size());
        const RunResult result = ostrel({"list", "-"}, {.input = r.input});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, r.error);
    }
    for (const auto& args : {std::vector<std::string>{"delete", "-", "DATA"}, std::vector<std::string>{"new", "-"}}) {
        const RunResult result = ostrel(args, {.input = bytes});
        EXPECT_EQ(result.status, 2) << args[0];
        EXPECT_FALSE(fs::exists("-"));
    }
}

TEST(ArgumentsTest, AFileInThePlaceOfTheImageGetsTheRightOrder) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", threeFiles());
    const std::string host = (dir / "game.prg").string();
    writeBytes(host, test_support::patternBytes(5000));

    const RunResult add = ostrel({"add", host, image, "--as", "MY GAME"});
    EXPECT_EQ(add.status, 1);
    EXPECT_EQ(lines(add.err), (std::vector<std::string>{
                                  "ostrel: " + host + ": Not a D64, D71 or D81 image (5000 bytes).",
                                  "ostrel: " + image + " is the disk image, and the image comes first: ostrel add " +
                                      image + " " + host + " --as 'MY GAME'",
                              }));
    const RunResult extract = ostrel({"extract", (dir / "missing").string(), image});
    EXPECT_EQ(lines(extract.err).size(), 2u);
    EXPECT_EQ(lines(extract.err).at(1),
              "ostrel: " + image + " is the disk image, and the image comes first: ostrel extract " + image + " " +
                  (dir / "missing").string());
    // A failure of a real image suggests nothing.
    EXPECT_EQ(lines(ostrel({"cat", image, "NOPE"}).err).size(), 1u);

    const RunResult unknown = ostrel({image});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(lines(unknown.err).at(0), "ostrel: unknown command '" + image + "'. To list that file: ostrel list " + image);
}

TEST(ArgumentsTest, ANameThatPicksSeveralFilesIsRefusedWhereOneIsMeant) {
    TempDir dir;
    const ostrel::DiskImage disk = threeFiles();
    const std::string image = saveImage(dir, "disk.d64", disk);
    const std::string twoMatch = "ostrel: " + image + ": \"HE*\" matches 2 files; name one exactly, or by '#N' as "
                                                      "'list --json' numbers them\n";
    const RunResult cat = ostrel({"cat", image, "HE*"});
    EXPECT_EQ(cat.status, 1);
    EXPECT_EQ(cat.out, "");
    EXPECT_EQ(cat.err, twoMatch);
    for (const auto& args : {std::vector<std::string>{"view", image, "HE*"}, std::vector<std::string>{"sectors", image, "HE*"},
                             std::vector<std::string>{"rename", image, "HE*", "X"},
                             std::vector<std::string>{"move", image, "HE*", "down"}}) {
        SCOPED_TRACE(args[0]);
        const RunResult result = ostrel(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, twoMatch);
    }
    EXPECT_EQ(readBytes(image), disk.bytes());
    // A pattern that picks one file is fine, and so is an exact name beside other matches.
    EXPECT_EQ(ascii(ostrel({"cat", image, "HEL*"}).out), test_support::patternBytes(300));
    EXPECT_EQ(ostrel({"cat", image, "*", "-q"}).status, 1);
}

/// Art-disk names: control codes, a name with text after its shifted space, and one typed
/// back the way the listing shows it.
struct ArtDisk {
    ostrel::DiskImage image;
    ostrel::Bytes controls{0x12, 'A', 0x0D, 0x92, 'B'};
    ostrel::Bytes start{'S', 'T', 'A', 'R', 'T', 0xA0, ',', '8', ',', '1'};
};

ArtDisk artDisk() {
    ArtDisk art{test_support::blankImage(d64())};
    (void)art.image.addFile(ascii("PLAIN"), ostrel::CBMFileType::prg, {1, 8, 0});
    (void)art.image.addFile(art.controls, ostrel::CBMFileType::prg, {1, 8, 1});
    (void)art.image.addFile(ascii("X"), ostrel::CBMFileType::prg, {1, 8, 2});
    art.image.rename(entryNamed(art.image, "X"), art.start);
    return art;
}

TEST(ArgumentsTest, JsonGivesEveryEntrysIndexAndAllItsNameBytes) {
    TempDir dir;
    const ArtDisk art = artDisk();
    const std::string image = saveImage(dir, "art.d64", art.image);
    const auto json = nlohmann::json::parse(ostrel({"list", image, "--json"}).out);
    ASSERT_EQ(json["entries"].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(json["entries"][i]["index"], i);
    const auto& controls = json["entries"][1];
    EXPECT_EQ(controls["name"], "\u00B7A\u00B7\u00B7B");
    EXPECT_EQ(controls["rawNameBytes"], nlohmann::json({0x12, 0x41, 0x0D, 0x92, 0x42, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0, 0xA0,
                                                        0xA0, 0xA0, 0xA0, 0xA0, 0xA0}));
    EXPECT_EQ(controls["rawNameHex"], "12410D9242A0A0A0A0A0A0A0A0A0A0A0");
    const auto& start = json["entries"][2];
    EXPECT_EQ(start["nameBytes"], nlohmann::json({0x53, 0x54, 0x41, 0x52, 0x54}));
    EXPECT_EQ(start["rawNameBytes"], nlohmann::json({0x53, 0x54, 0x41, 0x52, 0x54, 0xA0, 0x2C, 0x38, 0x2C, 0x31, 0xA0, 0xA0,
                                                     0xA0, 0xA0, 0xA0, 0xA0}));
    EXPECT_EQ(start["rawNameHex"], "5354415254A02C382C31A0A0A0A0A0A0");
}

TEST(ArgumentsTest, AControlCodeNameIsReachedByIndexAndByItsBytes) {
    TempDir dir;
    const ArtDisk art = artDisk();
    const std::string image = saveImage(dir, "art.d64", art.image);

    // Typed back as the listing shows it, the name finds nothing.
    const RunResult shown = ostrel({"cat", image, "\u00B7A\u00B7\u00B7B"});
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.err, "ostrel: " + image + ": no file matches \"\u00B7A\u00B7\u00B7B\"\n");

    const RunResult byIndex = ostrel({"extract", image, "#1", "-o", (dir / "a").string()});
    ASSERT_EQ(byIndex.status, 0) << byIndex.err;
    EXPECT_EQ(fileNames(dir / "a"), std::vector<std::string>{"\u00B7A\u00B7\u00B7B.prg"});
    const RunResult byBytes = ostrel({"extract", image, "--raw-name", "12 41 0d 92 42", "-o", (dir / "b").string()});
    ASSERT_EQ(byBytes.status, 0) << byBytes.err;
    EXPECT_EQ(readBytes(dir / "b" / "\u00B7A\u00B7\u00B7B.prg"), (ostrel::Bytes{1, 8, 1}));
    // All 16 bytes, as rawNameHex gives them, pick the name with text after its fill.
    EXPECT_EQ(ascii(ostrel({"cat", image, "--raw-name", "5354415254A02C382C31A0A0A0A0A0A0"}).out),
              (ostrel::Bytes{1, 8, 2}));

    ASSERT_EQ(ostrel({"delete", image, "#1"}).status, 0);
    EXPECT_EQ(nlohmann::json::parse(ostrel({"list", image, "--json"}).out)["entries"].size(), 2u);
    ASSERT_EQ(ostrel({"delete", image, "--raw-name", "5354415254A02C382C31"}).status, 0);
    const std::vector<std::string> left = lines(ostrel({"list", image}).out);
    EXPECT_EQ(left, (std::vector<std::string>{"0 \"TEST            \" 01 2A", "1    \"PLAIN\"            PRG",
                                              "663 BLOCKS FREE."}));
}

TEST(ArgumentsTest, IndexAndRawNameErrors) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", threeFiles());
    const struct {
        std::vector<std::string> args;
        int status;
        std::string error;
    } cases[] = {
        {{"cat", image, "#3"}, 1, "ostrel: " + image + ": no entry '#3': the directory holds 3 files, counted from '#0'"},
        {{"cat", image, "#99999999999999999999"}, 1,
         "ostrel: " + image + ": no entry '#99999999999999999999': the directory holds 3 files, counted from '#0'"},
        {{"cat", image, "--raw-name", "4E4F5045"}, 1, "ostrel: " + image + ": no file has the name bytes of --raw-name 4E4F5045"},
        {{"cat", image, "--raw-name", "4G"}, 2, "ostrel: --raw-name takes hexadecimal digits, such as 0D4F4B, not 4G"},
        {{"cat", image, "--raw-name", "123"}, 2, "ostrel: --raw-name takes 1 to 16 bytes as pairs of hexadecimal digits, not 123"},
        {{"cat", image, "--raw-name", std::string(34, 'A')}, 2,
         "ostrel: --raw-name takes 1 to 16 bytes as pairs of hexadecimal digits, not " + std::string(34, 'A')},
        {{"cat", image, "--raw-name", "41", "--raw-name", "42"}, 2, "ostrel: give --raw-name once"},
        {{"cat", image, "HELLO", "--raw-name", "41"}, 2, "ostrel: too many arguments"},
        {{"delete", image}, 2, "ostrel: missing arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const RunResult result = ostrel(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(lines(result.err).at(0), c.error);
    }
    EXPECT_EQ(ascii(ostrel({"cat", image, "#0"}).out), test_support::patternBytes(300));
    EXPECT_EQ(ostrel({"lock", image, "#2", "--raw-name", "44415441"}).status, 0);
    EXPECT_EQ(lines(ostrel({"list", image}).out).at(2), "1    \"DATA\"             PRG<");
}

TEST(ArgumentsTest, EveryErrorLineNamesItsFileFirst) {
    TempDir dir;
    ostrel::DiskImage disk = threeFiles();
    disk.setLocked(entryNamed(disk, "DATA"), true);
    const std::string image = saveImage(dir, "disk.d64", disk);
    writeBytes(dir / "big.prg", test_support::patternBytes(200000));
    writeBytes(dir / "short.d64", ostrel::Bytes(10));
    const std::string big = (dir / "big.prg").string();
    const std::string shortImage = (dir / "short.d64").string();
    const std::string missing = (dir / "missing.d64").string();
    const struct {
        std::vector<std::string> args;
        std::string path;
    } cases[] = {
        {{"list", missing}, missing},
        {{"info", shortImage}, shortImage},
        {{"add", image, big}, big},
        {{"add", image, (dir / "nothing.prg").string()}, (dir / "nothing.prg").string()},
        {{"delete", image, "DATA"}, image},
        {{"delete", image, "NOPE"}, image},
        {{"rename", image, "HELLO", "HEAP"}, image},
        {{"cat", image, "H*"}, image},
        {{"view", image, "DATA", "--basic"}, image},
        {{"new", image}, image},
        {{"extract", image, "-o", image}, image},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const RunResult result = ostrel(c.args);
        EXPECT_EQ(result.status, 1);
        ASSERT_FALSE(result.err.empty());
        for (const std::string& line : lines(result.err))
            EXPECT_EQ(line.rfind("ostrel: " + c.path + ": ", 0), 0u) << line;
    }
}

TEST(ArgumentsTest, CommodoreImagesOfKindsNotReadAreNamedOthersRefusedByTheirSize) {
    TempDir dir;
    const auto signed_ = [](std::string_view signature, std::size_t size) {
        ostrel::Bytes bytes(size, 0);
        std::copy(signature.begin(), signature.end(), bytes.begin());
        return bytes;
    };
    const struct {
        std::string name;
        ostrel::Bytes bytes;
        std::string error;
    } cases[] = {
        {"flux.p64", signed_("P64-1541", 5000), "A P64 flux image; ostrel cannot read it."},
        {"side.g71", signed_("GCR-1571", 700000), "A G71 image; ostrel cannot read it."},
        {"raw.nib", signed_("MNIB-1541-RAW", 330000), "A NIB raw track image; ostrel cannot read it."},
        // Told by the signature, not by which of these names it has.
        {"misnamed.g71", signed_("P64-1541", 900), "A P64 flux image; ostrel cannot read it."},
        {"pet.d80", ostrel::Bytes(533248, 0), "A D80 image; ostrel cannot read it."},
        {"PET.D82", ostrel::Bytes(1066496, 0), "A D82 image; ostrel cannot read it."},
        {"fd.d1m", ostrel::Bytes(829440, 0), "A D1M image; ostrel cannot read it."},
        {"fd.d2m", ostrel::Bytes(1665360, 0), "A D2M image; ostrel cannot read it."},
        {"fd.d4m", ostrel::Bytes(3317760, 0), "A D4M image; ostrel cannot read it."},
        {"part.dnp", ostrel::Bytes(2 * 65536, 0), "A DNP image; ostrel cannot read it."},
        // Any other size, or the size under another name, or half a signature: no such image.
        {"odd.d80", ostrel::Bytes(533249, 0), "Not a D64, D71 or D81 image (533249 bytes)."},
        {"odd.d82", ostrel::Bytes(1070662, 0), "Not a D64, D71 or D81 image (1070662 bytes)."},
        {"odd.dnp", ostrel::Bytes(65537, 0), "Not a D64, D71 or D81 image (65537 bytes)."},
        {"empty.dnp", ostrel::Bytes(), "Not a D64, D71 or D81 image (0 bytes)."},
        {"pet.d64", ostrel::Bytes(533248, 0), "Not a D64, D71 or D81 image (533248 bytes)."},
        {"short.p64", signed_("P64-154", 7), "Not a D64, D71 or D81 image (7 bytes)."},
        {"plain.g71", ostrel::Bytes(5000, 0), "Not a D64, D71 or D81 image (5000 bytes)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        writeBytes(path, c.bytes);
        const RunResult result = ostrel({"list", path});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "ostrel: " + path + ": " + c.error + "\n");
        EXPECT_EQ(result.out, "");
    }
    // A stream has only its bytes to go by.
    const ostrel::Bytes flux = signed_("P64-1541", 3000);
    const RunResult piped = ostrel({"list", "-"}, {.input = std::string(flux.begin(), flux.end())});
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, "ostrel: standard input: A P64 flux image; ostrel cannot read it.\n");
}

} // namespace
} // namespace cli_test
