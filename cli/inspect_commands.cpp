// Commands that only read an image: list, info, bam, sectors.

// project
#include "cli/args.h"
#include "cli/block_map.h"
#include "cli/collection.h"
#include "cli/command.h"
#include "cli/disk_checks.h"
#include "cli/image_file.h"
#include "cli/image_source.h"
#include "cli/json_output.h"
#include "cli/listing.h"
#include "cli/name_match.h"
#include "cli/output.h"
#include "cli/typed_names.h"

// project
#include "hostio/image_sources.h"
#include "hostio/zip_archive.h"

// other
#include <nlohmann/json.hpp>

// std
#include <map>

namespace cli {

namespace {

/// A listing that adds up counts the bitmaps contradict would mislead without a word.
/// What a reader of the image should know before trusting the listing and the free count.
void warnOfDamage(const Reporter& reporter, const std::string& path, const ostrel::DiskImage& image) {
    if (const auto loop = directoryLoopWarning(image)) reporter.warn(path, *loop);
    if (const auto mismatch = image.freeCountMismatch())
        reporter.warn(path, countMismatchWarning(*mismatch, path, ostrel::blocksValidateFrees(image)));
}

/// The scratched files that still name a file: state, blocks, start, name; a note says
/// where a file breaks and where the slot's count differs from its chain.
std::string deletedListing(const ostrel::DiskImage& image, bool lowercase) {
    std::string out;
    const auto files = ostrel::scratchedFiles(image);
    std::size_t widest = 0;
    for (const auto& file : files) widest = std::max(widest, ostrel::label(file.state).size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const ostrel::ScratchedFile& file = files[i];
        std::string state(ostrel::label(file.state));
        state.resize(widest, ' ');
        std::string blocks = std::to_string(file.chain.size());
        blocks.resize(5, ' ');
        std::string start = std::to_string(file.entry.firstTrack) + "/" + std::to_string(file.entry.firstSector);
        start.resize(6, ' ');
        out += "#" + std::to_string(i) + " " + state + "  " + blocks + start + quoted(file.entry.name(), lowercase);
        if (file.conflict)
            out += "  (block " + std::to_string(file.conflict->track) + "/" + std::to_string(file.conflict->sector) + " " +
                   file.why + "; " + ostrel::Listing::counted(file.readable, "byte", "bytes") + " readable before it)";
        if (file.countDiffers)
            out += "  (the slot says " + ostrel::Listing::counted(static_cast<std::size_t>(*file.countDiffers), "block", "blocks") + ")";
        out += '\n';
    }
    if (files.empty()) out = "no scratched files\n";
    return out;
}

nlohmann::ordered_json deletedJson(const ostrel::DiskImage& image, bool lowercase) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    const auto files = ostrel::scratchedFiles(image);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const ostrel::ScratchedFile& file = files[i];
        nlohmann::ordered_json entry;
        entry["index"] = i;
        entry["slot"] = file.entry.id;
        entry["name"] = ostrel::PETSCII::display(file.entry.name(), lowercase);
        entry["rawNameHex"] = hexText(file.entry.rawName);
        entry["state"] = ostrel::label(file.state);
        entry["blocks"] = file.chain.size();
        entry["slotBlocks"] = file.entry.blocks;
        entry["track"] = file.entry.firstTrack;
        entry["sector"] = file.entry.firstSector;
        if (file.conflict) {
            entry["conflict"] = {{"track", file.conflict->track}, {"sector", file.conflict->sector}, {"why", file.why}};
            entry["readableBytes"] = file.readable;
        }
        entries.push_back(std::move(entry));
    }
    return {{"deleted", std::move(entries)}};
}

/// The images list reads: each path as given, but a zip archive stands for every image in
/// it, in sorted order. What cannot be listed of an archive is kept in `failures`, by the
/// path it stands at.
std::vector<std::string> listedImages(const std::vector<std::string>& paths, std::map<std::string, std::string>& failures,
                                      bool& anyArchive) {
    std::vector<std::string> listed;
    for (const std::string& path : paths) {
        if (path == "-" || !hostio::isArchiveFile(path)) {
            listed.push_back(path);
            continue;
        }
        anyArchive = true;
        hostio::ZipArchive archive;
        if (const hostio::Result opened = archive.open(path); !opened.ok()) {
            failures[path] = opened.description;
            listed.push_back(path);
            continue;
        }
        const auto members = imageMembers(archive, "");
        for (const hostio::ZipArchive::Member* member : members) listed.push_back(path + "/" + member->name);
        if (members.empty() || !archive.complete()) {
            failures[path] = members.empty() ? "a zip archive that holds no disk image"
                                             : "damaged: its list of files breaks off";
            listed.push_back(path);
        }
    }
    return listed;
}

} // namespace

