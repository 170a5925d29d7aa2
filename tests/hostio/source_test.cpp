// Opening a source: what each form of path and each stream's bytes come to.

// project
#include "hostio/image_sources.h"
#include "hostio/source.h"
#include "archive_support.h"
#include "hostio_test_support.h"
#include "test_support.h"

// other
#include <gtest/gtest.h>

// std
#include <cerrno>
#include <cstring>

// POSIX
#include <unistd.h>

namespace {

using hostio_test::TempDir;
using hostio_test::writeBytes;
using Kind = hostio::SourceFailure::Kind;
namespace fs = std::filesystem;

// Builds a new image at each call. The tests count on two calls giving the same bytes: the pipe
// test compresses one result and compares the decoded image with another.
ostrel::Bytes blankD64() { return ostrel::DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt, {}, {}).bytes(); }

/// A file of `size` bytes that takes no room: only its size is judged.
void writeSparse(const fs::path& path, std::uintmax_t size) {
    // The file has to exist before resize_file can grow it, so it is made empty first. The growth
    // then reads as zeros, which is enough where a source is refused for its size.
    writeBytes(path, {});
    fs::resize_file(path, size);
}

// The folder and its sources are built anew for each test, so a test may change permissions or add
// entries without the others noticing.
class SourceTest : public ::testing::Test {
protected:
    TempDir dir;
    // The bytes behind each form of a.d64, whether plain, gzipped or in the zip archive, so one
    // comparison proves that unpacking gave back the same image.
    ostrel::Bytes disk = blankD64();

    void SetUp() override {
        writeBytes(dir / "a.d64", disk);
        writeBytes(dir / "a.d64.gz", test_archives::gzipped(disk));
        writeBytes(dir / "tape.t64", test_support::tapeOfPrgs({"GAME"}, 300));
        // 1000 bytes is the size of no image, and the failure is expected to report that number.
        writeBytes(dir / "odd.d64", ostrel::Bytes(1000, 0));
        writeBytes(dir / "bad.g64", ostrel::Bytes(64, 0x55));
        // Half of a gzip stream still starts with a valid header but has lost its checksum and
        // length, so it is recognized as gzip and then fails as damaged.
        ostrel::Bytes cut = test_archives::gzipped(disk);
        cut.resize(cut.size() / 2);
        writeBytes(dir / "cut.d64.gz", cut);
        // One byte past the limit, the smallest size that must be refused.
        writeSparse(dir / "big.t64", ostrel::largestSourceSize + 1);
        // A compressed file gets gzipOverhead on top of its limit. A .g64.gz is measured against
        // the limit for conversion, a .d64.gz against the largest image, so each needs its own
        // size to end one byte over.
        writeSparse(dir / "big.g64.gz", ostrel::largestSourceSize + hostio::gzipOverhead + 1);
        writeSparse(dir / "big.d64.gz", hostio::largestImageSize() + hostio::gzipOverhead + 1);
        fs::create_directory(dir / "folder.d64");
        // The text file comes first on purpose: the example offered for the bare archive must pass
        // over it and name disks/a.d64, the first member that is an image.
        test_archives::writeZip(dir / "set.zip", {{"readme.txt", {'h', 'i'}},
                                                  {"disks/a.d64", disk},
                                                  {"disks/b.d64.gz", test_archives::gzipped(disk)}});
    }

    // Joining keeps a trailing slash in `name`, which the cases with slashed members depend on.
    [[nodiscard]] std::string at(const std::string& name) const { return (dir / name).string(); }
};

