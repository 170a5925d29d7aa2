// diff on two images: the sections in reading order, JSON, and cmp's exit statuses.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace cli_test {
namespace {

using test_support::ascii;
using test_support::patternBytes;

/// GAME (PRG, 2 blocks), NOTES (SEQ, 1 block), DATA (USR, 3 blocks).
ostrel::DiskImage original() {
    ostrel::DiskImage image = ostrel::DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt, ascii("GAMES"), ascii("G1"));
    (void)image.addFile(ascii("GAME"), ostrel::CBMFileType::prg, patternBytes(400, 1));
    (void)image.addFile(ascii("NOTES"), ostrel::CBMFileType::seq, patternBytes(100, 2));
    (void)image.addFile(ascii("DATA"), ostrel::CBMFileType::usr, patternBytes(600, 3));
    return image;
}

ostrel::DiskImage changed(const std::function<void(ostrel::DiskImage&)>& change) {
    ostrel::DiskImage image = original();
    change(image);
    return image;
}

ostrel::DirEntry named(const ostrel::DiskImage& image, std::string_view name) { return entryNamed(image, name); }

TEST(Diff, ShowsEachDifferenceAsAPersonReadsIt) {
    struct Case {
        std::string label;
        ostrel::DiskImage b;
        std::string out;
    };
    const std::vector<Case> cases{
        {"identical", original(), ""},
        {"renamed", changed([](ostrel::DiskImage& image) { image.rename(named(image, "NOTES"), ascii("README")); }),
         "only in a.d64:\n"
         "< 1    \"NOTES\"            SEQ\n"
         "only in b.d64:\n"
         "> 1    \"README\"           SEQ\n"},
        {"contents",
         changed([](ostrel::DiskImage& image) {
             image.deleteFile(named(image, "DATA"));
             (void)image.addFile(ascii("DATA"), ostrel::CBMFileType::usr, patternBytes(600, 4));
         }),
         "changed \"DATA\": contents (600 bytes each)\n"
         "< 3    \"DATA\"             USR\n"
         "> 3    \"DATA\"             USR\n"},
        {"header", changed([](ostrel::DiskImage& image) { image.setHeader(ascii("GAMES 2"), ascii("G2")); }),
         "header:\n"
         "< 0 \"GAMES           \" G1 2A\n"
         "> 0 \"GAMES 2         \" G2 2A\n"},
        {"type, lock and size",
         changed([](ostrel::DiskImage& image) {
             image.deleteFile(named(image, "GAME"));
             const auto game = image.addFile(ascii("GAME"), ostrel::CBMFileType::usr, patternBytes(1000, 1));
             image.setLocked(game, true);
         }),
         "changed \"GAME\": type, lock, contents (400 bytes, 1000 bytes)\n"
         "< 2    \"GAME\"             PRG\n"
         "> 4    \"GAME\"             USR<\n"
         "blocks free:\n"
         "< 658 BLOCKS FREE.\n"
         "> 656 BLOCKS FREE.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        (void)saveImage(dir, "a.d64", original());
        (void)saveImage(dir, "b.d64", c.b);
        const RunResult result = ostrel({"diff", "a.d64", "b.d64"}, {.workingDirectory = dir.path()});
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, c.out.empty() ? 0 : 1);
    }
}

TEST(Diff, JsonHoldsEverySection) {
    TempDir dir;
    (void)saveImage(dir, "a.d64", original());
    (void)saveImage(dir, "b.d64", changed([](ostrel::DiskImage& image) {
                        image.rename(named(image, "NOTES"), ascii("README"));
                        image.setLocked(named(image, "DATA"), true);
                    }));
    const RunResult result = ostrel({"diff", "a.d64", "b.d64", "--json"}, {.workingDirectory = dir.path()});
    ASSERT_EQ(result.status, 1) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    EXPECT_EQ(json["a"], "a.d64");
    EXPECT_EQ(json["differ"], true);
    EXPECT_EQ(json["header"]["differs"], false);
    EXPECT_EQ(json["header"]["a"]["diskName"], "GAMES");
    ASSERT_EQ(json["onlyInA"].size(), 1u);
    EXPECT_EQ(json["onlyInA"][0]["name"], "NOTES");
    EXPECT_EQ(json["onlyInA"][0]["index"], 1);
    EXPECT_EQ(json["onlyInB"][0]["name"], "README");
    ASSERT_EQ(json["changed"].size(), 1u);
    EXPECT_EQ(json["changed"][0]["name"], "DATA");
    EXPECT_EQ(json["changed"][0]["differences"], nlohmann::json({"lock"}));
    EXPECT_EQ(json["changed"][0]["b"]["locked"], true);
    EXPECT_EQ(json["blocksFree"], nlohmann::json({{"differs", false}, {"a", 658}, {"b", 658}}));
}

TEST(Diff, TroubleExitsTwo) {
    TempDir dir;
    (void)saveImage(dir, "a.d64", original());
    writeBytes(dir / "short.d64", patternBytes(100));
    struct Case {
        std::vector<std::string> args;
        std::string firstErr;
    };
    const std::vector<Case> cases{
        {{"diff", "a.d64", "missing.d64"}, "ostrel: missing.d64: no such file"},
        {{"diff", "short.d64", "a.d64"}, "ostrel: short.d64: Not a D64, D71 or D81 image (100 bytes)."},
        {{"diff", "a.d64"}, "ostrel: missing arguments"},
        {{"diff", "-", "-"}, "ostrel: standard input holds one image; name the other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstErr);
        const RunResult result = ostrel(c.args, {.workingDirectory = dir.path()});
        EXPECT_EQ(result.status, 2);
        ASSERT_FALSE(lines(result.err).empty());
        EXPECT_EQ(lines(result.err)[0], c.firstErr);
        EXPECT_EQ(result.out, "");
    }
}

} // namespace
} // namespace cli_test
