// project
#include "image_file.h"
#include "command.h"
#include "image_source.h"
#include "output.h"

// std
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

// POSIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

/// "PATH: WHAT: REASON", as every error line names its file first.
std::string systemError(std::string_view what, const std::string& path, int error) {
    return path + ": " + std::string(what) + ": " + std::strerror(error);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }
    /// Closes now so that the caller sees a failed close.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

/// Writing through a symbolic link must replace the file it points at, not the link.
std::string resolvedTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return path;
    return buffer;
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

ostrel::DiskImage loadImage(const std::string& path) { return loadSource(path).image; }

void writeAtomically(const std::string& path, const ostrel::Bytes& bytes, bool replace) {
    const std::string target = resolvedTarget(path);
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

    std::string temp = folder + (slash == std::string::npos ? "/." : ".") + base + ".XXXXXX";
    FileDescriptor file(::mkostemp(temp.data(), O_CLOEXEC));
    if (file.get() < 0) throw HostError(systemError("cannot write", path, errno));

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !replace) {
        ::unlink(temp.c_str());
        throw HostError(path + " already exists");
    }
    const mode_t mode = exists ? (existing.st_mode & 07777) : newFileMode();

    const auto fail = [&](int error) {
        ::unlink(temp.c_str());
        throw HostError(systemError("cannot write", path, error));
    };
    if (::fchmod(file.get(), mode) != 0) fail(errno);
    if (!writeAll(file.get(), bytes)) fail(errno);
    if (::fsync(file.get()) != 0) fail(errno);
    if (file.close() != 0) fail(errno);

    if (replace) {
        if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno);
        return;
    }
    // link() refuses an existing name, so a file made meanwhile is never replaced.
    if (::link(temp.c_str(), target.c_str()) == 0) {
        ::unlink(temp.c_str());
        return;
    }
    const int error = errno;
    if (error == EEXIST) {
        ::unlink(temp.c_str());
        throw HostError(path + " already exists");
    }
    // File systems without hard links: check, then rename.
    if (error != EPERM && error != EOPNOTSUPP && error != EMLINK) fail(error);
    if (::access(target.c_str(), F_OK) == 0) {
        ::unlink(temp.c_str());
        throw HostError(path + " already exists");
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno);
}

ostrel::DiskImage editImage(const std::string& path,
                            const std::function<void(ostrel::DiskImage&)>& edit) {
    if (path == "-") throw UsageError("standard input can only be read; name the image file to change");
    const LoadedImage loaded = loadSource(path);
    if (!loaded.readOnly.empty()) throw HostError(path, loaded.readOnly);
    const ostrel::DiskImage& original = loaded.image;
    ostrel::DiskImage copy = original;
    try {
        edit(copy);
    } catch (const ostrel::DiskError& error) {
        throw HostError(path, error.what());
    }
    if (copy.bytes() != original.bytes()) writeAtomically(path, copy.bytes(), true);
    return copy;
}

int forEachImage(const std::vector<std::string>& paths, bool jsonLines,
                 const std::function<std::string(const std::string& path, bool several)>& each) {
    const bool several = paths.size() > 1;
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

bool writeAll(int fd, const ostrel::Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace cli
