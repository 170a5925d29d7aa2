// Builds the health report of an image described by the input and aborts when it breaks a
// promise: it throws, changes the image, or disagrees with validate run on a copy (orphaned
// blocks are those validate frees, unprotected ones those it marks used that are no
// structure), with DiskImage::sectors() (each file's blocks, aliases, cross-links, blocks no
// entry holds) or with the error bytes.

// project
#include "fuzz_input.h"
#include "ostrel/ostrel.h"

// std
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace {

using ostrel::DirEntry;
using ostrel::DiskHealth;
using ostrel::DiskImage;
using ostrel::HealthClass;
using ostrel::TrackSector;

/// Up to two distinct files.
struct TwoFiles {
    int first = -1;
    int second = -1;
    void add(int file) {
        if (file == first || file == second) return;
        (first < 0 ? first : second) = file;
    }
    [[nodiscard]] int size() const { return (first >= 0) + (second >= 0); }
};

[[noreturn]] void violated(const char* what) {
    std::fprintf(stderr, "invariant violated: %s\n", what);
    std::abort();
}

/// Block numbers of the whole disk in the image's sector order.
class Blocks {
public:
    explicit Blocks(const ostrel::Geometry& geometry) : first_(static_cast<std::size_t>(geometry.tracks()) + 1, 0) {
        int index = 0;
        for (int t = 1; t <= geometry.tracks(); ++t) {
            first_[static_cast<std::size_t>(t)] = index;
            index += geometry.sectors(t);
        }
        count_ = index;
    }
    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] std::size_t of(TrackSector at) const {
        return static_cast<std::size_t>(first_[static_cast<std::size_t>(at.track)] + at.sector);
    }

private:
    std::vector<int> first_;
    int count_ = 0;
};

std::size_t fingerprint(const DiskImage& image) {
    const auto& bytes = image.bytes();
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void check(const DiskImage& image) {
    const std::size_t before = fingerprint(image);
    std::optional<DiskHealth> built;
    try {
        built.emplace(image);
    } catch (const std::exception&) {
        violated("the health report threw");
    }
    const DiskHealth& health = *built;
    if (fingerprint(image) != before) violated("the health report changed the image");

    const ostrel::Geometry& geometry = image.geometry();
    const Blocks blocks(geometry);
    const auto n = static_cast<std::size_t>(blocks.count());

    DiskImage validated = image;
    (void)validated.validate();
    const std::vector<int> structures = image.structureBlocks();

    // Each file's blocks, once each in first-seen order, as DiskImage::sectors() gives them.
    const std::vector<DirEntry> entries = image.directory();
    if (!(health.entries() == entries)) violated("entries differ from the directory");
    // Entries with the same sector list are one file (aliases); a block is cross-linked when
    // two or more closed files hold it and it is no structure.
    std::vector<TwoFiles> closedFiles(n);
    std::vector<bool> owned(n, false);
    std::vector<std::vector<ostrel::BlockOwner>> owners(n);
    std::vector<int> lastSeen(n, -1);
    std::map<std::vector<int>, int> firstWithList;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::vector<TrackSector> raw = image.sectors(entries[e]);
        std::vector<int> list;
        for (const TrackSector& at : raw) list.push_back(at.block());
        const int file = list.empty() ? static_cast<int>(e) : firstWithList.try_emplace(list, static_cast<int>(e)).first->second;
        const std::optional<int> alias = file == static_cast<int>(e) ? std::nullopt : std::optional(file);
        if (health.aliasOf(static_cast<int>(e)) != alias) violated("aliasOf differs from equal DiskImage::sectors()");
        std::vector<TrackSector> expected;
        for (const TrackSector& at : raw) {
            if (lastSeen[blocks.of(at)] == static_cast<int>(e)) continue;
            lastSeen[blocks.of(at)] = static_cast<int>(e);
            expected.push_back(at);
        }
        if (health.sectors(static_cast<int>(e)) != expected) violated("sectors() differs from DiskImage::sectors()");
        for (std::size_t p = 0; p < expected.size(); ++p) {
            const std::size_t i = blocks.of(expected[p]);
            if (entries[e].isClosed()) closedFiles[i].add(file);
            owned[i] = true;
            owners[i].push_back({static_cast<int>(e), static_cast<int>(p) + 1, static_cast<int>(expected.size())});
        }
    }

    ostrel::HealthCounts counts;
    std::size_t ownersChecked = 0;
    for (int t = 1; t <= geometry.tracks(); ++t) {
        for (int s = 0; s < geometry.sectors(t); ++s) {
            const TrackSector at{t, s};
            const std::size_t i = blocks.of(at);
            const bool usedBefore = !image.isFree(t, s);
            const bool usedAfter = !validated.isFree(t, s);
            const bool structure = std::binary_search(structures.begin(), structures.end(), at.block());
            const ostrel::Byte errorByte = geometry.hasErrorInfo() ? image.bytes()[n * 256 + i] : 0;
            const ostrel::BlockHealth& b = health.block(at);
            if (b.used != usedBefore) violated("used differs from the BAM");
            if ((b.structure != ostrel::BlockStructure::none) != structure) violated("structure differs");
            if (b.orphaned != (usedBefore && !usedAfter)) violated("orphaned differs from what validate frees");
            if (b.unprotected != (!usedBefore && usedAfter && !structure))
                violated("unprotected differs from what validate marks used");
            if (b.crossLinked != (closedFiles[i].size() >= 2 && !structure))
                violated("crossLinked differs from DiskImage::sectors()");
            // What validate frees that is not a block of an unclosed file alone.
            if (b.unowned != (b.orphaned && (!owned[i] || closedFiles[i].size() > 0)))
                violated("unowned differs from the entries' sectors");
            if (b.errorByte != errorByte || b.hasError() != (errorByte > 1)) violated("error byte differs");
            counts.orphaned += b.orphaned;
            counts.unprotected += b.unprotected;
            counts.crossLinked += b.crossLinked;
            counts.errorSectors += b.hasError();
            // owners() walks every file it names; ask it of a sample of the blocks.
            if ((!owners[i].empty() && ownersChecked < 48) || i % 97 == 0) {
                ++ownersChecked;
                if (health.owners(at) != owners[i]) violated("owners differ from DiskImage::sectors()");
            }
        }
    }
    if (!(health.counts() == counts)) violated("counts differ from the blocks");
    for (auto of : {HealthClass::orphaned, HealthClass::unprotected, HealthClass::crossLinked, HealthClass::error}) {
        const auto listed = health.blocks(of);
        const int expected = of == HealthClass::orphaned      ? counts.orphaned
                             : of == HealthClass::unprotected ? counts.unprotected
                             : of == HealthClass::crossLinked ? counts.crossLinked
                                                              : counts.errorSectors;
        if (static_cast<int>(listed.size()) != expected) violated("blocks(of:) differs from the count");
    }
    if (!health.owners({0, 0}).empty() || !health.sectors(-1).empty() ||
        !health.sectors(static_cast<int>(entries.size())).empty())
        violated("an index off the disk or the directory found something");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    auto bytes = fuzz_input::expand(input);
    if (!bytes) return 0;
    DiskImage image{std::move(*bytes)};
    // One report per run keeps the runs cheap; the flag the engine fuzzer reads as "edit the
    // validated image" checks the disk as validate left it instead.
    if ((input[1] & fuzz_input::editValidatedFlag) != 0) (void)image.validate();
    check(image);
    return 0;
}
