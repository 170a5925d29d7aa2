// The header sector, the system sectors, blank images and the BAM reset.

#include "ostrel/disk_image.h"

// std
#include <algorithm>
#include <string_view>

namespace ostrel {

namespace {

// Byte offsets within the header sector, not within the image; callers add headerOffset().
struct HeaderFields {
    Offset name;
    Offset id;
    Offset dosType;
};

HeaderFields headerFields(DiskFormat format) {
    if (format == DiskFormat::d81) return {0x04, 0x16, 0x19};
    return {0x90, 0xA2, 0xA5};
}

/// The ID, its separator and the DOS type: what the listing shows after the disk name.
constexpr std::size_t idAreaLength = 5;

/// The field value: the bytes followed by 0xA0 fill, cut to the field's width.
Bytes padded(const Bytes& value, std::size_t width) {
    Bytes field(width, 0xA0);
    std::copy_n(value.begin(), std::min(width, value.size()), field.begin());
    return field;
}

} // namespace

TrackSector DiskImage::headerSector() const { return {directoryTrack(), 0}; }

// The block's track and sector stand just before the signature, at 0xAB and 0xAC. They count only
// if the signature matches and the address exists on this disk.
std::optional<TrackSector> DiskImage::geosBorderBlock() const {
    // GEOS itself looks for these eleven bytes only; the version that follows varies.
    static constexpr std::string_view signature = "GEOS format";
    const Offset header = headerOffset();
    if (!std::equal(signature.begin(), signature.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(header + 0xAD)))
        return std::nullopt;
    const TrackSector border{bytes_[header + 0xAB], bytes_[header + 0xAC]};
    if (!geometry_.isValid(border.track, border.sector)) return std::nullopt;
    return border;
}

Offset DiskImage::headerOffset() const {
    const auto header = headerSector();
    return *geometry_.offset(header.track, header.sector);
}

// Returns the raw 16-byte field, including any 0xA0 fill.
Bytes DiskImage::diskName() const {
    const auto at = headerOffset() + headerFields(format()).name;
    return Bytes(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(at + 16));
}

Bytes DiskImage::diskID() const {
    const auto at = headerOffset() + headerFields(format()).id;
    return Bytes(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(at + 2));
}

Bytes DiskImage::dosType() const {
    const auto at = headerOffset() + headerFields(format()).dosType;
    return Bytes(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(at + 2));
}

// Overwrites both fields in full, so nothing of a longer old name remains: a two-byte name is
// followed by 14 fill bytes. Values over 16 or 2 bytes are cut, and the DOS type stays as it was.
void DiskImage::setHeader(const Bytes& name, const Bytes& id) {
    const auto fields = headerFields(format());
    const auto header = headerOffset();
    const Bytes nameField = padded(name, 16);
    const Bytes idField = padded(id, 2);
    std::copy(nameField.begin(), nameField.end(),
              bytes_.begin() + static_cast<std::ptrdiff_t>(header + fields.name));
    std::copy(idField.begin(), idField.end(),
              bytes_.begin() + static_cast<std::ptrdiff_t>(header + fields.id));
    if (format() == DiskFormat::d81) copyIDToBAMSectors(idField);
}

Bytes DiskImage::idArea() const {
    const auto at = headerOffset() + headerFields(format()).id;
    return Bytes(bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(at + idAreaLength));
}

// Writes the ID, separator and DOS type in one go, at 0xA2 to 0xA6, or 0x16 to 0x1A on a D81.
// Short input is filled with 0xA0, which also replaces the old DOS type.
void DiskImage::setIDArea(const Bytes& five) {
    const Bytes area = padded(five, idAreaLength);
    std::copy(area.begin(), area.end(),
              bytes_.begin() + static_cast<std::ptrdiff_t>(headerOffset() + headerFields(format()).id));
    if (format() == DiskFormat::d81) copyIDToBAMSectors(Bytes(area.begin(), area.begin() + 2));
}

// On a D81 both BAM sectors repeat the disk ID in bytes 4 and 5, so each change of the ID must
// reach them. The ID must have at least two bytes; the callers here pad it first.
void DiskImage::copyIDToBAMSectors(const Bytes& id) {
    for (Sector bamSector : {1, 2}) {
        const auto at = *geometry_.offset(40, bamSector) + 4;
        std::copy_n(id.begin(), 2, bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

std::vector<TrackSector> DiskImage::systemSectors() const {
    if (format() == DiskFormat::d81) return {{40, 0}, {40, 1}, {40, 2}};
    return {{18, 0}};
}

// The track count matters only for a D64, and only 40 is honoured; other values give 35 tracks.
DiskImage DiskImage::blank(DiskFormat format, std::optional<int> tracks, const Bytes& name,
                           const Bytes& id) {
    int trackCount = 35;
    if (format == DiskFormat::d64 && tracks == 40) trackCount = 40;
    if (format == DiskFormat::d71) trackCount = 70;
    if (format == DiskFormat::d81) trackCount = 80;

    Geometry geometry(format, trackCount, false);
    Bytes bytes(geometry.imageSize(), 0);
    auto put = [&](Track t, Sector s, Offset at, Byte value) {
        bytes[*geometry.offset(t, s) + at] = value;
    };

    if (format == DiskFormat::d81) {
        // The header links to 40/3, the first directory sector.
        put(40, 0, 0x00, 40);
        put(40, 0, 0x01, 3);
        put(40, 0, 0x02, 0x44);
        // This fill must come before the DOS type bytes, which lie inside its range and would be
        // lost otherwise.
        for (Offset at = 0x04; at <= 0x1C; ++at) put(40, 0, at, 0xA0);
        put(40, 0, 0x19, 0x33);
        put(40, 0, 0x1A, 0x44);
        // The first BAM sector links to the second, which ends the chain with 00 FF.
        const Byte bamLink[2][2] = {{40, 2}, {0x00, 0xFF}};
        for (Sector s : {1, 2}) {
            put(40, s, 0x00, bamLink[s - 1][0]);
            put(40, s, 0x01, bamLink[s - 1][1]);
            put(40, s, 0x02, 0x44);
            // The complement of the format byte 0x44 before it.
            put(40, s, 0x03, 0xBB);
            put(40, s, 0x06, 0xC0);
        }
        // Track 0 is already there from the zeroed image, so this byte alone completes the
        // end-of-chain link of an empty directory.
        put(40, 3, 0x01, 0xFF);
    } else {
        put(18, 0, 0x00, 18);
        put(18, 0, 0x01, 1);
        put(18, 0, 0x02, 0x41);
        put(18, 0, 0x03, format == DiskFormat::d71 ? 0x80 : 0x00);
        for (Offset at = 0x90; at <= 0xAA; ++at) put(18, 0, at, 0xA0);
        put(18, 0, 0xA5, 0x32);
        put(18, 0, 0xA6, 0x41);
        put(18, 1, 0x01, 0xFF);
    }

    // The lambda put() refers to the geometry and bytes moved away here, so it must not be called
    // after this. The links have to be written by now, because resetBAM() asks for the directory's
    // sectors.
    DiskImage image(std::move(geometry), std::move(bytes));
    image.setHeader(name, id);
    image.resetBAM();
    return image;
}

// Afterwards file sectors count as free too, so a disk with files needs them marked again. The
// counts come last because they depend on the final bits.
void DiskImage::resetBAM() {
    freeAllButStructures();
    for (Track t = 1; t <= geometry_.tracks(); ++t) recount(t);
}

void DiskImage::freeAllButStructures() {
    for (Track t = 1; t <= geometry_.tracks(); ++t) {
        const auto location = bamLocation(t);
        const int sectors = geometry_.sectors(t);
        // A set bit means free. A 21-sector track gets 0xFF, 0xFF and 0x1F; the OR leaves bits
        // beyond the last sector unchanged.
        for (Offset i = 0; 8 * i < static_cast<Offset>(sectors); ++i) {
            const int inByte = std::min(8, sectors - static_cast<int>(8 * i));
            bytes_[location->bitmap + i] |= static_cast<Byte>((1u << inByte) - 1);
        }
    }
    // The structures are taken back only now, since the loop above has freed them as well.
    for (const auto& ts : systemSectors()) setBit(ts.track, ts.sector, false);
    for (const auto& ts : directorySectors()) setBit(ts.track, ts.sector, false);
    // Track 53 holds the BAM of a D71's second side, and the whole track is kept in use.
    // systemSectors() doesn't list it.
    if (format() == DiskFormat::d71) {
        for (Sector s = 0; s < geometry_.sectors(53); ++s) setBit(53, s, false);
    }
    if (const auto border = geosBorderBlock()) setBit(border->track, border->sector, false);
}

} // namespace ostrel
