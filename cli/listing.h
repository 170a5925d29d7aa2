#pragma once

// project
#include "ostrel/ostrel.h"

// other
#include <nlohmann/json_fwd.hpp>

// std
#include <string>

namespace cli {

// The drive's lines are the engine's, shown as the application shows them.
using ostrel::Listing::blocksFreeLine;
using ostrel::Listing::entryLine;
using ostrel::Listing::headerLine;
using ostrel::Listing::trimmed;

/// The whole listing, every line ending in a line feed.
[[nodiscard]] std::string listing(const ostrel::DiskImage& image, bool lowercase);

[[nodiscard]] nlohmann::ordered_json listingJson(const ostrel::DiskImage& image, bool lowercase);
/// One entry of listingJson's "entries"; `index` is its place in the directory. A line of
/// directory art (EntryRoles::role()) holds no data: its size is 0, wherever it points.
[[nodiscard]] nlohmann::ordered_json entryJson(const ostrel::DiskImage& image, const ostrel::DirEntry& entry,
                                               std::size_t index, bool lowercase, bool artLine);

} // namespace cli
