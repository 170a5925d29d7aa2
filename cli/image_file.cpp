// project
#include "image_file.h"
#include "command.h"

// std
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

// POSIX
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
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

/// Maps the buffer's pages in one call. A fresh image buffer otherwise takes one page
/// fault per 4 KiB on first touch, which for a D81 costs more than the rest of a listing.
void prefault(ostrel::Bytes& bytes) {
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const auto first = (begin + page - 1) / page * page;
    const auto last = (begin + bytes.size()) / page * page;
    // Best effort: older kernels refuse the advice, and then the pages fault as usual.
    if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)bytes;
#endif
}

/// A write past the file-size limit must fail with EFBIG like any other failed write, so
/// that the temporary file is removed and the usual message printed, instead of ending the
/// process with the file left behind.
void ignoreFileSizeSignal() {
    static const bool ignored = [] {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        return ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
    }();
    (void)ignored;
}

constexpr int interruptions[] = {SIGINT, SIGTERM, SIGHUP};

/// The temporary file being written, for the handler to remove: a fixed buffer, since a
/// handler may only touch memory that never moves, and written only while the signals
/// that reach the handler are blocked.
char pendingTemporary[PATH_MAX];

extern "C" void removeTemporaryAndDie(int signal) {
    if (pendingTemporary[0] != '\0') ::unlink(pendingTemporary);
    // Die of the same signal, so that the caller sees how the process ended.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

/// A temporary file beside the image, removed when it goes out of scope unless kept. While
/// it exists, an interruption (Ctrl+C, kill, a closed terminal) removes it before the process
/// ends, so no half-written image is ever left behind. Signals the process ignores stay
/// ignored.
class TemporaryFile {
public:
    /// Creates the file from a mkostemp pattern; fd() is negative, with errno set, on failure.
    explicit TemporaryFile(std::string pattern) : path_(std::move(pattern)) {
        if (path_.size() >= sizeof pendingTemporary) {
            errno = ENAMETOOLONG;
            return;
        }
        const Blocked blocked;
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ < 0) return;
        std::memcpy(pendingTemporary, path_.c_str(), path_.size() + 1);
        struct sigaction handler {};
        handler.sa_handler = removeTemporaryAndDie;
        ::sigemptyset(&handler.sa_mask);
        for (int signal : interruptions) ::sigaddset(&handler.sa_mask, signal);
        for (std::size_t i = 0; i < std::size(interruptions); ++i) {
            ::sigaction(interruptions[i], nullptr, &previous_[i]);
            if (previous_[i].sa_handler != SIG_IGN) ::sigaction(interruptions[i], &handler, nullptr);
        }
        guarded_ = true;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        release(true);
    }

    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] const std::string& path() const { return path_; }

    /// Closes now so that the caller sees a failed close.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

    /// The file has been renamed into place: it is no longer to be removed.
    void keep() { release(false); }

private:
    /// Holds the interruptions back for its lifetime; they arrive when it ends.
    class Blocked {
    public:
        Blocked() {
            sigset_t set;
            ::sigemptyset(&set);
            for (int signal : interruptions) ::sigaddset(&set, signal);
            ::sigprocmask(SIG_BLOCK, &set, &old_);
        }
        ~Blocked() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
        Blocked(const Blocked&) = delete;
        Blocked& operator=(const Blocked&) = delete;

    private:
        sigset_t old_;
    };

    void release(bool remove) {
        if (!guarded_) return;
        const Blocked blocked;
        if (remove) ::unlink(path_.c_str());
        pendingTemporary[0] = '\0';
        for (std::size_t i = 0; i < std::size(interruptions); ++i) ::sigaction(interruptions[i], &previous_[i], nullptr);
        guarded_ = false;
    }

    std::string path_;
    int fd_ = -1;
    bool guarded_ = false;
    struct sigaction previous_[std::size(interruptions)] {};
};

/// No layout is larger than a D81 with error bytes.
const std::size_t largestImageSize = ostrel::Geometry(ostrel::DiskFormat::d81, 80, true).imageSize();

