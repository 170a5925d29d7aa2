// Writes that fail part-way: whatever stops a write (a full file system, a file-size limit,
// a folder that can't be written, a signal), the image is either untouched or wholly
// replaced, and no temporary file is left beside it.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>

// std
#include <csignal>
#include <functional>
#include <map>
#include <string>

// POSIX
#include <string.h>
#include <sys/stat.h>

namespace cli_test {
namespace {

using test_support::ascii;

/// A blank d64 holding A, B and C (one block each), saved as disk.d64 in `folder`.
fs::path threeFiles(const fs::path& folder) {
    ostrel::DiskImage image = test_support::blankImage(test_support::layouts()[0]);
    for (const char* name : {"A", "B", "C"}) (void)image.addFile(ascii(name), ostrel::CBMFileType::prg, {1, 8});
    writeBytes(folder / "disk.d64", image.bytes());
    return folder / "disk.d64";
}

/// Everything in a folder tree, hidden files included: each name with its contents, a
/// link's target or a mark for a folder. Equal snapshots mean nothing was written or left.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> items;
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
        const std::string name = item.path().lexically_relative(folder).string();
        if (item.is_symlink()) {
            items[name] = "link to " + fs::read_symlink(item.path()).string();
        } else if (item.is_directory()) {
            items[name] = "folder";
        } else {
            // Size and hash, so that a failure prints a line rather than the image.
            const ostrel::Bytes bytes = readBytes(item.path());
            const std::size_t hash = std::hash<std::string>{}(std::string(bytes.begin(), bytes.end()));
            items[name] = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(hash);
        }
    }
    return items;
}

std::string message(const fs::path& path, int error) {
    return "ostrel: " + path.string() + ": cannot write: " + ::strerror(error) + "\n";
}

struct FailedWrite {
    const char* label;
    /// Sets up the case in the folder; gives the command and the exact error it must print.
    std::function<std::pair<std::vector<std::string>, std::string>(const fs::path&)> prepare;
    RunOptions options;
};

TEST(WriteFailureTest, AFailedWriteLeavesEverythingAsItWas) {
    const long limit = 100000;  // well under the 174848 bytes of a d64
    const FailedWrite cases[] = {
        {"file-size limit, edit",
         [](const fs::path& dir) {
             const fs::path image = threeFiles(dir);
             return std::pair{std::vector<std::string>{"delete", image.string(), "A"}, message(image, EFBIG)};
         },
         {.fileSizeLimit = limit}},
        {"file-size limit, new image",
         [](const fs::path& dir) {
             return std::pair{std::vector<std::string>{"new", (dir / "fresh.d64").string()},
                              message(dir / "fresh.d64", EFBIG)};
         },
         {.fileSizeLimit = limit}},
        {"file-size limit, new image over an old one",
         [](const fs::path& dir) {
             const fs::path image = threeFiles(dir);
             return std::pair{std::vector<std::string>{"new", image.string(), "--force"}, message(image, EFBIG)};
         },
         {.fileSizeLimit = limit}},
        {"read-only folder",
         [](const fs::path& dir) {
             fs::create_directory(dir / "locked");
             const fs::path image = threeFiles(dir / "locked");
             // The image itself may be written by anyone: only the folder stands in the way.
             fs::permissions(image, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::add);
             fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
             return std::pair{std::vector<std::string>{"rename", image.string(), "A", "Z"}, message(image, EACCES)};
         },
         {.unprivileged = true}},
        {"image path that is a folder, edit",
         [](const fs::path& dir) {
             fs::create_directory(dir / "folder.d64");
             return std::pair{std::vector<std::string>{"lock", (dir / "folder.d64").string(), "A"},
                              "ostrel: " + (dir / "folder.d64").string() + ": a folder, not a disk image\n"};
         },
         {}},
        {"image path that is a folder, new image",
         [](const fs::path& dir) {
             fs::create_directory(dir / "folder.d64");
             return std::pair{std::vector<std::string>{"new", (dir / "folder.d64").string(), "--force"},
                              message(dir / "folder.d64", EISDIR)};
         },
         {}},
    };
    for (const FailedWrite& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        // An unprivileged child must be able to reach the folder to find it read-only.
        fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        const auto [args, error] = c.prepare(dir.path());
        const auto before = snapshot(dir.path());
        const RunResult result = ostrel(args, c.options);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, error);
        EXPECT_EQ(snapshot(dir.path()), before);
        // Writable again, so that the folder can be removed.
        if (fs::exists(dir / "locked")) fs::permissions(dir / "locked", fs::perms::owner_all);
    }
}

