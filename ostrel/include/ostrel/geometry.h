#pragma once

// project
#include "ostrel/types.h"

// std
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ostrel {

enum class DiskFormat { d64, d71, d81 };

inline constexpr std::array<DiskFormat, 3> allDiskFormats{DiskFormat::d64, DiskFormat::d71,
                                                          DiskFormat::d81};

/// "d64", "d71" or "d81": the raw value, also the file extension without the dot.
[[nodiscard]] std::string_view rawValue(DiskFormat format);
[[nodiscard]] inline std::string_view fileExtension(DiskFormat format) { return rawValue(format); }
/// The drive model: "1541", "1571" or "1581".
[[nodiscard]] std::string_view drive(DiskFormat format);
/// Exactly "d64", "d71" or "d81" (case-sensitive); nothing otherwise.
[[nodiscard]] std::optional<DiskFormat> diskFormatFromRaw(std::string_view raw);

/// The layout of one concrete image file: format, track count, error bytes.
class Geometry {
public:
    /// tracks must be at least 1; the engine only passes 35, 40, 70 or 80.
    Geometry(DiskFormat format, int tracks, bool hasErrorInfo);

    /// The layout whose file size is exactly `size`, or nothing.
    [[nodiscard]] static std::optional<Geometry> detect(std::uint64_t size);

    [[nodiscard]] DiskFormat format() const { return format_; }
    [[nodiscard]] int tracks() const { return tracks_; }
    [[nodiscard]] bool hasErrorInfo() const { return hasErrorInfo_; }
    [[nodiscard]] int totalSectors() const { return totalSectors_; }
    /// Entry t is the offset of sector 0 of track t; entry 0 is unused.
    [[nodiscard]] const std::vector<Offset>& trackOffsets() const { return trackOffsets_; }

    [[nodiscard]] std::size_t imageSize() const;
    [[nodiscard]] int maxSectorsPerTrack() const;
    /// Sectors on a track by the format's zones; the track is not checked against tracks().
    [[nodiscard]] int sectors(Track onTrack) const;
    [[nodiscard]] bool isValid(Track track, Sector sector) const;
    /// The only way from a track and sector to a byte position; nothing for a pair off the disk.
    [[nodiscard]] std::optional<Offset> offset(Track track, Sector sector) const;

    bool operator==(const Geometry&) const = default;

private:
    DiskFormat format_;
    int tracks_;
    bool hasErrorInfo_;
    std::vector<Offset> trackOffsets_;
    int totalSectors_ = 0;
};

} // namespace ostrel
