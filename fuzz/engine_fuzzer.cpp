// Runs every editing operation on an image described by the input and aborts when one of the
// engine's promises breaks: the image keeps its length, the error bytes are never touched, a
// failed addFile or addRelFile changes nothing, copies land safely, listings stay consistent,
// and a second validate changes nothing wherever what validate reads shares no byte with what
// it writes.
//
// Each run edits one image in place; reading, rendering and the BAM queries on their own are
// the read fuzzer's work.

// project
#include "fuzz_input.h"
#include "image_checks.h"
#include "ostrel/ostrel.h"

// std
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using image_checks::attempt;
using image_checks::violated;
using ostrel::Bytes;
using ostrel::DirEntry;
using ostrel::DiskError;
using ostrel::DiskImage;
using ostrel::Offset;

/// A small deterministic generator for the edit choices.
class Choices {
public:
    explicit Choices(std::span<const std::uint8_t> input) {
        for (auto b : input) state_ = (state_ ^ b) * 0x100000001B3ull;
    }
    unsigned next(unsigned bound) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return bound == 0 ? 0 : static_cast<unsigned>(state_ % bound);
    }
    Bytes name() {
        Bytes out(next(20));
        for (auto& b : out) b = static_cast<std::uint8_t>(next(256));
        return out;
    }

private:
    std::uint64_t state_ = 0xCBF29CE484222325ull;
};

/// The length and the error bytes, which no operation may change.
class Frame {
public:
    explicit Frame(const DiskImage& image)
        : length_(image.bytes().size()),
          sectorBytes_(static_cast<std::size_t>(image.geometry().totalSectors()) * 256),
          errors_(image.bytes().begin() + static_cast<std::ptrdiff_t>(sectorBytes_), image.bytes().end()) {}

    void check(const DiskImage& image, const char* step) const {
        if (image.bytes().size() != length_) violated(step);
        if (!std::equal(errors_.begin(), errors_.end(),
                        image.bytes().begin() + static_cast<std::ptrdiff_t>(sectorBytes_)))
            violated(step);
    }

private:
    std::size_t length_;
    std::size_t sectorBytes_;
    Bytes errors_;
};

/// The image's bytes before an operation, to tell whether it changed any. The buffer is kept
/// across runs, so taking a copy costs no allocation.
class Before {
public:
    explicit Before(const DiskImage& image) { buffer().assign(image.bytes().begin(), image.bytes().end()); }
    [[nodiscard]] bool unchanged(const DiskImage& image) const { return buffer() == image.bytes(); }

private:
    static Bytes& buffer() {
        static Bytes bytes;
        return bytes;
    }
};

/// The bytes validate reads and writes, found independently of it.
///
/// It reads the directory chain with its slots, and for each closed file the link bytes of
/// every chain it follows and a VLIR index. It writes the BAM's counts and bitmaps and the
/// type bytes of unclosed entries. When no byte it writes is one it reads (the removed
/// entries' own type bytes aside: dropping an unclosed entry is the point), a second run
/// reads the same disk and must change nothing.
class ValidateFootprint {
public:
    explicit ValidateFootprint(const DiskImage& image) : image_(image) {
        const ostrel::Geometry& geometry = image.geometry();
        for (ostrel::Track t = 1; t <= geometry.tracks(); ++t) {
            const auto location = image.bamLocation(t);
            if (!location) continue;
            bamWrites_.push_back(location->count);
            const auto bitmapBytes = static_cast<Offset>((geometry.sectors(t) + 7) / 8);
            for (Offset i = 0; i < bitmapBytes; ++i) bamWrites_.push_back(location->bitmap + i);
        }
        std::sort(bamWrites_.begin(), bamWrites_.end());

        const Offset header = *geometry.offset(image.headerSector().track, image.headerSector().sector);
        listingReads_.push_back({header, header + 2});
        for (const auto& ts : image.directorySectors()) {
            const Offset at = *geometry.offset(ts.track, ts.sector);
            listingReads_.push_back({at, at + 2});
            for (Offset slot = 0; slot < 256; slot += 32) listingReads_.push_back({at + slot + 2, at + slot + 32});
        }
        for (const DirEntry& entry : image.directory()) {
            if (!entry.isClosed()) {
                typeWrites_.push_back(static_cast<Offset>(entry.id) + 2);
                continue;
            }
            if (entry.typeCode() == 5) continue;
            if (entry.isVLIR()) {
                const auto index = geometry.offset(entry.firstTrack, entry.firstSector);
                if (!index) continue;
                chainReads_.push_back({*index + 2, *index + 256});
                for (Offset k = 0; k < 127; ++k) {
                    const auto& b = image.bytes();
                    if (b[*index + 2 * k + 2] != 0) walk(b[*index + 2 * k + 2], b[*index + 2 * k + 3]);
                }
                continue;
            }
            walk(entry.firstTrack, entry.firstSector);
            if (entry.typeCode() == 4 && entry.auxTrack != 0) walk(entry.auxTrack, entry.auxSector);
        }
    }

