// Runs every engine operation on an image described by the input and aborts when one of the
// engine's promises breaks: the image keeps its length, the error bytes are never touched, a
// failed addFile changes nothing, and a second validate changes nothing.

// project
#include "fuzz_input.h"
#include "image_checks.h"
#include "ostrel/ostrel.h"

// std
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace {

using ostrel::Bytes;
using ostrel::DirEntry;
using ostrel::DiskError;
using ostrel::DiskImage;
using image_checks::attempt;
using image_checks::readEverything;
using image_checks::violated;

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

/// A fingerprint of the whole image; cheaper than keeping a copy of up to 822400 bytes.
std::size_t fingerprint(const DiskImage& image) {
    const auto& bytes = image.bytes();
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

/// Validate rewrites BAM bytes and type bytes. When what it reads shares bytes with those (a
/// directory inside a BAM sector, a VLIR index in a BAM or directory sector, a chain through
/// d71's 53/0, whose link bytes are a bitmap), a second run can see a different disk, so the
/// second run is only required to be a no-op for images without such overlaps.
bool validateReadsWhatItWrites(const DiskImage& image) {
    const std::vector<ostrel::TrackSector> bam = image.bamSectors();
    const auto contains = [](const std::vector<ostrel::TrackSector>& list, ostrel::TrackSector p) {
        return std::find(list.begin(), list.end(), p) != list.end();
    };
    const auto directory = image.directorySectors();
    for (const auto& d : directory)
        if (contains(bam, d)) return true;
    for (const DirEntry& entry : image.directory()) {
        const ostrel::TrackSector first{entry.firstTrack, entry.firstSector};
        if (entry.isVLIR() && (contains(bam, first) || contains(directory, first))) return true;
        if (image.format() == ostrel::DiskFormat::d71 && contains(image.sectors(entry), {53, 0})) return true;
    }
    return false;
}

/// Validates in place twice; the second run must find nothing to do.
void validateTwice(DiskImage& image, const Frame& frame) {
    const bool overlapping = validateReadsWhatItWrites(image);
    (void)image.validate();
    frame.check(image, "validate");
    if (overlapping || validateReadsWhatItWrites(image)) return;
    const std::size_t once = fingerprint(image);
    const auto second = image.validate();
    if (fingerprint(image) != once) violated("second validate changed the image");
    if (second.removedUnclosed != 0 || second.freeBefore != second.freeAfter)
        violated("second validate reported changes");
}

DirEntry pick(const std::vector<DirEntry>& entries, Choices& choices) {
    return entries[choices.next(static_cast<unsigned>(entries.size()))];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    auto bytes = fuzz_input::expand(input);
    if (!bytes) return 0;
    const bool lowercase = (input[1] & fuzz_input::lowercaseFlag) != 0;
    Choices choices(input);

    DiskImage original{std::move(*bytes)};
    const Frame frame(original);
    readEverything(original, lowercase, true);
    DiskImage validated = original;
    validateTwice(validated, frame);
    readEverything(validated, lowercase, false);

    // The edits run on the damaged image or on the validated one; copies of a whole image are
    // the main cost per run, so only one of them is edited.
    DiskImage& image = (input[1] & fuzz_input::editValidatedFlag) != 0 ? validated : original;
    static const ostrel::CBMFileType types[] = {ostrel::CBMFileType::prg, ostrel::CBMFileType::seq,
                                                ostrel::CBMFileType::usr, ostrel::CBMFileType::del,
                                                ostrel::CBMFileType::rel, ostrel::CBMFileType::cbm};
    const std::size_t beforeAdd = fingerprint(image);
    try {
        Bytes contents(choices.next(3000));
        for (auto& b : contents) b = static_cast<std::uint8_t>(choices.next(256));
        const Bytes name = image.uniqueName(choices.name());
        (void)image.addFile(name, types[choices.next(6)], contents);
    } catch (const DiskError&) {
        if (fingerprint(image) != beforeAdd) violated("failed addFile changed the image");
    }
    frame.check(image, "addFile");

    if (auto entries = image.directory(); !entries.empty()) {
        attempt([&] { image.deleteFile(pick(entries, choices)); });
        frame.check(image, "deleteFile");
    }
    if (auto entries = image.directory(); !entries.empty()) {
        attempt([&] { image.moveEntry(pick(entries, choices), static_cast<int>(choices.next(5)) - 2); });
        frame.check(image, "moveEntry");
    }
    if (auto entries = image.directory(); !entries.empty()) {
        attempt([&] { image.rename(pick(entries, choices), choices.name()); });
        frame.check(image, "rename");
    }
    if (auto entries = image.directory(); !entries.empty()) {
        attempt([&] { image.setLocked(pick(entries, choices), choices.next(2) == 1); });
        frame.check(image, "setLocked");
    }
    image.setHeader(choices.name(), choices.name());
    frame.check(image, "setHeader");
    attempt([&] { (void)image.allocateBlocks(static_cast<int>(choices.next(40)) - 5); });
    frame.check(image, "allocateBlocks");

    readEverything(image, lowercase, false);
    validateTwice(image, frame);
    return 0;
}
