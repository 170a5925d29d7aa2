#pragma once

// Where images come from: files, standard input, gzip files and zip archives' members.
// Every way of reading one ends in decodeImage, the one place that turns named bytes into
// a DiskImage; a new kind of source or file format plugs in there.

// project
#include "cli/zip_archive.h"

// project
#include "ostrel/ostrel.h"

// std
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

/// No image file is larger: a D81 with error bytes.
[[nodiscard]] std::size_t largestImageSize();
/// The most a source of this name may hold once inflated: an image's size, or more for
/// the formats read by conversion (a G64 or an archive can be larger than the disk made
/// of it).
[[nodiscard]] std::size_t largestSourceSize(std::string_view name);

/// An image's bytes as read from where they are kept, before they are decoded.
struct SourceBytes {
    /// As messages name it: "games.d64", "set.zip/disks/a.d64", "a.d64.gz" or "-".
    std::string path;
    ostrel::Bytes bytes;
    /// Why the image cannot be written back where it came from; empty when it can.
    std::string readOnly;
};

/// What turning a G64, T64 or Lynx file into a disk met on the way.
using Conversion = ostrel::ConversionReport;

struct LoadedImage {
    std::string path;
    ostrel::DiskImage image;
    /// As SourceBytes::readOnly.
    std::string readOnly;
    /// Set when the image was made from a G64, T64 or Lynx file rather than read as is.
    std::optional<Conversion> conversion;
};

/// The names a folder or archive search takes for images: .d64, .d71 and .d81 and the
/// formats read by conversion (.g64, .t64, .lnx), also followed by .gz, in any case.
[[nodiscard]] bool isImageName(std::string_view name);
/// .g64, .t64 and .lnx (also followed by .gz), in any case: files read by conversion.
[[nodiscard]] bool isConvertedName(std::string_view name);
[[nodiscard]] bool isZipName(std::string_view name);
[[nodiscard]] bool isGzipName(std::string_view name);

/// Whether a file of this name and size can hold an image, judged before a byte of it
/// is read or inflated. A gzip file is judged by what it may hold compressed.
[[nodiscard]] bool plausibleSourceSize(std::string_view name, std::uint64_t size);

/// Inflates a .gz, then makes the image of the bytes. A source is judged by its name, but
/// standard input ("-"), which has none, by its bytes: gzip, G64, T64 and Lynx by their
/// signatures, an image by its size. Throws HostError naming the path.
[[nodiscard]] LoadedImage decodeImage(SourceBytes source);

/// A path through a zip archive: "set.zip/disks/a.d64" is the member "disks/a.d64".
struct ArchivePath {
    std::string archive;
    /// Empty for the archive itself.
    std::string member;
};
/// Splits a path that runs through an existing zip archive; nothing for any other path.
[[nodiscard]] std::optional<ArchivePath> splitArchivePath(const std::string& path);

/// An image from a file, standard input ("-"), a gzip file or a zip archive's member.
/// Throws HostError naming the path.
[[nodiscard]] LoadedImage loadSource(const std::string& path);

/// A member of an open archive, shown as `shownPath`. Throws HostError.
[[nodiscard]] LoadedImage loadMember(ZipArchive& archive, const ZipArchive::Member& member,
                                     const std::string& shownPath);

} // namespace cli
