// project
#include "cli/image_file.h"
#include "cli/command.h"
#include "cli/image_source.h"
#include "cli/output.h"

// project
#include "hostio/file_lock.h"
#include "hostio/write_access.h"
#include "hostio/writing.h"

// std
#include <cstdio>
#include <string>

// POSIX
#include <sys/stat.h>

namespace cli {

ostrel::DiskImage loadImage(const std::string& path) { return loadSource(path).image; }

void writeAtomically(const std::string& path, const ostrel::Bytes& bytes, bool replace, hostio::Link link) {
    const hostio::Result written =
        hostio::writeAtomically(path, bytes, replace ? hostio::Existing::replace : hostio::Existing::keep, link);
    if (written.kind == hostio::Result::Kind::exists) throw HostError(path + " already exists");
    if (!written.ok()) throw HostError(path, "cannot write: " + written.description);
}

void writeOutput(const std::string& path, const ostrel::Bytes& bytes, bool replace) {
    writeAtomically(path, bytes, replace, hostio::Link::replace);
}

ostrel::DiskImage editImage(const std::string& path, bool force,
                            const std::function<void(ostrel::DiskImage&)>& edit) {
    if (path == "-") throw UsageError("standard input can only be read; name the image file to change");
    // Held from the read to the rename: another writer of the same image waits for this one
    // and then reads what it wrote, instead of writing over it. Images inside archives are
    // refused below and have no file of their own to lock.
    hostio::FileLock lock;
    if (struct stat status {}; ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        if (const hostio::Result locked = lock.acquire(path, hostio::lockWait()); !locked.ok())
            throw HostError(path, locked.description + "; nothing was written");
    }
    const LoadedImage loaded = loadSource(path);
    if (!loaded.readOnly.empty()) throw HostError(path, loaded.readOnly);
    const ostrel::DiskImage& original = loaded.image;
    ostrel::DiskImage copy = original;
    try {
        edit(copy);
    } catch (const ostrel::DiskError& error) {
        throw HostError(path, error.what());
    }
    if (copy.bytes() == original.bytes()) return copy;
    // The image is changed where the user keeps it, also when they named it by a link.
    if (const hostio::Result access = hostio::checkReplaceable(path, force, hostio::Link::follow); !access.ok()) {
        std::string message = access.description + "; nothing was written";
        if (access.kind == hostio::Result::Kind::hardLinked) message += " (use --force to write it anyway)";
        throw HostError(path, message);
    }
    // An X64 file keeps its header as it was, whatever the edit did to the disk behind it.
    writeAtomically(path, loaded.x64Header.empty() ? copy.bytes() : ostrel::X64::join(loaded.x64Header, copy.bytes()),
                    true, hostio::Link::follow);
    return copy;
}

int forEachImage(const std::vector<std::string>& paths, bool jsonLines,
                 const std::function<std::string(const std::string& path, bool several)>& each, bool headed) {
    const bool several = paths.size() > 1 || headed;
    bool failed = false;
    bool first = true;
    for (const std::string& path : paths) {
        std::string text;
        try {
            text = each(path, several);
        } catch (const ostrel::DiskError& error) {
            failed = true;
            fileLine(path, error.what());
            continue;
        } catch (const HostError& error) {
            failed = true;
            errLine(std::string("ostrel: ") + error.what());
            continue;
        }
        if (several && !jsonLines) {
            out((first ? "==> " : "\n==> ") + shownPath(path) + " <==\n");
            first = false;
        }
        out(text);
        // Warnings and errors of the next image follow this one's output, not precede it.
        if (several) std::fflush(stdout);
    }
    return failed ? exitFailure : exitOk;
}

} // namespace cli