/// The whole of a pipe or terminal, reading at most one byte more than any image holds.
ostrel::Bytes readStream(int fd, const std::string& path) {
    const std::size_t limit = largestImageSize + 1;
    ostrel::Bytes bytes(limit);
    std::size_t done = 0;
    while (done < limit) {
        const ssize_t n = ::read(fd, bytes.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw HostError(path, std::string("cannot read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done == limit)
        throw HostError(path, "more than " + std::to_string(largestImageSize) + " bytes, larger than any disk image");
    bytes.resize(done);
    return bytes;
}

} // namespace

ostrel::DiskImage loadImage(const std::string& path) {
    if (path == "-") {
        ostrel::Bytes bytes = readStream(STDIN_FILENO, path);
        if (!ostrel::Geometry::detect(bytes.size()))
            throw HostError(path, ostrel::DiskError::unrecognizedImage(static_cast<std::int64_t>(bytes.size())).what());
        return ostrel::DiskImage(std::move(bytes));
    }
    // O_NONBLOCK keeps a FIFO from blocking the open; the fstat below refuses it anyway.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno == ENOENT) throw HostError(path, "no such file");
        throw HostError(systemError("cannot open", path, errno));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) throw HostError(systemError("cannot read", path, errno));
    if (S_ISDIR(info.st_mode)) throw HostError(path, "a folder, not a disk image");
    if (!S_ISREG(info.st_mode)) throw HostError(path, "not a regular file (use - to read standard input)");
    const auto size = static_cast<std::int64_t>(info.st_size);
    if (!ostrel::Geometry::detect(static_cast<std::uint64_t>(size)))
        throw HostError(path, ostrel::DiskError::unrecognizedImage(size).what());

    ostrel::Bytes bytes(static_cast<std::size_t>(size));
    prefault(bytes);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw HostError(systemError("cannot read", path, errno));
        }
        if (n == 0) throw HostError(path, "changed while it was read");
        done += static_cast<std::size_t>(n);
    }
    return ostrel::DiskImage(std::move(bytes));
}

void writeAtomically(const std::string& path, const ostrel::Bytes& bytes, bool replace) {
    const std::string target = resolvedTarget(path);
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

    // Every way out below but the two that land the file removes the temporary one.
    TemporaryFile temp(folder + (slash == std::string::npos ? "/." : ".") + base + ".XXXXXX");
    if (temp.fd() < 0) throw HostError(systemError("cannot write", path, errno));

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !replace) throw HostError(path + " already exists");
    const mode_t mode = exists ? (existing.st_mode & 07777) : newFileMode();

    const auto fail = [&](int error) { throw HostError(systemError("cannot write", path, error)); };
    if (::fchmod(temp.fd(), mode) != 0) fail(errno);
    if (!writeAll(temp.fd(), bytes)) fail(errno);
    if (::fsync(temp.fd()) != 0) fail(errno);
    if (temp.close() != 0) fail(errno);

    if (replace) {
        if (::rename(temp.path().c_str(), target.c_str()) != 0) fail(errno);
        temp.keep();
        return;
    }
    // link() refuses an existing name, so a file made meanwhile is never replaced; the
    // temporary name is then removed, the new one stays.
    if (::link(temp.path().c_str(), target.c_str()) == 0) return;
    const int error = errno;
    if (error == EEXIST) throw HostError(path + " already exists");
    // File systems without hard links: check, then rename.
    if (error != EPERM && error != EOPNOTSUPP && error != EMLINK) fail(error);
    if (::access(target.c_str(), F_OK) == 0) throw HostError(path + " already exists");
    if (::rename(temp.path().c_str(), target.c_str()) != 0) fail(errno);
    temp.keep();
}

ostrel::DiskImage editImage(const std::string& path,
                            const std::function<void(ostrel::DiskImage&)>& edit) {
    if (path == "-") throw UsageError("standard input can only be read; name the image file to change");
    const ostrel::DiskImage original = loadImage(path);
    ostrel::DiskImage copy = original;
    try {
        edit(copy);
    } catch (const ostrel::DiskError& error) {
        throw HostError(path, error.what());
    }
    if (copy.bytes() != original.bytes()) writeAtomically(path, copy.bytes(), true);
    return copy;
}

bool writeAll(int fd, const ostrel::Bytes& bytes) {
    ignoreFileSizeSignal();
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