// Covers the forms that open. Exactly one of them, the plain a.d64, may be written back.
TEST_F(SourceTest, EachFormOfPathGivesItsImageAndSaysWhereItLies) {
    struct Case {
        const char* name;
        bool converted;
        bool gzipped;
        /// The member, when the image lies in set.zip.
        const char* member;
    };
    const Case cases[] = {
        {"a.d64", false, false, nullptr},
        {"a.d64.gz", false, true, nullptr},
        {"tape.t64", true, false, nullptr},
        {"set.zip/disks/a.d64", false, false, "disks/a.d64"},
        {"set.zip/disks/b.d64.gz", false, true, "disks/b.d64.gz"},
        // Trailing slashes name the same member.
        {"set.zip/disks/a.d64/", false, false, "disks/a.d64"},
        {"set.zip/disks/b.d64.gz/", false, true, "disks/b.d64.gz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const hostio::Opened opened = hostio::openSource(at(c.name));
        ASSERT_TRUE(opened.ok()) << opened.failure.description;
        const hostio::Source& source = *opened.source;
        // The path comes back as it was asked for, trailing slash included, while the archive
        // member below is stated without it.
        EXPECT_EQ(source.path, at(c.name));
        EXPECT_EQ(source.conversion.has_value(), c.converted);
        EXPECT_EQ(source.gzipped, c.gzipped);
        if (c.member != nullptr) {
            EXPECT_EQ(source.archive, (hostio::ArchivePath{at("set.zip"), c.member}));
        } else {
            EXPECT_FALSE(source.archive.has_value());
        }
        // Conversion, compression and lying in an archive each rule out writing on their own.
        EXPECT_EQ(source.writable(), !c.converted && !c.gzipped && c.member == nullptr);
        // A converted tape has no original disk bytes to compare with, so its listing is checked
        // instead: one program gives one entry.
        if (c.converted) {
            EXPECT_EQ(source.conversion->format, ostrel::SourceFormat::t64);
            EXPECT_EQ(source.image.directory().size(), 1U);
        } else {
            EXPECT_EQ(source.image.bytes(), disk);
        }
    }
}

TEST_F(SourceTest, ASourceThatGivesNoImageSaysWhyWithTheFactsToWordIt) {
    struct Case {
        const char* name;
        Kind kind;
        // Set only where the size is the reason for the refusal. The damaged file has a size too,
        // but its failure reports 0.
        std::uint64_t size;
        const char* example;
    };
    const Case cases[] = {
        {"missing.d64", Kind::notFound, 0, ""},
        {"folder.d64", Kind::folder, 0, ""},
        {"odd.d64", Kind::unrecognizedSize, 1000, ""},
        {"bad.g64", Kind::notConvertible, 0, ""},
        {"cut.d64.gz", Kind::damaged, 0, ""},
        {"big.t64", Kind::tooLargeToConvert, ostrel::largestSourceSize + 1, ""},
        // Named as a file read by conversion first, whether or not it is compressed.
        {"big.g64.gz", Kind::tooLargeToConvert, ostrel::largestSourceSize + hostio::gzipOverhead + 1, ""},
        {"big.d64.gz", Kind::tooLargeCompressed, hostio::largestImageSize() + hostio::gzipOverhead + 1, ""},
        {"set.zip", Kind::zipArchive, 0, "disks/a.d64"},
        {"set.zip/disks/c.d64", Kind::notInArchive, 0, ""},
        {"set.zip/disks", Kind::folderInArchive, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const hostio::Opened opened = hostio::openSource(at(c.name));
        // Stops the test if the source opened, since the fields of `failure` mean nothing then.
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.failure.kind, c.kind);
        EXPECT_EQ(opened.failure.path, at(c.name));
        EXPECT_EQ(opened.failure.size, c.size);
        EXPECT_EQ(opened.failure.example, c.example);
    }
    // The wording for an odd size is the disk library's own, so both must be given the same 1000.
    EXPECT_EQ(hostio::openSource(at("odd.d64")).failure.description,
              ostrel::DiskError::unrecognizedImage(1000).description());
}

TEST_F(SourceTest, OnlyAnExistingFileNamedAsAZipArchiveStandsForItsImages) {
    fs::create_directory(dir / "folder.zip");
    fs::create_symlink(dir / "set.zip", dir / "link.zip");
    // Name and file are both needed: folder.zip has the name but is a folder, a.d64 is a file
    // without the name, and link.zip counts because the link is followed to set.zip.
    const std::pair<const char*, bool> cases[] = {
        {"set.zip", true}, {"link.zip", true}, {"folder.zip", false}, {"missing.zip", false}, {"a.d64", false},
    };
    for (const auto& [name, archive] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(hostio::isArchiveFile(at(name)), archive);
    }
}

TEST_F(SourceTest, AFileThatMayNotBeReadIsToldFromOneThatCannotBe) {
    // Write permission alone is left, so the file can be found but not opened for reading.
    fs::permissions(dir / "a.d64", fs::perms::owner_write);
    // Permission bits do not stop root, so the opening runs without privileges. The answer comes
    // back as text, which is why the kind is turned into its number and joined to the description.
    const std::string answer = hostio_test::unprivileged([&] {
        const hostio::Opened opened = hostio::openSource(at("a.d64"));
        return std::to_string(static_cast<int>(opened.failure.kind)) + " " + opened.failure.description;
    });
    EXPECT_EQ(answer, std::to_string(static_cast<int>(Kind::noPermission)) + " " + std::strerror(EACCES));
}

// The path is "-" in each case, so there is no extension to go by: a T64 and a gzip stream have to
// be recognized from their contents, also when one is wrapped in the other.
TEST(SourceStreamTest, AStreamIsToldByItsBytes) {
    const ostrel::Bytes disk = blankD64();
    struct Case {
        const char* label;
        ostrel::Bytes bytes;
        bool ok;
        bool gzipped;
        bool converted;
        // Compared only when `ok` is false, so the cases that open leave it empty.
        Kind kind;
    };
    const Case cases[] = {
        {"an image", disk, true, false, false, {}},
        {"a gzip-compressed image", test_archives::gzipped(disk), true, true, false, {}},
        {"a T64", test_support::tapeOfPrgs({"GAME"}, 300), true, false, true, {}},
        {"a gzip-compressed T64", test_archives::gzipped(test_support::tapeOfPrgs({"GAME"}, 300)), true, true, true, {}},
        {"no image", ostrel::Bytes(1000, 0), false, false, false, Kind::unrecognizedSize},
        {"more than any image", ostrel::Bytes(hostio::largestImageSize() + 1, 0), false, false, false,
         Kind::streamLargerThanImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const hostio::Opened opened = hostio::decodeSource("-", c.bytes, true);
        // Must stop the test on a mismatch, because the lines below reach through `source`, which
        // is there only for a stream that opened.
        ASSERT_EQ(opened.ok(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(opened.failure.kind, c.kind);
            EXPECT_EQ(opened.failure.path, "-");
            continue;
        }
        EXPECT_EQ(opened.source->gzipped, c.gzipped);
        EXPECT_EQ(opened.source->conversion.has_value(), c.converted);
        if (!c.converted) {
            EXPECT_EQ(opened.source->image.bytes(), disk);
        }
    }
}

TEST(SourceStreamTest, APipeIsReadToItsEndAndDecoded) {
    const ostrel::Bytes compressed = test_archives::gzipped(blankD64());
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // A blank disk compresses to far less than a pipe holds, so one write does.
    ASSERT_EQ(::write(fds[1], compressed.data(), compressed.size()), static_cast<ssize_t>(compressed.size()));
    ::close(fds[1]);
    // The write end is already closed here. While it stayed open, reading to the end would wait
    // forever for more bytes.
    const hostio::Opened opened = hostio::openStream(fds[0], "-");
    ::close(fds[0]);
    ASSERT_TRUE(opened.ok()) << opened.failure.description;
    EXPECT_TRUE(opened.source->gzipped);
    EXPECT_EQ(opened.source->image.bytes(), blankD64());
}

} // namespace
