#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/disk_image.h"

// Qt
#include <QSet>
#include <QString>

// std
#include <optional>
#include <vector>

/// The texts and values a disk window derives from its image on every redraw.
namespace tavrik::DiskListing {

/// The drive's header line: 0 "NAME (16 columns)" and the ID area, ID, the byte between
/// and DOS type, as stored.
[[nodiscard]] QString headerLine(const ostrel::DiskImage& image, bool lowercase);
/// "D64", "D71" or "D81".
[[nodiscard]] QString formatBadge(const ostrel::DiskImage& image);
/// For example 664 BLOCKS FREE.
[[nodiscard]] QString blocksFreeLine(const ostrel::DiskImage& image);
/// For example 1541 · 35 tracks · 1 file · error info.
[[nodiscard]] QString footerDetails(const ostrel::DiskImage& image, int fileCount);

/// A name between double quotation marks, for messages.
[[nodiscard]] QString quotedName(const ostrel::DirEntry& entry, bool lowercase);
/// The name field as the drive lists it: "ARCHON"(1983), what follows the first shifted
/// space shown after the closing quote.
[[nodiscard]] QString listedName(const ostrel::DirEntry& entry, bool lowercase);
[[nodiscard]] QString startText(const ostrel::DirEntry& entry);
/// The file size in decimal units, or "—" when it cannot be determined.
[[nodiscard]] QString sizeText(const ostrel::DiskImage& image, const ostrel::DirEntry& entry);
/// The same for a size already read; nothing stands for a chain that breaks.
[[nodiscard]] QString sizeText(std::optional<int> size);
/// The file's size in bytes; nothing where its chain breaks.
[[nodiscard]] std::optional<int> fileSize(const ostrel::DiskImage& image, const ostrel::DirEntry& entry);
/// "1 byte", "920 bytes", "7.9 kB".
[[nodiscard]] QString byteCountText(qint64 size);

/// The bytes before the first 0xA0 fill byte.
[[nodiscard]] ostrel::Bytes trimmed(const ostrel::Bytes& bytes);

/// Every block of the given entries, as track × 256 + sector.
[[nodiscard]] QSet<int> highlightedSectors(const ostrel::DiskImage& image,
                                           const std::vector<ostrel::DirEntry>& selected);

} // namespace tavrik::DiskListing
