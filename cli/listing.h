#pragma once

// project
#include "ostrel/ostrel.h"

// other
#include <nlohmann/json_fwd.hpp>

// std
#include <string>

namespace cli {

/// `0 "NAME" ID DOS`: all 16 name bytes and the 5 of the ID area, 0xA0 shown as spaces.
[[nodiscard]] std::string headerLine(const ostrel::DiskImage& image, bool lowercase);
/// Blocks left-aligned in 5 columns, the quoted name padded to 18, then the type; an
/// unclosed file's "*" takes the place of the space before it.
[[nodiscard]] std::string entryLine(const ostrel::DirEntry& entry, bool lowercase);
[[nodiscard]] std::string blocksFreeLine(const ostrel::DiskImage& image);
/// The whole listing, every line ending in a line feed.
[[nodiscard]] std::string listing(const ostrel::DiskImage& image, bool lowercase);

[[nodiscard]] nlohmann::ordered_json listingJson(const ostrel::DiskImage& image, bool lowercase);
/// One entry of listingJson's "entries"; `index` is its place in the directory.
[[nodiscard]] nlohmann::ordered_json entryJson(const ostrel::DiskImage& image, const ostrel::DirEntry& entry,
                                               std::size_t index, bool lowercase);

/// The stored name bytes up to the first 0xA0.
[[nodiscard]] ostrel::Bytes trimmed(const ostrel::Bytes& name);

} // namespace cli
