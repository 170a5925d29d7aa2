// G64 decoding: tracks written the way the drive formats them, tracks cc1541 writes beside
// a D64 of the same contents, and both damaged sector by sector.

// project
#include "external_tools.h"
#include "g64_fixture.h"
#include "refusals.h"
#include "test_support.h"

// std
#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

namespace {

using ostrel::Byte;
using ostrel::Bytes;
using ostrel::DecodedG64;
using ostrel::DiskError;
using ostrel::DiskFormat;
using ostrel::DiskImage;
using ostrel::DriveError;
using ostrel::SectorFailure;
using ostrel::TrackSector;
using test_support::ascii;

// Checks the G64 decoder by building G64 bytes of known content and comparing the decoded image,
// the list of failed sectors and the counters with that content. The G64Test cases make their
// bytes in memory through g64_fixture, which lets them alter a sector before it is encoded or a
// track's bits afterwards. The G64OracleTest cases take theirs from the cc1541 program and are
// skipped where it is missing. Both groups check error bytes the same way: expectedErrorBytes
// builds them from a failure list, and errorBytesOf cuts them off the end of the decoded image.
constexpr std::array<Byte, 2> kID{'7', 'Q'};

/// The sector's index in the image, which is also its error byte's index.
std::size_t indexOf(const ostrel::Geometry& geometry, TrackSector at) {
    // The optional is dereferenced unchecked, so the sector must exist in this geometry. For 17/10
    // on a D64 the offset is 88576, which gives index 346 (16 tracks of 21 sectors, plus 10).
    return *geometry.offset(at.track, at.sector) / 256;
}

/// The error byte of every sector: 1 everywhere but where a failure says otherwise.
Bytes expectedErrorBytes(const ostrel::Geometry& geometry, const std::vector<SectorFailure>& failures) {
    // Starting from one byte per sector gives the length an image with error info must append. The
    // loop then overwrites the failed sectors alone, and the order of the failures doesn't matter
    // as long as no sector is listed twice.
    Bytes bytes(static_cast<std::size_t>(geometry.totalSectors()), ostrel::noErrorByte);
    for (const SectorFailure& f : failures) bytes[indexOf(geometry, f.at)] = ostrel::errorByte(f.error);
    return bytes;
}

// Returns what follows the sector data: for a 35-track D64 with error info, the 683 bytes from
// 174848 on. An image without error info gives an empty result, so callers assert hasErrorInfo()
// first.
Bytes errorBytesOf(const DiskImage& image) {
    const std::size_t sectorBytes = static_cast<std::size_t>(image.geometry().totalSectors()) * 256;
    return Bytes(image.bytes().begin() + static_cast<std::ptrdiff_t>(sectorBytes), image.bytes().end());
}

// The three sizes give chains of different length at 254 file bytes per sector: 3000 bytes take 12
// sectors, 700 take 3 and 1 takes a single sector. The disk ID is the same two characters as kID,
// which the tests write into the sector headers.
DiskImage withFiles() {
    DiskImage image = DiskImage::blank(DiskFormat::d64, std::nullopt, ascii("FIXTURE"), ascii("7Q"));
    (void)image.addFile(ascii("FIRST"), ostrel::CBMFileType::prg, test_support::patternBytes(3000, 1));
    (void)image.addFile(ascii("SECOND"), ostrel::CBMFileType::seq, test_support::patternBytes(700, 2));
    (void)image.addFile(ascii("THIRD"), ostrel::CBMFileType::usr, test_support::patternBytes(1, 3));
    return image;
}

// The two pattern images hold no valid directory, so decoding has to work from the track data
// without relying on a file system. Their sizes are 683 and 768 sectors of 256 bytes, with no
// error bytes.
TEST(G64Test, TracksAsTheDriveFormatsThemDecodeToTheSameImage) {
    const struct {
        const char* label;
        DiskImage image;
    } cases[] = {
        {"blank", DiskImage::blank(DiskFormat::d64, std::nullopt, ascii("EMPTY"), ascii("7Q"))},
        {"with files", withFiles()},
        {"every byte used", DiskImage(test_support::patternBytes(174848, 4))},
        {"40 tracks", DiskImage(test_support::patternBytes(196608, 5))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const DecodedG64 decoded = ostrel::G64::decode(g64_fixture::fromImage(c.image, kID));
        // The source images carry no error info, so this equality also demands that a decode
        // without failures appends no error bytes.
        EXPECT_EQ(decoded.image, c.image);
        EXPECT_TRUE(decoded.failures.empty());
        EXPECT_EQ(decoded.sectorsDecoded, c.image.geometry().totalSectors());
        EXPECT_EQ(decoded.halfTracksIgnored, 0);
        EXPECT_EQ(decoded.tracksIgnored, 0);
    }
}

/// Rotates a track's bits as a ring: left by `bytes` bytes and then right by `bits` bits.
Bytes rotated(const Bytes& track, std::size_t bytes, int bits) {
    Bytes out(track.size());
    // The byte at index `bytes` becomes the first one and the bytes before it move to the end, so
    // `bytes` must not exceed the track's length.
    std::rotate_copy(track.begin(), track.begin() + static_cast<std::ptrdiff_t>(bytes), track.end(), out.begin());
    if (bits == 0) return out;
    // The low bits of the last byte are saved before the loop overwrites that byte, since they
    // wrap round to the front. With bits = 3, a last byte of 00000101 gives a carry of 10100000.
    // The shifts expect bits to be from 1 to 7 here.
    const Byte carry = static_cast<Byte>(out.back() << (8 - bits));
    // Runs from the end to the front because each byte takes bits from its left neighbour, which
    // must still hold its unshifted value.
    for (std::size_t i = out.size() - 1; i > 0; --i)
        out[i] = static_cast<Byte>(out[i] >> bits | out[i - 1] << (8 - bits));
    out[0] = static_cast<Byte>(out[0] >> bits | carry);
    return out;
}

TEST(G64Test, BlocksAreFoundOffByteBoundariesAndAcrossTheEndOfATrack) {
    const DiskImage image = withFiles();
    // The table has a slot for each half-track, so whole track t sits at index 2 * (t - 1) and 84
    // slots reach up to track 42. Slots left empty stand for tracks that aren't there.
    std::vector<Bytes> entries(84);
    for (int t = 2; t <= 35; ++t) {
        // Track 2, for example, is turned left by 274 bytes and then right by 2 bits. Tracks 8,
        // 16, 24 and 32 get a bit shift of 0, so byte-aligned tracks are covered as well.
        const Bytes track = g64_fixture::track(image, t, kID);
        // Start every track in the middle of a data block, each at another bit.
        entries[2 * (t - 1)] = rotated(track, 200 + 37 * static_cast<std::size_t>(t), t % 8);
    }
    // Track 1 starts inside the sync mark of its sector 0, shortened to two bytes: eight
    // ones at the start and nine at the end (one from the gap before), a sync mark only as
    // the ring turns.
    Bytes first = g64_fixture::track(image, 1, kID);
    // Overwrites the first three bytes of the sync mark and leaves two bytes of ones, at indexes 3
    // and 4. The value 0x55 alternates zeros and ones, so it can't form a sync itself, but its
    // last bit is a one and lengthens the run that follows.
    std::fill_n(first.begin(), 3, Byte{0x55});
    // Moving four bytes to the end splits the remaining sync: index 4 comes first and index 3
    // last. The drive needs ten ones in a row, so neither the eight nor the nine are enough, while
    // the 17 joined across the end are.
    entries[0] = rotated(first, 4, 0);
    const DecodedG64 decoded = ostrel::G64::decode(g64_fixture::file(entries));
    EXPECT_EQ(decoded.image, image);
    EXPECT_TRUE(decoded.failures.empty());
}

TEST(G64Test, TracksBeyond35MakeA40TrackImageOnlyWhenTheyHoldSectors) {
    const DiskImage image = withFiles();
    // Alternating bits never give two ones in a row, so a track filled with 0x55 has no sync mark.
    const Bytes unformatted(7000, 0x55);

    std::vector<Bytes> entries(84);
    for (int t = 1; t <= 35; ++t) entries[2 * (t - 1)] = g64_fixture::track(image, t, kID);
    for (int t = 36; t <= 40; ++t) entries[2 * (t - 1)] = unformatted;
    const DecodedG64 plain = ostrel::G64::decode(g64_fixture::file(entries));
    // Tracks 36 to 40 are present here but hold no sectors, so the result must stay a 35-track
    // image without failures or error bytes.
    EXPECT_EQ(plain.image, image);

    // Track 36 formatted alone: the image grows to 40 tracks, the four unformatted ones fail.
    const DiskImage longImage(test_support::patternBytes(196608, 6));
    // Replaces tracks 1 to 36 only. Slots 37 to 40 still hold the unformatted bytes from the first
    // half of the test, and the expected failures depend on that.
    for (int t = 1; t <= 36; ++t) entries[2 * (t - 1)] = g64_fixture::track(longImage, t, kID);
    const DecodedG64 grown = ostrel::G64::decode(g64_fixture::file(entries));
    // Stops the test if the image did not grow, because the offset of track 37 is dereferenced
    // below and exists only with 40 tracks.
    ASSERT_EQ(grown.image.geometry().tracks(), 40);
    std::vector<SectorFailure> expected;
    for (int t = 37; t <= 40; ++t)
        for (int s = 0; s < 17; ++s) expected.push_back({{t, s}, DriveError::noSync});
    // Comparing whole vectors also fixes the order of the failures: by track, then by sector. The
    // four tracks of 17 sectors make the 68 subtracted in the next check.
    EXPECT_EQ(grown.failures, expected);
    EXPECT_EQ(grown.sectorsDecoded, 768 - 68);
    // The comparison ends at the start of track 37, which is 700 * 256 = 179200, because the
    // sectors from there on could not be decoded and don't match the pattern.
    const std::size_t upToTrack37 = *grown.image.geometry().offset(37, 0);
    EXPECT_TRUE(std::equal(grown.image.bytes().begin(), grown.image.bytes().begin() + static_cast<long>(upToTrack37),
                           longImage.bytes().begin()));
}

TEST(G64Test, HalfTracksAndTracksBeyond40AreIgnoredAndCounted) {
    const DiskImage image = withFiles();
    // With 86 slots the table reaches track 43 at index 84. Odd indexes are the half-tracks.
    std::vector<Bytes> entries(86);
    for (int t = 1; t <= 35; ++t) entries[2 * (t - 1)] = g64_fixture::track(image, t, kID);
    entries[1] = entries[0];                      // half-track 1.5, a copy of track 1
    entries[35] = entries[34];                    // half-track 18.5
    entries[37] = Bytes(7000, 0x55);              // half-track 19.5, unformatted: nothing to lose
    // This copy carries headers that name track 35, so the unchanged image below also shows that a
    // track outside the range does not feed its sectors into a track inside it.
    entries[80] = g64_fixture::track(image, 35, kID); // track 41
    entries[84] = entries[80];                    // track 43
    const DecodedG64 decoded = ostrel::G64::decode(g64_fixture::file(entries));
    EXPECT_EQ(decoded.image, image);
    // Three half-tracks are present but two are counted, as the unformatted one holds no sectors
    // that could be lost.
    EXPECT_EQ(decoded.halfTracksIgnored, 2);
    EXPECT_EQ(decoded.tracksIgnored, 2);
}

TEST(G64Test, EachSectorFaultGivesTheDriveErrorForThatSectorAlone) {
    const DiskImage image = withFiles();
    const TrackSector target{17, 10}; // the second block of FIRST
    // `edit` is called with the track, the sector and the plain header and data block of each
    // sector before encoding. `dataKept` tells whether the sector's contents must survive in the
    // image or be zeros.
    struct Case {
        const char* label;
        g64_fixture::SectorEdit edit;
        DriveError error;
        bool dataKept;
    };
    const auto at = [&](int t, int s) { return TrackSector{t, s} == target; };
    // In the header, byte 0 is the mark, 1 the checksum, 3 the track and 4 and 5 the ID; in the
    // data block, 0 is the mark and 257 the checksum. The checksum is an XOR, so a case that
    // changes another header byte XORs the old and new values into h[1]. For track 17 changed to
    // 16 that is 17 ^ 16 = 1. The header then still passes its checksum, and the decoder has to
    // notice the intended fault.
    const Case cases[] = {
        {"header mark", [&](int t, int s, Bytes& h, Bytes&) { if (at(t, s)) h[0] = 0x09; },
         DriveError::headerNotFound, false},
        {"header on another track", [&](int t, int s, Bytes& h, Bytes&) { if (at(t, s)) { h[3] = 16; h[1] ^= 17 ^ 16; } },
         DriveError::headerNotFound, false},
        {"data mark", [&](int t, int s, Bytes&, Bytes& d) { if (at(t, s)) d[0] = 0x06; },
         DriveError::dataBlockNotFound, false},
        {"data checksum", [&](int t, int s, Bytes&, Bytes& d) { if (at(t, s)) d[257] ^= 0x40; },
         DriveError::dataChecksum, true},
        {"header checksum", [&](int t, int s, Bytes& h, Bytes&) { if (at(t, s)) h[1] ^= 0x01; },
         DriveError::headerChecksum, true},
        {"ID", [&](int t, int s, Bytes& h, Bytes&) { if (at(t, s)) { h[4] = 'X'; h[1] ^= '7' ^ 'X'; } },
         DriveError::idMismatch, true},
        {"ID on track 18", [&](int t, int s, Bytes& h, Bytes&) { if (t == 18 && s == 0) { h[5] = 'X'; h[1] ^= 'Q' ^ 'X'; } },
         DriveError::idMismatch, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const DecodedG64 decoded = ostrel::G64::decode(g64_fixture::fromImage(image, kID, c.edit));
        // The case is picked by its label, so this string must stay equal to the one in the table.
        // Altering the ID in 18/0 must fail that sector alone, which rules out taking the disk's
        // ID from that one header.
        const TrackSector failed = std::string(c.label) == "ID on track 18" ? TrackSector{18, 0} : target;
        ASSERT_EQ(decoded.failures, (std::vector<SectorFailure>{{failed, c.error}}));
        // A sector with any error is not counted as decoded, even when its data is kept, so all
        // cases give 683 - 1.
        EXPECT_EQ(decoded.sectorsDecoded, 682);
        EXPECT_EQ(decoded.count(c.error), 1);
        // Needed before the next line, because without error info errorBytesOf would have nothing
        // to return.
        ASSERT_TRUE(decoded.image.geometry().hasErrorInfo());
        EXPECT_EQ(errorBytesOf(decoded.image), expectedErrorBytes(decoded.image.geometry(), decoded.failures));

        const ostrel::ByteView sector = decoded.image.sector(failed.track, failed.sector);
        if (c.dataKept) {
            // The data survives for the checksum cases too, since those edits touch a checksum
            // byte and leave the 256 data bytes alone.
            EXPECT_TRUE(std::ranges::equal(sector, image.sector(failed.track, failed.sector)));
        } else {
            EXPECT_TRUE(std::ranges::all_of(sector, [](Byte b) { return b == 0; }));
        }
        // Every other sector is as it was.
        Bytes expected = image.bytes();
        // Copies the failed sector from the decoded image into the expected bytes, so the
        // comparison below can't differ there and tests the other 682. It runs over the length of
        // `expected`, which leaves the appended error bytes out.
        std::copy(sector.begin(), sector.end(), expected.begin() + static_cast<long>(256 * indexOf(image.geometry(), failed)));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded.image.bytes().begin()));
    }
}

TEST(G64Test, MissingAndDamagedTracksHaveNoSync) {
    const DiskImage image = withFiles();
    Bytes g64 = g64_fixture::fromImage(image, kID);
    // Track 5 is left out of the table; track 6 points past the end of the file.
    for (std::size_t i = 0; i < 4; ++i) {
        // The offset table begins at byte 12 with four bytes per half-track, so whole tracks are
        // eight bytes apart and track t starts at 12 + 8 * (t - 1). Track 5 is at byte 44. An
        // offset of 0 means that the track is absent.
        g64[12 + 8 * 4 + i] = 0;
        g64[12 + 8 * 5 + i] = 0xFF;
    }
    // Track 7 holds nothing but ones: a sync that never ends.
    const auto seven = g64_fixture::trackSpan(g64, 7);
    // The length is left as it was, so the table still points at a full track. A sync mark needs a
    // zero after it before a block can begin, and here none comes.
    std::fill_n(g64.begin() + static_cast<long>(seven.at), seven.length, Byte{0xFF});
    const DecodedG64 decoded = ostrel::G64::decode(g64);
    // Tracks 5 to 7 have 21 sectors each, which makes 63 failures, and all three kinds of damage
    // must give the same error.
    std::vector<SectorFailure> expected;
    for (int t = 5; t <= 7; ++t)
        for (int s = 0; s < 21; ++s) expected.push_back({{t, s}, DriveError::noSync});
    EXPECT_EQ(decoded.failures, expected);
    EXPECT_EQ(decoded.count(DriveError::noSync), 63);
    EXPECT_EQ(decoded.sectorsDecoded, 683 - 63);
}

TEST(G64Test, BytesThatAreNoG64AreRejectedWithTheReason) {
    const Bytes good = g64_fixture::fromImage(withFiles(), kID);
    // Returns an altered copy, so the cases don't affect each other. `at` must lie inside the
    // file.
    const auto changed = [&](std::size_t at, Byte value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Each case pairs the bytes with the full message expected. Index 7 is the last character of
    // the signature, 8 the version and 9 the track count. The 684 bytes of the last case are the
    // 12-byte header plus 84 entries of eight bytes, four in each of the two tables.
    const std::vector<refusals::Refusal> cases{
        {"empty", {}, "Not a G64 disk image: it does not begin with \"GCR-1541\"."},
        {"other signature", changed(7, '0'), "Not a G64 disk image: it does not begin with \"GCR-1541\"."},
        {"a D64", withFiles().bytes(), "Not a G64 disk image: it does not begin with \"GCR-1541\"."},
        {"version 1", changed(8, 1), "This G64 image has version 1; only version 0 can be read."},
        {"no tracks", changed(9, 0), "This G64 image lists no tracks."},
        {"cut short", Bytes(good.begin(), good.begin() + 500),
         "This G64 image is cut short: its track tables need 684 bytes, the file has 500."},
    };
    refusals::expectRefused(ostrel::G64::decode, cases);
}

// cc1541 writes a G64 beside the D64 it makes; both hold the same sectors.

namespace fs = std::filesystem;
namespace tools = external_tools;

// A file for cc1541 to write: `type` is passed on as the tool spells it, and `size` is the length
// of the pattern generated for it.
struct ToolFile {
    std::string name;
    const char* type;
    std::size_t size;
};

class G64OracleTest : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running, so the bodies can call make() without
    // checking for the tool.
    void SetUp() override {
        if (!tools::available("cc1541")) GTEST_SKIP() << "cc1541 is not installed (scripts/install-deps installs it)";
    }

    /// Has cc1541 write a D64 and its G64; returns both.
    std::pair<Bytes, Bytes> make(const std::string& label, const std::vector<ToolFile>& files) {
        // The label serves both as the disk name and as the folder, so labels used within one test
        // must differ.
        const fs::path folder = dir / label;
        fs::create_directories(folder);
        std::vector<std::string> args{"-q", "-n", label, "-i", "g6 2a"};
        // The seed numbers the host file and picks its pattern, so files of equal size still
        // differ in content. It is raised in the writeBytes call, after the host name was formed
        // from the same value.
        unsigned seed = 1;
        for (const ToolFile& file : files) {
            const fs::path host = folder / ("host" + std::to_string(seed));
            tools::writeBytes(host, test_support::patternBytes(file.size, seed++));
            args.insert(args.end(), {"-f", file.name, "-T", file.type, "-w", host.string()});
        }
        args.insert(args.end(), {"-g", (folder / "disk.g64").string(), (folder / "disk.d64").string()});
        const auto made = tools::run("cc1541", args, folder);
        // ASSERT_EQ can't be used here, as it returns without a value and this method returns a
        // pair. After a failed run the method therefore goes on to read the two files.
        EXPECT_EQ(made.status, 0) << made.output;
        return {tools::readBytes(folder / "disk.d64"), tools::readBytes(folder / "disk.g64")};
    }

    tools::TempDir dir;
};

// The small sizes surround the 254 file bytes a sector holds: 1 and 254 fit in one sector, 255
// needs two. The damage test indexes into these chains, so "hello" must keep at least two sectors
// and "large" at least four.
std::vector<ToolFile> someFiles() {
    return {{"hello", "PRG", 1000}, {"mixed data", "SEQ", 5000}, {"one byte", "PRG", 1},
            {"block", "USR", 254},   {"two blocks", "PRG", 255},  {"large", "PRG", 30000}};
}

TEST_F(G64OracleTest, DecodedSectorsEqualTheD64ByteForByte) {
    // Eight files of 79 sectors and one of 24 take 656 of the 664 sectors that are free outside
    // track 18.
    std::vector<ToolFile> full;
    for (int i = 0; i < 8; ++i) full.push_back({"part " + std::to_string(i), "PRG", 20000});
    full.push_back({"rest", "SEQ", 6000});
    // Forty entries, at eight to a directory sector, make the directory span five sectors. The
    // sizes run from 1 to 4408 bytes.
    std::vector<ToolFile> many;
    for (int i = 0; i < 40; ++i)
        many.push_back({"file " + std::to_string(i), i % 3 == 0 ? "SEQ" : i % 3 == 1 ? "PRG" : "USR",
                        static_cast<std::size_t>(1 + 113 * i)});
    const struct {
        const char* label;
        std::vector<ToolFile> files;
    } disks[] = {{"empty", {}}, {"some files", someFiles()}, {"full disk", full}, {"many files", many}};
    for (const auto& disk : disks) {
        SCOPED_TRACE(disk.label);
        const auto [d64, g64] = make(disk.label, disk.files);
        const DecodedG64 decoded = ostrel::G64::decode(g64);
        EXPECT_TRUE(decoded.image.bytes() == d64) << "the decoded sectors differ from the D64";
        EXPECT_TRUE(decoded.failures.empty());
        EXPECT_EQ(decoded.sectorsDecoded, 683);
        EXPECT_EQ(decoded.image.directory().size(), disk.files.size());
    }
}

/// Re-encodes the first `count` plain bytes of a byte-aligned block after changing them.
void editBlock(Bytes& g64, std::size_t at, std::size_t count, const std::function<void(Bytes&)>& change) {
    // GCR turns four plain bytes into five, so `count` must be a multiple of 4: a header of 8
    // takes 10 bytes and the first 4 of a data block take 5. `change` must keep the size, so that
    // the encoded bytes fit the place they came from.
    const std::size_t length = count / 4 * 5;
    auto plain = g64_fixture::plain(ostrel::ByteView(g64).subspan(at, length));
    // A failed assertion returns from this function alone, and the calling test carries on with
    // the block unchanged.
    ASSERT_TRUE(plain.has_value());
    change(*plain);
    const Bytes encoded = g64_fixture::gcr(*plain);
    std::copy(encoded.begin(), encoded.end(), g64.begin() + static_cast<long>(at));
}

TEST_F(G64OracleTest, DamagedSectorsReportTheDriveErrorAndIntactFilesStillRead) {
    const auto [d64Bytes, g64] = make("damaged", someFiles());
    const DiskImage d64(d64Bytes);
    // The sector chains come from the undamaged D64, so they can tell later which files a fault
    // touches. The names used as keys below must be on the disk, because operator[] would give an
    // empty chain for an unknown one.
    std::map<std::string, std::vector<TrackSector>> fileSectors;
    for (const auto& entry : d64.directory())
        fileSectors[ostrel::PETSCII::display(entry.name(), false)] = d64.sectors(entry);
    const TrackSector inHello = fileSectors["HELLO"][1];
    const TrackSector inMixed = fileSectors["MIXED DATA"][0];
    const TrackSector inLarge = fileSectors["LARGE"][3];
    const int largeTrack = fileSectors["LARGE"].back().track;

    struct Case {
        const char* label;
        std::function<void(Bytes&)> damage;
        std::vector<SectorFailure> expected;
    };
    std::vector<SectorFailure> wholeTrack;
    for (int s = 0; s < d64.geometry().sectors(largeTrack); ++s) wholeTrack.push_back({{largeTrack, s}, DriveError::noSync});
    const Case cases[] = {
        {"flipped data bit",
         [&](Bytes& g) { g[g64_fixture::find(g, inHello.track, inHello.sector).data + 100] ^= 0x08; },
         {{inHello, DriveError::dataChecksum}}},
        {"erased header",
         [&](Bytes& g) {
             const std::size_t header = g64_fixture::find(g, inMixed.track, inMixed.sector).header;
             // Erases the five sync bytes before the header along with its ten encoded bytes. The
             // track's other sync marks remain, so the error is headerNotFound rather than noSync.
             std::fill(g.begin() + static_cast<long>(header) - 5, g.begin() + static_cast<long>(header) + 10, Byte{0x55});
         },
         {{inMixed, DriveError::headerNotFound}}},
        {"track without sync",
         [&](Bytes& g) {
             const auto span = g64_fixture::trackSpan(g, largeTrack);
             std::fill_n(g.begin() + static_cast<long>(span.at), span.length, Byte{0x55});
         },
         wholeTrack},
        {"data block mark",
         [&](Bytes& g) { editBlock(g, g64_fixture::find(g, inLarge.track, inLarge.sector).data, 4, [](Bytes& b) { b[0] = 0x0D; }); },
         {{inLarge, DriveError::dataBlockNotFound}}},
        {"header checksum",
         [&](Bytes& g) { editBlock(g, g64_fixture::find(g, inLarge.track, inLarge.sector).header, 8, [](Bytes& b) { b[1] ^= 0x10; }); },
         {{inLarge, DriveError::headerChecksum}}},
        {"disk ID",
         [&](Bytes& g) {
             editBlock(g, g64_fixture::find(g, inLarge.track, inLarge.sector).header, 8, [](Bytes& b) {
                 // Must come before the ID is replaced, because it needs the old b[4]. XORing the
                 // old and new values keeps the header checksum right, so the ID is the one thing
                 // that fails.
                 b[1] ^= b[4] ^ 'Z';
                 b[4] = 'Z';
             });
         },
         {{inLarge, DriveError::idMismatch}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case damages a fresh copy, so faults don't add up from one case to the next.
        Bytes damaged = g64;
        c.damage(damaged);
        const DecodedG64 decoded = ostrel::G64::decode(damaged);
        EXPECT_EQ(decoded.failures, c.expected);
        EXPECT_EQ(decoded.sectorsDecoded, 683 - static_cast<int>(c.expected.size()));
        ASSERT_TRUE(decoded.image.geometry().hasErrorInfo());
        EXPECT_EQ(errorBytesOf(decoded.image), expectedErrorBytes(decoded.image.geometry(), c.expected));

        // Holds the failed sectors by block number, for skipping them in the comparison and for
        // finding the files they belong to.
        std::set<int> hit;
        for (const SectorFailure& f : c.expected) hit.insert(f.at.block());
        for (int t = 1; t <= 35; ++t) {
            for (int s = 0; s < d64.geometry().sectors(t); ++s) {
                if (hit.contains(TrackSector{t, s}.block())) continue;
                ASSERT_TRUE(std::ranges::equal(decoded.image.sector(t, s), d64.sector(t, s))) << t << "/" << s;
            }
        }

        const auto listed = decoded.image.directory();
        ASSERT_EQ(listed.size(), d64.directory().size());
        int intact = 0;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i], d64.directory()[i]);
            const auto sectors = d64.sectors(listed[i]);
            // A file counts as intact when its chain has no failed sector. Losing a whole track
            // may hit several files, so the number is reported and not asserted.
            if (std::ranges::none_of(sectors, [&](TrackSector p) { return hit.contains(p.block()); })) {
                EXPECT_EQ(decoded.image.readFile(listed[i]), d64.readFile(d64.directory()[i]));
                ++intact;
            }
        }

        std::string errors;
        for (const DriveError e : {DriveError::headerNotFound, DriveError::noSync, DriveError::dataBlockNotFound,
                                   DriveError::dataChecksum, DriveError::headerChecksum, DriveError::idMismatch})
            if (decoded.count(e) > 0)
                errors += " " + std::to_string(decoded.count(e)) + " x " + std::to_string(static_cast<int>(e)) + ";";
        std::cout << "[ G64 damage ] " << c.label << ": " << decoded.sectorsDecoded << " sectors decoded, errors:"
                  << errors << " " << intact << " of " << listed.size() << " files intact\n";
        // The label is part of the key because a property recorded again under the same key
        // replaces the earlier value.
        RecordProperty(std::string(c.label) + " sectors decoded", decoded.sectorsDecoded);
    }
}

TEST(G64Test, TheSignatureTellsAG64FromOtherBytes) {
    const Bytes good = g64_fixture::fromImage(withFiles(), kID);
    Bytes otherVersion = good;
    otherVersion[8] = 1;
    // The version plays no part in the signature check, so version 1 is recognised here although
    // decode refuses it. The 11-byte case has the whole signature but is one byte short of the
    // 12-byte header, and must be turned down.
    const struct {
        const char* label;
        Bytes bytes;
        bool signed_;
    } cases[] = {
        {"a G64", good, true},
        {"a G64 of a version that cannot be read", otherVersion, true},
        {"the signature alone, without its track count", Bytes(good.begin(), good.begin() + 11), false},
        {"a D64", withFiles().bytes(), false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ostrel::G64::hasSignature(c.bytes), c.signed_);
    }
}

} // namespace
