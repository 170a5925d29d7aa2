/*
 * Describes the track and sector layout of the disk formats and turns a track and sector into a
 * byte offset in an image. The constructor adds up the sectors of each track once, so offset()
 * needs only a table lookup after isValid() has passed. detect() works the other way, building
 * candidate layouts and comparing their image sizes with a file's size.
 */
#include "ostrel/geometry.h"

namespace ostrel {

std::string_view rawValue(DiskFormat format) {
    switch (format) {
    case DiskFormat::d64: return "d64";
    case DiskFormat::d71: return "d71";
    case DiskFormat::d81: return "d81";
    }
    return "d64";
}

std::string_view drive(DiskFormat format) {
    switch (format) {
    case DiskFormat::d64: return "1541";
    case DiskFormat::d71: return "1571";
    case DiskFormat::d81: return "1581";
    }
    return "1541";
}

std::optional<DiskFormat> diskFormatFromRaw(std::string_view raw) {
    for (DiskFormat format : allDiskFormats) {
        if (rawValue(format) == raw) return format;
    }
    return std::nullopt;
}

namespace {

/// Sectors of a track in the 1541 zone layout.
int zoneSectors(Track track) {
    // The zones add up to 357 + 133 + 108 + 85 = 683 sectors for 35 tracks; tracks beyond 35 also
    // get 17.
    if (track <= 17) return 21;
    if (track <= 24) return 19;
    if (track <= 30) return 18;
    return 17;
}

} // namespace

Geometry::Geometry(DiskFormat format, int tracks, bool hasErrorInfo)
    : format_(format), tracks_(tracks < 1 ? 1 : tracks), hasErrorInfo_(hasErrorInfo) {
    trackOffsets_.reserve(static_cast<std::size_t>(tracks_) + 1);
    // A filler for track 0, so that a track number indexes the table directly: entry 1 is 0 and
    // entry 2 is 21 * 256 = 5376 on a D64.
    trackOffsets_.push_back(0);
    Offset running = 0;
    for (Track t = 1; t <= tracks_; ++t) {
        trackOffsets_.push_back(running);
        running += static_cast<Offset>(sectors(t)) * 256;
    }
    totalSectors_ = static_cast<int>(running / 256);
}

std::optional<Geometry> Geometry::detect(std::uint64_t size) {
    struct Candidate {
        DiskFormat format;
        int tracks;
    };
    static constexpr Candidate candidates[] = {
        {DiskFormat::d64, 35}, {DiskFormat::d64, 40}, {DiskFormat::d71, 70}, {DiskFormat::d81, 80}};
    for (const auto& c : candidates) {
        // Error info adds one byte per sector, so a 35-track D64 has 174848 or 175531 bytes. The
        // size must match exactly.
        for (bool errorInfo : {false, true}) {
            Geometry g(c.format, c.tracks, errorInfo);
            if (g.imageSize() == size) return g;
        }
    }
    return std::nullopt;
}

std::size_t Geometry::imageSize() const {
    const auto sectors = static_cast<std::size_t>(totalSectors_);
    return sectors * 256 + (hasErrorInfo_ ? sectors : 0);
}

int Geometry::maxSectorsPerTrack() const { return format_ == DiskFormat::d81 ? 40 : 21; }

int Geometry::sectors(Track onTrack) const {
    switch (format_) {
    case DiskFormat::d81: return 40;
    // The second side repeats the zones of the first: track 36 counts as 1, track 53 as 18 with 19
    // sectors.
    case DiskFormat::d71: return zoneSectors(onTrack > 35 ? onTrack - 35 : onTrack);
    case DiskFormat::d64: return zoneSectors(onTrack);
    }
    return 0;
}

bool Geometry::isValid(Track track, Sector sector) const {
    // The range check on the track comes first, so sectors() is asked only about tracks the disk
    // has.
    return track >= 1 && track <= tracks_ && sector >= 0 && sector < sectors(track);
}

std::optional<Offset> Geometry::offset(Track track, Sector sector) const {
    if (!isValid(track, sector)) return std::nullopt;
    return trackOffsets_[static_cast<std::size_t>(track)] + static_cast<Offset>(sector) * 256;
}

} // namespace ostrel
