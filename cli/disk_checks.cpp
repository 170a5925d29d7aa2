// project
#include "disk_checks.h"

// std
#include <set>

namespace cli {

int fileBlocksMarkedFree(const ostrel::DiskImage& image) {
    std::set<ostrel::Block> marked;
    for (const ostrel::DirEntry& entry : image.directory()) {
        if (!entry.isClosed()) continue;
        for (const ostrel::TrackSector& ts : image.sectors(entry))
            if (image.isFree(ts.track, ts.sector)) marked.insert(ts.block());
    }
    return static_cast<int>(marked.size());
}

} // namespace cli
