// extract, cat and view.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>

// std
#include <algorithm>

namespace cli_test {
namespace {

using test_support::ascii;

const ostrel::Bytes basicProgram{0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32,
                                 0x30, 0x36, 0x31, 0x00, 0x00, 0x00};

struct Sample {
    ostrel::DiskImage image;
    ostrel::Bytes hello, data;
};

/// HELLO (PRG), DATA (SEQ), A/B (a slash in the name), and BROKEN whose chain leaves the disk.
Sample sample() {
    Sample s{test_support::blankImage(test_support::layouts()[0]), test_support::patternBytes(1000),
             test_support::patternBytes(300, 3)};
    (void)s.image.addFile(ascii("HELLO"), ostrel::CBMFileType::prg, s.hello);
    (void)s.image.addFile(ascii("DATA"), ostrel::CBMFileType::seq, s.data);
    (void)s.image.addFile(ascii("A/B"), ostrel::CBMFileType::usr, {9});
    const auto broken = s.image.addFile(ascii("BROKEN"), ostrel::CBMFileType::prg, {1});
    s.image = patched(s.image, [&](ostrel::Bytes& bytes) {
        bytes[static_cast<std::size_t>(broken.id) + 3] = 99;
        bytes[static_cast<std::size_t>(broken.id) + 4] = 0;
    });
    return s;
}

TEST(ExtractTest, WritesEveryFileUnderItsHostNameAndReportsTheUnreadable) {
    TempDir dir;
    const Sample s = sample();
    const std::string image = saveImage(dir, "disk.d64", s.image);
    const fs::path out = dir / "out";
    const RunResult result = ostrel({"extract", image, "-o", out.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ostrel: " + image + ": \"BROKEN\": Illegal track or sector (99/0) — the image may be damaged.\n");
    EXPECT_EQ(fileNames(out), (std::vector<std::string>{"A_B.usr", "DATA.seq", "HELLO.prg"}));
    EXPECT_EQ(readBytes(out / "HELLO.prg"), s.hello);
    EXPECT_EQ(readBytes(out / "DATA.seq"), s.data);
    EXPECT_EQ(lines(result.out), (std::vector<std::string>{(out / "HELLO.prg").string(), (out / "DATA.seq").string(),
                                                           (out / "A_B.usr").string()}));
}

TEST(ExtractTest, QuietPrintsNoNamesButStillTheErrors) {
    TempDir dir;
    const Sample s = sample();
    const std::string image = saveImage(dir, "disk.d64", s.image);
    const fs::path out = dir / "out";
    const RunResult result = ostrel({"extract", image, "-o", out.string(), "-q"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "ostrel: " + image + ": \"BROKEN\": Illegal track or sector (99/0) — the image may be damaged.\n");
    EXPECT_EQ(fileNames(out), (std::vector<std::string>{"A_B.usr", "DATA.seq", "HELLO.prg"}));

    const RunResult fine = ostrel({"extract", image, "HELLO", "-q"}, {.workingDirectory = dir.path()});
    EXPECT_EQ(fine.status, 0);
    EXPECT_EQ(fine.out, "");
    EXPECT_EQ(fine.err, "");
    EXPECT_EQ(readBytes(dir / "HELLO.prg"), s.hello);
}

TEST(ExtractTest, NeverOverwritesAndNumbersTheFreeNames) {
    TempDir dir;
    const Sample s = sample();
    const std::string image = saveImage(dir, "disk.d64", s.image);
    writeBytes(dir / "HELLO.prg", ascii("keep me"));
    fs::create_directory(dir / "HELLO 2.prg");
    for (int run = 0; run < 2; ++run) {
        const RunResult result = ostrel({"extract", image, "H*"}, {.workingDirectory = dir.path(), .fileSizeLimit = {}});
        ASSERT_EQ(result.status, 0) << result.err;
    }
    EXPECT_EQ(readBytes(dir / "HELLO.prg"), ascii("keep me"));
    EXPECT_TRUE(fs::is_directory(dir / "HELLO 2.prg"));
    EXPECT_EQ(readBytes(dir / "HELLO 3.prg"), s.hello);
    EXPECT_EQ(readBytes(dir / "HELLO 4.prg"), s.hello);
    EXPECT_FALSE(fs::exists(dir / "HELLO 5.prg"));
}

TEST(ExtractTest, PatternsSelectAndLowercaseNamesTheFiles) {
    TempDir dir;
    const std::string image = saveImage(dir, "disk.d64", sample().image);
    const struct {
        std::vector<std::string> patterns;
        std::vector<std::string> files;
        bool lowercase;
    } cases[] = {
        {{"D*"}, {"DATA.seq"}, false},
        {{"?ELLO", "DAT?"}, {"DATA.seq", "HELLO.prg"}, false},
        {{"hello"}, {"hello.prg"}, true},
        {{"*", "HELLO"}, {"A_B.usr", "DATA.seq", "HELLO.prg"}, false}, // BROKEN fails, each file once
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path out = dir / ("out" + std::to_string(n++));
        std::vector<std::string> args{"extract", image, "-o", out.string()};
        args.insert(args.end(), c.patterns.begin(), c.patterns.end());
        if (c.lowercase) args.push_back("--lowercase");
        SCOPED_TRACE(c.patterns.front());
        (void)ostrel(args);
        EXPECT_EQ(fileNames(out), c.files);
    }

    const RunResult none = ostrel({"extract", image, "HELLO", "NOPE", "-o", (dir / "none").string()});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "ostrel: " + image + ": no file matches \"NOPE\"\n");
    EXPECT_FALSE(fs::exists(dir / "none"));
}

TEST(ExtractTest, SkipsArtLinesAndWritesEachFileOnceForAllItsAliases) {
    TempDir dir;
    ostrel::DiskImage disk = test_support::blankImage(test_support::layouts()[0]);
    const ostrel::Bytes boot = test_support::patternBytes(900, 7);
    const ostrel::Bytes data = test_support::patternBytes(300, 3);
    const ostrel::DirEntry file = disk.addFile(ascii("BOOT"), ostrel::CBMFileType::prg, boot);
    (void)disk.addArtLines({ascii("LOOP"), ascii("AGAIN")}, file, file);
    // A release disk's lines: a PRG and a DEL at 0/0, and a separator that points at the directory.
    const std::vector<ostrel::DirEntry> lines =
        disk.addArtLines({ascii("----"), ascii("****"), ascii("====")}, disk.directory()[2], std::nullopt, 0x82);
    (void)disk.addFile(ascii("DATA"), ostrel::CBMFileType::seq, data);
    disk = patched(disk, [&](ostrel::Bytes& bytes) {
        bytes[static_cast<std::size_t>(lines[1].id) + 2] = 0x80;
        bytes[static_cast<std::size_t>(lines[2].id) + 3] = 18;
        bytes[static_cast<std::size_t>(lines[2].id) + 4] = 1;
    });
    const std::string image = saveImage(dir, "art.d64", disk);
    const std::string skippedArt = "ostrel: " + image + ": skipped 3 directory-art lines, which hold no data";
    const std::string aliasesNote = " (--aliases writes every alias)";
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> files;
        std::string err;
    } cases[] = {
        {{}, {"BOOT.prg", "DATA.seq"},
         skippedArt + ", and 2 aliases: each file was written once, under its own name" + aliasesNote + "\n"},
        {{"--aliases"}, {"AGAIN.prg", "BOOT.prg", "DATA.seq", "LOOP.prg"}, skippedArt + "\n"},
        // An alias alone brings out its file, under the file's own name.
        {{"LOOP"}, {"BOOT.prg"}, ""},
        {{"LOOP", "BOOT"}, {"BOOT.prg"},
         "ostrel: " + image + ": skipped 1 alias: its file was written once, under its own name" + aliasesNote + "\n"},
        {{"-q"}, {"BOOT.prg", "DATA.seq"}, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path out = dir / ("out" + std::to_string(n++));
        std::vector<std::string> args{"extract", image, "-o", out.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.back());
        const RunResult result = ostrel(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(fileNames(out), c.files);
        for (const std::string& name : c.files)
            EXPECT_EQ(readBytes(out / name), name == "DATA.seq" ? data : boot) << name;
        // -q prints no paths.
        const bool quiet = std::find(c.args.begin(), c.args.end(), "-q") != c.args.end();
        EXPECT_EQ(cli_test::lines(result.out).size(), quiet ? 0 : c.files.size());
    }
}

TEST(CatTest, WritesTheFilesBytesAndFailsOnABrokenChain) {
    TempDir dir;
    const Sample s = sample();
    const std::string image = saveImage(dir, "disk.d64", s.image);
    EXPECT_EQ(ascii(ostrel({"cat", image, "DATA"}).out), s.data);
    // A pattern that matches one file picks it.
    EXPECT_EQ(ascii(ostrel({"cat", image, "H*"}).out), s.hello);
    const RunResult broken = ostrel({"cat", image, "BROKEN"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");
    EXPECT_EQ(broken.err, "ostrel: " + image + ": \"BROKEN\": Illegal track or sector (99/0) — the image may be damaged.\n");
}

TEST(ViewTest, DefaultsAsTheViewerDoes) {
    ostrel::DiskImage image = test_support::blankImage(test_support::layouts()[0]);
    (void)image.addFile(ascii("BASIC"), ostrel::CBMFileType::prg, basicProgram);
    (void)image.addFile(ascii("CODE"), ostrel::CBMFileType::prg, {0x00, 0xC0, 0x41});
    (void)image.addFile(ascii("TEXT"), ostrel::CBMFileType::seq, basicProgram);
    TempDir dir;
    const std::string path = saveImage(dir, "disk.d64", image);

    const std::string hexHeader = "Load address $0801, end $080D\n\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string startOfOutput;
    } cases[] = {
        {{"BASIC"}, 0, "10 SYS2061\n"},
        {{"BASIC", "--hex"}, 0, hexHeader + "0801  0B 08 0A 00 9E 32 30 36  31 00 00 00"},
        {{"CODE"}, 0, "Load address $C000, end $C001\n\nC000  41 "},
        {{"CODE", "--basic"}, 1, ""},
        {{"TEXT"}, 0, "0000  01 08 0B 08"},
        {{"TEXT", "--basic"}, 1, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"view", path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.back());
        const RunResult result = ostrel(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out.substr(0, c.startOfOutput.size()), c.startOfOutput);
    }
    EXPECT_EQ(ostrel({"view", path, "BASIC"}).out, "10 SYS2061\n");
    const std::string code = ostrel({"view", path, "CODE"}).out;
    EXPECT_EQ(code.substr(code.size() - 2), "A\n");
    const std::string lower = ostrel({"view", path, "code", "--lowercase"}).out;
    EXPECT_EQ(lower.substr(lower.size() - 2), "a\n");
}

} // namespace
} // namespace cli_test
