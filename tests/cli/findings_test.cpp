// The images that once made the tool lose data, run through the tool itself.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>

namespace cli_test {
namespace {

fs::path finding(const std::string& name) { return fs::path(TAVRIK_TEST_DATA) / "findings" / name; }

/// A writable copy of a finding in the folder.
std::string copyOf(const TempDir& dir, const std::string& name) {
    const fs::path copy = dir / name;
    writeBytes(copy, readBytes(finding(name)));
    return copy.string();
}

TEST(FindingsTest, AFullFortyTrackDiskWithAMessageListsNothingFreeAndRefusesTheNextAdd) {
    TempDir dir;
    const std::string image = copyOf(dir, "speeddos-message-full.d64");
    const ostrel::Bytes before = readBytes(image);
    EXPECT_EQ(lines(ostrel({"list", image}).out).back(), "0 BLOCKS FREE.");

    writeBytes(dir / "more.prg", test_support::patternBytes(2000));
    const RunResult add = ostrel({"add", image, (dir / "more.prg").string()});
    EXPECT_EQ(add.status, 1) << add.err;
    EXPECT_EQ(readBytes(image), before);

    const RunResult fill = ostrel({"cat", image, "FILL"});
    ASSERT_EQ(fill.status, 0) << fill.err;
    const ostrel::Bytes expected = readBytes(finding("speeddos-message-full.fill.prg"));
    EXPECT_EQ(ostrel::Bytes(fill.out.begin(), fill.out.end()), expected);
}

TEST(FindingsTest, ALargeAddLeavesADirectoryThatContinuesOnAFreeMarkedSector) {
    TempDir dir;
    const std::string image = copyOf(dir, "dirspill-dir-sector-marked-free.d64");
    const std::vector<std::string> before = lines(ostrel({"list", image}).out);
    ASSERT_EQ(before.size(), 152u);

    writeBytes(dir / "big.prg", test_support::patternBytes(254 * 500));
    const RunResult add = ostrel({"add", image, (dir / "big.prg").string()});
    ASSERT_EQ(add.status, 0) << add.err;
    const std::vector<std::string> after = lines(ostrel({"list", image}).out);
    ASSERT_EQ(after.size(), 153u);
    for (std::size_t i = 1; i + 1 < before.size(); ++i) EXPECT_EQ(after[i], before[i]);
    EXPECT_NE(after[151].find("\"BIG\""), std::string::npos) << after[151];
    for (const char* name : {"F145", "F150"}) EXPECT_EQ(ostrel({"cat", image, name}).status, 0) << name;
}

} // namespace
} // namespace cli_test
