// project
#include "cli/host_files.h"
#include "cli/command.h"
#include "cli/image_file.h"

// std
#include <algorithm>
#include <cerrno>
#include <cstring>

// POSIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

/// Far more numbered names than any folder holds; only a bound against looping forever.
constexpr int maxNumberedName = 1'000'000;

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

/// Standard input up to one byte past the largest host file, which tells a larger one apart.
HostRead readHostStream() {
    ostrel::Bytes data(64 * 1024);
    std::size_t done = 0;
    const std::size_t limit = static_cast<std::size_t>(maxHostFileSize) + 1;
    while (done < limit) {
        if (done == data.size()) data.resize(std::min(limit, 2 * data.size()));
        const ssize_t n = ::read(STDIN_FILENO, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {std::nullopt, std::strerror(errno)};
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done == limit)
        return {std::nullopt, "too large for any disk (more than " + std::to_string(maxHostFileSize) + " bytes)."};
    data.resize(done);
    return {std::move(data), {}};
}

} // namespace

std::string lastPathComponent(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const auto slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

HostRead readHostFile(const std::string& path) {
    const auto failure = [&](std::string reason) { return HostRead{std::nullopt, std::move(reason)}; };
    const std::string notAFile = "folders can't be copied to a disk.";
    if (path == "-") return readHostStream();

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failure(errno == ENOENT ? "no such file" : std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0) return failure(std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return failure(notAFile);
    if (!S_ISREG(info.st_mode)) return failure("not a regular file.");
    if (info.st_size > maxHostFileSize)
        return failure("too large for any disk (" + std::to_string(info.st_size) + " bytes).");

    ostrel::Bytes data(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failure(std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    data.resize(done);
    return {std::move(data), {}};
}

std::string writeFreeFile(const std::string& folder, const std::string& filename,
                          const ostrel::Bytes& bytes) {
    const auto dot = filename.rfind('.');
    const std::string base = dot == std::string::npos ? filename : filename.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : filename.substr(dot);

    for (int n = 1; n <= maxNumberedName; ++n) {
        const std::string candidate =
            joinPath(folder, n == 1 ? filename : base + " " + std::to_string(n) + extension);
        // O_EXCL: an existing file or folder is never opened, so nothing is replaced.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            throw HostError(candidate, std::string("cannot write: ") + std::strerror(errno));
        }
        const bool written = writeAll(fd, bytes);
        const int error = errno;
        if (::close(fd) != 0 || !written) {
            ::unlink(candidate.c_str());
            throw HostError(candidate, std::string("cannot write: ") + std::strerror(written ? errno : error));
        }
        return candidate;
    }
    throw HostError(joinPath(folder, filename), "no free numbered name left");
}

std::string replaceFile(const std::string& folder, const std::string& filename, const ostrel::Bytes& bytes) {
    const std::string path = joinPath(folder, filename);
    writeAtomically(path, bytes, true);
    return path;
}

} // namespace cli
