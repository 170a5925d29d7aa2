// project
#include "cli/host_files.h"
#include "cli/command.h"
#include "cli/image_file.h"

// project
#include "hostio/names.h"
#include "hostio/reading.h"
#include "hostio/writing.h"

// POSIX
#include <unistd.h>

namespace cli {

// Names, reads and writes single host files through hostio: a failed read comes back as text in
// HostRead, while a failed write throws HostError with the path.
std::string lastPathComponent(const std::string& path) {
    // The size test keeps a lone slash, so "a/b//" gives "b", while "/" stays as it is and gives
    // an empty string below.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const auto slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

HostRead readHostFile(const std::string& path) {
    hostio::Contents read = path == "-" ? hostio::readCapped(STDIN_FILENO, path, ostrel::HostFile::largestSize())
                                        : hostio::readCapped(path, ostrel::HostFile::largestSize());
    switch (read.result.kind) {
    case hostio::Result::Kind::ok: return {std::move(read.bytes), {}};
    case hostio::Result::Kind::folder: return {std::nullopt, "folders can't be copied to a disk."};
    case hostio::Result::Kind::notRegular: return {std::nullopt, "not a regular file."};
    default: return {std::nullopt, read.result.description};
    }
}

std::string writeFreeFile(const std::string& folder, const std::string& filename,
                          const ostrel::Bytes& bytes) {
    const hostio::Result written = hostio::createNumbered(folder, filename, bytes);
    // Only a system failure gets the "cannot write" prefix. Both errors name written.path, which
    // can differ from the name asked for once a number is added.
    if (written.kind == hostio::Result::Kind::system)
        throw HostError(written.path, "cannot write: " + written.description);
    if (!written.ok()) throw HostError(written.path, written.description);
    return written.path;
}

std::string replaceFile(const std::string& folder, const std::string& filename, const ostrel::Bytes& bytes) {
    const std::string path = hostio::joinPath(folder, filename);
    // The true allows an existing file to be replaced. A failure throws, so the path is returned
    // only after the write succeeded.
    writeOutput(path, bytes, true);
    return path;
}

} // namespace cli
