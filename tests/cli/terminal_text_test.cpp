// Host paths and zip members' names with control characters in them reach the terminal
// escaped, in output lines, headers and error messages alike; JSON keeps them exactly.

// project
#include "archive_support.h"
#include "cli/cli_test_support.h"
#include "cli/output.h"

// other
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace cli_test {
namespace {

using test_support::ascii;

/// A folder with one image under a name that recolours the terminal and rings its bell,
/// and a zip archive whose member's name sets the terminal's title and holds a C1 CSI.
class TerminalTextTest : public ::testing::Test {
protected:
    // Must stay the first member: the paths below are built from it, and members are initialised
    // in the order they are declared.
    TempDir dir;
    std::string folder = (dir / "in\x1b[1mbold").string();
    std::string image = folder + "/red\x1b[31m\x07.d64";
    std::string archive = (dir / "set.zip").string();
    // The literal is split before "2J" because a hexadecimal escape takes every hex digit that
    // follows, and \x9b would otherwise swallow the 2. The bytes C2 9B are the UTF-8 form of
    // U+009B.
    std::string member = archive + "/title\x1b]0;x\x07\xc2\x9b" "2J.d64";
    /// The same paths as a terminal is shown them.
    std::string shownImage = (dir / "in\\e[1mbold").string() + "/red\\e[31m\\x07.d64";
    // The two bytes C2 9B come out as the single escape \x9b: it names the code point, not the
    // bytes.
    std::string shownMember = archive + "/title\\e]0;x\\x07\\x9b" "2J.d64";
    ostrel::DiskImage disk = test_support::blankImage(test_support::layouts()[0]);

    // Puts the same disk on the host twice, as a plain file and as a zip member, so both routes
    // must list the same contents.
    void SetUp() override {
        (void)disk.addFile(ascii("INTRO"), ostrel::CBMFileType::prg, {1, 8, 0x60});
        fs::create_directory(folder);
        writeBytes(image, disk.bytes());
        test_archives::writeZip(archive, {{"title\x1b]0;x\x07\xc2\x9b" "2J.d64", disk.bytes()}});
    }
};

TEST_F(TerminalTextTest, PathsAndMemberNamesAreEscapedInOutputAndErrors) {
    const std::string entry = "1    \"INTRO\"            PRG";
    // Never created; the error has to quote a name that holds a bell character.
    const std::string missing = folder + "/gone\x07.d64";
    const std::string shownMissing = (dir / "in\\e[1mbold").string() + "/gone\\x07.d64";
    const std::string out = (dir / "out\x1b[0m").string();
    // The expected text for "headers" is partly made by running list on the image alone, which
    // prints no header. Both sections reuse it because the zip member holds the same bytes.
    const struct {
        const char* label;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"find", {"find", image, archive, "--name", "INTRO"}, 0,
         shownImage + ": " + entry + "\n" + shownMember + ": " + entry + "\n", ""},
        {"headers", {"list", image, member}, 0,
         "==> " + shownImage + " <==\n" + ostrel({"list", image}).out + "\n==> " + shownMember + " <==\n" +
             ostrel({"list", image}).out,
         ""},
        {"an error naming a path", {"list", missing}, 1, "", "ostrel: " + shownMissing + ": no such file\n"},
        {"an error naming a member", {"list", archive + "/no\x1b.d64"}, 1, "",
         "ostrel: " + archive + "/no\\e.d64: no such file in the archive\n"},
        {"extracted files", {"extract", image, "-o", out}, 0, (dir / "out\\e[0m").string() + "/INTRO.prg\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const RunResult result = ostrel(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
    // Only the printed path is escaped. The folder on the host keeps the real ESC byte in its
    // name, so the file is found under the raw path.
    EXPECT_EQ(readBytes(fs::path(out) / "INTRO.prg"), (ostrel::Bytes{1, 8, 0x60}));
}

TEST_F(TerminalTextTest, JsonKeepsThePathsExactly) {
    const RunResult result = ostrel({"find", image, archive, "--name", "INTRO", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> found = lines(result.out);
    // One JSON object per line: the image first, then the member of the archive.
    ASSERT_EQ(found.size(), 2u);
    // JSON has its own escapes for control characters, so the raw text is checked for those, and
    // parsing it must return the path byte for byte.
    EXPECT_NE(found[0].find("\\u001b[31m\\u0007"), std::string::npos) << found[0];
    EXPECT_EQ(nlohmann::json::parse(found[0])["image"], image);
    EXPECT_EQ(nlohmann::json::parse(found[1])["image"], member);
}

TEST(TerminalTextEscapingTest, EscapesEveryControlAndNothingElse) {
    // ESC is shown as \e and the other controls as \x with two digits. The C0 case passes its
    // length, 7, because its first byte is NUL and would end a C string. U+00A0, just past the
    // last C1 code point, stays, as does a lone 9B byte, which is no valid UTF-8.
    const struct {
        const char* label;
        std::string text;
        std::string shown;
    } cases[] = {
        {"ESC", "a\x1b[31mb", "a\\e[31mb"},
        {"the other C0 controls", std::string("\x00\x01\x07\x09\x0a\x0d\x1f", 7), "\\x00\\x01\\x07\\x09\\x0a\\x0d\\x1f"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"the first and last C1 code points", "\xc2\x80\xc2\x9f", "\\x80\\x9f"},
        {"no-break space and other letters stay", "\xc2\xa0\xc3\xa9\xe2\x80\x94 ~", "\xc2\xa0\xc3\xa9\xe2\x80\x94 ~"},
        {"a byte of no code point stays", "\x9b\xc2", "\x9b\xc2"},
        {"a backslash stays", "a\\eb", "a\\eb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(cli::terminalText(c.text), c.shown);
        // Escaping text twice changes nothing, since backslashes are left alone. The price is that
        // a name with a real backslash and e looks the same as one with an escaped ESC.
        EXPECT_EQ(cli::terminalText(c.shown), c.shown);
    }
}

} // namespace
} // namespace cli_test
