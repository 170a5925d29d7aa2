#pragma once

// project
#include "ostrel/archive.h"
#include "ostrel/types.h"

/// Lynx archives: a small BASIC loader, a text directory, then each file in 254-byte blocks.
namespace ostrel::Lynx {

/// Whether the bytes begin as a Lynx archive does: after the BASIC loader, if any, a line
/// that gives the directory's size in blocks and names Lynx.
[[nodiscard]] bool hasSignature(ByteView data);

/// The archive's files; the size of each file's last block comes from the directory.
/// Throws unsupportedFile when the bytes are no Lynx archive or its directory is damaged.
[[nodiscard]] Archive read(ByteView data);

} // namespace ostrel::Lynx
