// Choosing blocks for new files in the order the drives do.

#include "ostrel/disk_image.h"

// std
#include <algorithm>

namespace ostrel {

namespace {

/// center − 1, center + 1, center − 2, center + 2, … within lo…hi; never center itself.
void appendAround(std::vector<Track>& order, Track center, Track lo, Track hi) {
    for (int distance = 1; distance <= hi - lo + 1; ++distance) {
        for (Track t : {center - distance, center + distance}) {
            if (t >= lo && t <= hi) order.push_back(t);
        }
    }
}

} // namespace

std::vector<Track> DiskImage::allocationTracks() const {
    std::vector<Track> order;
    switch (format()) {
    case DiskFormat::d64: appendAround(order, 18, 1, geometry_.tracks()); break;
    case DiskFormat::d71:
        appendAround(order, 18, 1, 35);
        appendAround(order, 53, 36, 70);
        break;
    case DiskFormat::d81: appendAround(order, 40, 1, 80); break;
    }
    return order;
}

int DiskImage::interleave() const {
    switch (format()) {
    case DiskFormat::d64: return 10;
    case DiskFormat::d71: return 6;
    case DiskFormat::d81: return 1;
    }
    return 1;
}

std::vector<Block> DiskImage::structureBlocks() const {
    std::vector<Block> blocks;
    for (const auto& ts : systemSectors()) blocks.push_back(ts.block());
    for (const auto& ts : directorySectors()) blocks.push_back(ts.block());
    if (format() == DiskFormat::d71) {
        for (Sector s = 0; s < geometry_.sectors(53); ++s) blocks.push_back(TrackSector{53, s}.block());
    }
    if (const auto border = geosBorderBlock()) blocks.push_back(border->block());
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    return blocks;
}

std::optional<Sector> DiskImage::findFree(Track track, int start) const {
    return findFree(track, start, structureBlocks());
}

std::optional<Sector> DiskImage::findFree(Track track, int start,
                                          const std::vector<Block>& structures) const {
    const auto location = bamLocation(track);
    if (!location) return std::nullopt;
    const int n = geometry_.sectors(track);
    // Negative starts cannot come from the allocator; fold them in all the same.
    const int first = ((start % n) + n) % n;
    for (int i = 0; i < n; ++i) {
        const Sector s = (first + i) % n;
        // Some tools continue a full directory off the directory track; a damaged BAM may
        // mark such a sector, or the header, free. Handing it out would destroy the directory.
        if (bitIsFree(*location, s) &&
            !std::binary_search(structures.begin(), structures.end(), track * 256 + s))
            return s;
    }
    return std::nullopt;
}

std::vector<TrackSector> DiskImage::allocateBlocks(int count) {
    const std::vector<Block> structures = structureBlocks();
    const int free = allocatableFree(structures);
    if (free < count) throw DiskError::diskFull(count, free);
    std::vector<TrackSector> blocks;
    if (count <= 0) return blocks;
    blocks.reserve(static_cast<std::size_t>(count));

    const auto order = allocationTracks();
    std::size_t index = 0;
    int start = 0;
    while (static_cast<int>(blocks.size()) < count) {
        if (index >= order.size()) throw DiskError::diskFull(count, free);
        const Track t = order[index];
        const auto s = findFree(t, start, structures);
        if (!s) {
            ++index;
            start = 0;
            continue;
        }
        setBit(t, *s, false);
        recount(t);
        blocks.push_back({t, *s});
        start = *s + interleave();
    }
    return blocks;
}

} // namespace ostrel
