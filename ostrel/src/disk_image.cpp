#include "ostrel/disk_image.h"

// std
#include <algorithm>
#include <utility>

namespace ostrel {

namespace {

Geometry detected(const Bytes& data) {
    if (auto geometry = Geometry::detect(data.size())) return *geometry;
    throw DiskError::unrecognizedImage(static_cast<std::int64_t>(data.size()));
}

} // namespace

DiskImage::DiskImage(Bytes data) : geometry_(detected(data)), bytes_(std::move(data)) {
    extendedBAMBase_ = chooseExtendedBAMBase();
}

DiskImage::DiskImage(Geometry geometry, Bytes bytes)
    : geometry_(std::move(geometry)), bytes_(std::move(bytes)) {
    extendedBAMBase_ = chooseExtendedBAMBase();
}

ByteView DiskImage::sector(Track track, Sector sector) const {
    const auto offset = geometry_.offset(track, sector);
    if (!offset) throw DiskError::badTrackSector(track, sector);
    return ByteView(bytes_).subspan(*offset, 256);
}

void DiskImage::overwrite(Offset at, ByteView data) {
    if (at >= bytes_.size()) return;
    const std::size_t length = std::min(data.size(), bytes_.size() - at);
    std::copy_n(data.begin(), length, bytes_.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace ostrel
