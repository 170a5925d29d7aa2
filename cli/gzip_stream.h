#pragma once

// project
#include "ostrel/types.h"

// std
#include <cstdint>
#include <optional>
#include <string>

namespace cli {

/// The size a gzip stream's trailer states, modulo 2^32; nothing when too short to have one.
/// Lets a file be judged before it is inflated; the inflation itself is still bounded.
[[nodiscard]] std::optional<std::uint32_t> gzipStatedSize(ostrel::ByteView compressed);

/// Inflates gzip data (one member or several, one after another). Stops and throws
/// HostError naming `shownPath` as soon as the output would pass `limit`, and on damaged data.
[[nodiscard]] ostrel::Bytes gunzip(ostrel::ByteView compressed, std::size_t limit, const std::string& shownPath);

} // namespace cli