    [[nodiscard]] bool readsWhatItWrites() const {
        for (const auto& range : listingReads_)
            if (writes(bamWrites_, range)) return true;
        for (const auto& range : chainReads_)
            if (writes(bamWrites_, range)) return true;
        std::vector<Offset> types = typeWrites_;
        std::sort(types.begin(), types.end());
        for (const auto& range : chainReads_)
            if (writes(types, range)) return true;
        return false;
    }

private:
    using Range = std::pair<Offset, Offset>;

    /// The link bytes of every sector a chain walk visits, up to a link off the disk or a loop.
    void walk(ostrel::Track track, ostrel::Sector sector) {
        std::unordered_set<Offset> visited;
        while (true) {
            const auto at = image_.geometry().offset(track, sector);
            if (!at || !visited.insert(*at).second) return;
            chainReads_.push_back({*at, *at + 2});
            track = image_.bytes()[*at];
            sector = image_.bytes()[*at + 1];
            if (track == 0) return;
        }
    }

    static bool writes(const std::vector<Offset>& sorted, const Range& range) {
        const auto it = std::lower_bound(sorted.begin(), sorted.end(), range.first);
        return it != sorted.end() && *it < range.second;
    }

    const DiskImage& image_;
    std::vector<Offset> bamWrites_;
    std::vector<Offset> typeWrites_;
    std::vector<Range> listingReads_;
    std::vector<Range> chainReads_;
};

/// Validates in place twice; where validate's reads and writes do not meet, the second run
/// must find nothing to do.
void validateTwice(DiskImage& image, const Frame& frame) {
    const bool overlapping = ValidateFootprint(image).readsWhatItWrites();
    (void)image.validate();
    frame.check(image, "validate");
    if (overlapping) return;
    const Before once(image);
    const auto second = image.validate();
    if (!once.unchanged(image)) violated("second validate changed the image");
    if (second.removedUnclosed != 0 || second.freeBefore != second.freeAfter)
        violated("second validate reported changes");
}

/// Bytes 2 to 31 of each listed slot, sorted: what a reordering keeps.
std::vector<Bytes> listedFields(const DiskImage& image) {
    std::vector<Bytes> fields;
    for (const DirEntry& entry : image.directory()) {
        const auto at = image.bytes().begin() + entry.id;
        fields.emplace_back(at + 2, at + 32);
    }
    std::sort(fields.begin(), fields.end());
    return fields;
}

