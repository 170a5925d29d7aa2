// The directory chain, its slots and the stale-entry check.

#include "ostrel/disk_image.h"

// std
#include <unordered_set>

namespace ostrel {

namespace {

constexpr int kSlotSize = 32;
constexpr int kSlotsPerSector = 8;

} // namespace

TrackSector DiskImage::firstDirectorySector() const {
    const Offset header = headerOffset();
    const TrackSector linked{bytes_[header], bytes_[header + 1]};
    if (geometry_.isValid(linked.track, linked.sector)) return linked;
    return format() == DiskFormat::d81 ? TrackSector{40, 3} : TrackSector{18, 1};
}

DiskImage::DirectoryChain DiskImage::walkDirectory() const {
    DirectoryChain chain;
    std::unordered_set<Offset> visited;
    TrackSector current = firstDirectorySector();
    while (true) {
        const auto offset = geometry_.offset(current.track, current.sector);
        if (!offset) break;
        if (!visited.insert(*offset).second) {
            chain.loop = current;
            break;
        }
        chain.sectors.push_back(current);
        const TrackSector next{bytes_[*offset], bytes_[*offset + 1]};
        if (next.track == 0) break;
        current = next;
    }
    return chain;
}

std::vector<TrackSector> DiskImage::directorySectors() const { return walkDirectory().sectors; }

std::optional<TrackSector> DiskImage::directoryLoop() const { return walkDirectory().loop; }

std::vector<DirEntry> DiskImage::directory() const {
    std::vector<DirEntry> entries;
    for (const auto& ts : directorySectors()) {
        const Offset sector = *geometry_.offset(ts.track, ts.sector);
        for (int slot = 0; slot < kSlotsPerSector; ++slot) {
            const Offset at = sector + static_cast<Offset>(slot * kSlotSize);
            if (bytes_[at + 2] != 0) entries.push_back(entry(static_cast<int>(at)));
        }
    }
    return entries;
}

DirEntry DiskImage::entry(int at) const {
    if (at < 0 || static_cast<std::size_t>(at) + kSlotSize > bytes_.size()) {
        throw DiskError::staleEntry();
    }
    const auto p = static_cast<Offset>(at);
    const auto byte = [&](Offset i) { return bytes_[p + i]; };
    DirEntry e;
    e.id = at;
    e.typeByte = byte(0x02);
    e.firstTrack = byte(0x03);
    e.firstSector = byte(0x04);
    e.rawName.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(p + 0x05),
                     bytes_.begin() + static_cast<std::ptrdiff_t>(p + 0x15));
    e.auxTrack = byte(0x15);
    e.auxSector = byte(0x16);
    e.geosStructure = byte(0x17);
    e.geosType = byte(0x18);
    e.blocks = byte(0x1E) + 256 * byte(0x1F);
    return e;
}

DirEntry DiskImage::current(const DirEntry& entry) const {
    // A slot must lie in the sector data: edits through it must never reach the error bytes.
    const auto sectorData = static_cast<std::size_t>(geometry_.totalSectors()) * 256;
    if (entry.id < 0 || static_cast<std::size_t>(entry.id) + kSlotSize > sectorData) {
        throw DiskError::staleEntry();
    }
    DirEntry fresh = this->entry(entry.id);
    const bool same = fresh.typeByte != 0 && fresh.rawName == entry.rawName &&
                      fresh.firstTrack == entry.firstTrack &&
                      fresh.firstSector == entry.firstSector;
    if (!same) throw DiskError::staleEntry();
    return fresh;
}

} // namespace ostrel
