// project
#include "ostrel/sector_editing.h"
#include "ostrel/disk_error.h"
#include "ostrel/disk_image.h"
#include "ostrel/file_viewer.h"
#include "ostrel/geometry.h"
#include "ostrel/listing.h"

// std
#include <algorithm>

namespace ostrel {

namespace {

constexpr std::size_t sectorSize = 256;

std::string pair(TrackSector at) { return std::to_string(at.track) + "/" + std::to_string(at.sector); }

/// The sector before `at` in `chain`, when `at` stands in it after its first block.
std::optional<TrackSector> before(const std::vector<TrackSector>& chain, TrackSector at) {
    const auto found = std::find(chain.begin(), chain.end(), at);
    if (found == chain.end() || found == chain.begin()) return std::nullopt;
    return *(found - 1);
}

} // namespace

std::string linkText(const DiskImage& image, ByteView sector) {
    const std::optional<Message> link = linkMessage(image, sector);
    return link ? englishText(*link) : std::string();
}

std::optional<Message> linkMessage(const DiskImage& image, ByteView sector) {
    if (sector.size() < 2) return std::nullopt;
    if (sector[0] == 0) {
        // The sector byte of a chain's last block is the offset of its last byte in use.
        return Message{MessageId::lastBlockUsed, {std::max(0, sector[1] - 1)}, {}, {}};
    }
    const bool onDisk = image.geometry().isValid(sector[0], sector[1]);
    return Message{onDisk ? MessageId::nextLink : MessageId::nextLinkOffDisk, {sector[0], sector[1]}, {}, {}};
}

std::string sectorDump(ByteView sector, bool lowercase) {
    std::string dump = FileViewer::hexDump(sector, false, lowercase, sectorSize);
    // "0000  12 04 41 …": the brackets take the spaces around the first two bytes.
    if (sector.size() >= 2 && dump.size() > 11) {
        dump[5] = '[';
        dump[11] = ']';
    }
    return dump;
}

std::optional<TrackSector> nextInChain(const DiskImage& image, TrackSector at) {
    if (!image.geometry().isValid(at.track, at.sector)) return std::nullopt;
    const ByteView sector = image.sector(at.track, at.sector);
    if (sector[0] == 0 || !image.geometry().isValid(sector[0], sector[1])) return std::nullopt;
    return TrackSector{sector[0], sector[1]};
}

std::optional<TrackSector> previousInChain(const DiskImage& image, TrackSector at) {
    const Geometry& geometry = image.geometry();
    if (!geometry.isValid(at.track, at.sector)) return std::nullopt;
    // A chain the disk knows of says which of several sectors linking here came first.
    if (const auto found = before(image.directorySectors(), at)) return found;
    for (const DirEntry& entry : image.directory())
        if (const auto found = before(image.traceSectors(entry).sectors, at)) return found;
    for (Track track = 1; track <= geometry.tracks(); ++track) {
        for (Sector sector = 0; sector < geometry.sectors(track); ++sector) {
            const ByteView bytes = image.sector(track, sector);
            if (bytes[0] == at.track && bytes[1] == at.sector && TrackSector{track, sector} != at)
                return TrackSector{track, sector};
        }
    }
    return std::nullopt;
}

std::optional<std::string> offDiskText(const Geometry& geometry, TrackSector at) {
    const std::optional<Message> off = offDiskMessage(geometry, at);
    return off ? std::optional(englishText(*off)) : std::nullopt;
}

std::optional<Message> offDiskMessage(const Geometry& geometry, TrackSector at) {
    if (geometry.isValid(at.track, at.sector)) return std::nullopt;
    if (at.track < 1 || at.track > geometry.tracks())
        return Message{MessageId::offDiskTrack, {at.track, at.sector, geometry.tracks()}, {}, {}};
    return Message{MessageId::offDiskSector, {at.track, at.sector, geometry.sectors(at.track) - 1}, {}, {}};
}

Bytes poke(DiskImage& image, TrackSector at, std::size_t offset, ByteView bytes) {
    const std::optional<Offset> start = image.geometry().offset(at.track, at.sector);
    if (!start) throw DiskError::badTrackSector(at.track, at.sector);
    if (offset > sectorSize || bytes.size() > sectorSize - offset)
        throw DiskError::unsupportedFile(Message{MessageId::pastSectorEnd,
                                                 {static_cast<std::int64_t>(bytes.size()), static_cast<std::int64_t>(offset)},
                                                 {pair(at)},
                                                 {}});
    const ByteView old = image.sector(at.track, at.sector).subspan(offset, bytes.size());
    Bytes previous(old.begin(), old.end());
    image.overwrite(*start + offset, bytes);
    return previous;
}

} // namespace ostrel
