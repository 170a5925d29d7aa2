// project
#include "hostio/writing.h"
#include "hostio/names.h"

// std
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

// POSIX
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostio {

namespace {

/// Far more numbered names than any folder holds; past it the folder counts as full, so
/// that a file system answering EEXIST to everything cannot keep a writer busy for long.
constexpr int lastNumber = 100'000;

/// Writing through a symbolic link must replace the file it points at, not the link.
std::string resolvedTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return path;
    return buffer;
}

/// Eight letters and digits that no other writer is likely to pick at the same moment.
std::string randomSuffix() {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char noise[8] {};
    if (::getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
        // Without the kernel's randomness a less random name still works: O_EXCL retries.
        static std::atomic<unsigned> counter{0};
        const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
        for (std::size_t i = 0; i < sizeof noise; ++i) noise[i] = static_cast<unsigned char>(seed >> (i * 4));
    }
    std::string suffix;
    for (const unsigned char byte : noise) suffix += alphabet[byte % (sizeof alphabet - 1)];
    return suffix;
}

constexpr int interruptions[] = {SIGINT, SIGTERM, SIGHUP};

/// The file being written, for the handler to remove: a fixed buffer, since a handler may
/// only touch memory that never moves. It is written only while the guard is idle.
char pendingFile[PATH_MAX];

/// What the handler makes of an interruption. The handler stays installed from the first
/// guarded file to the end of the process, so that a run writing many files sets it up once
/// instead of twice per file.
enum GuardState : int {
    /// No file of ours: the signal does what it did before the handler came.
    idle,
    /// A file is being made or removed, and whether pendingFile names it yet is not known:
    /// the signal is noted, and acted on as soon as that is settled.
    deferring,
    /// pendingFile names a file of ours that is not complete.
    guarding,
};
std::atomic<int> guardState{idle};
std::atomic<int> deferredSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads these");

/// The dispositions the handler replaced, one per interruption; SIG_IGN ones were left alone.
struct sigaction replaced[std::size(interruptions)];
/// Whether each interruption reaches the handler; the handler clears it when it hands one back.
std::atomic<bool> handled[std::size(interruptions)];

[[noreturn]] void dieOf(int signal) {
    // Die of the same signal, so that whoever started the process sees how it ended.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
    // Blocked in a handler, it arrives when the handler returns; no other thread returns here.
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal);
}

extern "C" void onInterruption(int signal) {
    switch (guardState.load()) {
    case deferring: deferredSignal.store(signal); return;
    case guarding:
        ::unlink(pendingFile);
        dieOf(signal);
    default: break;
    }
    // No file of ours: what was there before takes the signal, raised again once this returns.
    for (std::size_t i = 0; i < std::size(interruptions); ++i) {
        if (interruptions[i] != signal) continue;
        ::sigaction(signal, &replaced[i], nullptr);
        handled[i].store(false);
    }
    ::raise(signal);
}

/// Puts the handler in place of every interruption not ignored; a no-op once it is there.
void guardInterruptions() {
    struct sigaction handler {};
    handler.sa_handler = onInterruption;
    ::sigemptyset(&handler.sa_mask);
    for (int signal : interruptions) ::sigaddset(&handler.sa_mask, signal);
    for (std::size_t i = 0; i < std::size(interruptions); ++i) {
        if (handled[i].load()) continue;
        struct sigaction previous {};
        ::sigaction(interruptions[i], nullptr, &previous);
        // Ignored signals stay ignored (nohup), and are asked about again by the next file.
        if (previous.sa_handler == SIG_IGN) continue;
        replaced[i] = previous;
        ::sigaction(interruptions[i], &handler, nullptr);
        handled[i].store(true);
    }
}

/// Ends the deferring state: a signal that came meanwhile is acted on now, `ours` naming
/// a file to remove first.
void settle(GuardState next, const char* ours) {
    guardState.store(next);
    if (const int signal = deferredSignal.exchange(0); signal != 0) {
        guardState.store(idle);
        if (ours != nullptr) ::unlink(ours);
        dieOf(signal);
    }
}

/// A new file, created exclusively, removed when it goes out of scope unless kept. While
/// it exists, an interruption (Ctrl+C, kill, a closed terminal) removes it before the
/// process ends, so no half-written file is ever left behind. Signals the process ignores
/// stay ignored.
class GuardedFile {
public:
    GuardedFile() = default;
    GuardedFile(const GuardedFile&) = delete;
    GuardedFile& operator=(const GuardedFile&) = delete;
    ~GuardedFile() {
        if (fd_ >= 0) ::close(fd_);
        release(true);
    }

