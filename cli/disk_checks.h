#pragma once

// Inconsistencies a careful command mentions before it reads or writes.

// project
#include "ostrel/ostrel.h"

namespace cli {

/// Blocks of closed files that the bitmap marks free, each counted once: the blocks a
/// new file could be given over an existing one.
[[nodiscard]] int fileBlocksMarkedFree(const ostrel::DiskImage& image);

} // namespace cli
