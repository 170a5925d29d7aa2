#pragma once

// project
#include "hostio/writing.h"
#include "ostrel/conversion.h"
#include "ostrel/disk_image.h"
#include "ostrel/types.h"

// Qt
#include <QByteArray>
#include <QString>
#include <QStringList>

// std
#include <optional>
#include <utility>

namespace tavrik {

struct ReadResult {
    ReadResult(std::optional<ostrel::DiskImage> image, QString error,
               std::optional<ostrel::ConversionReport> conversion = std::nullopt, bool converted = false)
        : image(std::move(image)), error(std::move(error)), conversion(std::move(conversion)), converted(converted) {}

    std::optional<ostrel::DiskImage> image;
    /// The message for the user when there is no image.
    QString error;
    /// Set when the image is a new disk made from its source rather than the file itself:
    /// a G64, T64 or Lynx file (with what converting said), or an image inflated from a gzip
    /// file or a zip archive (with an empty report). The source is never written back.
    std::optional<ostrel::ConversionReport> conversion;
    /// Whether the bytes were converted from another format (not only inflated or unpacked).
    bool converted = false;
    /// The header of the X64 file the image was read from; empty for any other file.
    ostrel::Bytes x64Header;
};

/// Reads an image as hostio::openSource opens it (a file, or a path into a zip archive),
/// and words why not. A G64 image, T64 or Lynx archive (by its extension, in any case) is
/// read into a new disk: the G64 decoded with its failed sectors as error bytes, an
/// archive's files put onto a D64, or a D81 when they need more room. Any of them may be
/// gzip-compressed (".d64.gz"): it is inflated first, and never to more than the largest
/// source it can hold. The size is checked before any byte is read, so a file of a size no
/// layout has is refused without loading it.
[[nodiscard]] ReadResult readImageFile(const QString& path);

/// A zip archive's disk images (by the names read above, in the archive's order), or why
/// the archive cannot be read.
struct ArchiveImages {
    QStringList members;
    QString error;
};
[[nodiscard]] ArchiveImages archiveImages(const QString& path);
/// One image of a zip archive, read as readImageFile reads a file of the member's name.
[[nodiscard]] ReadResult readArchiveImage(const QString& path, const QString& member);

/// True for a file a window opens: a disk image, a file converted into a new disk, either
/// gzip-compressed, or a zip archive of them.
[[nodiscard]] bool opensAsDocument(const QString& path);
/// True for a zip archive (an existing file), whose images are opened one by one.
[[nodiscard]] bool isArchive(const QString& path);

/// What a file held when a window read or wrote it, to tell later whether another program
/// has changed it since.
struct FileFingerprint {
    qint64 size = -1;
    QByteArray sha256;

    [[nodiscard]] static FileFingerprint of(const ostrel::Bytes& bytes);
    bool operator==(const FileFingerprint&) const = default;
};

enum class FileState { unchanged, changed, missing };

/// Compares the file at `path` with `expected`; reads it only when the sizes agree.
[[nodiscard]] FileState compareFile(const QString& path, const FileFingerprint& expected);

/// "d64", "d71" and "d81", the extensions an image file is saved under.
[[nodiscard]] const QStringList& imageExtensions();

/// The extension, in lower case, that a save filter such as "D71 image (*.d71)" stands for.
[[nodiscard]] QString filterExtension(const QString& filter);

/// The path's extension without its dot, as hostio::extension finds it: none for
/// ".d64" or "disk.".
[[nodiscard]] QString extensionOf(const QString& path);

/// `path` when it already ends in an image extension (in any case), otherwise `path`
/// with "." and `extension` added.
[[nodiscard]] QString withImageExtension(const QString& path, const QString& extension);

/// Throws formatMismatch when `extension` names another image format than `format`;
/// any other extension passes.
void requireImageExtension(ostrel::DiskFormat format, const QString& extension);

/// Writes `bytes` as hostio::writeAtomically does: either the whole new file lands or the
/// old one stays. An existing file is replaced only when it is not read-only, and under its
/// lock, which other writers (the ostrel tool) take as well; a symbolic link is written
/// through or replaced as `link` says. Gives the message for the user on failure, an empty
/// string on success.
[[nodiscard]] QString writeImageFile(const QString& path, const ostrel::Bytes& bytes, hostio::Link link);

} // namespace tavrik
