// project
#include "cli/image_file.h"
#include "cli/command.h"
#include "cli/image_source.h"
#include "cli/output.h"

// project
#include "hostio/file_lock.h"
#include "hostio/write_access.h"

// std
#include <cerrno>
#include <csignal>
#include <cstdio>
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
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

/// "PATH: WHAT: REASON", as every error line names its file first.
std::string systemError(std::string_view what, const std::string& path, int error) {
    return path + ": " + std::string(what) + ": " + std::strerror(error);
}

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

} // namespace

ostrel::DiskImage loadImage(const std::string& path) { return loadSource(path).image; }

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
    if (const hostio::Result access = hostio::checkReplaceable(path, force); !access.ok()) {
        std::string message = access.description + "; nothing was written";
        if (access.kind == hostio::Result::Kind::hardLinked) message += " (use --force to write it anyway)";
        throw HostError(path, message);
    }
    writeAtomically(path, copy.bytes(), true);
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