TEST(WriteFailureTest, AFullFileSystemLeavesTheImageAsItWas) {
    if (!haveTool("unshare")) GTEST_SKIP() << "unshare is not installed";
    TempDir dir;
    fs::create_directory(dir / "full");
    const fs::path image = threeFiles(dir.path());
    // A private file system with room for one image and a page: the temporary copy can't fit.
    const std::string script = R"(
        mount -t tmpfs -o size=176k,mode=0755 full "$1" || exit 77
        cp "$2" "$1/disk.d64" || exit 77
        "$3" delete "$1/disk.d64" A
        echo "status $?"
        ls -A "$1"
        cmp -s "$1/disk.d64" "$2" && echo unchanged
    )";
    const RunResult result =
        run("unshare", {"-rm", "sh", "-c", script, "sh", (dir / "full").string(), image.string(), OSTREL_BINARY});
    if (result.status == 77 || result.err.rfind("unshare:", 0) == 0)
        GTEST_SKIP() << "no private mount namespace here: " << result.err;
    EXPECT_EQ(result.out, "status 1\ndisk.d64\nunchanged\n");
    EXPECT_EQ(result.err, message(dir / "full" / "disk.d64", ENOSPC));
}

TEST(WriteFailureTest, WritesThroughASymbolicLinkGoToItsTarget) {
    TempDir dir;
    fs::create_directory(dir / "disks");
    fs::create_directory(dir / "links");
    const fs::path image = threeFiles(dir / "disks");
    fs::create_symlink("../disks/disk.d64", dir / "links" / "disk.d64");
    const std::string link = (dir / "links" / "disk.d64").string();

    // Under a file-size limit the write fails, beside the target, and leaves nothing.
    const auto before = snapshot(dir.path());
    const RunResult limited = ostrel({"delete", link, "A"}, {.fileSizeLimit = 100000});
    EXPECT_EQ(limited.signal, 0);
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(snapshot(dir.path()), before);

    const RunResult result = ostrel({"delete", link, "A"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "../disks/disk.d64");
    EXPECT_EQ(lines(ostrel({"list", image.string()}).out).size(), 4u);
    EXPECT_EQ(fileNames(dir / "disks"), std::vector<std::string>{"disk.d64"});
    EXPECT_EQ(snapshot(dir / "links").size(), 1u);
}

TEST(WriteFailureTest, AnInterruptedWriteRemovesItsTemporaryFile) {
    const struct {
        const char* label;
        int signal;
        bool ignored;
    } cases[] = {
        {"SIGTERM", SIGTERM, false},
        {"SIGINT", SIGINT, false},
        {"SIGHUP", SIGHUP, false},
        {"SIGHUP ignored, as under nohup", SIGHUP, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path image = threeFiles(dir.path());
        const auto before = snapshot(dir.path());
        RunOptions options{.signalAtFsync = c.signal};
        if (c.ignored) options.ignoredSignal = c.signal;
        const RunResult result = ostrel({"delete", image.string(), "B"}, options);
        if (c.ignored) {
            // The signal never reaches the tool, which finishes the write.
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.signal, 0);
            EXPECT_EQ(fileNames(dir.path()), std::vector<std::string>{"disk.d64"});
            EXPECT_EQ(lines(ostrel({"list", image.string()}).out).size(), 4u);
        } else {
            // It dies of the signal, as an interrupted program should, with nothing left.
            EXPECT_EQ(result.signal, c.signal) << result.err;
            EXPECT_EQ(snapshot(dir.path()), before);
        }
    }
}

TEST(WriteFailureTest, AnInterruptedExtractLeavesNoPartialFile) {
    const struct {
        const char* label;
        int signal;
        /// The write() to a file that the signal comes at: 1 is A's, 2 is B's.
        int atWrite;
        bool force;
        /// What out/ holds afterwards: each file's name and bytes.
        std::map<std::string, std::string> left;
    } cases[] = {
        {"Ctrl+C in the first file", SIGINT, 1, false, {}},
        {"kill in the second file: the first stays, whole", SIGTERM, 2, false, {{"A.prg", "\x01\x08"}}},
        // The guard set up for the first file still stands for the third.
        {"a closed terminal in the third file: two stay, whole", SIGHUP, 3, false,
         {{"A.prg", "\x01\x08"}, {"B.prg", "\x01\x08"}}},
        {"Ctrl+C while --force replaces a file", SIGINT, 1, true, {{"A.prg", "old"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path image = threeFiles(dir.path());
        const fs::path out = dir / "out";
        fs::create_directory(out);
        if (c.force) writeBytes(out / "A.prg", {'o', 'l', 'd'});
        std::vector<std::string> args{"extract", image.string(), "-o", out.string()};
        if (c.force) args.push_back("--force");
        const RunResult result = ostrel(args, {.signalAtFileWrite = RunOptions::SignalAtWrite{c.signal, c.atWrite}});
        EXPECT_EQ(result.signal, c.signal) << result.err;
        std::map<std::string, std::string> left;
        for (const auto& item : fs::directory_iterator(out)) {
            const ostrel::Bytes bytes = readBytes(item.path());
            left[item.path().filename().string()] = std::string(bytes.begin(), bytes.end());
        }
        EXPECT_EQ(left, c.left);
    }
}

} // namespace
} // namespace cli_test
