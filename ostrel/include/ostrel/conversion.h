#pragma once

// project
#include "ostrel/archive.h"
#include "ostrel/disk_image.h"
#include "ostrel/message.h"
#include "ostrel/types.h"

// std
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

/// Files that are no disk image but make one when read: a G64 image, a T64 tape archive, a
/// Lynx archive. They are only ever read; the disk made of them is saved as a disk image.
enum class SourceFormat { g64, t64, lynx };

/// "g64", "t64" or "lnx": the file extension, also the name JSON gives the format.
[[nodiscard]] std::string_view rawValue(SourceFormat format);
/// "G64", "T64" or "Lynx", as messages name the format.
[[nodiscard]] std::string_view label(SourceFormat format);
/// By a file's extension without its dot, in any case ("G64"); nothing for any other. What
/// counts as a name's extension is the host's rule, not the engine's.
[[nodiscard]] std::optional<SourceFormat> sourceFormatOfExtension(std::string_view extension);
/// By the bytes, for a stream without a name: nothing when they are a disk image or nothing
/// known. A G64's signature is long enough to trust before the size; a T64's "C64" is short,
/// so bytes of a disk image's size are taken for an image.
[[nodiscard]] std::optional<SourceFormat> sourceFormatOf(ByteView bytes);

/// More than any G64 of 84 half-tracks at the longest track length, and than any archive
/// whose files fit on a D81; small enough to read whole. Larger files are refused unread.
inline constexpr std::size_t largestSourceSize = 8 * 1024 * 1024;

/// What converting a file came to, as lines for the user.
struct ConversionReport {
    SourceFormat format = SourceFormat::g64;
    /// The sectors decoded, or the files carried over: "662 of 683 sectors decoded, 21 failed".
    std::string summary;
    /// Faults read around, names changed, tracks left out.
    std::vector<std::string> repaired;
    /// One line per drive error: a G64's sectors that failed, kept as error bytes.
    std::vector<std::string> damaged;
    /// Files that could not be read or that no disk took.
    std::vector<std::string> lost;
    /// The same lines' identities and arguments, one for each line above.
    Message summaryMessage;
    std::vector<Message> repairedMessages;
    std::vector<Message> damagedMessages;
    std::vector<Message> lostMessages;

    // What the disk made lacks of its source, for every command that reads it to say.
    /// The sectors or the files the source holds: 683 for a 35-track G64, an archive's entries.
    std::size_t total = 0;
    /// A G64's sectors that failed, in track and sector order: the disk holds zeros or
    /// bytes that failed their checksum in their place.
    std::vector<TrackSector> lostSectors;
    /// An archive's files that are not on the disk (unread, or taken by no disk), each with
    /// its reason; `lost` gives the same as lines.
    std::vector<FileFailure> lostFiles;

    /// Whether the disk holds all of the source.
    [[nodiscard]] bool complete() const { return lostSectors.empty() && lostFiles.empty(); }
    /// What the disk lacks, as one line: "409 of 683 sectors could not be read (the disk
    /// holds zeros or damaged bytes in their place)", "7 of 303 files are not on the disk";
    /// nothing when it is complete.
    [[nodiscard]] std::optional<std::string> lossLine() const;
    /// lossLine's identity and counts.
    [[nodiscard]] std::optional<Message> lossMessage() const;
    /// The entry's sectors among lostSectors, once each in the order sectors() gives them:
    /// the file reads short or wrong. Empty when the file is whole.
    [[nodiscard]] std::vector<TrackSector> lostSectorsOf(const DiskImage& image, const DirEntry& entry) const;
    /// Whether a sector of the header, the BAM or the directory chain was lost: the listing
    /// may then lack files, or name them wrongly.
    [[nodiscard]] bool listingLost(const DiskImage& image) const;
};

struct ConvertedDisk {
    DiskImage image;
    ConversionReport report;
};

/// The disk a file makes: a G64 decoded sector by sector, an archive's files written in
/// archive order onto a D64 (or a D81 when they need more room), named after the archive,
/// or else after `fileName` (empty when there is none), with the ID "01". Throws
/// unsupportedFile when the bytes are no such file.
[[nodiscard]] ConvertedDisk convertToDisk(SourceFormat format, ByteView bytes, std::string_view fileName);

} // namespace ostrel
