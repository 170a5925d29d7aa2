#pragma once

// project
#include "ostrel/ostrel.h"

// other
#include <nlohmann/json_fwd.hpp>

// std
#include <string>

namespace cli {

/// The block map's statistics.
struct DiskStatistics {
    ostrel::DiskFormat format;
    int tracks = 0;
    bool errorInfo = false;
    int totalSectors = 0;
    /// Every sector whose bit is clear, directory tracks included.
    int usedSectors = 0;
    int blocksFree = 0;
    int files = 0;
};

[[nodiscard]] DiskStatistics statistics(const ostrel::DiskImage& image);
[[nodiscard]] std::string statisticsText(const DiskStatistics& stats);
[[nodiscard]] nlohmann::ordered_json statisticsJson(const DiskStatistics& stats);

/// One line per track: the number right-aligned in 2 columns, a space, then per sector
/// "." free, "#" used, "S" used on a directory track.
[[nodiscard]] std::string blockMapText(const ostrel::DiskImage& image);
[[nodiscard]] nlohmann::ordered_json blockMapJson(const ostrel::DiskImage& image);

} // namespace cli
