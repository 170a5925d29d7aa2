#pragma once

// Helpers for the file-level engine tests: the engine offers no raw byte writes, so damaged
// images are made by editing a copy of the bytes and opening it again.

// project
#include "ostrel/ostrel.h"
#include "test_support.h"

// std
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

// gtest
#include <gtest/gtest.h>

namespace file_tests {

using ostrel::Byte;
using ostrel::Bytes;
using ostrel::DirEntry;
using ostrel::DiskError;
using ostrel::DiskFormat;
using ostrel::DiskImage;
using ostrel::TrackSector;

using test_support::zoneSectors;

/// Byte position of a sector, summed from the zone table rather than asked of the engine.
inline std::size_t at(DiskFormat format, int track, int sector) {
    return test_support::sectorOffset(format, track, sector);
}

inline std::size_t at(const DiskImage& image, int track, int sector) {
    return at(image.format(), track, sector);
}

/// The directory sector offset of the header's first directory sector on a blank image.
inline std::size_t firstSlot(DiskFormat format) {
    return format == DiskFormat::d81 ? at(format, 40, 3) : at(format, 18, 1);
}

/// Opens a copy of the image after `edit` changed its bytes.
template <class Edit>
DiskImage edited(const DiskImage& image, Edit&& edit) {
    Bytes bytes = image.bytes();
    edit(bytes);
    return DiskImage(std::move(bytes));
}

inline void put(Bytes& bytes, std::size_t offset, std::initializer_list<Byte> values) {
    std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

inline void putBytes(Bytes& bytes, std::size_t offset, const Bytes& values) {
    std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

/// Makes a sector a chain member: link (track, sector) and zeroed data.
inline void link(Bytes& bytes, DiskFormat format, TrackSector from, Byte track, Byte sector) {
    const std::size_t offset = at(format, from.track, from.sector);
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), 256, Byte{0});
    bytes[offset] = track;
    bytes[offset + 1] = sector;
}

/// Links the given sectors into one chain whose last sector holds `lastUsed` as byte 1.
inline void writeChain(Bytes& bytes, DiskFormat format, const std::vector<TrackSector>& sectors,
                       Byte lastUsed = 0xFF) {
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        if (i + 1 < sectors.size())
            link(bytes, format, sectors[i], static_cast<Byte>(sectors[i + 1].track),
                 static_cast<Byte>(sectors[i + 1].sector));
        else
            link(bytes, format, sectors[i], 0, lastUsed);
    }
}

/// The fields of a hand-made directory slot.
struct Slot {
    Byte type = 0x82;
    Byte track = 0;
    Byte sector = 0;
    std::string_view name = "FILE";
    Byte auxTrack = 0;
    Byte auxSector = 0;
    Byte geosStructure = 0;
    Byte geosType = 0;
    int blocks = 1;
};

/// Writes bytes 2 to 31 of the slot at an image offset; bytes 0 and 1 are left alone.
inline void writeSlot(Bytes& bytes, std::size_t slot, const Slot& s) {
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(slot + 2), 30, Byte{0});
    bytes[slot + 2] = s.type;
    bytes[slot + 3] = s.track;
    bytes[slot + 4] = s.sector;
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(slot + 5), 16, Byte{0xA0});
    std::copy(s.name.begin(), s.name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(slot + 5));
    bytes[slot + 21] = s.auxTrack;
    bytes[slot + 22] = s.auxSector;
    bytes[slot + 23] = s.geosStructure;
    bytes[slot + 24] = s.geosType;
    bytes[slot + 30] = static_cast<Byte>(s.blocks & 0xFF);
    bytes[slot + 31] = static_cast<Byte>(s.blocks >> 8);
}

/// Runs `operation` and returns the DiskError it throws; fails the test when it throws none.
template <class Operation>
DiskError thrown(Operation&& operation) {
    try {
        operation();
    } catch (const DiskError& error) {
        return error;
    }
    ADD_FAILURE() << "expected a DiskError";
    return DiskError::unsupportedFile("<nothing thrown>");
}

/// The block numbers of sectors, as a set: for comparing which blocks, not their order.
inline std::set<int> blocksOf(const std::vector<TrackSector>& sectors) {
    std::set<int> out;
    for (const auto& s : sectors) out.insert(s.block());
    return out;
}

inline std::vector<TrackSector> ts(std::initializer_list<std::pair<int, int>> pairs) {
    std::vector<TrackSector> out;
    for (auto [t, s] : pairs) out.push_back({t, s});
    return out;
}

inline std::vector<TrackSector> run(int track, int from, int to) {
    std::vector<TrackSector> out;
    for (int s = from; s <= to; ++s) out.push_back({track, s});
    return out;
}

inline std::vector<TrackSector> concat(std::initializer_list<std::vector<TrackSector>> parts) {
    std::vector<TrackSector> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

/// Sectors whose BAM bit reads used, over the whole disk.
inline std::set<int> usedBlocks(const DiskImage& image) {
    std::set<int> used;
    const auto& g = image.geometry();
    for (int t = 1; t <= g.tracks(); ++t)
        for (int s = 0; s < zoneSectors(image.format(), t); ++s)
            if (!image.isFree(t, s)) used.insert(t * 256 + s);
    return used;
}

/// The first offset at which two images of one layout differ, or their common length.
inline std::size_t firstDifference(const DiskImage& a, const DiskImage& b) {
    const auto& x = a.bytes();
    const auto& y = b.bytes();
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return i;
    return n;
}

} // namespace file_tests

// gtest prints these in failure messages.
namespace ostrel {
inline std::ostream& operator<<(std::ostream& out, const TrackSector& ts) {
    return out << ts.track << "/" << ts.sector;
}
inline std::ostream& operator<<(std::ostream& out, const DiskError& error) {
    return out << "DiskError(" << error.what() << ")";
}
inline void PrintTo(const DiskImage& image, std::ostream* out) {
    std::size_t sum = 0;
    for (auto b : image.bytes()) sum = sum * 31 + b;
    *out << "DiskImage(" << rawValue(image.format()) << ", " << image.geometry().tracks() << " tracks, "
         << image.bytes().size() << " bytes, checksum " << std::hex << sum << std::dec << ")";
}
} // namespace ostrel
