#pragma once

// project
#include "ostrel/ostrel.h"

// other
#include <nlohmann/json_fwd.hpp>

// std
#include <optional>
#include <string>
#include <vector>

namespace cli {

/// The header and the block map's statistics.
struct DiskStatistics {
    ostrel::DiskFormat format;
    /// Up to the first 0xA0 fill.
    ostrel::Bytes diskName;
    ostrel::Bytes diskID;
    ostrel::Bytes dosType;
    /// The five bytes after the name's fill as stored: ID, the byte between, DOS type.
    ostrel::Bytes idArea;
    int tracks = 0;
    bool errorInfo = false;
    int totalSectors = 0;
    /// Every sector whose bit is clear, directory tracks included.
    int usedSectors = 0;
    int blocksFree = 0;
    int files = 0;
    ostrel::HealthCounts health;
    std::optional<ostrel::TrackSector> directoryLoop;
};

[[nodiscard]] DiskStatistics statistics(const ostrel::DiskImage& image);
[[nodiscard]] std::string statisticsText(const DiskStatistics& stats, bool lowercase);
/// `sourceFormat` names the G64, T64 or Lynx file the image was made from ("g64", "t64",
/// "lnx"); nothing gives null, as for an image read as it is stored.
[[nodiscard]] nlohmann::ordered_json statisticsJson(const DiskStatistics& stats,
                                                    const std::optional<std::string>& sourceFormat, bool lowercase);

/// One line per track: the number right-aligned in 2 columns, a space, then per sector
/// "." free, "#" used, "S" used on a directory track, or the mark of the block's gravest
/// problem: "E" error sector, "X" cross-linked, "U" unprotected, "O" orphaned. A disk with
/// problems gets a legend line after the grid.
[[nodiscard]] std::string blockMapText(const ostrel::DiskImage& image);
[[nodiscard]] nlohmann::ordered_json blockMapJson(const ostrel::DiskImage& image);

/// "tracks 1–17, 19/0–4, 19/7": whole tracks as track ranges, the rest as sector runs, so a
/// fast loader's 600 blocks read as one line a person can check. Sorted, each block once.
[[nodiscard]] std::string blockRanges(const ostrel::Geometry& geometry, std::vector<ostrel::TrackSector> blocks);

} // namespace cli
