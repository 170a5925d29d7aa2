// Rebuilding the BAM from the directory, as the drive's VALIDATE does.
//
// Validate reads the directory chain with its slots and, for each closed file, the links of
// its chains and a GEOS VLIR index; it writes the BAM's counts and bitmaps and the type bytes
// of the unclosed entries it removes. A second run changes nothing wherever those reads and
// writes share no byte (the removed entries' own type bytes aside). Where they do share
// bytes (a directory running through a BAM sector, a VLIR index in a BAM sector or beside an
// unclosed entry, a chain through d71's 53/0, whose link bytes are a bitmap), the first run
// changes what the second one reads, and the second may change the disk again.

#include "ostrel/disk_image.h"

// std
#include <vector>

namespace ostrel {

DiskImage::ValidateReport DiskImage::validate() {
    ValidateReport report;
    report.freeBefore = blocksFree();
    // The counts are reset too before the directory is read: where the directory runs
    // through a BAM sector, its slots are made of them.
    resetBAM();
    for (const auto& entry : directory()) {
        if (entry.isClosed()) {
            for (const auto& ts : sectors(entry)) setBit(ts.track, ts.sector, false);
        } else {
            bytes_[static_cast<Offset>(entry.id) + 2] = 0x00;
            ++report.removedUnclosed;
        }
    }
    for (Track t = 1; t <= geometry_.tracks(); ++t) recount(t);
    report.freeAfter = blocksFree();
    return report;
}

DiskImage::ValidateReport DiskImage::protectFiles() {
    ValidateReport report;
    report.freeBefore = blocksFree();
    // Everything is read before the first bit changes, so a directory or chain that runs
    // through a BAM sector is read as the disk holds it now.
    std::vector<TrackSector> kept;
    for (const Block block : structureBlocks()) kept.push_back({block / 256, block % 256});
    for (const auto& entry : directory()) {
        if (!entry.isClosed()) continue;
        const auto sectorsOfEntry = sectors(entry);
        kept.insert(kept.end(), sectorsOfEntry.begin(), sectorsOfEntry.end());
    }
    for (const auto& ts : kept) setBit(ts.track, ts.sector, false);
    for (Track t = 1; t <= geometry_.tracks(); ++t) recount(t);
    report.freeAfter = blocksFree();
    return report;
}

} // namespace ostrel
