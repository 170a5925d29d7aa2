// Libraries only some commands need are loaded when one does: every other command runs
// without them, and one that needs a missing library says which package to install,
// leaving nothing half-written.

// project
#include "archive_support.h"
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>

namespace cli_test {
namespace {

using test_support::ascii;

TEST(LoadedLibrariesTest, AMissingLibraryStopsOnlyTheCommandThatNeedsIt) {
    TempDir dir;
    ostrel::DiskImage image = test_support::blankImage(test_support::layouts()[0]);
    ostrel::Bytes screen{0x00, 0x04};
    screen.resize(2 + 2000, 0x01);
    (void)image.addFile(ascii("SCREEN"), ostrel::CBMFileType::prg, screen);
    const std::string path = saveImage(dir, "disk.d64", image);
    const ostrel::Bytes bytes = readBytes(path);
    writeBytes(dir / "disk.d64.gz", test_archives::gzipped(bytes));
    test_archives::writeZip(dir / "disks.zip", {{"disk.d64", bytes}});
    const std::string png = (dir / "screen.png").string();
    const fs::path hostFile = dir / "hello.txt";
    writeBytes(hostFile, {'h', 'i'});

    const struct {
        const char* library;
        std::vector<std::string> args;
        std::string message;
        /// What the command writes when it works, and never without the library; empty when it writes nothing.
        fs::path written;
    } cases[] = {
        {"libpng16.so.16", {"view", path, "SCREEN", "-o", png},
         "ostrel: " + png + ": libpng16.so.16 could not be loaded; install the Debian package libpng16-16\n", png},
        {"libz.so.1", {"list", (dir / "disk.d64.gz").string()},
         "ostrel: " + (dir / "disk.d64.gz").string() +
             ": cannot read gzip data: libz.so.1 could not be loaded; install the Debian package zlib1g\n",
         {}},
        {"libminizip.so.1", {"list", (dir / "disks.zip").string()},
         "ostrel: " + (dir / "disks.zip").string() +
             ": cannot read zip archives: libminizip.so.1 could not be loaded; install the Debian package libminizip1\n",
         {}},
        // A host file's name is read as text; a listing or an extract needs no utf8proc. Last:
        // the add that works changes the image.
        {"libutf8proc.so.2", {"add", path, hostFile.string()},
         "ostrel: libutf8proc.so.2 could not be loaded; install the Debian package libutf8proc2\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        // An empty file of the library's name, found first, cannot be loaded.
        TempDir libraries;
        writeBytes(libraries / c.library, {});
        const RunOptions options{.environment = {{"LD_LIBRARY_PATH", libraries.path().string()}}};
        const RunResult refused = ostrel(c.args, options);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, c.message);
        EXPECT_TRUE(c.written.empty() || !fs::exists(c.written)) << c.written;
        EXPECT_EQ(readBytes(path), bytes);

        // Nothing else needs the library: it is not loaded at start.
        const RunResult listed = ostrel({"list", path}, options);
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_NE(listed.out.find("\"SCREEN\""), std::string::npos) << listed.out;
        const RunResult extracted = ostrel({"extract", path, "-o", (libraries / "files").string()}, options);
        EXPECT_EQ(extracted.status, 0) << extracted.err;
        EXPECT_TRUE(fs::exists(libraries / "files" / "SCREEN.prg"));
        // And with the system's library, the command works.
        const RunResult works = ostrel(c.args);
        EXPECT_EQ(works.status, 0) << works.err;
        if (!c.written.empty()) {
            EXPECT_TRUE(fs::exists(c.written));
            fs::remove(c.written);
        }
    }
}

} // namespace
} // namespace cli_test
