// Commands on the disk as a whole: new, header, validate.

// project
#include "args.h"
#include "command.h"
#include "image_file.h"
#include "output.h"

// std
#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace cli {

namespace {

struct Layout {
    std::string_view name;
    ostrel::DiskFormat format;
    std::optional<int> tracks;
};

constexpr Layout layouts[] = {
    {"d64", ostrel::DiskFormat::d64, std::nullopt},
    {"d64x40", ostrel::DiskFormat::d64, 40},
    {"d71", ostrel::DiskFormat::d71, std::nullopt},
    {"d81", ostrel::DiskFormat::d81, std::nullopt},
};

/// An image file named with another layout's extension would be mistaken for one.
void checkExtension(const std::string& path, ostrel::DiskFormat format) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto named = ostrel::diskFormatFromRaw(extension);
    if (named && *named != format)
        throw ostrel::DiskError::formatMismatch(std::string(ostrel::rawValue(format)));
}

} // namespace

int runNew(const Invocation& call) {
    const Args args(call.args, {{"--format", true}, {"--name", true}, {"--id", true},
                                {"--force"}, {"--lowercase"}});
    args.expectPositional(1, 1);
    const std::string& path = args.positional()[0];
    const bool lowercase = args.flag("--lowercase");

    const std::string formatText = args.value("--format").value_or("d64");
    const auto layout = std::find_if(std::begin(layouts), std::end(layouts),
                                     [&](const Layout& l) { return l.name == formatText; });
    if (layout == std::end(layouts)) throw UsageError("--format must be d64, d64x40, d71 or d81");
    checkExtension(path, layout->format);

    const bool force = args.flag("--force");
    struct stat existing {};
    if (!force && ::stat(path.c_str(), &existing) == 0)
        throw HostError(path + " already exists (use --force to replace it)");

    const ostrel::DiskImage image = ostrel::DiskImage::blank(
        layout->format, layout->tracks,
        ostrel::PETSCII::encode(args.value("--name").value_or("NEW DISK"), 16, lowercase),
        ostrel::PETSCII::encode(args.value("--id").value_or("01"), 2, lowercase));
    writeAtomically(path, image.bytes(), force);
    return exitOk;
}

int runHeader(const Invocation& call) {
    const Args args(call.args, {{"--name", true}, {"--id", true}, {"--lowercase"}});
    args.expectPositional(1, 1);
    const bool lowercase = args.flag("--lowercase");
    const auto name = args.value("--name");
    const auto id = args.value("--id");
    (void)editImage(args.positional()[0], [&](ostrel::DiskImage& image) {
        // A field left out is passed back exactly as stored, fill included.
        image.setHeader(name ? ostrel::PETSCII::encode(*name, 16, lowercase) : image.diskName(),
                        id ? ostrel::PETSCII::encode(*id, 2, lowercase) : image.diskID());
    });
    return exitOk;
}

int runValidate(const Invocation& call) {
    const Args args(call.args, {});
    args.expectPositional(1, 1);
    ostrel::DiskImage::ValidateReport report;
    (void)editImage(args.positional()[0], [&](ostrel::DiskImage& image) { report = image.validate(); });
    std::string sentence = std::to_string(report.freeAfter) + " blocks free (was " +
                           std::to_string(report.freeBefore) + ").";
    if (report.removedUnclosed > 0)
        sentence += " Removed " + std::to_string(report.removedUnclosed) + " unclosed file(s).";
    out(sentence + '\n');
    return exitOk;
}

} // namespace cli
