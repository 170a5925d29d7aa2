// The disk a G64, T64 or Lynx file makes, and the report of what converting it met.

#include "ostrel/conversion.h"

// project
#include "ostrel/archive_disk.h"
#include "ostrel/error_bytes.h"
#include "ostrel/g64.h"
#include "ostrel/geometry.h"
#include "ostrel/host_file.h"
#include "ostrel/listing.h"
#include "ostrel/lynx.h"
#include "ostrel/petscii.h"
#include "ostrel/sizes.h"
#include "ostrel/t64.h"

// std
#include <algorithm>
#include <array>
#include <cctype>

namespace ostrel {

namespace {


/// The drive's errors in the order of their codes, for the summary of a G64's failures.
constexpr DriveError driveErrors[] = {
    DriveError::headerNotFound, DriveError::noSync,         DriveError::dataBlockNotFound,
    DriveError::dataChecksum,   DriveError::headerChecksum, DriveError::idMismatch,
};

ConvertedDisk decodeG64(ByteView bytes) {
    DecodedG64 decoded = G64::decode(bytes);
    ConversionReport report;
    report.format = SourceFormat::g64;
    const std::size_t total = static_cast<std::size_t>(decoded.sectorsDecoded) + decoded.failures.size();
    report.total = total;
    for (const SectorFailure& failure : decoded.failures) report.lostSectors.push_back(failure.at);
    report.summary = std::to_string(decoded.sectorsDecoded) + " of " + Listing::counted(total, "sector", "sectors") +
                     " decoded, " + std::to_string(decoded.failures.size()) + " failed";
    // One line per error, naming its sectors: a whole unreadable track stays one line.
    for (const DriveError error : driveErrors) {
        std::string sectors;
        for (const SectorFailure& failure : decoded.failures)
            if (failure.error == error)
                sectors += (sectors.empty() ? "" : " ") + std::to_string(failure.at.track) + "/" +
                           std::to_string(failure.at.sector);
        if (sectors.empty()) continue;
        const auto description = errorCodeDescription(errorByte(error));
        report.damaged.push_back(std::string(description.value_or("drive error")) + ": " +
                                 Listing::counted(static_cast<std::size_t>(decoded.count(error)), "sector", "sectors") +
                                 " (track/sector " + sectors + "), kept as error bytes");
    }
    if (decoded.halfTracksIgnored > 0)
        report.repaired.push_back(Listing::counted(static_cast<std::size_t>(decoded.halfTracksIgnored), "half-track",
                                         "half-tracks") + " with data left out: a D64 has no place for them");
    if (decoded.tracksIgnored > 0)
        report.repaired.push_back(Listing::counted(static_cast<std::size_t>(decoded.tracksIgnored), "track", "tracks") +
                                  " beyond 40 with data left out: a D64 has no place for them");
    return {std::move(decoded.image), std::move(report)};
}

ConvertedDisk archiveToDisk(SourceFormat format, ByteView bytes, std::string_view fileName) {
    const Archive archive = format == SourceFormat::t64 ? T64::read(bytes) : Lynx::read(bytes);
    // The disk is named after the archive: its tape name, or else its file name.
    Bytes name = archive.name;
    // A disk name is never read as a pattern: the file name's text is kept as it encodes.
    if (name.empty() && !fileName.empty())
        name = PETSCII::encode(HostFile::nameText(fileName, {}).value_or(""), static_cast<int>(nameLength), false);
    if (name.size() > nameLength) name.resize(nameLength);
    ArchiveDisk disk = toDisk(archive, name, {'0', '1'});

    ConversionReport report;
    report.format = format;
    const std::size_t written = archive.files.size() - disk.notWritten.size();
    report.summary = Listing::counted(written, "file", "files") + " of " + std::to_string(archive.files.size()) +
                     " written onto a " + (disk.needsD81 ? "D81: they need more room than a D64 has" : "D64");
    for (const ArchiveRepair& repair : archive.repairs) report.repaired.push_back(repair.message);
    for (const Renamed& renamed : disk.renamed)
        report.repaired.push_back(Listing::quoted(renamed.from, false) + " written as " +
                                  Listing::quoted(renamed.to, false) + ": an earlier file has its name");
    report.total = archive.files.size() + archive.unreadable.size();
    for (const FileFailure& failure : archive.unreadable) report.lost.push_back(failure.line() + " (not read)");
    for (const FileFailure& failure : disk.notWritten) report.lost.push_back(failure.line() + " (not written)");
    report.lostFiles = archive.unreadable;
    report.lostFiles.insert(report.lostFiles.end(), disk.notWritten.begin(), disk.notWritten.end());
    return {std::move(disk.image), std::move(report)};
}

constexpr std::array<SourceFormat, 3> allSourceFormats{SourceFormat::g64, SourceFormat::t64, SourceFormat::lynx};

} // namespace

std::optional<std::string> ConversionReport::lossLine() const {
    const std::optional<Message> loss = lossMessage();
    return loss ? std::optional(englishText(*loss)) : std::nullopt;
}

std::optional<Message> ConversionReport::lossMessage() const {
    const auto count = [](std::size_t n) { return static_cast<std::int64_t>(n); };
    if (!lostSectors.empty()) return Message{MessageId::sectorsNotRead, {count(lostSectors.size()), count(total)}, {}, {}};
    if (!lostFiles.empty()) return Message{MessageId::filesNotOnDisk, {count(lostFiles.size()), count(total)}, {}, {}};
    return std::nullopt;
}

std::vector<TrackSector> ConversionReport::lostSectorsOf(const DiskImage& image, const DirEntry& entry) const {
    std::vector<TrackSector> hit;
    if (lostSectors.empty()) return hit;
    for (const TrackSector& ts : image.traceSectors(entry).sectors)
        if (std::find(lostSectors.begin(), lostSectors.end(), ts) != lostSectors.end() &&
            std::find(hit.begin(), hit.end(), ts) == hit.end())
            hit.push_back(ts);
    return hit;
}

bool ConversionReport::listingLost(const DiskImage& image) const {
    if (lostSectors.empty()) return false;
    std::vector<TrackSector> structures = image.systemSectors();
    const std::vector<TrackSector> directory = image.directorySectors();
    structures.insert(structures.end(), directory.begin(), directory.end());
    return std::any_of(structures.begin(), structures.end(), [&](const TrackSector& ts) {
        return std::find(lostSectors.begin(), lostSectors.end(), ts) != lostSectors.end();
    });
}

std::string_view rawValue(SourceFormat format) {
    switch (format) {
    case SourceFormat::g64: return "g64";
    case SourceFormat::t64: return "t64";
    case SourceFormat::lynx: return "lnx";
    }
    return {};
}

std::string_view label(SourceFormat format) {
    switch (format) {
    case SourceFormat::g64: return "G64";
    case SourceFormat::t64: return "T64";
    case SourceFormat::lynx: return "Lynx";
    }
    return {};
}

std::optional<SourceFormat> sourceFormatOfExtension(std::string_view extension) {
    for (const SourceFormat format : allSourceFormats) {
        const std::string_view own = rawValue(format);
        if (std::equal(extension.begin(), extension.end(), own.begin(), own.end(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return format;
    }
    return std::nullopt;
}

std::optional<SourceFormat> sourceFormatOf(ByteView bytes) {
    if (G64::hasSignature(bytes)) return SourceFormat::g64;
    if (Geometry::detect(bytes.size())) return std::nullopt;
    if (T64::hasSignature(bytes)) return SourceFormat::t64;
    if (Lynx::hasSignature(bytes)) return SourceFormat::lynx;
    return std::nullopt;
}

ConvertedDisk convertToDisk(SourceFormat format, ByteView bytes, std::string_view fileName) {
    return format == SourceFormat::g64 ? decodeG64(bytes) : archiveToDisk(format, bytes, fileName);
}

} // namespace ostrel
