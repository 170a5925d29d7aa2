// New files under free numbered names, and atomic replacement: what exists is never written
// over, and a write that fails leaves the old file and no temporary one.

// project
#include "hostio/writing.h"
#include "hostio_test_support.h"

// other
#include <gtest/gtest.h>

// std
#include <cstring>
#include <optional>

// POSIX
#include <sys/stat.h>
#include <unistd.h>

namespace hostio_test {
namespace {

const Bytes ours{0x01, 0x08, 0x60};
const Bytes theirs{'t', 'h', 'e', 'i', 'r', 's'};
/// Anyone may look in, nobody may add or remove a name.
constexpr fs::perms readOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

std::string systemSummary(int error) { return std::string("system: ") + std::strerror(error); }

int modeOf(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

int newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return int(0666 & ~mask);
}

enum class Kind { file, folder, link, brokenLink };

struct Taken {
    const char* name;
    Kind kind;
};

void take(const TempDir& dir, const Taken& taken) {
    switch (taken.kind) {
    case Kind::file: writeBytes(dir / taken.name, theirs); break;
    case Kind::folder: fs::create_directory(dir / taken.name); break;
    case Kind::link:
        writeBytes(dir / "elsewhere", theirs);
        fs::create_symlink(dir / "elsewhere", dir / taken.name);
        break;
    case Kind::brokenLink: fs::create_symlink(dir / "elsewhere", dir / taken.name); break;
    }
}

void expectUntouched(const TempDir& dir, const Taken& taken) {
    SCOPED_TRACE(taken.name);
    switch (taken.kind) {
    case Kind::file: EXPECT_EQ(readBytes(dir / taken.name), theirs); break;
    case Kind::folder: EXPECT_TRUE(fs::is_empty(dir / taken.name)); break;
    case Kind::link:
        EXPECT_TRUE(fs::is_symlink(dir / taken.name));
        EXPECT_EQ(readBytes(dir / "elsewhere"), theirs);
        break;
    case Kind::brokenLink:
        EXPECT_TRUE(fs::is_symlink(dir / taken.name));
        // Writing through the link would have made the file it points at.
        EXPECT_FALSE(fs::exists(dir / "elsewhere"));
        break;
    }
}

TEST(CreateNumberedTest, TakesTheFirstFreeNumberAndLeavesTakenNamesAlone) {
    struct Case {
        const char* label;
        std::vector<Taken> taken;
        const char* filename;
        const char* made;
    };
    const Case cases[] = {
        {"a free name", {}, "GAME.prg", "GAME.prg"},
        {"a file has the name", {{"GAME.prg", Kind::file}}, "GAME.prg", "GAME 2.prg"},
        {"a folder has the next", {{"GAME.prg", Kind::file}, {"GAME 2.prg", Kind::folder}}, "GAME.prg", "GAME 3.prg"},
        {"a gap is filled", {{"GAME.prg", Kind::file}, {"GAME 3.prg", Kind::file}}, "GAME.prg", "GAME 2.prg"},
        {"a link to a file", {{"GAME.prg", Kind::link}}, "GAME.prg", "GAME 2.prg"},
        {"a link that points nowhere", {{"GAME.prg", Kind::brokenLink}}, "GAME.prg", "GAME 2.prg"},
        {"no extension", {{"README", Kind::file}}, "README", "README 2"},
        {"a hidden name", {{".hidden", Kind::file}}, ".hidden", ".hidden 2"},
        {"a hidden name with an extension", {{".hidden.prg", Kind::file}}, ".hidden.prg", ".hidden 2.prg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TempDir dir;
        for (const Taken& taken : c.taken) take(dir, taken);
        const hostio::Result result = hostio::createNumbered(dir.path().string(), c.filename, ours);
        EXPECT_EQ(summary(result), "ok: ");
        EXPECT_EQ(result.path, (dir / c.made).string());
        EXPECT_EQ(readBytes(dir / c.made), ours);
        EXPECT_EQ(modeOf(dir / c.made), newFileMode());
        for (const Taken& taken : c.taken) expectUntouched(dir, taken);
    }
}

TEST(CreateNumberedTest, AFolderThatCannotTakeTheFileSaysWhyAndGetsNothing) {
    struct Case {
        const char* label;
        /// Prepares the folder inside `dir` and names it.
        fs::path (*prepare)(const TempDir& dir);
        int error;
    };
    const Case cases[] = {
        {"a folder without write permission",
         [](const TempDir& dir) {
             fs::create_directory(dir / "locked");
             fs::permissions(dir / "locked", readOnlyFolder);
             return dir / "locked";
         },
         EACCES},
        {"a missing folder", [](const TempDir& dir) { return dir / "missing"; }, ENOENT},
        {"a file where the folder should be",
         [](const TempDir& dir) {
             writeBytes(dir / "file", theirs);
             return dir / "file";
         },
         ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TempDir dir;
        const fs::path folder = c.prepare(dir);
        const std::string answer = unprivileged([&] {
            const hostio::Result result = hostio::createNumbered(folder.string(), "GAME.prg", ours);
            return summary(result) + "\n" + result.path;
        });
        EXPECT_EQ(answer, systemSummary(c.error) + "\n" + (folder / "GAME.prg").string());
        if (fs::is_directory(folder)) {
            EXPECT_TRUE(fs::is_empty(folder));
        }
    }
}

TEST(CreateNumberedTest, AFileThatFailsHalfWrittenIsRemoved) {
    const TempDir dir;
    hostio::Result result;
    {
        const FileSizeLimit limit(100);
        result = hostio::createNumbered(dir.path().string(), "GAME.prg", Bytes(1000, 0x42));
    }
    EXPECT_EQ(summary(result), systemSummary(EFBIG));
    EXPECT_EQ(result.path, (dir / "GAME.prg").string());
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(WriteAtomicallyTest, ReplacesOrKeepsAsAskedAndLeavesNoTemporaryFile) {
    struct Case {
        const char* label;
        /// The mode of disk.d64 already there, or 0 for none.
        int oldMode;
        /// Written as link.d64, a symbolic link to disk.d64.
        bool throughLink;
        hostio::Existing existing;
        hostio::Link link;
        const char* expected;
        /// The name that holds the new bytes afterwards, or nullptr when nothing was written.
        const char* landsIn;
    };
    using hostio::Existing;
    using hostio::Link;
    const Case cases[] = {
        {"a new file", 0, false, Existing::keep, Link::replace, "ok: ", "disk.d64"},
        {"a new file that may replace", 0, false, Existing::replace, Link::replace, "ok: ", "disk.d64"},
        {"a replaced file keeps its mode", 0640, false, Existing::replace, Link::replace, "ok: ", "disk.d64"},
        {"an existing file is kept", 0644, false, Existing::keep, Link::replace, "exists: already exists", nullptr},
        {"a followed link's target is replaced", 0600, true, Existing::replace, Link::follow, "ok: ", "disk.d64"},
        {"a link is replaced itself, its target kept", 0600, true, Existing::replace, Link::replace, "ok: ", "link.d64"},
        {"a link to nothing is replaced itself", 0, true, Existing::replace, Link::replace, "ok: ", "link.d64"},
        {"a link is kept", 0600, true, Existing::keep, Link::replace, "exists: already exists", nullptr},
        {"a link to nothing is kept", 0, true, Existing::keep, Link::follow, "exists: already exists", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TempDir dir;
        const fs::path file = dir / "disk.d64";
        if (c.oldMode != 0) {
            writeBytes(file, theirs);
            fs::permissions(file, static_cast<fs::perms>(c.oldMode));
        }
        const fs::path named = c.throughLink ? dir / "link.d64" : file;
        if (c.throughLink) fs::create_symlink("disk.d64", named);

        const hostio::Result result = hostio::writeAtomically(named.string(), ours, c.existing, c.link);
        EXPECT_EQ(summary(result), c.expected);
        EXPECT_EQ(result.path, named.string());
        const bool intoFile = c.landsIn != nullptr && std::string(c.landsIn) == "disk.d64";
        if (c.oldMode != 0) {
            EXPECT_EQ(readBytes(file), intoFile ? ours : theirs);
            EXPECT_EQ(modeOf(file), c.oldMode);
        } else if (intoFile) {
            EXPECT_EQ(readBytes(file), ours);
            EXPECT_EQ(modeOf(file), newFileMode());
        }
        const bool intoLink = c.landsIn != nullptr && std::string(c.landsIn) == "link.d64";
        if (c.throughLink) {
            EXPECT_EQ(fs::is_symlink(named), !intoLink);
            if (intoLink) {
                EXPECT_EQ(readBytes(named), ours);
                EXPECT_EQ(modeOf(named), newFileMode());
            }
        }
        std::vector<std::string> names;
        if (c.oldMode != 0 || intoFile) names.push_back("disk.d64");
        if (c.throughLink) names.push_back("link.d64");
        EXPECT_EQ(namesIn(dir.path()), names);
    }
}

TEST(WriteAtomicallyTest, AFailedWriteKeepsTheOldFileAndRemovesTheTemporaryOne) {
    struct Case {
        const char* label;
        bool lockFolder;
        std::uint64_t sizeLimit;
        int error;
    };
    const Case cases[] = {
        {"a folder without write permission", true, 0, EACCES},
        {"a file-size limit under the new size", false, 100, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TempDir dir;
        const fs::path folder = dir / "folder";
        fs::create_directory(folder);
        const fs::path file = folder / "disk.d64";
        writeBytes(file, theirs);
        fs::permissions(file, fs::perms::all);
        // Open to the unprivileged child unless the case takes the right away.
        fs::permissions(folder, c.lockFolder ? readOnlyFolder : fs::perms::all);
        const std::string answer = unprivileged([&] {
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit != 0) limit.emplace(c.sizeLimit);
            return summary(hostio::writeAtomically(file.string(), Bytes(1000, 0x42), hostio::Existing::replace,
                                                   hostio::Link::replace));
        });
        EXPECT_EQ(answer, systemSummary(c.error));
        EXPECT_EQ(readBytes(file), theirs);
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"disk.d64"});
    }
}

} // namespace
} // namespace hostio_test
