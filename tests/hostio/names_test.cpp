// The one rule for extensions, shared by the numbered names of new files and by every
// test of a file's kind by its name.

// project
#include "hostio/names.h"

// other
#include <gtest/gtest.h>

namespace {

TEST(NamesTest, ANumberGoesBeforeARealExtensionOnly) {
    struct Case {
        const char* filename;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"GAME.prg", 1, "GAME.prg"},
        {"GAME.prg", 2, "GAME 2.prg"},
        {"GAME.prg", 3, "GAME 3.prg"},
        {"_.A.prg", 3, "_.A 3.prg"},
        {"README", 2, "README 2"},
        // A leading dot starts a hidden name, not an extension.
        {".hidden", 2, ".hidden 2"},
        {".prg", 2, ".prg 2"},
        {".hidden.prg", 2, ".hidden 2.prg"},
        // A trailing dot has nothing after it to keep.
        {"GAME.", 2, "GAME. 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filename) + " #" + std::to_string(c.n));
        EXPECT_EQ(hostio::numberedName(c.filename, c.n), c.expected);
    }
}

TEST(NamesTest, ExtensionsAreTheLastComponentsAndMatchInAnyCase) {
    struct Case {
        const char* path;
        const char* extension;
        const char* asked;
        bool has;
    };
    const Case cases[] = {
        {"disk.d64", "d64", "d64", true},
        {"DISK.D64", "D64", "d64", true},
        {"games/Disk.D81", "D81", "D81", true},
        {"disk.d64.gz", "gz", "gz", true},
        {"disk.d64.gz", "gz", "d64", false},
        {".d64", "", "d64", false},
        {"games/.d64", "", "d64", false},
        {"games.d64/disk", "", "d64", false},
        {"disk.", "", "", false},
        {"disk", "", "", false},
        {"disk.d6", "d6", "d64", false},
        {"disk.d644", "d644", "d64", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.asked);
        EXPECT_EQ(hostio::extension(c.path), c.extension);
        EXPECT_EQ(hostio::hasExtension(c.path, c.asked), c.has);
    }
}

} // namespace
