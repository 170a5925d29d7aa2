// Who may write an image, and when: writers take turns through the image's lock, and files
// the user may not write, or that have other names, are left alone.

// project
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>

// std
#include <set>
#include <thread>

// POSIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli_test {
namespace {

const test_support::Layout& d64() { return test_support::layouts()[0]; }

std::string blankImage(const TempDir& dir, const std::string& name = "disk.d64") {
    return saveImage(dir, name, test_support::blankImage(d64()));
}

TEST(ImageAccessTest, ConcurrentWritersTakeTurnsAndLoseNothing) {
    TempDir dir;
    const std::string image = blankImage(dir, "par.d64");
    constexpr int writers = 8;
    for (int i = 0; i < writers; ++i)
        writeBytes(dir / ("p" + std::to_string(i) + ".prg"), test_support::patternBytes(2000, static_cast<unsigned>(i + 1)));
    std::vector<RunResult> results(writers);
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i)
        threads.emplace_back([&, i] { results[static_cast<std::size_t>(i)] = ostrel({"add", image, (dir / ("p" + std::to_string(i) + ".prg")).string()}); });
    for (std::thread& thread : threads) thread.join();
    for (const RunResult& result : results) EXPECT_EQ(result.status, 0) << result.err;

    const ostrel::DiskImage after(readBytes(image));
    std::set<std::string> names;
    for (const ostrel::DirEntry& entry : after.directory()) {
        const ostrel::Bytes name = entry.name();
        names.insert(std::string(name.begin(), name.end()));
    }
    EXPECT_EQ(names, (std::set<std::string>{"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7"}));
    for (int i = 0; i < writers; ++i)
        EXPECT_EQ(after.readFile(entryNamed(after, "P" + std::to_string(i))),
                  test_support::patternBytes(2000, static_cast<unsigned>(i + 1)));
}

TEST(ImageAccessTest, AWriterThatCannotGetTheLockWritesNothing) {
    TempDir dir;
    const std::string image = blankImage(dir);
    writeBytes(dir / "a.prg", {1, 8, 1});
    const ostrel::Bytes before = readBytes(image);
    const int held = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const RunResult result = ostrel({"add", image, (dir / "a.prg").string()},
                                    {.environment = {{"OSTREL_LOCK_TIMEOUT", "0.3"}}});
    ::close(held);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ostrel: " + image +
                              ": another program is changing the file (waited 0.3 seconds); nothing was written\n");
    EXPECT_EQ(readBytes(image), before);
    // Reading needs no lock.
    EXPECT_EQ(ostrel({"list", image}).status, 0);
    // Once the other writer is done, the same command goes through.
    EXPECT_EQ(ostrel({"add", image, (dir / "a.prg").string()}).status, 0);
}

TEST(ImageAccessTest, ALockTimeoutThatIsNoNumberStopsEveryWriterBeforeItStarts) {
    TempDir dir;
    const std::string image = blankImage(dir);
    writeBytes(dir / "a.prg", {1, 8, 1});
    const ostrel::Bytes before = readBytes(image);
    const std::string advice = "', which is no number of seconds: give one from 0 to below 86400, such as 2.5, or "
                               "unset it to wait 10\n";
    for (const std::string value : {"abc", "-1", "+1", "5s", "86400", "1e9", "1e", "0x10", ".", "inf", "nan", " 2", "0,5", "1\x1B[2J"}) {
        SCOPED_TRACE(value);
        const RunOptions options{.environment = {{"OSTREL_LOCK_TIMEOUT", value}}};
        std::string shown = value;
        if (const auto escape = shown.find('\x1B'); escape != std::string::npos) shown.replace(escape, 1, "\\x1B");
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"add", image, (dir / "a.prg").string()}, {"validate", image}, {"header", image, "--name", "X"}}) {
            SCOPED_TRACE(args.front());
            const RunResult result = ostrel(args, options);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "ostrel: OSTREL_LOCK_TIMEOUT is '" + shown + advice);
        }
        EXPECT_EQ(readBytes(image), before);
        // Reading takes no lock and is left alone.
        EXPECT_EQ(ostrel({"list", image}, options).status, 0);
    }
    // Usable values, and an empty one as if unset.
    for (const std::string value : {"0", "2.5", ".5", "3.", "1e1", "", "86399"}) {
        SCOPED_TRACE(value);
        const RunResult result = ostrel({"header", image, "--name", "N" + std::to_string(value.size())},
                                        {.environment = {{"OSTREL_LOCK_TIMEOUT", value}}});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
    }
}

TEST(ImageAccessTest, ReadOnlyAndHardLinkedImagesAreNotReplaced) {
    struct Case {
        const char* label;
        std::function<void(const std::string& image, const TempDir& dir)> prepare;
        std::vector<std::string> extra;
        RunOptions options;
        std::string error;
        bool written;
    };
    const auto readOnly = [](const std::string& image, const TempDir&) { ::chmod(image.c_str(), 0444); };
    const auto linked = [](const std::string& image, const TempDir& dir) {
        ASSERT_EQ(::link(image.c_str(), (dir / "other.d64").c_str()), 0);
    };
    const auto othersOnly = [](const std::string& image, const TempDir& dir) {
        // Owned by root, readable by all, and in a folder anyone may write: only the file's
        // own permission says no.
        ::chmod(image.c_str(), 0644);
        ::chmod(dir.path().c_str(), 0777);
    };
    const Case cases[] = {
        {"mode 0444", readOnly, {}, {}, ": the file is read-only; nothing was written", false},
        {"mode 0444 with --force", readOnly, {"--force"}, {}, ": the file is read-only; nothing was written", false},
        {"another user's file", othersOnly, {}, {.unprivileged = true}, ": the file is read-only; nothing was written",
         false},
        {"two hard links", linked, {}, {},
         ": the file has 2 hard links, and writing it would leave the other names with the old contents; nothing "
         "was written (use --force to write it anyway)",
         false},
        {"two hard links with --force", linked, {"--force"}, {}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.options.unprivileged && ::geteuid() != 0) continue;
        TempDir dir;
        ostrel::DiskImage disk = test_support::blankImage(d64());
        (void)disk.addFile(test_support::ascii("A"), ostrel::CBMFileType::prg, {1, 8, 1});
        const std::string image = saveImage(dir, "ro.d64", disk);
        c.prepare(image, dir);
        struct stat status {};
        ::stat(image.c_str(), &status);

        std::vector<std::string> args{"rename", image, "A", "B"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const RunResult result = ostrel(args, c.options);
        EXPECT_EQ(result.status, c.written ? 0 : 1);
        EXPECT_EQ(result.err, c.error.empty() ? "" : "ostrel: " + image + c.error + "\n");
        const ostrel::DiskImage after(readBytes(image));
        EXPECT_EQ(after.directory().at(0).name(), test_support::ascii(c.written ? "B" : "A"));
        struct stat now {};
        ::stat(image.c_str(), &now);
        EXPECT_EQ(now.st_ino == status.st_ino, !c.written);
        ::chmod(dir.path().c_str(), 0700);
    }
}

TEST(ImageAccessTest, AReadOnlyImageThatNeedsNoChangeIsNoError) {
    TempDir dir;
    const std::string image = blankImage(dir);
    ::chmod(image.c_str(), 0444);
    const RunResult result = ostrel({"validate", image});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "664 blocks free (was 664).\n");
}

} // namespace
} // namespace cli_test