DirEntry pick(const std::vector<DirEntry>& entries, Choices& choices) {
    return entries[choices.next(static_cast<unsigned>(entries.size()))];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    auto bytes = fuzz_input::expand(input);
    if (!bytes) return 0;
    Choices choices(input);

    // The image as the input describes it is the read fuzzer's to check; here it is edited.
    DiskImage image{std::move(*bytes)};
    const Frame frame(image);
    if ((input[1] & fuzz_input::editValidatedFlag) != 0) validateTwice(image, frame);

    static const ostrel::CBMFileType types[] = {ostrel::CBMFileType::prg, ostrel::CBMFileType::seq,
                                                ostrel::CBMFileType::usr, ostrel::CBMFileType::del,
                                                ostrel::CBMFileType::rel, ostrel::CBMFileType::cbm};
    const Before beforeAdd(image);
    try {
        Bytes contents(choices.next(3000));
        for (auto& b : contents) b = static_cast<std::uint8_t>(choices.next(256));
        const Bytes name = image.uniqueName(choices.name());
        (void)image.addFile(name, types[choices.next(6)], contents);
    } catch (const DiskError&) {
        if (!beforeAdd.unchanged(image)) violated("failed addFile changed the image");
    }
    frame.check(image, "addFile");

    const Before beforeRel(image);
    try {
        Bytes records(choices.next(3000));
        for (auto& b : records) b = static_cast<std::uint8_t>(choices.next(256));
        DiskImage::AddReport report;
        // Lengths past 254 and 0 are refusals to check too.
        (void)image.addRelFile(image.uniqueName(choices.name()), records, static_cast<int>(choices.next(256)), report);
    } catch (const DiskError&) {
        if (!beforeRel.unchanged(image)) violated("failed addRelFile changed the image");
    }
    frame.check(image, "addRelFile");

    {
        // Every entry read for a copy and landed on a copy of the disk, whatever its bytes say.
        DiskImage target = image;
        const ostrel::CopyBatch batch = ostrel::copyBatch(image, image.directory());
        const ostrel::CopyLanding landing =
            ostrel::landCopies(target, batch.files, [](const DiskImage& disk, const ostrel::CopiedFile& file) {
                return std::optional<Bytes>(disk.uniqueName(file.name));
            });
        if (landing.files.size() != batch.files.size()) violated("landCopies lost a file's outcome");
        frame.check(target, "landCopies");
    }

    if (auto entries = image.directory(); !entries.empty()) {
        attempt([&] { image.deleteFile(pick(entries, choices)); });
        frame.check(image, "deleteFile");
    }
    if (auto entries = image.directory(); !entries.empty()) {
        attempt([&] { image.moveEntry(pick(entries, choices), static_cast<int>(choices.next(5)) - 2); });
        frame.check(image, "moveEntry");
    }
    if (auto entries = image.directory(); !entries.empty()) {
        const std::vector<Bytes> before = listedFields(image);
        attempt([&] { image.moveEntryTo(pick(entries, choices), static_cast<int>(choices.next(20)) - 5); });
        frame.check(image, "moveEntryTo");
        // The same entries stay listed, in some order.
        if (listedFields(image) != before) violated("moveEntryTo did more than reorder");
    }
    if (auto entries = image.directory(); !entries.empty()) {
        attempt([&] { image.rename(pick(entries, choices), choices.name()); });
        frame.check(image, "rename");
    }
    if (auto entries = image.directory(); !entries.empty()) {
        attempt([&] { image.setLocked(pick(entries, choices), choices.next(2) == 1); });
        frame.check(image, "setLocked");
    }
    if (auto entries = image.directory(); !entries.empty()) {
        // Any values, those the disk cannot hold among them: a refused change writes nothing.
        DiskImage::EntryChange change;
        if (choices.next(2) == 1) change.typeByte = static_cast<std::uint8_t>(choices.next(256));
        if (choices.next(2) == 1) change.typeCode = static_cast<int>(choices.next(20)) - 2;
        if (choices.next(2) == 1) change.blocks = static_cast<int>(choices.next(70000)) - 2;
        if (choices.next(2) == 1)
            change.start = ostrel::TrackSector{static_cast<int>(choices.next(90)), static_cast<int>(choices.next(45))};
        if (choices.next(2) == 1) change.recordLength = static_cast<int>(choices.next(260)) - 2;
        const Before beforeChange(image);
        try {
            (void)image.changeEntry(pick(entries, choices), change);
        } catch (const DiskError&) {
            if (!beforeChange.unchanged(image)) violated("failed changeEntry changed the image");
        }
        frame.check(image, "changeEntry");
    }
    image.setHeader(choices.name(), choices.name());
    frame.check(image, "setHeader");
    image.setIDArea(choices.name());
    frame.check(image, "setIDArea");
    if (image.idArea().size() != 5) violated("setIDArea stored other than five bytes");
    attempt([&] { (void)image.allocateBlocks(static_cast<int>(choices.next(40)) - 5); });
    frame.check(image, "allocateBlocks");

    image_checks::checkListing(image);
    DiskImage protectedFiles = image;
    (void)protectedFiles.protectFiles();
    frame.check(protectedFiles, "protectFiles");
    for (ostrel::Track t = 1; t <= image.geometry().tracks(); ++t)
        for (ostrel::Sector s = 0; s < image.geometry().sectors(t); ++s)
            if (!image.isFree(t, s) && protectedFiles.isFree(t, s)) violated("protectFiles freed a block");
    validateTwice(image, frame);
    return 0;
}
