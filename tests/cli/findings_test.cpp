// The images that once made the tool lose data, run through the tool itself.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// std
#include <algorithm>

namespace cli_test {
namespace {

fs::path finding(const std::string& name) { return fs::path(TAVRIK_TEST_DATA) / "findings" / name; }

/// A writable copy of a finding in the folder.
std::string copyOf(const TempDir& dir, const std::string& name) {
    const fs::path copy = dir / fs::path(name).filename();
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

TEST(FindingsTest, ValidateKeepsAFastLoadersDataUnlessToldToFreeIt) {
    TempDir dir;
    const std::string image = copyOf(dir, "scene/trackmo-side1.d64");
    const ostrel::Bytes before = readBytes(image);

    const RunResult refused = ostrel({"validate", image});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("validate would free 638 blocks that no file owns"), std::string::npos) << refused.err;
    EXPECT_EQ(readBytes(image), before);

    const RunResult kept = ostrel({"validate", image, "--keep-unowned"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, "6 blocks free (was 6). Kept 638 blocks that no file owns.\n");
    EXPECT_EQ(readBytes(image), before);
    EXPECT_EQ(lines(ostrel({"info", image}).out).back(),
              "Health       638 orphaned, 0 unprotected, 0 cross-linked, 0 error sectors");

    const RunResult freed = ostrel({"validate", image, "--free-unowned"});
    ASSERT_EQ(freed.status, 0) << freed.err;
    EXPECT_EQ(freed.out, "636 blocks free (was 6).\n");
}

TEST(FindingsTest, ReleaseDisksExtractAndViewWithoutCryingDamage) {
    const struct {
        const char* disk;
        /// Each file written, and the entry whose bytes it holds.
        std::vector<std::pair<std::string, std::string>> files;
        std::string skipped;
    } cases[] = {
        {"scene/trackmo-side1.d64", {{"DEMO CREDITS _GP.prg", "#44"}, {"NO BOUNDS SIDE 1.prg", "#0"}},
         "skipped 43 aliases: each file was written once, under its own name (--aliases writes every alias)"},
        {"scene/trackmo-art-disk2.d64", {{"MEMENTO MORI_G*P.prg", "#0"}},
         "skipped 41 aliases: each file was written once, under its own name (--aliases writes every alias)"},
        {"scene/art-pointing-at-bam.d64", {}, "skipped 43 directory-art lines, which hold no data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disk);
        TempDir dir;
        const std::string image = finding(c.disk).string();
        const RunResult extract = ostrel({"extract", image, "-o", (dir / "out").string()});
        EXPECT_EQ(extract.status, 0);
        EXPECT_EQ(extract.err, "ostrel: " + image + ": " + c.skipped + "\n");
        std::vector<std::string> names;
        for (const auto& [file, entry] : c.files) {
            names.push_back(file);
            const RunResult cat = ostrel({"cat", image, entry});
            ASSERT_EQ(cat.status, 0) << cat.err;
            EXPECT_EQ(readBytes(dir / "out" / file), ostrel::Bytes(cat.out.begin(), cat.out.end())) << file;
        }
        EXPECT_EQ(fileNames(dir / "out"), names);

        const nlohmann::json entries = nlohmann::json::parse(ostrel({"list", "--json", image}).out)["entries"];
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const RunResult view = ostrel({"view", image, "#" + std::to_string(i)});
            EXPECT_EQ(view.status, 0) << i << ": " << view.err;
            EXPECT_EQ(view.err.find("damaged"), std::string::npos) << i << ": " << view.err;
        }
    }
}

TEST(FindingsTest, DeletingAnArtLineLeavesNoAdviceThatDestroysTheDisk) {
    TempDir dir;
    const std::string image = copyOf(dir, "scene/trackmo-side1.d64");
    const std::vector<std::string> listed = lines(ostrel({"list", image}).out);
    ASSERT_EQ(ostrel({"delete", image, "#2"}).status, 0);
    const RunResult info = ostrel({"info", image});
    EXPECT_EQ(lines(info.out).back(), "Health       638 orphaned, 0 unprotected, 0 cross-linked, 0 error sectors");

    // The add goes ahead without a word about validate, onto the 6 blocks that were free.
    writeBytes(dir / "new.prg", test_support::patternBytes(254 * 6));
    const RunResult add = ostrel({"add", image, (dir / "new.prg").string()});
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.err, "");
    std::vector<std::string> after = lines(ostrel({"list", image}).out);
    EXPECT_EQ(after.back(), "0 BLOCKS FREE.");
    const ostrel::DiskImage original(readBytes(finding("scene/trackmo-side1.d64")));
    const ostrel::DiskImage now(readBytes(image));
    const ostrel::DirEntry added = entryNamed(now, "NEW");
    for (const ostrel::TrackSector& ts : now.sectors(added)) EXPECT_TRUE(original.isFree(ts.track, ts.sector));
    const auto offset = [&](const ostrel::TrackSector& ts) { return *original.geometry().offset(ts.track, ts.sector); };
    for (const ostrel::TrackSector& ts : ostrel::DiskHealth(original).unownedBlocks())
        EXPECT_TRUE(std::equal(original.bytes().begin() + static_cast<long>(offset(ts)),
                               original.bytes().begin() + static_cast<long>(offset(ts)) + 256,
                               now.bytes().begin() + static_cast<long>(offset(ts))));
}

TEST(FindingsTest, ListJsonNamesTheEntryEachAliasSharesItsChainWith) {
    const RunResult list = ostrel({"list", finding("scene/trackmo-side1.d64").string(), "--json"});
    ASSERT_EQ(list.status, 0) << list.err;
    const auto json = nlohmann::json::parse(list.out);
    const auto& entries = json.at("entries");
    ASSERT_EQ(entries.size(), 45u);
    EXPECT_TRUE(entries[0].at("aliasOf").is_null());
    EXPECT_EQ(entries[2].at("aliasOf"), 0);
    EXPECT_EQ(entries[43].at("aliasOf"), 0);
    EXPECT_TRUE(entries[44].at("aliasOf").is_null());
}

} // namespace
} // namespace cli_test
