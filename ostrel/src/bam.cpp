// The block availability map: where each format keeps it, and its free counts.

#include "ostrel/disk_image.h"

// std
#include <algorithm>
#include <bit>

namespace ostrel {

Track DiskImage::directoryTrack() const { return format() == DiskFormat::d81 ? 40 : 18; }

bool DiskImage::isDirectoryTrack(Track track) const {
    switch (format()) {
    case DiskFormat::d64: return track == 18;
    case DiskFormat::d71: return track == 18 || track == 53;
    case DiskFormat::d81: return track == 40;
    }
    return false;
}

std::vector<TrackSector> DiskImage::bamSectors() const {
    switch (format()) {
    case DiskFormat::d64: return {{18, 0}};
    case DiskFormat::d71: return {{18, 0}, {53, 0}};
    case DiskFormat::d81: return {{40, 1}, {40, 2}};
    }
    return {};
}

bool DiskImage::isValidExtendedBAM(Offset base) const {
    const Offset header = headerOffset();
    for (Offset entry = 0; entry < 5; ++entry) {
        const Offset at = header + base + 4 * entry;
        const int count = bytes_[at];
        // Tracks 36 to 40 have 17 sectors: bits 17 to 23 are never set in a real entry.
        if (count > 17 || (bytes_[at + 3] & 0xFE) != 0) return false;
        int set = 0;
        for (Offset i = 1; i <= 3; ++i) set += std::popcount(bytes_[at + i]);
        if (set != count) return false;
    }
    return true;
}

int DiskImage::chooseExtendedBAMBase() const {
    if (format() != DiskFormat::d64 || geometry_.tracks() <= 35) return 0xC0;
    const Offset header = headerOffset();
    auto allZero = [&](Offset from, Offset to) {
        for (Offset at = from; at <= to; ++at) {
            if (bytes_[header + at] != 0) return false;
        }
        return true;
    };
    // Some images keep the entries of tracks 36 to 40 at 0xAC; honour that layout
    // only when the 0xC0 area is unused.
    const int chosen = !allZero(0xAC, 0xBF) && allZero(0xC0, 0xD3) ? 0xAC : 0xC0;
    // A disk message at 0xAC next to full (all-zero) tracks 36 to 40 looks like that
    // layout; an area that cannot be a BAM loses to one that can. An unused 0xAC area is
    // no BAM at all, so stray bytes at 0xC0 never move the entries there.
    if (isValidExtendedBAM(static_cast<Offset>(chosen))) return chosen;
    if (chosen == 0xAC) return isValidExtendedBAM(0xC0) ? 0xC0 : 0xAC;
    return !allZero(0xAC, 0xBF) && isValidExtendedBAM(0xAC) ? 0xAC : 0xC0;
}

std::optional<DiskImage::BAMLocation> DiskImage::bamLocation(Track track) const {
    if (track < 1 || track > geometry_.tracks()) return std::nullopt;
    const auto t = static_cast<Offset>(track);
    switch (format()) {
    case DiskFormat::d81: {
        const Offset sector = *geometry_.offset(40, track <= 40 ? 1 : 2);
        const Offset count = sector + 0x10 + 6 * ((t - 1) % 40);
        return BAMLocation{count, count + 1};
    }
    case DiskFormat::d71:
        if (track > 35) {
            return BAMLocation{headerOffset() + 0xDD + (t - 36),
                               *geometry_.offset(53, 0) + 3 * (t - 36)};
        }
        break;
    case DiskFormat::d64:
        if (track > 35) {
            const Offset count = headerOffset() + static_cast<Offset>(extendedBAMBase_) + 4 * (t - 36);
            return BAMLocation{count, count + 1};
        }
        break;
    }
    const Offset count = headerOffset() + 4 * t;
    return BAMLocation{count, count + 1};
}

bool DiskImage::bitIsFree(const BAMLocation& location, Sector sector) const {
    const auto s = static_cast<Offset>(sector);
    return (bytes_[location.bitmap + s / 8] >> (s % 8) & 1) != 0;
}

int DiskImage::freeBits(const BAMLocation& location, int sectors) const {
    int free = 0;
    for (Offset i = 0; 8 * i < static_cast<Offset>(sectors); ++i) {
        const int inByte = std::min(8, sectors - static_cast<int>(8 * i));
        free += std::popcount(static_cast<unsigned>(bytes_[location.bitmap + i] & ((1u << inByte) - 1)));
    }
    return free;
}

bool DiskImage::isFree(Track track, Sector sector) const {
    if (!geometry_.isValid(track, sector)) return false;
    return bitIsFree(*bamLocation(track), sector);
}

std::vector<bool> DiskImage::freeMap() const {
    std::vector<bool> free;
    free.reserve(static_cast<std::size_t>(geometry_.totalSectors()));
    for (Track t = 1; t <= geometry_.tracks(); ++t) {
        const BAMLocation location = *bamLocation(t);
        for (Sector s = 0; s < geometry_.sectors(t); ++s) free.push_back(bitIsFree(location, s));
    }
    return free;
}

void DiskImage::setBit(Track track, Sector sector, bool free) {
    if (!geometry_.isValid(track, sector)) return;
    const auto location = bamLocation(track);
    const auto s = static_cast<Offset>(sector);
    auto& byte = bytes_[location->bitmap + s / 8];
    const auto mask = static_cast<Byte>(1u << (s % 8));
    byte = free ? static_cast<Byte>(byte | mask) : static_cast<Byte>(byte & ~mask);
}

void DiskImage::recount(Track track) {
    const auto location = bamLocation(track);
    if (!location) return;
    bytes_[location->count] = static_cast<Byte>(freeBits(*location, geometry_.sectors(track)));
}

int DiskImage::blocksFree() const {
    int total = 0;
    for (Track t = 1; t <= geometry_.tracks(); ++t) {
        if (isDirectoryTrack(t)) continue;
        total += bytes_[bamLocation(t)->count];
    }
    return total;
}

int DiskImage::allocatableFree() const { return allocatableFree(structureBlocks()); }

int DiskImage::allocatableFree(const std::vector<Block>& structures) const {
    int total = 0;
    for (Track t : allocationTracks()) {
        const auto location = bamLocation(t);
        if (!location) continue;
        const int sectors = geometry_.sectors(t);
        total += freeBits(*location, sectors);
        // Less the disk's own sectors on this track that the bitmap calls free.
        const auto first = std::lower_bound(structures.begin(), structures.end(), t * 256);
        for (auto it = first; it != structures.end() && *it < t * 256 + sectors; ++it) {
            if (bitIsFree(*location, *it - t * 256)) --total;
        }
    }
    return total;
}

std::optional<DiskImage::CountMismatch> DiskImage::freeCountMismatch() const {
    CountMismatch mismatch;
    for (Track t = 1; t <= geometry_.tracks(); ++t) {
        const auto location = bamLocation(t);
        if (!location) continue;
        // The track's bitmap counted whole: isFree() would find the track's BAM anew for every
        // sector, and every listing asks this.
        const int mapped = freeBits(*location, geometry_.sectors(t));
        const int countedFree = bytes_[location->count];
        if (countedFree == mapped) continue;
        ++mismatch.tracks;
        mismatch.disagreeing.push_back(t);
        mismatch.counted += countedFree;
        mismatch.mapped += mapped;
    }
    if (mismatch.tracks == 0) return std::nullopt;
    return mismatch;
}

} // namespace ostrel
