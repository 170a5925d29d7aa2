#include "ostrel/disk_image.h"

// std
#include <utility>

namespace ostrel {

namespace {

Geometry detected(const Bytes& data) {
    if (auto geometry = Geometry::detect(data.size())) return *geometry;
    throw DiskError::unrecognizedImage(static_cast<std::int64_t>(data.size()));
}

} // namespace

DiskImage::DiskImage(Bytes data) : geometry_(detected(data)), bytes_(std::move(data)) {}

DiskImage::DiskImage(Geometry geometry, Bytes bytes)
    : geometry_(std::move(geometry)), bytes_(std::move(bytes)) {}

ByteView DiskImage::sector(Track track, Sector sector) const {
    const auto offset = geometry_.offset(track, sector);
    if (!offset) throw DiskError::badTrackSector(track, sector);
    return ByteView(bytes_).subspan(*offset, 256);
}

} // namespace ostrel
