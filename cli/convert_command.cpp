// convert: a G64, T64 or Lynx file made into a disk image that every command can change.

// project
#include "cli/args.h"
#include "cli/command.h"
#include "cli/image_file.h"
#include "cli/image_source.h"
#include "cli/output.h"

// project
#include "hostio/names.h"

// std
#include <string>

// POSIX
#include <sys/stat.h>

namespace cli {

namespace {

/// The line as a sentence: the engine's messages end in a full stop, the CLI's own not.
std::string sentence(const std::string& line) { return line.ends_with('.') ? line + '\n' : line + ".\n"; }

} // namespace

int runConvert(const Invocation& call) {
    const Args& args = call.args;
    args.expectPositional(2, 2);
    const std::string& source = args.positional()[0];
    const std::string& target = args.positional()[1];
    if (target == "-") throw UsageError("name the file of the new image");
    const bool toD81 = hostio::hasExtension(target, "d81");
    if (!toD81 && !hostio::hasExtension(target, "d64"))
        throw UsageError("the new image's name ends in .d64 or .d81: " + shellWord(target));
    if (hostio::splitArchivePath(target)) throw HostError(target, "ostrel writes no image into a zip archive");

    const bool force = args.flag("--force");
    struct stat existing {};
    // Checked before the source is read, so that a mistyped name costs nothing.
    if (!force && ::lstat(target.c_str(), &existing) == 0)
        throw HostError(target, "already exists (use --force to replace it)");

    const LoadedImage loaded = loadSource(source);
    if (!loaded.conversion)
        throw HostError(source, "already a disk image; convert reads G64, T64 and Lynx files");
    const Conversion& conversion = *loaded.conversion;
    const bool isD81 = loaded.image.format() == ostrel::DiskFormat::d81;
    if (isD81 != toD81)
        throw HostError(target, std::string("the files of ") + shownPath(source) + " make a " +
                                    (isD81 ? "D81 (they need more room than a D64 has); name it .d81"
                                           : "D64; name it .d64"));

    writeOutput(target, loaded.image.bytes(), force);

    std::string text = "Wrote " + shownPath(target) + " from the " + std::string(ostrel::label(conversion.format)) + " file " +
                       shownPath(source) + ": " + conversion.summary + ".\n";
    for (const std::string& line : conversion.damaged) text += sentence("Failed: " + line);
    for (const std::string& line : conversion.repaired) text += sentence("Repaired: " + line);
    out(text);
    // Files left behind are lost data: each is named, and the status says so.
    for (const std::string& line : conversion.lost) fileLine(source, "not carried over: " + line);
    return conversion.complete() ? exitOk : exitFailure;
}

} // namespace cli
