#pragma once

// Opening an image from wherever it is kept: a file, a stream's bytes, a gzip file, a zip
// archive's member, or a G64, T64 or Lynx file made into a disk. The one place that decides
// what a path or a stream's bytes are; both front ends call it and only word its answer, the
// CLI in its error lines, the application in its alerts. A new path form or file format
// lands here.

// project
#include "hostio/zip_archive.h"

// project
#include "ostrel/conversion.h"
#include "ostrel/disk_image.h"

// std
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hostio {

/// A path through a zip archive: "set.zip/disks/a.d64" is the member "disks/a.d64".
struct ArchivePath {
    std::string archive;
    /// Empty for the archive itself.
    std::string member;
    bool operator==(const ArchivePath&) const = default;
};

/// Whether the path is a zip archive, a regular file of that name (links followed), which
/// stands for the images in it rather than for one.
[[nodiscard]] bool isArchiveFile(const std::string& path);

/// Splits a path that runs through an existing zip archive; nothing for any other path.
[[nodiscard]] std::optional<ArchivePath> splitArchivePath(const std::string& path);

/// An opened source: its disk image and where it came from.
struct Source {
    /// As messages name it: "games.d64", "set.zip/disks/a.d64", "a.d64.gz" or "-".
    std::string path;
    ostrel::DiskImage image;
    /// Set when the image was made from a G64, T64 or Lynx file rather than read as is,
    /// with what converting met on the way.
    std::optional<ostrel::ConversionReport> conversion;
    /// The bytes were inflated from gzip.
    bool gzipped = false;
    /// The member of a zip archive the image was read from.
    std::optional<ArchivePath> archive;
    /// The 64-byte header the image came behind in an X64 file, kept to be written back
    /// before it; empty for any other source.
    ostrel::Bytes x64Header;

    /// Whether the image may be written back where it came from: only a disk image file
    /// read as stored.
    [[nodiscard]] bool writable() const { return !conversion && !gzipped && !archive; }
};

/// Why a source gave no image, with the facts a front end words its message from.
struct SourceFailure {
    enum class Kind {
        /// Nothing is at the path.
        notFound,
        /// A folder is at the path.
        folder,
        /// A pipe, a device: nothing read by its size.
        notRegular,
        /// The file may not be read: its permissions say so. `description` is the system's.
        noPermission,
        /// The file could not be opened; `description` says why.
        cannotOpen,
        /// The file or stream could not be read; `description` says why.
        unreadable,
        /// The file got shorter while it was read; `description` says so.
        changed,
        /// A file named as a G64, T64 or Lynx file is larger (`size`) than any of them.
        tooLargeToConvert,
        /// A gzip file is larger (`size`) than any image could be compressed.
        tooLargeCompressed,
        /// A stream gave more than `size` bytes, more than any source holds.
        streamTooLarge,
        /// A stream's bytes are no image and more (`size`, the largest image) than any.
        streamLargerThanImage,
        /// `size` bytes, a size no disk layout has. `description` is the engine's message.
        unrecognizedSize,
        /// A Commodore image of a kind the engine cannot read (P64, D80 ...); `message` names
        /// it and `description` is its English.
        unreadFormat,
        /// The path is a zip archive itself; `example` names an image in it, if it has one.
        zipArchive,
        /// The zip archive could not be opened; `description` says why.
        archiveUnreadable,
        /// The archive holds no member of that name.
        notInArchive,
        /// The name is a folder in the archive.
        folderInArchive,
        /// A member declares more bytes (`size`) than it could inflate to as an image.
        memberTooLarge,
        /// Inflating or reading a member or a gzip file failed; `description` says why.
        damaged,
        /// Converting a G64, T64 or Lynx file failed; `description` is the engine's message.
        notConvertible,
    };

    Kind kind = Kind::notFound;
    /// As Source::path.
    std::string path;
    std::uint64_t size = 0;
    std::string description;
    std::string example;
    /// notConvertible: the engine's message behind `description`, when it has an identity.
    std::optional<ostrel::Message> message;
};

/// A source, or why there is none.
struct Opened {
    std::optional<Source> source;
    SourceFailure failure;
    [[nodiscard]] bool ok() const { return source.has_value(); }
};

/// The source at `path`: a file (its size judged by its name before a byte is read), or an
/// image inside a zip archive named as "set.zip/disks/a.d64". A zip archive itself is no
/// source (zipArchive).
[[nodiscard]] Opened openSource(const std::string& path);

/// The whole of a pipe or a terminal, named `path` in messages, told by its bytes: gzip,
/// G64, T64 and Lynx by their signatures, an image by its size.
[[nodiscard]] Opened openStream(int fd, const std::string& path);

/// The member `where` names, shown as `shownPath`; as openMember reads it.
[[nodiscard]] Opened openArchived(const ArchivePath& where, const std::string& shownPath);

/// A member of an open archive, shown as `shownPath`, judged by the size the archive
/// declares before a byte is inflated.
[[nodiscard]] Opened openMember(ZipArchive& archive, const ZipArchive::Member& member, const std::string& shownPath);

/// Bytes read from a source named `path`, judged by its name (a member's by its name in
/// the archive; when `byContent`, by the bytes, for a stream that has none): inflated when
/// gzip, converted when a G64, T64 or Lynx file, otherwise an image by its size. `archive`
/// says where in an archive they lie.
[[nodiscard]] Opened decodeSource(std::string path, std::vector<std::uint8_t> bytes, bool byContent,
                                  std::optional<ArchivePath> archive = std::nullopt);

/// The images of a zip archive by their names (in the archive's order), whether its list of
/// members is whole, or why the archive cannot be opened.
struct ArchiveImages {
    Result opened;
    std::vector<std::string> members;
    bool complete = true;
};
[[nodiscard]] ArchiveImages archiveImages(const std::string& path);

} // namespace hostio
