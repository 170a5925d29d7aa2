// Commands that copy files in and out of an image: add, extract, cat, view.

// project
#include "args.h"
#include "command.h"
#include "disk_checks.h"
#include "host_files.h"
#include "image_file.h"
#include "name_match.h"
#include "output.h"

// std
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace cli {

namespace {

std::optional<ostrel::CBMFileType> writableType(std::string_view text) {
    const auto type = ostrel::fileTypeFromLabel(text);
    if (!type || *type == ostrel::CBMFileType::rel || *type == ostrel::CBMFileType::cbm)
        return std::nullopt;
    return type;
}

std::string failureLine(const ostrel::Bytes& name, bool lowercase, std::string_view reason) {
    return ostrel::PETSCII::display(name, lowercase) + ": " + std::string(reason);
}

} // namespace

int runAdd(const Invocation& call) {
    const Args args(call.args, {{"--as", true}, {"--type", true}, {"--force"}, {"--lowercase"}});
    const bool force = args.flag("--force");
    args.expectPositional(2, SIZE_MAX);
    const bool lowercase = args.flag("--lowercase");
    const auto& paths = args.positional();
    const auto typedName = args.value("--as");
    if (typedName && paths.size() != 2) throw UsageError("--as names exactly one file");
    std::optional<ostrel::CBMFileType> forcedType;
    if (const auto typeText = args.value("--type")) {
        forcedType = writableType(*typeText);
        if (!forcedType) throw UsageError("--type must be del, seq, prg or usr");
    }

    std::vector<std::string> failures;
    std::vector<ostrel::HostFile> files;
    for (std::size_t i = 1; i < paths.size(); ++i) {
        HostRead read = readHostFile(paths[i]);
        if (!read.data) {
            failures.push_back(std::move(read.failure));
            continue;
        }
        ostrel::HostFile file = ostrel::HostFile::fromHost(lastPathComponent(paths[i]), std::move(*read.data));
        if (typedName) file.name = ostrel::PETSCII::encode(*typedName, 16, lowercase);
        if (forcedType) file.type = *forcedType;
        files.push_back(std::move(file));
    }

    const auto reportFailures = [&] {
        for (const std::string& line : failures) errLine(line);
    };
    if (files.empty()) {
        (void)loadImage(paths[0]);
        reportFailures();
        return exitFailure;
    }
    try {
        // Every file that fits lands; each failure leaves the working copy as it was.
        (void)editImage(paths[0], [&](ostrel::DiskImage& image) {
            // Blocks of existing files marked free could be handed to the new file.
            if (const int marked = fileBlocksMarkedFree(image); marked > 0 && !force)
                throw HostError(paths[0] + ": the block map marks " + std::to_string(marked) +
                                (marked == 1 ? " block" : " blocks") +
                                " of files on this disk as free, and a new file could overwrite them; run "
                                "'ostrel validate " + paths[0] + "' first, or add with --force");
            for (const ostrel::HostFile& file : files) {
                try {
                    if (typedName && image.nameExists(file.name)) {
                        if (!force) {
                            failures.push_back(failureLine(file.name, lowercase,
                                                           "already on the disk; --force adds a second file of that name"));
                            continue;
                        }
                        (void)image.addFile(file.name, file.type, file.data);
                        continue;
                    }
                    (void)image.addFile(image.uniqueName(file.name), file.type, file.data);
                } catch (const ostrel::DiskError& error) {
                    failures.push_back(failureLine(file.name, lowercase, error.what()));
                }
            }
        });
    } catch (const HostError&) {
        reportFailures();
        throw;
    }
    reportFailures();
    return failures.empty() ? exitOk : exitFailure;
}

int runExtract(const Invocation& call) {
    const Args args(call.args, {{"-o", true}, {"--lowercase"}});
    args.expectPositional(1, SIZE_MAX);
    const bool lowercase = args.flag("--lowercase");
    const ostrel::DiskImage image = loadImage(args.positional()[0]);
    const std::vector<std::string> patterns(args.positional().begin() + 1, args.positional().end());
    const std::vector<ostrel::DirEntry> entries =
        patterns.empty() ? image.directory() : matchingEntries(image, patterns, lowercase);

    const std::string folder = args.value("-o").value_or(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw HostError("cannot create " + folder + ": " + ec.message());

    bool failed = false;
    std::string written;
    for (const ostrel::DirEntry& entry : entries) {
        const ostrel::Bytes name = entry.name();
        try {
            const ostrel::Bytes data = image.readFile(entry);
            const std::string filename = ostrel::HostFile::hostFilename(name, entry.fileType(), lowercase);
            written += writeFreeFile(folder, filename, data) + '\n';
        } catch (const ostrel::DiskError& error) {
            errLine(failureLine(name, lowercase, error.what()));
            failed = true;
        } catch (const HostError& error) {
            errLine(failureLine(name, lowercase, error.what()));
            failed = true;
        }
    }
    out(written);
    return failed ? exitFailure : exitOk;
}

int runCat(const Invocation& call) {
    const Args args(call.args, {{"--lowercase"}});
    args.expectPositional(2, 2);
    const ostrel::DiskImage image = loadImage(args.positional()[0]);
    const ostrel::Bytes data =
        image.readFile(findEntry(image, args.positional()[1], args.flag("--lowercase")));
    std::fwrite(data.data(), 1, data.size(), stdout);
    return exitOk;
}

int runView(const Invocation& call) {
    const Args args(call.args, {{"--basic"}, {"--hex"}, {"--lowercase"}});
    args.expectPositional(2, 2);
    if (args.flag("--basic") && args.flag("--hex")) throw UsageError("choose --basic or --hex, not both");
    const bool lowercase = args.flag("--lowercase");
    const ostrel::DiskImage image = loadImage(args.positional()[0]);
    const ostrel::DirEntry entry = findEntry(image, args.positional()[1], lowercase);
    const ostrel::Bytes data = image.readFile(entry);
    const bool isPRG = entry.fileType() == ostrel::CBMFileType::prg;

    // As the viewer opens: BASIC for a PRG that has a listing, otherwise hex.
    const bool basic = args.flag("--basic") || (!args.flag("--hex") && isPRG &&
                                                ostrel::FileViewer::basicListing(data, false));
    if (basic) {
        const auto listing = isPRG ? ostrel::FileViewer::basicListing(data, lowercase) : std::nullopt;
        if (!listing) throw HostError("\"" + args.positional()[1] + "\" is not a BASIC program");
        out(*listing + '\n');
    } else {
        out(ostrel::FileViewer::hexDump(data, isPRG, lowercase, 65536));
    }
    return exitOk;
}

} // namespace cli
