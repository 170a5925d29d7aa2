// Commands that only read an image: list, info, bam, sectors.

// project
#include "args.h"
#include "block_map.h"
#include "command.h"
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

} // namespace

int runList(const Invocation& call) {
    const Args args(call.args, {{"--json"}, {"--lowercase"}});
    args.expectPositional(1, 1);
    const ostrel::DiskImage image = loadImage(args.positional()[0]);
    const bool lowercase = args.flag("--lowercase");
    if (args.flag("--json"))
        printJson(listingJson(image, lowercase));
    else
        out(listing(image, lowercase));
    return exitOk;
}

int runInfo(const Invocation& call) {
    const Args args(call.args, {{"--json"}});
    args.expectPositional(1, 1);
    const DiskStatistics stats = statistics(loadImage(args.positional()[0]));
    if (args.flag("--json"))
        printJson(statisticsJson(stats));
    else
        out(statisticsText(stats));
    return exitOk;
}

int runBam(const Invocation& call) {
    const Args args(call.args, {{"--json"}});
    args.expectPositional(1, 1);
    const ostrel::DiskImage image = loadImage(args.positional()[0]);
    if (args.flag("--json"))
        printJson(blockMapJson(image));
    else
        out(blockMapText(image));
    return exitOk;
}

int runSectors(const Invocation& call) {
    const Args args(call.args, {{"--lowercase"}});
    args.expectPositional(2, 2);
    const ostrel::DiskImage image = loadImage(args.positional()[0]);
    const ostrel::DirEntry entry = findEntry(image, args.positional()[1], args.flag("--lowercase"));
    std::string text;
    for (const ostrel::TrackSector& ts : image.sectors(entry))
        text += std::to_string(ts.track) + '/' + std::to_string(ts.sector) + '\n';
    out(text);
    return exitOk;
}

} // namespace cli
