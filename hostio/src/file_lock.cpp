// project
#include "hostio/file_lock.h"

// std
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

// POSIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostio {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

/// "10 seconds", "1 second", "0.3 seconds".
std::string duration(std::chrono::milliseconds wait) {
    const long long ms = wait.count();
    if (ms == 1000) return "1 second";
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " seconds";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f seconds", static_cast<double>(ms) / 1000);
    return text;
}

} // namespace

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Result FileLock::acquire(const std::string& path, std::chrono::milliseconds wait) {
    release();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return Result::systemError(path, errno);
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR) continue;
            if (error != EWOULDBLOCK) {
                ::close(fd);
                return Result::systemError(path, error);
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ::close(fd);
                return {Result::Kind::busy, path,
                        "another program is changing the file (waited " + duration(wait) + ")"};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The writer before may have renamed a new file into place while this one waited:
        // the lock must be on the file the path names now.
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && sameFile(locked, named)) {
            fd_ = fd;
            return Result::success(path);
        }
        ::close(fd);
    }
}

std::chrono::milliseconds lockWait() {
    if (const char* text = std::getenv("OSTREL_LOCK_TIMEOUT")) {
        char* end = nullptr;
        const double seconds = std::strtod(text, &end);
        if (end != text && *end == '\0' && std::isfinite(seconds) && seconds >= 0 && seconds < 86400)
            return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    }
    return std::chrono::seconds(10);
}

} // namespace hostio
