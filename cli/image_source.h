#pragma once

// Images as the commands load them. What a path or a stream's bytes are is decided in
// hostio/source.h; this file only words its answers as the tool's error lines.

// project
#include "hostio/image_sources.h"
#include "hostio/source.h"
#include "hostio/zip_archive.h"

// project
#include "ostrel/ostrel.h"

// std
#include <optional>
#include <string>

namespace cli {

/// What turning a G64, T64 or Lynx file into a disk met on the way.
using Conversion = ostrel::ConversionReport;

struct LoadedImage {
    /// As messages name it: "games.d64", "set.zip/disks/a.d64", "a.d64.gz" or "-".
    std::string path;
    ostrel::DiskImage image;
    /// Why the image cannot be written back where it came from; empty when it can.
    std::string readOnly;
    /// Set when the image was made from a G64, T64 or Lynx file rather than read as is.
    std::optional<Conversion> conversion;
    /// The header the image came behind in an X64 file, written back before it; else empty.
    ostrel::Bytes x64Header;
};

/// An image from a file, standard input ("-"), a gzip file or a zip archive's member.
/// Throws HostError naming the path.
[[nodiscard]] LoadedImage loadSource(const std::string& path);

/// Opens the archive at `path`. Throws HostError.
void openArchive(hostio::ZipArchive& archive, const std::string& path);

/// A member of an open archive, shown as `shownPath`. Throws HostError.
[[nodiscard]] LoadedImage loadMember(hostio::ZipArchive& archive, const hostio::ZipArchive::Member& member,
                                     const std::string& shownPath);

} // namespace cli
