// The command table as the user meets it: help, version, suggestions, usage errors.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>

namespace cli_test {
namespace {

// The master help text and the per-command help are read through the binary itself, so a command
// that is listed but has no help of its own fails here too.
TEST(CommandsTest, HelpListsEveryCommandWithItsSummary) {
    const RunResult result = ostrel({"help"});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* name : {"list", "info", "bam", "new", "add", "extract", "cat", "view", "delete",
                             "lock", "unlock", "rename", "move", "header", "validate", "sectors"}) {
        SCOPED_TRACE(name);
        // The newline and two spaces before the name and the space after it tie the match to the
        // start of a table row, so a name that only occurs inside a summary does not count.
        EXPECT_NE(result.out.find("\n  " + std::string(name) + " "), std::string::npos);
        const RunResult one = ostrel({"help", name});
        EXPECT_EQ(one.status, 0);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check: nothing may be printed ahead of the usage line.
        EXPECT_EQ(one.out.rfind("usage: ostrel " + std::string(name) + " ", 0), 0u) << one.out;
        // --help after a command prints the same text.
        EXPECT_EQ(ostrel({name, "--help"}).out, one.out);
    }
    EXPECT_EQ(ostrel({"--help"}).out, result.out);
}

TEST(CommandsTest, HelpShowsTheUsageLinesOfTheIssue) {
    const struct {
        const char* command;
        const char* usage;
    } cases[] = {
        {"list", "usage: ostrel list IMAGE... [--deleted] [--json] [--lowercase] [-q]"},
        {"diff", "usage: ostrel diff A B [--json] [--lowercase]"},
        {"new", "usage: ostrel new IMAGE [--format d64|d64x40|d71|d81] [--name TEXT] [--id TEXT] [--force] "
                "[--lowercase] [-q]"},
        {"move", "usage: ostrel move IMAGE NAME|--raw-name HEX up|down|N|--to N [--force] [--lowercase]"},
        {"view", "usage: ostrel view IMAGE NAME|--raw-name HEX [--as auto|basic|hex|text|disasm|sid] [--lowercase] | "
                 "IMAGE NAME|--raw-name HEX --as picture|charset|sprites|screen -o OUT.png [--multicolour|--hires] "
                 "[--force] [--lowercase]"},
        {"delete", "usage: ostrel delete IMAGE PATTERN... [--raw-name HEX]... [--force] [--lowercase] [-v] [-q]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Only the first line is compared, but whole, so a new or reordered option has to be
        // changed here as well. On empty output at() throws, which fails the test instead of
        // reading past the end.
        EXPECT_EQ(lines(ostrel({"help", c.command}).out).at(0), c.usage);
    }
}

TEST(CommandsTest, VersionPrintsTheProjectVersion) {
    const RunResult result = ostrel({"--version"});
    EXPECT_EQ(result.status, 0);
    // OSTREL_VERSION is joined to its neighbours at compile time, so it has to be defined as a
    // string literal.
    EXPECT_EQ(result.out, "ostrel " OSTREL_VERSION "\n");
}

TEST(CommandsTest, UnknownCommandGetsASuggestionAndExitsTwo) {
    const struct {
        const char* typed;
        const char* suggestion; // nullptr: no suggestion
    } cases[] = {
        {"lsit", "list"}, {"extrct", "extract"}, {"delte", "delete"}, {"valid", "validate"},
        {"unlok", "unlock"}, {"xyzzy", nullptr}, {"q", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The test creates no disk.d64: the error has to be about the command name, not about the
        // file.
        const RunResult result = ostrel({c.typed, "disk.d64"});
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("unknown command '" + std::string(c.typed) + "'"), std::string::npos);
        if (c.suggestion)
            EXPECT_NE(result.err.find("Did you mean '" + std::string(c.suggestion) + "'?"), std::string::npos)
                << result.err;
        else
            EXPECT_EQ(result.err.find("Did you mean"), std::string::npos) << result.err;
    }
}

TEST(CommandsTest, UsageErrorsPrintTheUsageLineAndExitTwo) {
    TempDir dir;
    // The image really exists, so the cases that name it cannot fail merely because a file is
    // missing.
    const std::string image = saveImage(dir, "disk.d64", test_support::blankImage(test_support::layouts()[0]));
    const std::vector<std::vector<std::string>> cases{
        {},
        {"list"},
        {"diff", image},
        {"diff", image, image, image},
        {"find"},
        {"find", image, "--type", "BAS"},
        {"list", image, "--bogus"},
        {"list", image, "--json=yes"},
        {"new", (dir / "n.d64").string(), "--format", "d62"},
        {"new", (dir / "n.d64").string(), "--name"},
        {"add", image, (dir / "f.prg").string(), "--type", "cbm"},
        {"add", image, "a.prg", "b.prg", "--as", "X"},
        {"move", image, "A", "sideways"},
        {"move", image, "A", "1x"},
        {"view", image, "A", "--basic", "--hex"},
        {"rename", image, "A"},
        {"delete", image},
        {"extract", image, "-o"},
        {"help", "list", "info"},
        {"help", "lsit"},
    };
    for (const auto& args : cases) {
        // The joined arguments label a failing case; for the first one, a call without arguments,
        // the label is empty.
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        SCOPED_TRACE(joined);
        const RunResult result = ostrel(args);
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_NE(result.err.find("usage: ostrel"), std::string::npos) << result.err;
        // Errors belong on standard error alone, so a script that reads standard output gets
        // nothing from a mistyped call.
        EXPECT_EQ(result.out, "");
    }
    // Two of the cases call new with this path, one with a bad format and one with no value after
    // --name. Both have to be refused before the image is created.
    EXPECT_FALSE(fs::exists(dir / "n.d64"));
}

} // namespace
} // namespace cli_test
