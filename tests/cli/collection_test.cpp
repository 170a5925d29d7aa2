// find over a collection built here, images inside archives, and several images per run.

// project
#include "archive_support.h"
#include "cli/cli_test_support.h"

// other
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// std
#include <algorithm>
#include <set>

namespace cli_test {

using test_archives::gzipped;
using test_archives::writeZip;
namespace {

using test_support::ascii;
using test_support::patternBytes;

ostrel::DiskImage disk(ostrel::DiskFormat format, const std::vector<std::tuple<std::string, ostrel::CBMFileType, ostrel::Bytes>>& files) {
    ostrel::DiskImage image = ostrel::DiskImage::blank(format, std::nullopt, ascii("COLLECTION"), ascii("CO"));
    for (const auto& [name, type, data] : files) (void)image.addFile(ascii(name), type, data);
    return image;
}

/// A PC64 container (.P00) around the payload.
ostrel::Bytes pc64(std::string_view name, const ostrel::Bytes& payload) {
    ostrel::Bytes bytes = ascii("C64File");
    bytes.push_back(0);
    ostrel::Bytes field = ascii(name);
    field.resize(16, 0);
    bytes.insert(bytes.end(), field.begin(), field.end());
    bytes.push_back(0);
    bytes.push_back(0);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

using ostrel::CBMFileType;
using ostrel::DiskFormat;

/// coll/
///   alpha.d64            INTRO (PRG, 3 blocks), NOTES (SEQ)
///   broken.d64.gz        a gzip file cut in half
///   games/back -> ..     a link round a loop
///   games/beta.d71       GAME (PRG), INTRO2 (USR)
///   games/deeper/gamma.d81  COPY (PRG): the payload
///   notes.d64            1000 bytes, no image
///   packed.d64.gz        PACKED (PRG)
///   readme.txt           no image name: passed over
///   scrambled.d64        INTRO3 (PRG), its directory sector linked to itself
///   set.zip              disks/one.d64: INTRO (SEQ), OTHER NAME (PRG): the payload
///                        disks/more/two.d64: FOO (PRG); readme.txt
class Collection : public ::testing::Test {
protected:
    TempDir dir;
    fs::path root = dir / "coll";
    ostrel::Bytes payload = patternBytes(700, 9);
    ostrel::DiskImage alpha = disk(DiskFormat::d64, {{"INTRO", CBMFileType::prg, patternBytes(600, 1)},
                                                    {"NOTES", CBMFileType::seq, patternBytes(100, 2)}});
    ostrel::DiskImage one = disk(DiskFormat::d64, {{"INTRO", CBMFileType::seq, patternBytes(50, 5)},
                                                  {"OTHER NAME", CBMFileType::prg, payload}});
    ostrel::DiskImage packed = disk(DiskFormat::d64, {{"PACKED", CBMFileType::prg, patternBytes(300, 6)}});

    void SetUp() override {
        fs::create_directories(root / "games" / "deeper");
        writeBytes(root / "alpha.d64", alpha.bytes());
        const ostrel::Bytes whole = gzipped(alpha.bytes());
        writeBytes(root / "broken.d64.gz", ostrel::Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
        fs::create_directory_symlink("..", root / "games" / "back");
        writeBytes(root / "games" / "beta.d71", disk(DiskFormat::d71, {{"GAME", CBMFileType::prg, patternBytes(3000, 3)},
                                                                       {"INTRO2", CBMFileType::usr, patternBytes(10, 4)}})
                                                    .bytes());
        writeBytes(root / "games" / "deeper" / "gamma.d81",
                   disk(DiskFormat::d81, {{"COPY", CBMFileType::prg, payload}}).bytes());
        writeBytes(root / "notes.d64", patternBytes(1000, 7));
        writeBytes(root / "packed.d64.gz", gzipped(packed.bytes()));
        writeBytes(root / "readme.txt", ascii("not an image\n"));
        const ostrel::DiskImage scrambled = disk(DiskFormat::d64, {{"INTRO3", CBMFileType::prg, patternBytes(20, 8)}});
        writeBytes(root / "scrambled.d64", patched(scrambled, [](ostrel::Bytes& bytes) {
                       const std::size_t directory = test_support::sectorOffset(DiskFormat::d64, 18, 1);
                       bytes[directory] = 18;
                       bytes[directory + 1] = 1;
                   }).bytes());
        writeZip(root / "set.zip", {{"disks/one.d64", one.bytes()},
                                    {"readme.txt", ascii("hello\n")},
                                    {"disks/more/two.d64", disk(DiskFormat::d64, {{"FOO", CBMFileType::prg, {1, 2}}}).bytes()}});
    }

    RunResult find(std::vector<std::string> args) {
        args.insert(args.begin(), "find");
        return ostrel(args, {.workingDirectory = dir.path()});
    }
};

/// The two lines every search of the whole collection prints on standard error.
const std::vector<std::string> unreadable{
    "ostrel: coll/broken.d64.gz: damaged gzip data: it ends early",
    "ostrel: coll/notes.d64: Not a D64, D71 or D81 image (1000 bytes).",
};

TEST_F(Collection, EachFindFormGivesItsMatchesAndStatus) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> out;
        std::vector<std::string> err;
        int status;
    };
    const std::string hexPacked = "504143 4B4544";
    const std::vector<Case> cases{
        {{"coll", "--name", "INTRO*"},
         {"coll/alpha.d64: 3    \"INTRO\"            PRG", "coll/games/beta.d71: 1    \"INTRO2\"           USR",
          "coll/scrambled.d64: 1    \"INTRO3\"           PRG", "coll/set.zip/disks/one.d64: 1    \"INTRO\"            SEQ"},
         unreadable,
         0},
        {{"coll", "--name", "INTRO", "--name", "GAME"},
         {"coll/alpha.d64: 3    \"INTRO\"            PRG", "coll/games/beta.d71: 12   \"GAME\"             PRG",
          "coll/set.zip/disks/one.d64: 1    \"INTRO\"            SEQ"},
         unreadable,
         0},
        {{"coll", "--type", "usr"}, {"coll/games/beta.d71: 1    \"INTRO2\"           USR"}, unreadable, 0},
        {{"coll", "--type", "SEQ", "--name", "N*"}, {"coll/alpha.d64: 1    \"NOTES\"            SEQ"}, unreadable, 0},
        {{"coll", "--raw-name", hexPacked}, {"coll/packed.d64.gz: 2    \"PACKED\"           PRG"}, unreadable, 0},
        {{"coll/set.zip/disks/more", "coll/games/deeper/gamma.d81"},
         {"coll/set.zip/disks/more/two.d64: 1    \"FOO\"              PRG",
          "coll/games/deeper/gamma.d81: 3    \"COPY\"             PRG"},
         {},
         0},
        // Nothing matched: images that could not be read are warned of, and the answer is
        // still "no match" unless no image at all could be searched.
        {{"coll", "--name", "NOPE"}, {}, unreadable, 1},
        {{"coll/games/deeper", "--name", "NOPE"}, {}, {}, 1},
        {{"coll/notes.d64", "coll/games/deeper", "--name", "NOPE"}, {}, {unreadable[1]}, 1},
        {{"coll/notes.d64", "coll/broken.d64.gz"}, {}, {unreadable[1], unreadable[0]}, 2},
        {{"coll/set.zip/disks/three.d64"}, {}, {"ostrel: coll/set.zip/disks/three.d64: no such file in the archive"}, 2},
        {{"coll/missing"}, {}, {"ostrel: coll/missing: no such file"}, 2},
        {{"coll/games/deeper", "--same-as", "missing.prg"}, {}, {"ostrel: missing.prg: no such file"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const RunResult result = find(c.args);
        EXPECT_EQ(lines(result.out), c.out);
        EXPECT_EQ(lines(result.err), c.err);
        EXPECT_EQ(result.status, c.status);
    }
}

TEST_F(Collection, ContainsFindsTheTextAnywhereInTheName) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> out;
        int status;
    };
    const std::vector<Case> cases{
        {{"--contains", "TRO"},
         {"coll/alpha.d64: 3    \"INTRO\"            PRG", "coll/games/beta.d71: 1    \"INTRO2\"           USR",
          "coll/scrambled.d64: 1    \"INTRO3\"           PRG", "coll/set.zip/disks/one.d64: 1    \"INTRO\"            SEQ"},
         0},
        {{"--contains", "NAME"}, {"coll/set.zip/disks/one.d64: 3    \"OTHER NAME\"       PRG"}, 0},
        {{"--contains", "AME", "--contains", "OP"},
         {"coll/games/beta.d71: 12   \"GAME\"             PRG", "coll/games/deeper/gamma.d81: 3    \"COPY\"             PRG",
          "coll/set.zip/disks/one.d64: 3    \"OTHER NAME\"       PRG"},
         0},
        // Beside --name, a file must match both.
        {{"--contains", "O", "--name", "N*"}, {"coll/alpha.d64: 1    \"NOTES\"            SEQ"}, 0},
        // Typed as names are: in the lower-case set, small letters are the unshifted codes.
        {{"--contains", "tro", "--lowercase", "--type", "usr"}, {"coll/games/beta.d71: 1    \"intro2\"           USR"}, 0},
        {{"--contains", "TRO", "--lowercase"}, {}, 1},
        // * and ? are plain characters here.
        {{"--contains", "O*"}, {}, 1},
        {{"--contains", "INTRO2 AND MUCH MORE"}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args{"coll"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult result = find(args);
        EXPECT_EQ(lines(result.out), c.out);
        EXPECT_EQ(lines(result.err), unreadable);
        EXPECT_EQ(result.status, c.status);
    }
    // As the drive reads patterns, '*INTRO*' ends at its first *: every file matches.
    const RunResult everything = find({"coll", "--name", "*INTRO*"});
    EXPECT_EQ(lines(everything.out).size(), 10u) << everything.out;
    const RunResult empty = find({"coll", "--contains", ""});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(lines(empty.err).at(0), "ostrel: --contains takes at least one character");
}

TEST_F(Collection, UsageErrorsExitTwo) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"coll", "--type", "XYZ"}, {}, {"coll", "--raw-name", "XY"}, {"coll", "--bogus"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const RunResult result = find(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.out.empty());
        EXPECT_NE(result.err.find("usage: ostrel find PATH..."), std::string::npos) << result.err;
    }
}

TEST_F(Collection, SameAsFindsTheContentsUnderAnotherNameOnAnotherDisk) {
    writeBytes(dir / "copy.p00", pc64("SOMETHING ELSE", payload));
    const RunResult result = find({"coll", "--same-as", "copy.p00"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(lines(result.out), (std::vector<std::string>{"coll/games/deeper/gamma.d81: 3    \"COPY\"             PRG",
                                                            "coll/set.zip/disks/one.d64: 3    \"OTHER NAME\"       PRG"}));

    // A payload one byte longer or shorter is no match, though its first sector agrees.
    for (const std::size_t size : {payload.size() - 1, payload.size() + 1}) {
        ostrel::Bytes other = patternBytes(size, 9);
        std::copy(payload.begin(), payload.begin() + static_cast<long>(std::min(size, payload.size())), other.begin());
        writeBytes(dir / "other.prg", other);
        EXPECT_EQ(find({"coll/games/deeper", "--same-as", "other.prg"}).status, 1) << size;
    }
}

TEST_F(Collection, JsonLinesCarryTheImageAndTheListingFields) {
    const RunResult result = find({"coll", "--name", "INTRO", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> objects = lines(result.out);
    ASSERT_EQ(objects.size(), 2u);
    const auto first = nlohmann::ordered_json::parse(objects[0]);
    EXPECT_EQ(first.begin().key(), "image");
    EXPECT_EQ(first["image"], "coll/alpha.d64");
    EXPECT_EQ(first["name"], "INTRO");
    EXPECT_EQ(first["type"], "PRG");
    EXPECT_EQ(first["index"], 0);
    EXPECT_EQ(first["size"], 600);

    // The index and the image name the same file to every other command.
    const auto second = nlohmann::json::parse(objects[1]);
    EXPECT_EQ(second["image"], "coll/set.zip/disks/one.d64");
    const RunResult cat = ostrel({"cat", second["image"].get<std::string>(), "#" + std::to_string(second["index"].get<int>())},
                                 {.workingDirectory = dir.path()});
    ASSERT_EQ(cat.status, 0) << cat.err;
    EXPECT_EQ(ostrel::Bytes(cat.out.begin(), cat.out.end()), patternBytes(50, 5));
}

TEST_F(Collection, LinksAreNotFollowedRoundALoop) {
    fs::create_directory_symlink(".", root / "games" / "deeper" / "self");
    const RunResult result = find({"coll"});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> out = lines(result.out);
    EXPECT_EQ(std::set<std::string>(out.begin(), out.end()).size(), out.size()) << result.out;
    // alpha 2, beta 2, gamma 1, packed 1, scrambled 1, one 2, two 1.
    EXPECT_EQ(out.size(), 10u) << result.out;
    EXPECT_EQ(lines(result.err), unreadable);
}

TEST_F(Collection, ArchivedImagesAreReadLikeFiles) {
    const RunOptions here{.workingDirectory = dir.path()};
    EXPECT_EQ(ostrel({"list", "coll/set.zip/disks/one.d64"}, here).out,
              ostrel({"list", "-"}, {.input = std::string(one.bytes().begin(), one.bytes().end())}).out);
    const RunResult packedList = ostrel({"list", "coll/packed.d64.gz", "--json"}, here);
    ASSERT_EQ(packedList.status, 0) << packedList.err;
    EXPECT_EQ(nlohmann::json::parse(packedList.out)["entries"][0]["name"], "PACKED");

    const RunResult extract = ostrel({"extract", "coll/set.zip/disks/one.d64", "OTHER NAME", "-o", "out"}, here);
    ASSERT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(readBytes(dir / "out" / "OTHER NAME.prg"), payload);

    struct Failure {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Failure> failures{
        {{"info", "coll/set.zip"},
         "ostrel: coll/set.zip: a zip archive; name an image inside it, such as coll/set.zip/disks/one.d64, or "
         "search them all with 'ostrel find'"},
        {{"list", "coll/set.zip/disks"}, "ostrel: coll/set.zip/disks: a folder in the archive, not a disk image"},
        {{"info", "coll/set.zip/nothing.d64"}, "ostrel: coll/set.zip/nothing.d64: no such file in the archive"},
        {{"list", "coll/broken.d64.gz"}, "ostrel: coll/broken.d64.gz: damaged gzip data: it ends early"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.err);
        const RunResult result = ostrel(f.args, here);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(lines(result.err), std::vector<std::string>{f.err});
    }
}

TEST_F(Collection, ListTakesAZipArchiveForEveryImageInItEachUnderItsHeader) {
    const RunOptions here{.workingDirectory = dir.path()};
    const auto listed = [&](const std::string& path) { return ostrel({"list", path}, here).out; };
    writeZip(root / "single.zip", {{"only.d64", alpha.bytes()}});
    writeZip(root / "none.zip", {{"readme.txt", ascii("hello\n")}});
    struct Case {
        const char* label;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const std::vector<Case> cases{
        {"an archive of two images, in sorted order",
         {"list", "coll/set.zip"},
         0,
         "==> coll/set.zip/disks/more/two.d64 <==\n" + listed("coll/set.zip/disks/more/two.d64") +
             "\n==> coll/set.zip/disks/one.d64 <==\n" + listed("coll/set.zip/disks/one.d64"),
         ""},
        {"an archive of one image still names it",
         {"list", "coll/single.zip"},
         0,
         "==> coll/single.zip/only.d64 <==\n" + listed("coll/alpha.d64"),
         ""},
        {"beside another image",
         {"list", "coll/alpha.d64", "coll/single.zip"},
         0,
         "==> coll/alpha.d64 <==\n" + listed("coll/alpha.d64") + "\n==> coll/single.zip/only.d64 <==\n" +
             listed("coll/alpha.d64"),
         ""},
        {"an archive without images",
         {"list", "coll/none.zip", "coll/alpha.d64"},
         1,
         "==> coll/alpha.d64 <==\n" + listed("coll/alpha.d64"),
         "ostrel: coll/none.zip: a zip archive that holds no disk image\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RunResult result = ostrel(c.args, here);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
    // As JSON, one object per image, each naming its member.
    const RunResult json = ostrel({"list", "coll/set.zip", "--json"}, here);
    ASSERT_EQ(json.status, 0) << json.err;
    const std::vector<std::string> objects = lines(json.out);
    ASSERT_EQ(objects.size(), 2u) << json.out;
    EXPECT_EQ(nlohmann::json::parse(objects[0])["image"], "coll/set.zip/disks/more/two.d64");
    EXPECT_EQ(nlohmann::json::parse(objects[1])["entries"][1]["name"], "OTHER NAME");
}

TEST_F(Collection, ArchivesAreOnlyRead) {
    const ostrel::Bytes zipBefore = readBytes(root / "set.zip");
    const ostrel::Bytes gzipBefore = readBytes(root / "packed.d64.gz");
    writeBytes(dir / "NEW.prg", {1, 8, 0});
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string inZip = "an image inside a zip archive can only be read; extract it to change it";
    const std::string inGzip = "a gzip-compressed image can only be read; gunzip it to change it";
    const std::vector<Case> cases{
        {{"delete", "coll/set.zip/disks/one.d64", "INTRO"}, "ostrel: coll/set.zip/disks/one.d64: " + inZip},
        {{"add", "coll/set.zip/disks/one.d64", "NEW.prg"}, "ostrel: coll/set.zip/disks/one.d64: " + inZip},
        {{"header", "coll/set.zip/disks/one.d64", "--name", "X"}, "ostrel: coll/set.zip/disks/one.d64: " + inZip},
        {{"rename", "coll/packed.d64.gz", "PACKED", "OTHER"}, "ostrel: coll/packed.d64.gz: " + inGzip},
        {{"validate", "coll/packed.d64.gz"}, "ostrel: coll/packed.d64.gz: " + inGzip},
        {{"new", "coll/set.zip/disks/new.d64"}, "ostrel: coll/set.zip/disks/new.d64: ostrel writes no image into a zip archive"},
        {{"new", "fresh.d64.gz"}, "ostrel: fresh.d64.gz: ostrel writes no gzip-compressed images; create it uncompressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const RunResult result = ostrel(c.args, {.workingDirectory = dir.path()});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(lines(result.err), std::vector<std::string>{c.err});
    }
    EXPECT_EQ(readBytes(root / "set.zip"), zipBefore);
    EXPECT_EQ(readBytes(root / "packed.d64.gz"), gzipBefore);
    EXPECT_FALSE(fs::exists(dir / "fresh.d64.gz"));
    // A dry run only reads, so it reads a compressed image too.
    EXPECT_EQ(ostrel({"validate", "coll/packed.d64.gz", "--dry-run"}, {.workingDirectory = dir.path()}).status, 0);
}

/// Offsets of every 4-byte signature in the bytes.
std::vector<std::size_t> signatures(const ostrel::Bytes& bytes, std::uint32_t signature) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
        if ((bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | static_cast<std::uint32_t>(bytes[i + 3]) << 24) == signature)
            found.push_back(i);
    return found;
}

void putLittle32(ostrel::Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<ostrel::Byte>(value >> (8 * i));
}

TEST(ZipBomb, IsRefusedBeforeItIsInflated) {
    TempDir dir;
    // 16 MiB of zeros deflate to a few kilobytes.
    const ostrel::Bytes zeros(16 * 1024 * 1024, 0);
    writeZip(dir / "bomb.zip", {{"bomb.d64", zeros}});
    ASSERT_LT(fs::file_size(dir / "bomb.zip"), 100'000u);
    writeBytes(dir / "bomb.d64.gz", gzipped(zeros));

    // The same archive with sizes that understate the member: a D64's, in both headers.
    ostrel::Bytes lying = readBytes(dir / "bomb.zip");
    for (const std::size_t local : signatures(lying, 0x04034B50)) putLittle32(lying, local + 22, 174848);
    for (const std::size_t central : signatures(lying, 0x02014B50)) putLittle32(lying, central + 24, 174848);
    writeBytes(dir / "lying.zip", lying);

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::vector<Case> cases{
        {{"list", "bomb.zip/bomb.d64"}, 1,
         "ostrel: bomb.zip/bomb.d64: inflates to 16777216 bytes, more than any disk image; not read"},
        {{"find", "bomb.zip"}, 2, "ostrel: bomb.zip/bomb.d64: inflates to 16777216 bytes, more than any disk image; not read"},
        {{"list", "lying.zip/bomb.d64"}, 1, "ostrel: lying.zip/bomb.d64: damaged in the archive: its checksum does not match"},
        {{"list", "bomb.d64.gz"}, 1,
         "ostrel: bomb.d64.gz: inflates past 822400 bytes, more than any disk image holds; reading stopped there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const RunResult result = ostrel(c.args, {.workingDirectory = dir.path()});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(lines(result.err), std::vector<std::string>{c.err});
        EXPECT_TRUE(result.out.empty());
    }
}

TEST_F(Collection, SeveralImagesAreListedEachUnderItsName) {
    const RunOptions here{.workingDirectory = dir.path()};
    const std::vector<std::string> images{"coll/alpha.d64", "coll/set.zip/disks/one.d64", "coll/packed.d64.gz"};

    std::vector<std::string> args{"list", "--json"};
    args.insert(args.end(), images.begin(), images.end());
    const RunResult json = ostrel(args, here);
    ASSERT_EQ(json.status, 0) << json.err;
    const std::vector<std::string> objects = lines(json.out);
    ASSERT_EQ(objects.size(), images.size());
    const std::vector<std::string> firstNames{"INTRO", "INTRO", "PACKED"};
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto object = nlohmann::json::parse(objects[i]);
        EXPECT_EQ(object["image"], images[i]);
        EXPECT_EQ(object["diskName"], "COLLECTION");
        EXPECT_EQ(object["entries"][0]["name"], firstNames[i]);
    }

    // An image that cannot be read is reported; the others are still listed.
    const RunResult text = ostrel({"list", "coll/alpha.d64", "coll/notes.d64", "coll/packed.d64.gz"}, here);
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(lines(text.err), std::vector<std::string>{unreadable[1]});
    std::string expected = "==> coll/alpha.d64 <==\n" + ostrel({"list", "coll/alpha.d64"}, here).out +
                           "\n==> coll/packed.d64.gz <==\n" + ostrel({"list", "coll/packed.d64.gz"}, here).out;
    EXPECT_EQ(text.out, expected);

    const RunResult info = ostrel({"info", "--json", "coll/alpha.d64", "coll/games/beta.d71"}, here);
    ASSERT_EQ(info.status, 0) << info.err;
    ASSERT_EQ(lines(info.out).size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines(info.out)[1])["drive"], "1571");
}

TEST_F(Collection, ValidateTakesSeveralImages) {
    const RunOptions here{.workingDirectory = dir.path()};
    fs::copy_file(root / "alpha.d64", dir / "a.d64");
    fs::copy_file(root / "alpha.d64", dir / "b.d64");
    const RunResult result = ostrel({"validate", "a.d64", "coll/packed.d64.gz", "b.d64"}, here);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "==> a.d64 <==\n" + std::to_string(alpha.blocksFree()) + " blocks free (was " +
                              std::to_string(alpha.blocksFree()) + ").\n\n==> b.d64 <==\n" +
                              std::to_string(alpha.blocksFree()) + " blocks free (was " +
                              std::to_string(alpha.blocksFree()) + ").\n");
    EXPECT_EQ(lines(result.err), std::vector<std::string>{"ostrel: coll/packed.d64.gz: a gzip-compressed image can only "
                                                          "be read; gunzip it to change it"});
}

} // namespace
} // namespace cli_test
