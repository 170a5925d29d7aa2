#include "ostrel/x64.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/geometry.h"

// std
#include <algorithm>
#include <array>

namespace ostrel::X64 {

namespace {

constexpr std::array<Byte, 4> signature{0x43, 0x15, 0x41, 0x64};
constexpr std::size_t versionMajor = 4;
constexpr std::size_t driveType = 6;
constexpr std::size_t trackCount = 7;
constexpr std::size_t sides = 8;

/// Whether the drive the header names writes this layout: 1540 to 1570 a 1541's disk
/// (0 stands for a 1541 in old files), 1571 and 1572 a double-sided one, 1581 its own.
bool driveFits(Byte drive, DiskFormat format) {
    switch (format) {
    case DiskFormat::d64: return drive <= 0x04;
    case DiskFormat::d71: return drive == 0x05 || drive == 0x06;
    case DiskFormat::d81: return drive == 0x08;
    }
    return false;
}

/// Files before header version 1.02 leave the track count 0; a 1571's may count one side.
bool tracksFit(Byte tracks, const Geometry& geometry) {
    return tracks == 0 || tracks == geometry.tracks() ||
           (geometry.format() == DiskFormat::d71 && tracks == geometry.tracks() / 2);
}

} // namespace

bool hasSignature(ByteView bytes) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

Parts split(ByteView bytes) {
    const auto refused = [&] { return DiskError::unrecognizedImage(static_cast<std::int64_t>(bytes.size())); };
    if (bytes.size() < headerSize || !hasSignature(bytes)) throw refused();
    const std::optional<Geometry> geometry = Geometry::detect(bytes.size() - headerSize);
    if (!geometry || bytes[versionMajor] != 1 || !driveFits(bytes[driveType], geometry->format()) ||
        !tracksFit(bytes[trackCount], *geometry) || bytes[sides] > 1)
        throw refused();
    return {Bytes(bytes.begin(), bytes.begin() + headerSize), Bytes(bytes.begin() + headerSize, bytes.end())};
}

Bytes join(ByteView header, ByteView image) {
    Bytes file(header.begin(), header.end());
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

} // namespace ostrel::X64
