#pragma once

// project
#include "ostrel/archive.h"
#include "ostrel/types.h"

/// T64 tape archives: a header, a directory of 32-byte entries, file data at offsets.
namespace ostrel::T64 {

/// Whether the bytes hold a whole T64 header that begins with "C64", as every T64's does.
[[nodiscard]] bool hasSignature(ByteView data);

/// The archive's files. Tolerates and reports a wrong end address, a wrong file count and
/// names padded with spaces; throws unsupportedFile when the bytes are no T64.
[[nodiscard]] Archive read(ByteView data);

} // namespace ostrel::T64
