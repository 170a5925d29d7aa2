#pragma once

// project
#include "ostrel/types.h"

// std
#include <string>

namespace cli {

/// Inflates gzip data (one member or several, one after another). Stops and throws
/// HostError naming `shownPath` as soon as the output would pass `limit`, and on damaged
/// data. The size a gzip trailer states is not trusted: it is the last 4 bytes of
/// whatever file it is, so the bound on the output is what keeps a bomb harmless.
/// Whether the bytes begin with gzip's magic number, for sources that have no name.
[[nodiscard]] bool isGzipData(ostrel::ByteView bytes);

[[nodiscard]] ostrel::Bytes gunzip(ostrel::ByteView compressed, std::size_t limit, const std::string& shownPath);

} // namespace cli
