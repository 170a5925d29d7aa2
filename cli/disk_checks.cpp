// project
#include "cli/disk_checks.h"
#include "cli/output.h"
#include "cli/typed_names.h"

#include "ostrel/disk_health.h"

// std
#include <algorithm>
#include <set>

namespace cli {

using ostrel::Listing::counted;

// Standard input has no path to repeat in a command, so "-" becomes the placeholder word. The
// blank after the options is added only when there are some: "-" with "--dry-run" gives "ostrel
// validate --dry-run IMAGE", and without options "ostrel validate IMAGE".
std::string validateCommand(const std::string& path, std::string_view options) {
    return "ostrel validate " + (options.empty() ? std::string() : std::string(options) + " ") +
           (path == "-" ? std::string("IMAGE") : shellWord(path));
}

// Singular or plural wording follows the number of tracks, not of blocks. With 1 track, 10 blocks
// counted, 12 mapped and validateFrees 0 it reads "the free count of 1 track disagrees with its
// bitmap: 10 blocks counted free, 12 free in the bitmap", and ends in "recount it and free
// nothing". The caller works out validateFrees beforehand; nothing here checks it.
std::string countMismatchWarning(const CountMismatch& mismatch, const std::string& path, int validateFrees) {
    const bool one = mismatch.tracks == 1;
    // Validate recounts them, but it rebuilds the whole map: on a disk with another file
    // system (C128 CP/M) or a fast loader's data it would free far more, so the advice is
    // to look first.
    return std::string(one ? "the free count of " : "the free counts of ") + counted(mismatch.tracks, "track", "tracks") +
           (one ? " disagrees with its bitmap: " : " disagree with their bitmaps: ") +
           counted(mismatch.counted, "block", "blocks") + " counted free, " + std::to_string(mismatch.mapped) +
           " free in the " + (one ? "bitmap" : "bitmaps") + "; '" + validateCommand(path, "--dry-run") +
           "' shows what validate would do: recount " + (one ? "it" : "them") + " and free " +
           (validateFrees == 0 ? std::string("nothing") : counted(validateFrees, "block", "blocks"));
}

std::optional<std::string> directoryLoopWarning(const ostrel::DiskImage& image) {
    const auto loop = image.directoryLoop();
    if (!loop) return std::nullopt;
    return "the directory chain loops at " + std::to_string(loop->track) + "/" + std::to_string(loop->sector) +
           "; some entries may not be shown";
}

// Lost sectors share a single line, placed first; files left out follow with a line each.
std::vector<std::string> conversionLosses(const LoadedImage& loaded) {
    std::vector<std::string> lines;
    if (!loaded.conversion) return lines;
    const ostrel::ConversionReport& report = *loaded.conversion;
    if (!report.lostSectors.empty()) {
        // lossLine is optional, so an absent text becomes an empty string instead of being
        // dereferenced.
        std::string line = report.lossLine().value_or("");
        if (report.listingLost(loaded.image)) line += "; the header or the directory is among them, so files may be missing";
        lines.push_back(std::move(line));
    }
    for (const std::string& lost : report.lost) lines.push_back("not carried over: " + lost);
    return lines;
}

// The flag picks the channel, not the wording. No exit status is set here, so a caller passing
// true has to return the failing one itself.
void tellLosses(const Reporter& reporter, const LoadedImage& loaded, bool incomplete) {
    for (const std::string& line : conversionLosses(loaded)) {
        if (incomplete)
            fileLine(loaded.path, line);
        else
            reporter.warn(loaded.path, line);
    }
}

// False covers both an image that was not converted and a file that lost nothing, and in either
// case nothing is printed.
bool failLostSectors(const LoadedImage& loaded, const ostrel::DirEntry& entry, bool lowercase) {
    if (!loaded.conversion) return false;
    const std::vector<ostrel::TrackSector> lost = loaded.conversion->lostSectorsOf(loaded.image, entry);
    if (lost.empty()) return false;
    std::string sectors;
    // Joined with blanks: 17/3 and 17/4 become "17/3 17/4".
    for (const ostrel::TrackSector& ts : lost)
        sectors += (sectors.empty() ? "" : " ") + std::to_string(ts.track) + "/" + std::to_string(ts.sector);
    fileLine(loaded.path, quoted(entry.name(), lowercase) + ": " + counted(lost.size(), "sector", "sectors") + " (" +
                              sectors + ") could not be read from the " +
                              std::string(ostrel::label(loaded.conversion->format)) + " file; what was read of it is incomplete");
    return true;
}

LoadedImage loadWarning(const std::string& path, const Reporter& reporter) {
    LoadedImage loaded = loadSource(path);
    tellLosses(reporter, loaded, false);
    return loaded;
}

// A conversion that lost only sectors of file contents still counts as complete here, because the
// names can all be listed.
bool listingIncomplete(const LoadedImage& loaded) {
    return loaded.conversion && (!loaded.conversion->lostFiles.empty() || loaded.conversion->listingLost(loaded.image));
}

std::vector<std::string> errorByteWarnings(const ostrel::DiskImage& image, const ostrel::DirEntry& entry,
                                           bool lowercase) {
    std::vector<std::string> lines;
    if (!image.geometry().hasErrorInfo()) return lines;
    // Blocks already reported, so that a sector the file reaches twice gets one line.
    std::set<ostrel::Block> seen;
    for (const ostrel::TrackSector& ts : image.sectors(entry)) {
        const auto code = ostrel::sectorErrorByte(image, ts.track, ts.sector);
        // The order matters: the code must exist before it is dereferenced, and the insertion
        // comes last so that only marked sectors enter the set.
        if (!code || !ostrel::marksError(*code) || !seen.insert(ts.block()).second) continue;
        const std::string error = ostrel::errorText(*code);
        lines.push_back(quoted(entry.name(), lowercase) + ": sector " + std::to_string(ts.track) + "/" +
                        std::to_string(ts.sector) + " is marked " + error + " from the original disk");
    }
    return lines;
}

// A role is looked up by position in the listing, so the entry is first found there by its id. The
// roles are built anew from the whole image on each call, which adds up when a caller asks about
// many entries.
bool isArtLine(const ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
    const ostrel::EntryRoles roles(image);
    const auto& listed = roles.entries();
    const auto at = std::find_if(listed.begin(), listed.end(), [&](const ostrel::DirEntry& e) { return e.id == entry.id; });
    // The end test must come first, or role would be asked for a position past the list. An entry
    // not listed is no art line.
    return at != listed.end() && roles.role(static_cast<int>(at - listed.begin())) == ostrel::EntryRole::artLine;
}

} // namespace cli
