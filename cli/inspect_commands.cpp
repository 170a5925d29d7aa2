// Commands that only read an image: list, info, bam, sectors.

// project
#include "args.h"
#include "block_map.h"
#include "command.h"
#include "disk_checks.h"
#include "image_file.h"
#include "listing.h"
#include "name_match.h"
#include "output.h"

// other
#include <nlohmann/json.hpp>

namespace cli {

namespace {

/// One line, for tools such as jq.
void printJson(const nlohmann::ordered_json& value) { out(value.dump() + '\n'); }

/// A listing that adds up counts the bitmaps contradict would mislead without a word.
void warnOfCountMismatch(const Reporter& reporter, const std::string& path, const ostrel::DiskImage& image) {
    if (const auto mismatch = freeCountMismatch(image)) reporter.warn(path, countMismatchWarning(*mismatch, path));
}

} // namespace

int runList(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(1, 1);
    const std::string& path = args.positional()[0];
    const ostrel::DiskImage image = loadImage(path);
    warnOfCountMismatch(Reporter(args), path, image);
    const bool lowercase = args.flag("--lowercase");
    if (args.flag("--json"))
        printJson(listingJson(image, lowercase));
    else
        out(listing(image, lowercase));
    return exitOk;
}

int runInfo(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(1, 1);
    const std::string& path = args.positional()[0];
    const ostrel::DiskImage image = loadImage(path);
    warnOfCountMismatch(Reporter(args), path, image);
    const DiskStatistics stats = statistics(image);
    const bool lowercase = args.flag("--lowercase");
    if (args.flag("--json"))
        printJson(statisticsJson(stats, lowercase));
    else
        out(statisticsText(stats, lowercase));
    return exitOk;
}

int runBam(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(1, 1);
    const ostrel::DiskImage image = loadImage(args.positional()[0]);
    if (args.flag("--json"))
        printJson(blockMapJson(image));
    else
        out(blockMapText(image));
    return exitOk;
}

int runSectors(const Invocation& call) {
    const Args& args = call.args;
    const bool raw = !args.values("--raw-name").empty();
    args.expectPositional(raw ? 1 : 2, raw ? 1 : 2);
    const std::string& path = args.positional()[0];
    const ostrel::DiskImage image = loadImage(path);
    const ostrel::DirEntry entry = findOneEntry(path, image, oneNameSelector(args, 1, args.flag("--lowercase")));
    std::string text;
    for (const ostrel::TrackSector& ts : image.sectors(entry))
        text += std::to_string(ts.track) + '/' + std::to_string(ts.sector) + '\n';
    out(text);
    return exitOk;
}

} // namespace cli
