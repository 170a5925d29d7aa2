// Every reading operation on an image described by the input (the engine fuzzer's format):
// header fields, BAM queries, the directory and its entries, chains, readFile, sizes, the
// BASIC and hex renderers and host names. Nothing edits the image; the checks are the
// promises a listing and the allocator's queries make on any bytes.

// project
#include "fuzz_input.h"
#include "image_checks.h"
#include "ostrel/ostrel.h"

// std
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using image_checks::attempt;
using image_checks::violated;
using ostrel::Bytes;
using ostrel::DirEntry;
using ostrel::DiskImage;

/// Files rendered per run: the renderers cost far more than listing, and a few files of
/// fuzzed contents exercise them as well as a hundred.
constexpr std::size_t kRenderedFiles = 3;

void readHeader(const DiskImage& image) {
    if (image.diskName().size() != 16 || image.diskID().size() != 2 || image.dosType().size() != 2)
        violated("a header field has the wrong length");
    const Bytes area = image.idArea();
    if (area.size() != 5 || !std::equal(area.begin(), area.begin() + 2, image.diskID().begin()) ||
        !std::equal(area.begin() + 3, area.end(), image.dosType().begin()))
        violated("the ID area is not the ID, a separator and the DOS type");
    const ostrel::Geometry& geometry = image.geometry();
    const auto header = image.headerSector();
    if (!geometry.isValid(header.track, header.sector)) violated("the header sector is off the disk");
    for (const auto& ts : image.systemSectors())
        if (!geometry.isValid(ts.track, ts.sector)) violated("a system sector is off the disk");
    for (const auto& ts : image.bamSectors())
        if (!geometry.isValid(ts.track, ts.sector)) violated("a BAM sector is off the disk");
}

void readBAM(const DiskImage& image) {
    const ostrel::Geometry& geometry = image.geometry();
    const auto sectorBytes = static_cast<std::size_t>(geometry.totalSectors()) * 256;
    const std::vector<ostrel::Block> structures = image.structureBlocks();
    if (!std::is_sorted(structures.begin(), structures.end()) ||
        std::adjacent_find(structures.begin(), structures.end()) != structures.end())
        violated("structureBlocks is not a sorted set");

    std::vector<int> freeBits(static_cast<std::size_t>(geometry.tracks()) + 1);
    for (int t = -1; t <= geometry.tracks() + 1; ++t) {
        const auto location = image.bamLocation(t);
        const bool onDisk = t >= 1 && t <= geometry.tracks();
        if (location.has_value() != onDisk) violated("bamLocation for a track on or off the disk");
        if (location && (location->count >= sectorBytes || location->bitmap + 4 >= sectorBytes))
            violated("a BAM entry lies outside the sector data");
        (void)image.isDirectoryTrack(t);
        for (int s = -1; s <= geometry.maxSectorsPerTrack(); ++s) {
            const bool isFree = image.isFree(t, s);
            if (isFree && !geometry.isValid(t, s)) violated("a pair off the disk is free");
            if (isFree && !std::binary_search(structures.begin(), structures.end(), t * 256 + s))
                ++freeBits[static_cast<std::size_t>(t)];
        }
    }
    // findFree works out the disk's own sectors afresh on every call: a few tracks suffice.
    for (int t : {-1, 1, image.directoryTrack(), geometry.tracks(), geometry.tracks() + 1}) {
        const int start = t * 7 - 3;
        if (const auto found = image.findFree(t, start)) {
            if (!image.isFree(t, *found)) violated("findFree gave a used sector");
            if (std::binary_search(structures.begin(), structures.end(), t * 256 + *found))
                violated("findFree gave one of the disk's own sectors");
        }
    }
    int allocatable = 0;
    for (ostrel::Track t : image.allocationTracks()) {
        if (t < 1 || t > geometry.tracks() || image.isDirectoryTrack(t)) violated("an allocation track is off limits");
        allocatable += freeBits[static_cast<std::size_t>(t)];
    }
    if (image.allocatableFree() != allocatable) violated("allocatableFree differs from the sectors it may hand out");
    if (image.blocksFree() < 0) violated("blocksFree is negative");
}

void readFiles(const DiskImage& image, bool lowercase) {
    std::size_t rendered = 0;
    for (const DirEntry& entry : image.directory()) {
        (void)entry.typeLabel();
        const Bytes name = entry.name();
        if (name.size() > 16) violated("a name longer than its field");
        const std::string host = ostrel::HostFile::hostFilename(name, entry.fileType(), lowercase);
        if (host.empty() || host.front() == '.' || host.find('/') != std::string::npos)
            violated("a host name that is no single path component");
        // A chain's trace breaks exactly where chain() throws, with the same error.
        const DiskImage::SectorTrace data = image.traceChain(entry.firstTrack, entry.firstSector);
        try {
            if (image.chain(entry.firstTrack, entry.firstSector) != data.sectors || data.broken)
                violated("chain() and its trace disagree");
        } catch (const ostrel::DiskError& error) {
            if (!data.broken || !(*data.broken == error)) violated("chain() threw where its trace went on");
        }
        // A file's trace is sectors() run on past each break.
        const DiskImage::SectorTrace trace = image.traceSectors(entry);
        const std::vector<ostrel::TrackSector> sectors = image.sectors(entry);
        if (!trace.broken && trace.sectors != sectors) violated("an unbroken trace differs from sectors()");
        if (trace.sectors.size() < sectors.size()) violated("a trace holds fewer sectors than sectors()");
        if (rendered >= kRenderedFiles) continue;
        attempt([&] {
            const Bytes data = image.readFile(entry);
            ++rendered;
            (void)ostrel::FileViewer::basicListing(data, lowercase);
            (void)ostrel::FileViewer::hexDump(data, true, lowercase, 4096);
            (void)ostrel::FileViewer::hexDump(data, false, lowercase, 300);
        });
    }
    (void)image.nameExists(image.diskName());
    (void)image.uniqueName(image.diskName());
    (void)ostrel::PETSCII::display(image.diskName(), lowercase);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    auto bytes = fuzz_input::expand(input);
    if (!bytes) return 0;
    const bool lowercase = (input[1] & fuzz_input::lowercaseFlag) != 0;
    const DiskImage image{std::move(*bytes)};
    readHeader(image);
    readBAM(image);
    image_checks::checkListing(image);
    readFiles(image, lowercase);
    return 0;
}
