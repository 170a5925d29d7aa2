// Rebuilding the BAM from the directory, as the drive's VALIDATE does.

#include "ostrel/disk_image.h"

namespace ostrel {

DiskImage::ValidateReport DiskImage::validate() {
    ValidateReport report;
    report.freeBefore = blocksFree();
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

} // namespace ostrel
