// An archive's files on a new disk: archive order, a D81 when a D64 is too small, and
// every file that no disk takes reported.

// project
#include "external_tools.h"
#include "test_support.h"

// std
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

namespace {

using ostrel::Archive;
using ostrel::ArchiveDisk;
using ostrel::ArchiveFile;
using ostrel::Bytes;
using ostrel::CBMFileType;
using ostrel::DiskFormat;
using ostrel::FileFailure;
using ostrel::Renamed;
using test_support::ascii;

// Sets blocks to the size divided by 254 data bytes a block, rounded up: 254 bytes give 1, 255
// give 2 and an empty file gives 0. Callers pass different seeds within an archive, so that
// swapped contents show up.
ArchiveFile file(std::string_view name, CBMFileType type, std::size_t size, unsigned seed) {
    ArchiveFile f;
    f.file = {ascii(name), type, test_support::patternBytes(size, seed)};
    f.blocks = static_cast<int>((size + 253) / 254);
    return f;
}

// Keeps the files in the order given, which the tests rely on. The format is fixed because these
// tests vary only the files.
Archive archiveOf(std::vector<ArchiveFile> files) {
    Archive archive;
    archive.format = ostrel::ArchiveFormat::lynx;
    archive.files = std::move(files);
    return archive;
}

/// Every file the disk lists must be the archive file of the same place, name and bytes.
void expectOnDisk(const ArchiveDisk& disk, const std::vector<ArchiveFile>& files) {
    const auto entries = disk.image.directory();
    // The assertion guards the indexing below. It leaves only this helper, so a calling test still
    // runs its remaining checks.
    ASSERT_EQ(entries.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(ostrel::PETSCII::display(files[i].file.name, false));
        EXPECT_EQ(entries[i].name(), files[i].file.name);
        EXPECT_EQ(entries[i].fileType(), files[i].file.type);
        EXPECT_EQ(disk.image.readFile(entries[i]), files[i].file.data);
    }
}

TEST(ArchiveDiskTest, FilesGoOntoANewD64InArchiveOrderUnderTheArchivesName) {
    // ZETA stands before ALPHA so that sorting by name would show, and the list includes a file
    // without data and one of type del.
    const std::vector<ArchiveFile> files{file("ZETA", CBMFileType::prg, 1000, 1), file("ALPHA", CBMFileType::seq, 300, 2),
                                         file("EMPTY", CBMFileType::usr, 0, 3), file("GONE", CBMFileType::del, 10, 4)};
    const ArchiveDisk disk = ostrel::toDisk(archiveOf(files), ascii("GAMES"), ascii("01"));
    EXPECT_EQ(disk.image.geometry(), ostrel::Geometry(DiskFormat::d64, 35, false));
    EXPECT_FALSE(disk.needsD81);
    Bytes name = ascii("GAMES");
    // The name read back from the disk is filled up to its 16 bytes with 0xA0, while the ID comes
    // back as given.
    name.resize(16, 0xA0);
    EXPECT_EQ(disk.image.diskName(), name);
    EXPECT_EQ(disk.image.diskID(), ascii("01"));
    expectOnDisk(disk, files);
    EXPECT_TRUE(disk.notWritten.empty());
    EXPECT_TRUE(disk.renamed.empty());
}

TEST(ArchiveDiskTest, AFileWhoseNameIsTakenIsRenamedAndSaysSo) {
    // The third file has another type but still clashes, so names must be unique on the disk
    // whatever the type. The number added goes up until the name is free: "GAME 2", then "GAME 3".
    const ArchiveDisk disk = ostrel::toDisk(
        archiveOf({file("GAME", CBMFileType::prg, 10, 1), file("GAME", CBMFileType::prg, 20, 2), file("GAME", CBMFileType::seq, 30, 3)}),
        ascii("TAPE"), ascii("01"));
    std::vector<Bytes> names;
    for (const auto& entry : disk.image.directory()) names.push_back(entry.name());
    EXPECT_EQ(names, (std::vector<Bytes>{ascii("GAME"), ascii("GAME 2"), ascii("GAME 3")}));
    // Each pair holds the archive's name and the name on the disk. The first GAME kept its name
    // and is not listed.
    EXPECT_EQ(disk.renamed, (std::vector<Renamed>{{ascii("GAME"), ascii("GAME 2")}, {ascii("GAME"), ascii("GAME 3")}}));
}

TEST(ArchiveDiskTest, FilesThatDoNotFitOnAD64GoOntoAD81AndThoseThatFitNowhereAreReported) {
    // 237 blocks each: three are more than a D64's 664.
    const auto big = [](int i) { return file("BIG " + std::to_string(i), CBMFileType::prg, 60000, static_cast<unsigned>(i)); };
    // 3544 blocks: more than a D81's 3160.
    const ArchiveFile huge = file("HUGE", CBMFileType::prg, 900000, 9);
    std::vector<ArchiveFile> manySmall;
    // One block each, so 150 files fit a D64's 664 blocks. The directory is what runs out: 18
    // sectors of 8 entries hold 144.
    for (int i = 0; i < 150; ++i) manySmall.push_back(file("F" + std::to_string(i), CBMFileType::prg, 10, static_cast<unsigned>(i)));
    ArchiveFile records = file("RECORDS", CBMFileType::rel, 500, 5);
    const ArchiveFile small = file("SMALL", CBMFileType::prg, 100, 6);

    // A file that fits on neither disk must not force a D81 or stop the files after it. Its
    // message gives the space left at its turn: 664 - 1 = 663 once SMALL is written, and 3160 -
    // 237 = 2923 once BIG 1 is on the D81.
    const struct {
        const char* label;
        std::vector<ArchiveFile> files;
        DiskFormat format;
        std::vector<ArchiveFile> written;
        std::vector<FileFailure> notWritten;
    } cases[] = {
        {"too many blocks for a D64", {big(1), big(2), big(3)}, DiskFormat::d81, {big(1), big(2), big(3)}, {}},
        {"too many files for a D64's directory", manySmall, DiskFormat::d81, manySmall, {}},
        {"one file too large for any disk, the rest fit a D64", {small, huge, big(1)}, DiskFormat::d64, {small, big(1)},
         {{ascii("HUGE"), "Disk full: needs 3544 blocks, only 663 free."}}},
        {"one file too large for any disk, the rest need a D81", {big(1), huge, big(2), big(3)}, DiskFormat::d81,
         {big(1), big(2), big(3)}, {{ascii("HUGE"), "Disk full: needs 3544 blocks, only 2923 free."}}},
        {"a REL file, which no disk takes yet", {small, records}, DiskFormat::d64, {small},
         {{ascii("RECORDS"), "REL files can't be written yet."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ArchiveDisk disk = ostrel::toDisk(archiveOf(c.files), ascii("ARCHIVE"), ascii("01"));
        EXPECT_EQ(disk.image.format(), c.format);
        EXPECT_EQ(disk.needsD81, c.format == DiskFormat::d81);
        expectOnDisk(disk, c.written);
        EXPECT_EQ(disk.notWritten, c.notWritten);
    }
}

TEST(ArchiveDiskTest, AnEmptyArchiveGivesABlankD64) {
    const ArchiveDisk disk = ostrel::toDisk(archiveOf({}), ascii("NOTHING"), ascii("01"));
    // Compares whole images, so an empty archive may leave no trace beyond the name and ID.
    EXPECT_EQ(disk.image, ostrel::DiskImage::blank(DiskFormat::d64, std::nullopt, ascii("NOTHING"), ascii("01")));
    EXPECT_FALSE(disk.needsD81);
}

namespace fs = std::filesystem;
namespace tools = external_tools;

// The lambda takes an unsigned char because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(ArchiveDiskOracleTest, CbmconvertExtractsTheConvertedDisksFilesAsTheArchiveHeldThem) {
    if (!tools::available("cbmconvert")) GTEST_SKIP() << "cbmconvert is not installed (scripts/install-deps installs it)";
    // The sizes sit around the block boundary: 1 byte, exactly one full block of 254, and 255,
    // which spills a single byte into a second block.
    std::vector<ArchiveFile> few{file("HELLO", CBMFileType::prg, 1000, 1), file("NOTES", CBMFileType::seq, 254, 2),
                                 file("ONE BYTE", CBMFileType::usr, 1, 3), file("TWO BLOCKS", CBMFileType::prg, 255, 4)};
    std::vector<ArchiveFile> large = few;
    // Three files of 237 blocks make 711, more than a D64's 664, so this list needs a D81.
    for (int i = 0; i < 3; ++i) large.push_back(file("BIG " + std::to_string(i), CBMFileType::prg, 60000, 10 + static_cast<unsigned>(i)));

    for (const auto& [label, files, image] : {std::tuple{"d64", few, "disk.d64"}, std::tuple{"d81", large, "disk.d81"}}) {
        SCOPED_TRACE(label);
        tools::TempDir dir;
        const ArchiveDisk disk = ostrel::toDisk(archiveOf(files), ascii("CONVERTED"), ascii("01"));
        // Confirms that the list led to the intended format; otherwise the image would be written
        // under the wrong extension.
        ASSERT_EQ(std::string(ostrel::fileExtension(disk.image.format())), label);
        tools::writeBytes(dir / image, disk.image.bytes());
        // The image stays outside this directory, so the listing at the end holds only what the
        // tool extracted.
        fs::create_directories(dir / "out");
        const auto extracted = tools::run("cbmconvert", {"-N", "-d", (dir / image).string()}, dir / "out");
        ASSERT_EQ(extracted.status, 0) << extracted.output;

        std::vector<std::string> expectedNames;
        for (const ArchiveFile& f : files) {
            // The name must be qualified, as label alone is the loop's own string at this point.
            const std::string host = lower(ostrel::PETSCII::display(f.file.name, false)) + "." +
                                     lower(std::string(ostrel::label(f.file.type)));
            expectedNames.push_back(host);
            EXPECT_EQ(tools::readBytes(dir / "out" / host), f.file.data) << host;
        }
        // The lists are compared element by element, so the names gathered in archive order are
        // sorted first. An extra extracted file fails the comparison as well as a missing one.
        std::sort(expectedNames.begin(), expectedNames.end());
        EXPECT_EQ(tools::fileNames(dir / "out"), expectedNames);
    }
}

} // namespace
