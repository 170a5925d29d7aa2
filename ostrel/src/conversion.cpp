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

std::int64_t count(std::size_t n) { return static_cast<std::int64_t>(n); }

/// A line of the report and its identity, the line the identity's English.
void note(std::vector<std::string>& lines, std::vector<Message>& messages, Message message) {
    lines.push_back(englishText(message));
    messages.push_back(std::move(message));
}

/// "NAME: why (not read)": the reason quoted within when it has an identity.
Message lostLine(MessageId id, const FileFailure& failure) {
    Message line{id, {}, {PETSCII::display(failure.name, false), failure.reason}, {}};
    if (failure.why) line.inner.push_back(*failure.why);
    return line;
}

ConvertedDisk decodeG64(ByteView bytes) {
    DecodedG64 decoded = G64::decode(bytes);
    ConversionReport report;
    report.format = SourceFormat::g64;
    const std::size_t total = static_cast<std::size_t>(decoded.sectorsDecoded) + decoded.failures.size();
    report.total = total;
    for (const SectorFailure& failure : decoded.failures) report.lostSectors.push_back(failure.at);
    report.summaryMessage = {MessageId::g64Summary,
                             {decoded.sectorsDecoded, count(total), count(decoded.failures.size())}, {}, {}};
    report.summary = englishText(report.summaryMessage);
    // One line per error, naming its sectors: a whole unreadable track stays one line.
    for (const DriveError error : driveErrors) {
        Message line{MessageId::g64Damaged, {errorByte(error), decoded.count(error)}, {}, {}};
        for (const SectorFailure& failure : decoded.failures)
            if (failure.error == error) {
                line.numbers.push_back(failure.at.track);
                line.numbers.push_back(failure.at.sector);
            }
        if (line.numbers.size() == 2) continue;
        note(report.damaged, report.damagedMessages, std::move(line));
    }
    if (decoded.halfTracksIgnored > 0)
        note(report.repaired, report.repairedMessages, {MessageId::halfTracksLeftOut, {decoded.halfTracksIgnored}, {}, {}});
    if (decoded.tracksIgnored > 0)
        note(report.repaired, report.repairedMessages, {MessageId::tracksLeftOut, {decoded.tracksIgnored}, {}, {}});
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
    report.summaryMessage = {disk.needsD81 ? MessageId::filesOntoD81 : MessageId::filesOntoD64,
                             {count(written), count(archive.files.size())}, {}, {}};
    report.summary = englishText(report.summaryMessage);
    for (const ArchiveRepair& repair : archive.repairs) {
        report.repaired.push_back(repair.message);
        report.repairedMessages.push_back(repair.note);
    }
    for (const Renamed& renamed : disk.renamed)
        note(report.repaired, report.repairedMessages,
             {MessageId::renamedOnDisk, {}, {Listing::quoted(renamed.from, false), Listing::quoted(renamed.to, false)}, {}});
    report.total = archive.files.size() + archive.unreadable.size();
    for (const FileFailure& failure : archive.unreadable)
        note(report.lost, report.lostMessages, lostLine(MessageId::fileNotRead, failure));
    for (const FileFailure& failure : disk.notWritten)
        note(report.lost, report.lostMessages, lostLine(MessageId::fileNotWritten, failure));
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
