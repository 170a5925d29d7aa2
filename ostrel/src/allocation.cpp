// Choosing blocks for new files in the order the drives do.

#include "ostrel/disk_image.h"
#include "ostrel/recovery.h"

// std
#include <algorithm>
#include <utility>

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

std::vector<DiskImage::KeptBlock> DiskImage::keptBlocks(std::optional<int> expendable) const {
    std::vector<KeptBlock> kept;
    // A damaged directory may chain through sectors off the disk; those hold no slot.
    const std::vector<TrackSector> chain = directorySectors();
    const bool anyScratched = std::any_of(chain.begin(), chain.end(), [&](const TrackSector& ts) {
        const auto at = geometry_.offset(ts.track, ts.sector);
        if (!at) return false;
        for (Offset slot = 0; slot < 8; ++slot)
            if (bytes_[*at + 32 * slot + 2] == 0 && bytes_[*at + 32 * slot + 3] != 0) return true;
        return false;
    });
    // Most disks hold no scratched slot at all; judging one needs the disk's health.
    if (anyScratched) {
        for (const ScratchedFile& file : scratchedFiles(*this)) {
            if (file.state != ScratchedFile::State::whole || file.entry.id == expendable) continue;
            for (const TrackSector& ts : file.chain) kept.push_back({ts.block(), file.entry});
        }
    }
    // An unclosed file was being written when the drive stopped: its blocks are often marked
    // free, yet they hold all of it that can still be read.
    for (const DirEntry& entry : directory()) {
        if (entry.isClosed()) continue;
        for (const TrackSector& ts : traceSectors(entry).sectors)
            if (isFree(ts.track, ts.sector)) kept.push_back({ts.block(), entry});
    }
    return kept;
}

std::vector<TrackSector> DiskImage::allocateBlocks(int count) { return allocate(count, std::nullopt, nullptr); }

std::vector<TrackSector> DiskImage::allocate(int count, std::optional<int> expendable, std::vector<DirEntry>* whose) {
    const std::vector<Block> structures = structureBlocks();
    const int free = allocatableFree(structures);
    if (free < count) throw DiskError::diskFull(count, free);
    std::vector<TrackSector> blocks;
    if (count <= 0) return blocks;
    blocks.reserve(static_cast<std::size_t>(count));

    // What could still be brought back goes last: first every other free block, then those.
    const std::vector<KeptBlock> kept = keptBlocks(expendable);
    std::vector<Block> avoided = structures;
    for (const KeptBlock& k : kept) avoided.push_back(k.block);
    std::sort(avoided.begin(), avoided.end());
    avoided.erase(std::unique(avoided.begin(), avoided.end()), avoided.end());

    const auto order = allocationTracks();
    for (const std::vector<Block>* skipped : {&std::as_const(avoided), &structures}) {
        std::size_t index = 0;
        int start = 0;
        while (static_cast<int>(blocks.size()) < count && index < order.size()) {
            const Track t = order[index];
            const auto s = findFree(t, start, *skipped);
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
    }
    if (static_cast<int>(blocks.size()) < count) throw DiskError::diskFull(count, free);

    if (whose && !kept.empty()) {
        std::vector<KeptBlock> byBlock = kept;
        std::stable_sort(byBlock.begin(), byBlock.end(), [](const KeptBlock& a, const KeptBlock& b) { return a.block < b.block; });
        const auto lower = [](const KeptBlock& k, Block b) { return k.block < b; };
        for (const TrackSector& ts : blocks) {
            for (auto it = std::lower_bound(byBlock.begin(), byBlock.end(), ts.block(), lower);
                 it != byBlock.end() && it->block == ts.block(); ++it) {
                if (std::none_of(whose->begin(), whose->end(), [&](const DirEntry& e) { return e.id == it->of.id; }))
                    whose->push_back(it->of);
            }
        }
    }
    return blocks;
}

} // namespace ostrel
