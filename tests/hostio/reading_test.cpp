// Whole files read for a disk: refused unread past the cap or when they are no regular
// file, and streams, whose length shows only as they are read.

// project
#include "hostio/reading.h"
#include "hostio_test_support.h"

// other
#include <gtest/gtest.h>

// std
#include <cstring>
#include <numeric>

// POSIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostio_test {
namespace {

constexpr std::size_t cap = 100;

Bytes pattern(std::size_t size) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

TEST(ReadCappedTest, AFileUpToTheCapIsReadAndALongerOneRefused) {
    struct Case {
        std::size_t size;
        const char* expected;
    };
    const Case cases[] = {
        {0, "ok: "},
        {cap - 1, "ok: "},
        {cap, "ok: "},
        {cap + 1, "tooLarge: too large for any disk (101 bytes)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const TempDir dir;
        writeBytes(dir / "GAME.prg", pattern(c.size));
        const hostio::Contents read = hostio::readCapped((dir / "GAME.prg").string(), cap);
        EXPECT_EQ(summary(read.result), c.expected);
        EXPECT_EQ(read.result.path, (dir / "GAME.prg").string());
        EXPECT_EQ(read.bytes, read.result.ok() ? pattern(c.size) : Bytes());
    }
}

TEST(ReadCappedTest, AHugeFileIsRefusedBeforeItIsRead) {
    // Sparse: only its size is real, and reading it would take gigabytes.
    const TempDir dir;
    const fs::path huge = dir / "huge.prg";
    writeBytes(huge, {});
    fs::resize_file(huge, std::uint64_t(4) << 30);
    const hostio::Contents read = hostio::readCapped(huge.string(), 802666);
    EXPECT_EQ(summary(read.result), "tooLarge: too large for any disk (4294967296 bytes).");
}

TEST(ReadCappedTest, OnlyARegularFileIsRead) {
    struct Case {
        const char* label;
        /// Prepares what is read inside `dir` and names it.
        fs::path (*prepare)(const TempDir& dir);
        const char* expected;
    };
    const Case cases[] = {
        {"a folder",
         [](const TempDir& dir) {
             fs::create_directory(dir / "Folder");
             return dir / "Folder";
         },
         "folder: a folder"},
        {"a pipe, which must not block the open",
         [](const TempDir& dir) {
             ::mkfifo((dir / "pipe").c_str(), 0600);
             return dir / "pipe";
         },
         "notRegular: not a regular file"},
        {"a device", [](const TempDir&) { return fs::path("/dev/null"); }, "notRegular: not a regular file"},
        {"a missing file", [](const TempDir& dir) { return dir / "gone.prg"; }, "notFound: no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TempDir dir;
        const hostio::Contents read = hostio::readCapped(c.prepare(dir).string(), cap);
        EXPECT_EQ(summary(read.result), c.expected);
        EXPECT_TRUE(read.bytes.empty());
    }
}

TEST(ReadCappedTest, AnUnreadableFileSaysWhy) {
    const TempDir dir;
    writeBytes(dir / "secret.prg", pattern(10));
    fs::permissions(dir / "secret.prg", fs::perms::owner_write);
    const std::string answer =
        unprivileged([&] { return summary(hostio::readCapped((dir / "secret.prg").string(), cap).result); });
    EXPECT_EQ(answer, std::string("system: ") + std::strerror(EACCES));
}

TEST(ReadCappedTest, AStreamIsReadToItsEndUnlessItGoesPastTheCap) {
    struct Case {
        std::size_t size;
        std::size_t cap;
        const char* expected;
    };
    const Case cases[] = {
        {0, cap, "ok: "},
        {cap, cap, "ok: "},
        {cap + 1, cap, "tooLarge: too large for any disk (more than 100 bytes)."},
        // Longer than the first buffer, which then grows.
        {300000, 300000, "ok: "},
        {300001, 300000, "tooLarge: too large for any disk (more than 300000 bytes)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const TempDir dir;
        // A file stands for the stream: read through its descriptor, its size is not asked.
        writeBytes(dir / "input", pattern(c.size));
        const int fd = ::open((dir / "input").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const hostio::Contents read = hostio::readCapped(fd, "-", c.cap);
        ::close(fd);
        EXPECT_EQ(summary(read.result), c.expected);
        EXPECT_EQ(read.result.path, "-");
        EXPECT_EQ(read.bytes, read.result.ok() ? pattern(c.size) : Bytes());
    }
}

TEST(InputFileTest, AFileThatShrinksWhileItIsReadIsRefused) {
    const TempDir dir;
    writeBytes(dir / "disk.d64", pattern(1000));
    hostio::InputFile file;
    ASSERT_TRUE(file.open((dir / "disk.d64").string()).ok());
    EXPECT_EQ(file.size(), 1000u);
    fs::resize_file(dir / "disk.d64", 500);
    Bytes bytes;
    EXPECT_EQ(summary(file.read(bytes)), "changed: changed while it was read");
}

} // namespace
} // namespace hostio_test