int runList(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(1, SIZE_MAX);
    const Reporter reporter(args);
    const bool lowercase = args.flag("--lowercase");
    const bool json = args.flag("--json");
    bool incomplete = false;
    std::map<std::string, std::string> failures;
    bool anyArchive = false;
    const std::vector<std::string> images = listedImages(args.positional(), failures, anyArchive);
    const int status = forEachImage(images, json, [&](const std::string& path, bool) {
        if (const auto failure = failures.find(path); failure != failures.end()) throw HostError(path, failure->second);
        const LoadedImage loaded = loadSource(path);
        const ostrel::DiskImage& image = loaded.image;
        // A listing that lacks files of the source is no listing of it: the status says so.
        const bool lacking = listingIncomplete(loaded);
        incomplete = incomplete || lacking;
        tellLosses(reporter, loaded, lacking);
        warnOfDamage(reporter, path, image);
        if (args.flag("--deleted"))
            return json ? jsonLine(imageObject(path, deletedJson(image, lowercase))) : deletedListing(image, lowercase);
        return json ? jsonLine(imageObject(path, listingJson(image, lowercase))) : listing(image, lowercase);
    }, anyArchive);
    return incomplete ? exitFailure : status;
}

namespace {

/// What each file was recognised as, in listing order; null for a file that cannot be read.
nlohmann::ordered_json fileKindsJson(const ostrel::DiskImage& image, bool lowercase) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    const std::vector<ostrel::DirEntry> entries = image.directory();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const ostrel::DirEntry& entry = entries[index];
        nlohmann::ordered_json item{{"index", index}, {"name", ostrel::PETSCII::display(entry.name(), lowercase)}};
        try {
            const ostrel::Bytes data = image.readFile(entry);
            const auto recognition =
                ostrel::FileKinds::recognise(data, entry.fileType() == ostrel::CBMFileType::prg);
            item["kind"] = std::string(ostrel::FileKinds::key(recognition.kind));
            item["description"] = ostrel::FileKinds::description(recognition);
        } catch (const ostrel::DiskError&) {
            item["kind"] = nullptr;
            item["description"] = nullptr;
        }
        list.push_back(std::move(item));
    }
    return list;
}

} // namespace

int runInfo(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(1, SIZE_MAX);
    const Reporter reporter(args);
    const bool lowercase = args.flag("--lowercase");
    const bool json = args.flag("--json");
    return forEachImage(args.positional(), json, [&](const std::string& path, bool) {
        const LoadedImage loaded = loadSource(path);
        tellLosses(reporter, loaded, false);
        warnOfDamage(reporter, path, loaded.image);
        const DiskStatistics stats = statistics(loaded.image);
        if (!json) return statisticsText(stats, lowercase);
        const auto sourceFormat =
            loaded.conversion ? std::optional(std::string(ostrel::rawValue(loaded.conversion->format))) : std::nullopt;
        nlohmann::ordered_json object = statisticsJson(stats, sourceFormat, lowercase);
        object["fileKinds"] = fileKindsJson(loaded.image, lowercase);
        return jsonLine(imageObject(path, object));
    });
}

int runBam(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(1, 1);
    const ostrel::DiskImage image = loadWarning(args.positional()[0], Reporter(args)).image;
    if (args.flag("--json"))
        out(jsonLine(blockMapJson(image)));
    else
        out(blockMapText(image));
    return exitOk;
}

int runSectors(const Invocation& call) {
    const Args& args = call.args;
    const bool raw = !args.values("--raw-name").empty();
    args.expectPositional(raw ? 1 : 2, raw ? 1 : 2);
    const std::string& path = args.positional()[0];
    const LoadedImage loaded = loadWarning(path, Reporter(args));
    const ostrel::DiskImage& image = loaded.image;
    const bool lowercase = args.flag("--lowercase");
    const ostrel::DirEntry entry = findOneEntry(path, image, oneNameSelector(args, 1, lowercase));
    const ostrel::DiskImage::SectorTrace trace = image.traceSectors(entry);
    std::string text;
    for (const ostrel::TrackSector& ts : trace.sectors)
        text += std::to_string(ts.track) + '/' + std::to_string(ts.sector) + '\n';
    // The sectors up to a break show where the chain went wrong; the break itself is the
    // error cat reports for the same file.
    out(text);
    if (trace.broken) throw HostError(path, quoted(entry.name(), lowercase) + ": " + trace.broken->what());
    // A lost sector's link is zeros or damaged: the chain shown may end early or go astray.
    return failLostSectors(loaded, entry, lowercase) ? exitFailure : exitOk;
}

} // namespace cli
