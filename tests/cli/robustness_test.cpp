// No input, however damaged, may crash the tool, hang it or end it with a trace.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>

namespace cli_test {
namespace {

using test_support::ascii;

struct Damaged {
    const char* label;
    ostrel::Bytes bytes;
};

std::vector<Damaged> damagedImages() {
    std::vector<Damaged> images;
    for (const auto& layout : test_support::layouts()) {
        images.push_back({layout.label, test_support::patternBytes(layout.size, 17)});
        ostrel::DiskImage image = test_support::blankImage(layout);
        for (int i = 0; i < 5; ++i)
            (void)image.addFile(ascii("F" + std::to_string(i)), ostrel::CBMFileType::prg,
                                test_support::patternBytes(700, static_cast<unsigned>(i)));
        const int dirTrack = layout.format == ostrel::DiskFormat::d81 ? 40 : 18;
        const std::size_t header = test_support::sectorOffset(layout.format, dirTrack, 0);
        const std::size_t firstDir =
            test_support::sectorOffset(layout.format, dirTrack, layout.format == ostrel::DiskFormat::d81 ? 3 : 1);
        // The directory links to itself, and every file's chain points into the header.
        images.push_back({"loops", patched(image, [&](ostrel::Bytes& b) {
                                       b[firstDir] = static_cast<ostrel::Byte>(dirTrack);
                                       b[firstDir + 1] = layout.format == ostrel::DiskFormat::d81 ? 3 : 1;
                                       for (int slot = 0; slot < 8; ++slot) {
                                           b[firstDir + 32 * slot + 3] = static_cast<ostrel::Byte>(dirTrack);
                                           b[firstDir + 32 * slot + 4] = 0;
                                       }
                                   }).bytes()});
        // Every BAM and header byte set, and the header's link off the disk.
        images.push_back({"header", patched(image, [&](ostrel::Bytes& b) {
                                        std::fill(b.begin() + static_cast<long>(header),
                                                  b.begin() + static_cast<long>(header) + 256, 0xFF);
                                    }).bytes()});
        // File sectors whose links point at themselves.
        images.push_back({"chains", patched(image, [&](ostrel::Bytes& b) {
                                        for (const auto& e : image.directory()) {
                                            const std::size_t at = test_support::sectorOffset(
                                                layout.format, e.firstTrack, e.firstSector);
                                            b[at] = static_cast<ostrel::Byte>(e.firstTrack);
                                            b[at + 1] = static_cast<ostrel::Byte>(e.firstSector);
                                        }
                                    }).bytes()});
    }
    images.push_back({"empty", {}});
    images.push_back({"short", ostrel::Bytes(174847, 0xFF)});
    return images;
}

TEST(RobustnessTest, EveryCommandEndsWithAStatusOnDamagedImages) {
    TempDir dir;
    writeBytes(dir / "host.prg", test_support::patternBytes(5000));
    for (const Damaged& damaged : damagedImages()) {
        SCOPED_TRACE(damaged.label);
        const std::string image = (dir / "disk.img").string();
        const std::vector<std::vector<std::string>> commands{
            {"list", image},           {"list", image, "--json", "--lowercase"},
            {"info", image, "--json"}, {"bam", image},
            {"bam", image, "--json"},  {"sectors", image, "*"},
            {"cat", image, "*"},       {"view", image, "*"},
            {"view", image, "*", "--hex"},
            {"extract", image, "-o", (dir / "out").string()},
            {"lock", image, "*"},      {"rename", image, "*", "X"},
            {"move", image, "*", "3"}, {"header", image, "--name", "N"},
            {"add", image, (dir / "host.prg").string()},
            {"delete", image, "*"},    {"validate", image},
        };
        for (const auto& args : commands) {
            writeBytes(image, damaged.bytes);
            SCOPED_TRACE(args[0] + " " + args.back());
            const RunResult result = ostrel(args);
            EXPECT_EQ(result.signal, 0) << result.err;
            EXPECT_TRUE(result.status == 0 || result.status == 1) << result.status << " " << result.err;
            EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("runtime error"), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("[timed out]"), std::string::npos);
        }
    }
}

TEST(RobustnessTest, ThingsThatAreNoImageFile) {
    TempDir dir;
    fs::create_directory(dir / "folder.d64");
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {(dir / "missing.d64").string(), "ostrel: " + (dir / "missing.d64").string() + ": no such file\n"},
        {(dir / "folder.d64").string(), "ostrel: " + (dir / "folder.d64").string() + ": a folder, not a disk image\n"},
        {"/dev/null", "ostrel: /dev/null: not a regular file (use - to read standard input)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const RunResult result = ostrel({"list", c.path});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.error);
    }
}

} // namespace
} // namespace cli_test
