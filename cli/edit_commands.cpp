// Commands that change directory entries: delete, lock, unlock, rename, move.

// project
#include "args.h"
#include "command.h"
#include "image_file.h"
#include "name_match.h"
#include "output.h"

// std
#include <charconv>

namespace cli {

namespace {

/// Runs the change on every entry the patterns match; the first failure discards all.
int editMatches(const Invocation& call, void (*change)(ostrel::DiskImage&, const ostrel::DirEntry&)) {
    const Args args(call.args, {{"--lowercase"}});
    args.expectPositional(2, SIZE_MAX);
    const std::vector<std::string> patterns(args.positional().begin() + 1, args.positional().end());
    (void)editImage(args.positional()[0], [&](ostrel::DiskImage& image) {
        for (const ostrel::DirEntry& entry : matchingEntries(image, patterns, args.flag("--lowercase")))
            change(image, entry);
    });
    return exitOk;
}

int parseStep(const std::string& text) {
    if (text == "up") return -1;
    if (text == "down") return 1;
    std::string_view digits = text;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    int step = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), step);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        throw UsageError("the step must be up, down or a whole number, not " + text);
    return step;
}

} // namespace

int runDelete(const Invocation& call) {
    const Args args(call.args, {{"--force"}, {"--lowercase"}});
    args.expectPositional(2, SIZE_MAX);
    const bool lowercase = args.flag("--lowercase");
    const std::string& path = args.positional()[0];
    const std::vector<std::string> patterns(args.positional().begin() + 1, args.positional().end());
    std::vector<std::string> skipped;
    int deleted = 0;
    (void)editImage(path, [&](ostrel::DiskImage& image) {
        // As the drive's scratch command does, a locked file stays.
        for (const ostrel::DirEntry& entry : matchingEntries(image, patterns, lowercase)) {
            if (entry.isLocked() && !args.flag("--force")) {
                skipped.push_back("skipped \"" + ostrel::PETSCII::display(entry.name(), lowercase) + "\": locked");
                continue;
            }
            image.deleteFile(entry);
            ++deleted;
        }
    });
    for (const std::string& line : skipped) errLine("ostrel: " + path + ": " + line);
    return deleted == 0 ? exitFailure : exitOk;
}

int runLock(const Invocation& call) {
    return editMatches(call, [](ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
        image.setLocked(entry, true);
    });
}

int runUnlock(const Invocation& call) {
    return editMatches(call, [](ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
        image.setLocked(entry, false);
    });
}

int runRename(const Invocation& call) {
    const Args args(call.args, {{"--force"}, {"--lowercase"}});
    args.expectPositional(3, 3);
    const bool lowercase = args.flag("--lowercase");
    const ostrel::Bytes newName = ostrel::PETSCII::encode(args.positional()[2], 16, lowercase);
    (void)editImage(args.positional()[0], [&](ostrel::DiskImage& image) {
        const ostrel::DirEntry entry = findEntry(image, args.positional()[1], lowercase);
        // Two files of one name leave the second out of reach of the drive's commands.
        if (!args.flag("--force"))
            for (const ostrel::DirEntry& other : image.directory())
                if (other.id != entry.id && other.name() == newName)
                    throw HostError(args.positional()[0] + ": \"" + ostrel::PETSCII::display(newName, lowercase) +
                                    "\" is already on the disk; --force gives a second file that name");
        image.rename(entry, newName);
    });
    return exitOk;
}

int runMove(const Invocation& call) {
    const Args args(call.args, {{"--lowercase"}});
    args.expectPositional(3, 3);
    const int step = parseStep(args.positional()[2]);
    (void)editImage(args.positional()[0], [&](ostrel::DiskImage& image) {
        image.moveEntry(findEntry(image, args.positional()[1], args.flag("--lowercase")), step);
    });
    return exitOk;
}

} // namespace cli
