#pragma once

// The promises every engine read keeps on any image, checked by the fuzz targets: a listed
// entry decodes from its slot and is current, a file's size agrees with its chain, sectors
// lie on the disk, and nothing throws anything but a DiskError with a description.

// project
#include "fuzz_checks.h"
#include "ostrel/ostrel.h"

// std
#include <cstddef>
#include <optional>

namespace image_checks {

using fuzz_checks::attempt;
using fuzz_checks::violated;
using ostrel::Bytes;
using ostrel::DirEntry;
using ostrel::DiskError;
using ostrel::DiskImage;

/// Every listed entry is what its slot holds today, its size agrees with its chain, and the
/// sectors it occupies lie on the disk.
inline void checkListing(const DiskImage& image) {
    const ostrel::Geometry& geometry = image.geometry();
    for (const DirEntry& entry : image.directory()) {
        if (!(image.entry(entry.id) == entry)) violated("listed entry differs from its slot");
        try {
            if (!(image.current(entry) == entry)) violated("current() changed a listed entry");
        } catch (const DiskError&) {
            violated("current() refused a listed entry");
        }
        std::optional<std::size_t> chainLength;
        attempt([&] { chainLength = image.readChain(entry.firstTrack, entry.firstSector).size(); });
        const auto size = image.fileSize(entry);
        if (size && (!chainLength || static_cast<std::size_t>(*size) != *chainLength))
            violated("fileSize differs from the chain read");
        if (!size && chainLength && entry.typeCode() != 5 && !entry.isVLIR())
            violated("fileSize gave nothing for a chain that reads");
        for (const auto& p : image.sectors(entry))
            if (!geometry.isValid(p.track, p.sector)) violated("sectors(of:) gave a pair off the disk");
    }
}

/// Every read the engine offers, over the whole image; `everyBit` asks the BAM of every
/// pair in and around the disk too.
inline void readEverything(const DiskImage& image, bool lowercase, bool everyBit) {
    const ostrel::Geometry& geometry = image.geometry();
    (void)image.diskName();
    (void)image.diskID();
    (void)image.dosType();
    (void)image.headerSector();
    (void)image.systemSectors();
    (void)image.blocksFree();
    (void)image.allocatableFree();
    (void)image.allocationTracks();
    (void)image.directorySectors();
    for (int t = -1; t <= geometry.tracks() + 1; ++t) {
        (void)image.bamLocation(t);
        (void)image.findFree(t, t * 7);
        (void)image.isDirectoryTrack(t);
        if (everyBit)
            for (int s = -1; s <= geometry.maxSectorsPerTrack(); ++s) (void)image.isFree(t, s);
    }

    checkListing(image);
    for (const DirEntry& entry : image.directory()) {
        (void)entry.typeLabel();
        (void)entry.fileType();
        attempt([&] { (void)image.chain(entry.firstTrack, entry.firstSector); });
        attempt([&] {
            const Bytes data = image.readFile(entry);
            (void)ostrel::FileViewer::basicListing(data, lowercase);
            (void)ostrel::FileViewer::hexDump(data, true, lowercase, 65536);
            (void)ostrel::FileViewer::hexDump(data, false, lowercase, 300);
            (void)ostrel::HostFile::hostFilename(entry.name(), entry.fileType(), lowercase);
        });
    }
}

} // namespace image_checks
