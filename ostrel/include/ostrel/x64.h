#pragma once

// An X64 file: a 64-byte header (signature, version, drive type, tracks, sides, error
// flag, description) in front of a D64, D71 or D81 image. The image is read as that disk;
// the header is kept as it came, so that saving writes it back unchanged.

// project
#include "ostrel/types.h"

// std
#include <cstddef>

namespace ostrel::X64 {

inline constexpr std::size_t headerSize = 64;

/// Whether the bytes begin with the X64 signature.
[[nodiscard]] bool hasSignature(ByteView bytes);

struct Parts {
    Bytes header;
    Bytes image;
};

/// The header and the image of an X64 file: the signature, version 1, a drive type and
/// tracks and sides that fit the image, and a size of 64 and an image size the engine
/// recognises. Anything else throws unrecognizedImage with the file's byte count.
[[nodiscard]] Parts split(ByteView bytes);

/// The file that `header` (as split() gave it) and `image` make.
[[nodiscard]] Bytes join(ByteView header, ByteView image);

} // namespace ostrel::X64