    /// Creates `path` with `mode` less the umask, as any new file. False, with errno set,
    /// when it cannot be made: EEXIST when anything has the name, a dangling link included.
    bool create(const std::string& path, mode_t mode) {
        if (path.size() >= sizeof pendingFile) {
            errno = ENAMETOOLONG;
            return false;
        }
        guardInterruptions();
        std::memcpy(pendingFile, path.c_str(), path.size() + 1);
        // From just before the file exists until the handler may remove it, a signal waits.
        guardState.store(deferring);
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ < 0) {
            const int error = errno;
            settle(idle, nullptr);
            errno = error;
            return false;
        }
        path_ = path;
        guarded_ = true;
        settle(guarding, pendingFile);
        return true;
    }

    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] const std::string& path() const { return path_; }

    /// Closes now, so that the caller sees a failed close: a full disk or a network
    /// folder may only say so then.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

    /// The file is complete where it is: it is no longer to be removed.
    void keep() { release(false); }

private:
    void release(bool remove) {
        if (!guarded_) return;
        guarded_ = false;
        if (!remove) {
            guardState.store(idle);
            return;
        }
        // Removed once, by whichever comes first: this or the handler.
        guardState.store(deferring);
        ::unlink(path_.c_str());
        settle(idle, nullptr);
    }

    std::string path_;
    int fd_ = -1;
    bool guarded_ = false;
};

/// A new GuardedFile named `prefix` and a random ending; fd() is negative, with errno
/// set, when none could be made.
class TemporaryFile : public GuardedFile {
public:
    TemporaryFile(const std::string& prefix, mode_t mode) {
        for (int attempt = 0; attempt < 100; ++attempt)
            if (create(prefix + randomSuffix(), mode) || errno != EEXIST) break;
    }
};

} // namespace

void ignoreFileSizeSignal() {
    static const bool ignored = [] {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        return ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
    }();
    (void)ignored;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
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

Result writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes, Existing existing, Link link) {
    const std::string target = link == Link::follow ? resolvedTarget(path) : path;
    const auto slash = target.rfind('/');
    const std::string prefix = slash == std::string::npos
                                   ? "." + target + "."
                                   : target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".";
    const auto fail = [&](int error) { return Result::systemError(path, error); };
    const auto taken = [&] { return Result{Result::Kind::exists, path, "already exists"}; };

    // Anything at the name counts as there, a link to nothing too; only a file's own mode
    // is kept, a link's is no file's.
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    const bool keepsMode = exists && !S_ISLNK(old.st_mode);
    // A new file gets the mode any new file gets; the kernel applies the umask.
    TemporaryFile temp(prefix, keepsMode ? 0600 : 0666);
    if (temp.fd() < 0) return fail(errno);
    if (exists && existing == Existing::keep) return taken();
    if (keepsMode && ::fchmod(temp.fd(), old.st_mode & 07777) != 0) return fail(errno);
    if (!writeAll(temp.fd(), bytes)) return fail(errno);
    if (::fsync(temp.fd()) != 0) return fail(errno);
    if (temp.close() != 0) return fail(errno);

    if (existing == Existing::replace) {
        if (::rename(temp.path().c_str(), target.c_str()) != 0) return fail(errno);
        temp.keep();
        return Result::success(path);
    }
    // link() refuses an existing name, so a file made meanwhile is never replaced; the
    // temporary name is then removed, the new one stays.
    if (::link(temp.path().c_str(), target.c_str()) == 0) return Result::success(path);
    const int error = errno;
    if (error == EEXIST) return taken();
    // File systems without hard links: look, then rename.
    if (error != EPERM && error != EOPNOTSUPP && error != EMLINK) return fail(error);
    if (struct stat now {}; ::lstat(target.c_str(), &now) == 0) return taken();
    if (::rename(temp.path().c_str(), target.c_str()) != 0) return fail(errno);
    temp.keep();
    return Result::success(path);
}

Result createNumbered(const std::string& folder, const std::string& filename, std::span<const std::uint8_t> bytes) {
    for (int n = 1; n <= lastNumber; ++n) {
        const std::string candidate = joinPath(folder, numberedName(filename, n));
        // O_EXCL: an existing name, a folder or a link that points nowhere included, is
        // never opened, so nothing is written over.
        GuardedFile file;
        if (!file.create(candidate, 0666)) {
            if (errno == EEXIST) continue;
            return Result::systemError(candidate, errno);
        }
        if (!writeAll(file.fd(), bytes)) return Result::systemError(candidate, errno);
        if (file.close() != 0) return Result::systemError(candidate, errno);
        file.keep();
        return Result::success(candidate);
    }
    return {Result::Kind::exists, joinPath(folder, filename), "no free numbered name left"};
}

} // namespace hostio
