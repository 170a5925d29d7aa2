// Commands on the disk as a whole: new, header, validate.

// project
#include "cli/args.h"
#include "cli/block_map.h"
#include "cli/command.h"
#include "cli/disk_checks.h"
#include "cli/image_file.h"
#include "cli/image_source.h"
#include "cli/json_output.h"
#include "cli/listing.h"
#include "cli/output.h"
#include "cli/typed_names.h"

// project
#include "hostio/names.h"

// other
#include <nlohmann/json.hpp>

// std
#include <optional>
#include <utility>

// POSIX
#include <sys/stat.h>

namespace cli {

using ostrel::Listing::counted;

namespace {

/// The ID, a separator and the DOS type, as the header line shows them after the name.
constexpr int idAreaLength = 5;

/// The last component's extension without its dot (hostio::extension), or nothing.
std::optional<std::string> extensionOf(const std::string& path) {
    // A view of the extension is copied into a string, so the result does not depend on the path
    // staying alive.
    const std::string_view extension = hostio::extension(path);
    if (extension.empty()) return std::nullopt;
    return std::string(extension);
}

/// The format a path's extension names, in any case: "x.D81" is a d81.
std::optional<ostrel::DiskFormat> extensionFormat(const std::string& path) {
    for (const ostrel::DiskFormat format : ostrel::allDiskFormats)
        if (hostio::hasExtension(path, ostrel::fileExtension(format))) return format;
    // Empty both for no extension and for one that names no disk format; chooseLayout tells the
    // two apart with extensionOf.
    return std::nullopt;
}

/// --format in any case, or the layout the extension names, or a 35-track d64 for a name
/// without an extension. Any other extension is refused without --format: "x.prg" is more
/// likely a host file named by mistake than a disk.
ostrel::DiskLayout chooseLayout(const std::string& path, const std::optional<std::string>& formatText) {
    // Kept for both branches: it supplies the default without --format and is checked for a
    // contradiction with it.
    const auto named = extensionFormat(path);
    if (!formatText) {
        // "x.prg" has an extension but no format and is refused here; "disk" has neither and falls
        // through to the d64 default below.
        if (const auto extension = extensionOf(path); extension && !named)
            throw UsageError(shownPath(path) + ": ." + *extension +
                             " is no disk image extension; name a .d64, .d71 or .d81 image, or give --format");
        return ostrel::defaultLayout(named.value_or(ostrel::DiskFormat::d64));
    }
    const std::optional<ostrel::DiskLayout> layout = ostrel::diskLayoutNamed(*formatText);
    if (!layout) throw UsageError("--format must be d64, d64x40, d71 or d81");
    // The layout is reduced to its format before comparing, so layouts that share a format all fit
    // its extension. A path whose extension names no format, such as "x.prg", cannot contradict
    // and is accepted with --format.
    if (named && *named != ostrel::info(*layout).format)
        throw UsageError(shownPath(path) + ": --format " + *formatText + " contradicts the ." +
                         std::string(ostrel::fileExtension(*named)) + " extension");
    return *layout;
}

/// What validate changes, from the image before and after.
struct ValidateChanges {
    // Copies of the entries from the image before, where they are still listed.
    std::vector<ostrel::DirEntry> removed;
    // Used before and free after.
    std::vector<ostrel::TrackSector> freed;
    // Free before and used after.
    std::vector<ostrel::TrackSector> claimed;
    // Tracks whose stored free count disagreed with the bitmap before the change.
    int recountedTracks = 0;
};

// Both images must have the same geometry, since the tracks, sectors and entry offsets of the
// first are used to read the second. In practice the second is a changed copy of the first.
ValidateChanges compare(const ostrel::DiskImage& before, const ostrel::DiskImage& after) {
    ValidateChanges changes;
    // The entry's id serves as its byte offset in the image, and the byte 2 further on is the file
    // type, which is 0 for a deleted entry. An unclosed file whose type byte is still set was left
    // in place and is not reported.
    for (const ostrel::DirEntry& entry : before.directory())
        if (!entry.isClosed() && after.bytes()[static_cast<std::size_t>(entry.id) + 2] == 0) changes.removed.push_back(entry);
    const ostrel::Geometry& geometry = before.geometry();
    // Tracks count from 1 and sectors from 0, and the number of sectors is asked for again on each
    // track because it can differ.
    for (ostrel::Track t = 1; t <= geometry.tracks(); ++t) {
        for (ostrel::Sector s = 0; s < geometry.sectors(t); ++s) {
            const bool wasFree = before.isFree(t, s);
            if (wasFree == after.isFree(t, s)) continue;
            (wasFree ? changes.claimed : changes.freed).push_back({t, s});
        }
    }
    // Taken from the image before alone: a count can be wrong although no block on the track
    // changes state.
    if (const auto mismatch = before.freeCountMismatch()) changes.recountedTracks = mismatch->tracks;
    return changes;
}


// The verb is the start of the sentence, as in "Would free 3 blocks: " followed by the ranges.
// Callers skip empty lists, so it does not have to word that case.
std::string blockList(std::string_view verb, const ostrel::Geometry& geometry,
                      const std::vector<ostrel::TrackSector>& blocks) {
    return std::string(verb) + " " + counted(blocks.size(), "block", "blocks") + ": " + blockRanges(geometry, blocks) +
           ".\n";
}

/// "664 blocks free", "1 block free".
std::string blocksFree(int count) { return counted(static_cast<std::size_t>(count), "block", "blocks") + " free"; }

/// How validate treats blocks that are marked used and that no entry holds.
enum class UnownedBlocks { refuse, keep, free };

// Reports in a fixed order: files removed, blocks freed, blocks claimed, free counts corrected,
// then the total. Each part is left out when it is empty, but the total is always given.
std::string dryRunText(const ostrel::DiskImage& before, const ostrel::DiskImage& after,
                       const ostrel::DiskImage::ValidateReport& report) {
    // Compares the whole images, so the short answer is given only when they are equal, not merely
    // when the free totals agree.
    if (before == after) return "Nothing would change; " + blocksFree(report.freeAfter) + ".\n";
    const ValidateChanges changes = compare(before, after);
    std::string text;
    for (const ostrel::DirEntry& entry : changes.removed)
        text += "Would remove unclosed file " + quoted(entry.name(), false) + ".\n";
    if (!changes.freed.empty()) text += blockList("Would free", before.geometry(), changes.freed);
    if (!changes.claimed.empty()) text += blockList("Would claim", before.geometry(), changes.claimed);
    if (changes.recountedTracks > 0)
        text += "Would correct the free counts of " + std::to_string(changes.recountedTracks) +
                (changes.recountedTracks == 1 ? " track.\n" : " tracks.\n");
    // With 650 blocks free before and 664 after, this ends the text with "664 blocks would be free
    // (650 now)."
    return text + counted(static_cast<std::size_t>(report.freeAfter), "block", "blocks") + " would be free (" +
           std::to_string(report.freeBefore) + " now). Nothing was written.\n";
}

/// "638 blocks that no file owns", marked used: what validate frees beyond the files it removes.
std::string unownedBlocks(std::size_t count) { return counted(count, "block", "blocks") + " that no file owns"; }

// Shared by the dry run and the refusal in runValidate, so both give the same reason.
constexpr std::string_view fastLoaderNote = "fast-loader disks keep their data there";

/// What validate did to one image, or in a dry run would do.
struct Validation {
    // Holds the free blocks before and after and the number of unclosed files removed, as returned
    // by validate or protectFiles.
    ostrel::DiskImage::ValidateReport report;
    /// The unclosed files removed, as they were listed.
    std::vector<ostrel::DirEntry> removed;
    /// Blocks no file owns that stayed used: --keep-unowned's.
    std::size_t keptUnowned = 0;
};

// Serves the dry run and the real one alike, told apart by the dryRun member. The ordered type
// keeps the members in the order written here.
nlohmann::ordered_json validationJson(const std::string& path, const Validation& validation, bool dryRun) {
    nlohmann::ordered_json removed = nlohmann::ordered_json::array();
    // The display form is for reading; nameBytes carries the name's bytes beside it, for a
    // consumer that needs the stored name itself.
    for (const ostrel::DirEntry& entry : validation.removed)
        removed.push_back({{"name", ostrel::PETSCII::display(entry.name(), false)}, {"nameBytes", byteList(entry.name())}});
    return imageObject(path, {
                                 {"removed", std::move(removed)},
                                 {"freeBefore", validation.report.freeBefore},
                                 {"freeAfter", validation.report.freeAfter},
                                 {"keptUnowned", validation.keptUnowned},
                                 {"dryRun", dryRun},
                             });
}

/// What validate would do. Without --keep-unowned or --free-unowned that is what the
/// drive's VALIDATE does, and the text adds how many blocks no file owns it would free,
/// which the command itself refuses to do.
std::string dryRun(const std::string& path, const ostrel::DiskImage& before, UnownedBlocks unowned, bool json) {
    // All changes go to this copy. The original stays as it was for the comparison, and nothing is
    // written to the file.
    ostrel::DiskImage after = before;
    Validation validation;
    // Counted on the image before, since validate would free these blocks in the copy.
    const std::size_t count = ostrel::DiskHealth(before).unownedBlocks().size();
    if (unowned == UnownedBlocks::keep) {
        validation.report = after.protectFiles();
        validation.keptUnowned = count;
    } else {
        // Reached for refuse as well as free: without an option the user sees what validate would
        // do, although the real run may decline to do it.
        validation.report = after.validate();
    }
    // JSON returns here, so the notes below about a loop and about unowned blocks appear in the
    // text form only.
    if (json) {
        // The report gives only a number of removed files, so the entries themselves come from
        // comparing the two images.
        validation.removed = compare(before, after).removed;
        return jsonLine(validationJson(path, validation, true));
    }
    std::string text = dryRunText(before, after, validation.report);
    if (const auto loop = before.directoryLoop(); loop && unowned == UnownedBlocks::refuse)
        text += "The directory chain loops at " + std::to_string(loop->track) + "/" + std::to_string(loop->sector) +
                ": validate runs on this disk only with --free-unowned, or --keep-unowned to free nothing.\n";
    // The real run stops in this same case, so the dry run names the two options that let it go
    // on. A count of 1 reads "1 block that no file owns is marked used".
    if (unowned == UnownedBlocks::refuse && count > 0)
        text += unownedBlocks(count) + (count == 1 ? " is" : " are") + " marked used; " + std::string(fastLoaderNote) +
                ". Validate frees them only with --free-unowned; --keep-unowned repairs the rest and keeps them.\n";
    return text;
}

// Zero counts are left out. With 650 free before, 664 after, one unclosed file removed and nothing
// kept, the line is "664 blocks free (was 650). Removed 1 unclosed file.", preceded by a line
// naming that file.
std::string validationText(const Validation& validation) {
    std::string text;
    for (const ostrel::DirEntry& entry : validation.removed)
        text += "Removed unclosed file " + quoted(entry.name(), false) + ".\n";
    const ostrel::DiskImage::ValidateReport& report = validation.report;
    text += blocksFree(report.freeAfter) + " (was " + std::to_string(report.freeBefore) + ").";
    if (report.removedUnclosed > 0)
        text += " Removed " + counted(static_cast<std::size_t>(report.removedUnclosed), "unclosed file", "unclosed files") + ".";
    if (validation.keptUnowned > 0)
        text += " Kept " + counted(validation.keptUnowned, "block", "blocks") + " that no file owns.";
    return text + '\n';
}

} // namespace

// Every check on the arguments and the path comes before writeOutput, so a refused command leaves
// no new file behind.
int runNew(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(1, 1);
    const std::string& path = args.positional()[0];
    if (path == "-") throw UsageError("name the file of the new image");
    // This and the next two checks come before chooseLayout, so such names get their own
    // explanation instead of the general one about extensions, and --format cannot override them.
    if (hostio::isGzipName(path)) throw HostError(path, "ostrel writes no gzip-compressed images; create it uncompressed");
    if (hostio::splitArchivePath(path)) throw HostError(path, "ostrel writes no image into a zip archive");
    if (hostio::isConvertedName(path))
        throw HostError(path, "G64, T64 and Lynx files can only be read; name a .d64, .d71 or .d81 image");
    const bool lowercase = args.flag("--lowercase");
    const ostrel::DiskLayout layout = chooseLayout(path, args.value("--format"));

    const bool force = args.flag("--force");
    struct stat existing {};
    // lstat does not follow a symbolic link, so a link counts as existing even when its target is
    // missing.
    if (!force && ::lstat(path.c_str(), &existing) == 0)
        throw HostError(path, "already exists (use --force to replace it)");

    // Without options the disk is called "NEW DISK" with the ID "01". Any notice from storing the
    // text is held back until the image has been written.
    const StoredText name = storedText("disk name", args.value("--name").value_or("NEW DISK"), ostrel::nameLength, lowercase);
    const StoredText id = storedText("ID", args.value("--id").value_or("01"), ostrel::idLength, lowercase);
    const ostrel::DiskImage image = ostrel::blankImage(layout, name.bytes, id.bytes);
    writeOutput(path, image.bytes(), force);
    const Reporter reporter(args);
    // Said after the write, so that a command that failed does not also warn about a name it never
    // stored.
    for (const auto& notice : {name.notice, id.notice})
        if (notice) reporter.warn(path, *notice);
    return exitOk;
}

// Without a field to set this only shows the header line; with one it edits the image in place.
// The texts are checked and converted before the image is opened for editing, so a bad one stops
// the command with the disk untouched.
int runHeader(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(1, 1);
    const std::string& path = args.positional()[0];
    const bool lowercase = args.flag("--lowercase");
    const auto nameText = args.value("--name");
    const auto idText = args.value("--id");
    const auto areaText = args.value("--id-area");
    if (idText && areaText) throw UsageError("--id and --id-area both set the ID; give one");
    // Reading goes through loadWarning rather than editImage, so showing the header never writes,
    // and losses of a conversion are mentioned as warnings.
    if (!nameText && !idText && !areaText) {
        out(headerLine(loadWarning(path, Reporter(args)).image, lowercase) + '\n');
        return exitOk;
    }
    if (areaText) {
        // Five characters are the whole field: a longer text is a mistake, not a name to shorten.
        const std::size_t characters = ostrel::PETSCII::encode(*areaText, idAreaLength + 1, lowercase).size();
        // The limit given to encode is one more than the field holds, so a text that is too long
        // still measures more than 5 and is caught here. An empty text is refused too.
        if (characters == 0 || characters > static_cast<std::size_t>(idAreaLength))
            throw UsageError("--id-area takes 1 to 5 characters, not \"" + *areaText + "\"");
    }
    // An option that was not given stays empty, which differs from one given as an empty text; the
    // edit below uses that to tell what to keep.
    const auto name = nameText ? std::optional(storedText("disk name", *nameText, ostrel::nameLength, lowercase)) : std::nullopt;
    const auto id = idText ? std::optional(storedText("ID", *idText, ostrel::idLength, lowercase)) : std::nullopt;
    const auto area = areaText ? std::optional(storedText("ID area", *areaText, idAreaLength, lowercase)) : std::nullopt;
    (void)editImage(path, args.flag("--force"), [&](ostrel::DiskImage& image) {
        // A field left out is passed back exactly as stored, fill included.
        image.setHeader(name ? name->bytes : image.diskName(), id ? id->bytes : image.diskID());
        // The ID lies inside this area and --id cannot be given along with it. setHeader has
        // therefore just put the old ID back, and this call is what replaces it.
        if (area) image.setIDArea(area->bytes);
    });
    const Reporter reporter(args);
    // Reached once the edit has succeeded. Fields that were not given, or that were stored without
    // a notice, are passed over.
    for (const auto& field : {name, id, area})
        if (field && field->notice) reporter.warn(path, *field->notice);
    return exitOk;
}

// Takes one or more images and handles each on its own, with the same options. A dry run works on
// a copy in memory; otherwise the checks and the repair both happen inside the edit, on the image
// that will be written.
int runValidate(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(1, SIZE_MAX);
    const bool dryRunOnly = args.flag("--dry-run");
    const bool json = args.flag("--json");
    // Must be tested before the choice below, which would otherwise let --keep-unowned win
    // silently.
    if (args.flag("--keep-unowned") && args.flag("--free-unowned"))
        throw UsageError("--keep-unowned and --free-unowned exclude each other");
    // With neither option the command refuses to free blocks that no file owns.
    const UnownedBlocks unowned = args.flag("--keep-unowned")   ? UnownedBlocks::keep
                                  : args.flag("--free-unowned") ? UnownedBlocks::free
                                                                : UnownedBlocks::refuse;
    return forEachImage(args.positional(), json, [&](const std::string& path, bool) {
        // Loads the image instead of editing it, so this path has no step that writes the file.
        if (dryRunOnly) return dryRun(path, loadWarning(path, Reporter(args)).image, unowned, json);
        // Declared outside the edit because the callback fills it and the result text is made from
        // it afterwards. A new one for each path keeps the figures of one image out of the next.
        Validation validation;
        (void)editImage(path, args.flag("--force"), [&](ostrel::DiskImage& image) {
            // Counted before anything changes, since validate would free these blocks and leave
            // nothing to count.
            const std::size_t count = ostrel::DiskHealth(image).unownedBlocks().size();
            // Keeping returns before both refusals below: they guard against freeing blocks, which
            // this mode does not do. The list of removed files stays empty here.
            if (unowned == UnownedBlocks::keep) {
                validation.keptUnowned = count;
                validation.report = image.protectFiles();
                return;
            }
            // Files past a loop in the directory are not listed, so validate would free them.
            if (const auto loop = image.directoryLoop(); loop && unowned == UnownedBlocks::refuse)
                throw HostError(path, "the directory chain loops at " + std::to_string(loop->track) + "/" +
                                          std::to_string(loop->sector) +
                                          ", so validate may not see every file and would free the blocks of those "
                                          "it misses. Nothing was written. Give --keep-unowned to repair the block "
                                          "map without freeing anything, or --free-unowned to validate all the same");
            // Comes after the loop check because past a loop files go unlisted, and their blocks
            // could be taken for unowned ones; the loop is then the more useful explanation.
            // Throwing leaves the callback before validate has touched the image.
            if (unowned == UnownedBlocks::refuse && count > 0)
                throw HostError(path, "validate would free " + unownedBlocks(count) + "; " +
                                          std::string(fastLoaderNote) +
                                          ". Nothing was written. Give --keep-unowned to repair the block map and "
                                          "keep them used, or --free-unowned to free them as the drive's VALIDATE does");
            // Must run before validate, which removes the unclosed entries; afterwards their names
            // could no longer be listed.
            for (const ostrel::DirEntry& entry : image.directory())
                if (!entry.isClosed()) validation.removed.push_back(entry);
            validation.report = image.validate();
        });
        // Built after editImage has returned, so no success is reported for an edit that threw.
        return json ? jsonLine(validationJson(path, validation, false)) : validationText(validation);
    });
}

} // namespace cli
