#pragma once

// What a source's name says before a byte of it is read: whether it is an image, a file
// read by conversion, a gzip file or a zip archive, and how large it may be. The one place
// here that knows disk images, by name and size only; the sizes are the engine's.

// project
#include "ostrel/conversion.h"

// std
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace hostio {

/// What gzip adds at most around data that does not compress: a header with a file name,
/// 5 bytes per 16 KiB stored block and the trailer. Generous, and still small.
inline constexpr std::size_t gzipOverhead = 64 * 1024;

/// No image file is larger: a D81 with error bytes.
[[nodiscard]] std::size_t largestImageSize();
/// The most a source of this name may hold once inflated: an image's size, or more for
/// the formats read by conversion (a G64 or an archive can be larger than the disk made
/// of it).
[[nodiscard]] std::size_t largestSourceSize(std::string_view name);

/// The names a folder or archive search takes for images: .d64, .d71 and .d81 and the
/// formats read by conversion (.g64, .t64, .lnx), also followed by .gz, in any case.
[[nodiscard]] bool isImageName(std::string_view name);
/// .g64, .t64 and .lnx (also followed by .gz), in any case: files read by conversion.
[[nodiscard]] bool isConvertedName(std::string_view name);

/// Whether the name is an X64 file's (a gzip file's by the name within).
[[nodiscard]] bool isX64Name(std::string_view name);
/// The format read by conversion that the name's extension gives (after any .gz).
[[nodiscard]] std::optional<ostrel::SourceFormat> convertedFormat(std::string_view name);
[[nodiscard]] bool isZipName(std::string_view name);
[[nodiscard]] bool isGzipName(std::string_view name);
/// The name without a .gz extension: what the file inflates to.
[[nodiscard]] std::string_view withoutGzip(std::string_view name);

/// Whether a file of this name and size can hold an image, judged before a byte of it
/// is read or inflated. A gzip file is judged by what it may hold compressed.
[[nodiscard]] bool plausibleSourceSize(std::string_view name, std::uint64_t size);

} // namespace hostio
