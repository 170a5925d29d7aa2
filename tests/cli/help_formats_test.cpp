// The manual page and the shell completions agree with 'ostrel help'.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>

// std
#include <fstream>
#include <sstream>

namespace cli_test {
namespace {

/// The command names 'ostrel help' lists.
std::vector<std::string> helpCommands() {
    std::vector<std::string> names;
    bool inList = false;
    for (const std::string& line : lines(ostrel({"help"}).out)) {
        if (line == "commands:") {
            inList = true;
            continue;
        }
        if (inList && line.starts_with("  ")) names.push_back(line.substr(2, line.find(' ', 2) - 2));
        if (inList && line.empty()) break;
    }
    return names;
}

std::string builtManPage() {
    std::ifstream in(OSTREL_MAN_PAGE);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ManPage, ListsEveryCommandThatHelpLists) {
    const std::vector<std::string> names = helpCommands();
    ASSERT_GE(names.size(), 18u);
    const std::string page = builtManPage();
    // What the build installs is what the binary prints.
    EXPECT_EQ(page, ostrel({"help", "--man"}).out);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(page.find("\n.SS " + name + "\n.B ostrel " + name + "\n"), std::string::npos);
    }
}

TEST(ManPage, RendersWithoutWarnings) {
    if (!haveTool("groff")) GTEST_SKIP() << "groff is not installed";
    TempDir dir;
    writeBytes(dir / "ostrel.1", test_support::ascii(ostrel({"help", "--man"}).out));
    const RunResult result = run("groff", {"-man", "-Tutf8", "-ww", "-z", (dir / "ostrel.1").string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

TEST(Completion, BashCompletesCommandsOptionsAndValues) {
    if (!haveTool("bash")) GTEST_SKIP() << "bash is not installed";
    TempDir dir;
    writeBytes(dir / "ostrel.bash", test_support::ascii(ostrel({"help", "--completion", "bash"}).out));
    struct Case {
        std::string words;
        std::string reply;
    };
    const std::vector<Case> cases{
        {"ostrel fi", "find"},
        {"ostrel d", "delete diff"},
        {"ostrel find coll --s", "--same-as"},
        {"ostrel new x.d64 --format d6", "d64 d64x40"},
        {"ostrel new x.d64 --format ", "d64 d64x40 d71 d81"},
        {"ostrel find coll --type ", "cbm del prg rel seq usr"},
        // Values are offered in lower case and matched in any case, as the commands take them.
        {"ostrel find coll --type P", "prg"},
        {"ostrel add x.d64 f --type S", "seq"},
        {"ostrel new x.d64 --format D8", "d81"},
        // -o takes a folder: the folders, and no files.
        {"ostrel extract x.d64 -o ", "folder/ other/"},
        {"ostrel extract x.d64 -o f", "folder/"},
        {"ostrel add x.d64 ", "file.prg folder/ other/"},
        {"ostrel find coll --con", "--contains"},
        {"ostrel header x.d64 --id", "--id --id-area"},
        {"ostrel help va", "validate"},
    };
    fs::create_directories(dir / "work" / "folder");
    fs::create_directories(dir / "work" / "other");
    writeBytes(dir / "work" / "file.prg", {1, 8});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // Folders come back from compgen with a slash once the shell's filename option is on;
        // the script prints them so, as the shell would show them, sorted as the shell lists them.
        const std::string script = "cd '" + (dir / "work").string() + "'\nsource '" + (dir / "ostrel.bash").string() +
                                   "'\n" + "compopt() { :; }\nCOMP_WORDS=(" + c.words +
                                   (c.words.ends_with(' ') ? "''" : "") + ")\n" +
                                   "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n_ostrel\n"
                                   "for w in \"${COMPREPLY[@]}\"; do [[ -d $w ]] && w=$w/; printf '%s\\n' \"$w\"; done "
                                   "| LC_ALL=C sort | paste -sd ' '\n";
        const RunResult result = run("bash", {"-c", script});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.reply + "\n");
    }
}

TEST(Completion, BothShellsKnowEveryCommand) {
    const std::string bash = ostrel({"help", "--completion", "bash"}).out;
    const std::string zsh = ostrel({"help", "--completion", "zsh"}).out;
    EXPECT_TRUE(zsh.starts_with("#compdef ostrel\n"));
    for (const std::string& name : helpCommands()) {
        SCOPED_TRACE(name);
        EXPECT_NE(bash.find("\n        " + name + ") options="), std::string::npos);
        EXPECT_NE(zsh.find("\n        '" + name + ":"), std::string::npos);
        EXPECT_NE(zsh.find("\n        " + name + ")\n"), std::string::npos);
    }
    if (haveTool("zsh")) {
        TempDir dir;
        writeBytes(dir / "_ostrel", test_support::ascii(zsh));
        const RunResult syntax = run("zsh", {"-n", (dir / "_ostrel").string()});
        EXPECT_EQ(syntax.status, 0) << syntax.err;
    }
    const RunResult other = ostrel({"help", "--completion", "fish"});
    EXPECT_EQ(other.status, 2);
    EXPECT_EQ(lines(other.err)[0], "ostrel: --completion takes bash or zsh, not fish");
}

} // namespace
} // namespace cli_test
