// view: a file as the C64 would show it, text on standard output or a picture as a PNG.

// project
#include "cli/args.h"
#include "cli/command.h"
#include "cli/disk_checks.h"
#include "cli/image_file.h"
#include "cli/name_match.h"
#include "cli/output.h"
#include "cli/png_file.h"
#include "cli/typed_names.h"
#include "cli/unifont.h"
#include "ostrel/disk_health.h"

// std
#include <algorithm>
#include <stdexcept>

namespace cli {

namespace {

using ostrel::FileViewer::Mode;

/// The mode asked for; nothing for auto.
std::optional<Mode> requestedMode(const Args& args) {
    const std::optional<std::string> as = args.value("--as");
    if (args.flag("--basic") + args.flag("--hex") + (as.has_value() && *as != "auto") > 1)
        throw UsageError("choose one of --as, --basic and --hex");
    if (args.flag("--multicolour") && args.flag("--hires")) throw UsageError("choose --multicolour or --hires, not both");
    if (args.flag("--basic")) return Mode::basic;
    if (args.flag("--hex")) return Mode::hex;
    if (!as || *as == "auto") return std::nullopt;
    const std::optional<Mode> mode = ostrel::FileViewer::modeNamed(*as);
    if (!mode)
        throw UsageError("--as takes auto, basic, hex, text, disasm, sid, picture, charset, sprites or screen, not '" +
                         *as + "'");
    return *mode;
}

ostrel::Graphics::ColourMode chosenColours(const Args& args, const ostrel::FileKinds::Recognition& recognition,
                                           Mode mode) {
    if (args.flag("--multicolour")) return ostrel::Graphics::ColourMode::multicolour;
    if (args.flag("--hires")) return ostrel::Graphics::ColourMode::hires;
    return ostrel::FileViewer::colourMode(recognition, mode);
}

} // namespace

int runView(const Invocation& call) {
    const Args& args = call.args;
    const bool raw = !args.values("--raw-name").empty();
    args.expectPositional(raw ? 1 : 2, raw ? 1 : 2);
    const std::optional<Mode> requested = requestedMode(args);
    const bool lowercase = args.flag("--lowercase");
    const std::string& path = args.positional()[0];
    const LoadedImage loaded = loadWarning(path, Reporter(args));
    const ostrel::DiskImage& image = loaded.image;
    const ostrel::DirEntry entry = findOneEntry(path, image, oneNameSelector(args, 1, lowercase));
    const bool lost = failLostSectors(loaded, entry, lowercase);
    ostrel::Bytes data;
    if (isArtLine(image, entry)) {
        // Its start is 0/0, the directory or another file's blocks: nothing of its own to show.
        fileLine(path, quoted(entry.name(), lowercase) + ": a directory-art line: it holds no data of its own");
    } else {
        try {
            data = image.readFile(entry);
        } catch (const ostrel::DiskError& error) {
            throw HostError(path, quoted(entry.name(), lowercase) + ": " + error.what());
        }
    }
    const bool isPRG = entry.fileType() == ostrel::CBMFileType::prg;
    const ostrel::FileKinds::Recognition recognition = ostrel::FileKinds::recognise(data, isPRG);
    const Mode mode = requested.value_or(ostrel::FileViewer::initialMode(recognition));
    const std::optional<std::string> output = args.value("-o");

    if (!ostrel::FileViewer::isPicture(mode)) {
        if (output) throw UsageError("-o writes a picture; --as " + std::string(ostrel::FileViewer::modeName(mode)) +
                                     " prints text");
        const std::optional<std::string> text = ostrel::FileViewer::text(data, isPRG, mode, lowercase);
        if (!text) {
            throw HostError(path, quoted(entry.name(), lowercase) +
                                      (mode == Mode::sid ? " is not a SID tune" : " is not a BASIC program"));
        }
        out(*text + (mode == Mode::basic ? "\n" : ""));
        return lost ? exitFailure : exitOk;
    }
    if (!output) {
        const std::string kind = ostrel::FileKinds::description(recognition);
        throw UsageError(quoted(entry.name(), lowercase) + (kind.empty() ? "" : " is a " + kind + ";") +
                         " --as " + std::string(ostrel::FileViewer::modeName(mode)) +
                         " writes a PNG: give -o OUT.png");
    }
    const ostrel::FileViewer::Picture picture = ostrel::FileViewer::picture(
        data, recognition, mode, chosenColours(args, recognition, mode), lowercase, unifontGlyphs());
    ostrel::Bytes png;
    try {
        png = encodePng(picture.image);
    } catch (const std::runtime_error& error) {
        throw HostError(*output, error.what());
    }
    writeOutput(*output, png, args.flag("--force"));
    return lost ? exitFailure : exitOk;
}

} // namespace cli
