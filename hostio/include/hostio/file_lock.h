#pragma once

// project
#include "hostio/result.h"

// std
#include <chrono>
#include <optional>
#include <string>

namespace hostio {

/// An exclusive advisory lock (flock) on a file, held while the object lives.
///
/// Writers of an image take it before they read the image and keep it until the new bytes
/// have been renamed into place, so that two writers run one after the other and neither
/// loses the other's change. The lock belongs to the file the path names when it is
/// taken: a writer that waited while another renamed a new file into place locks that new
/// file, never the replaced one.
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    /// Waits up to `wait` for the lock on the file at `path` (links followed). Fails with
    /// busy when another writer keeps it that long, or with the system's error.
    [[nodiscard]] Result acquire(const std::string& path, std::chrono::milliseconds wait);
    [[nodiscard]] bool held() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
};

/// How long a writer waits for another: OSTREL_LOCK_TIMEOUT seconds when that is set to a
/// number from 0 to below a day (a decimal point, whatever the locale), otherwise ten
/// seconds.
[[nodiscard]] std::chrono::milliseconds lockWait();
/// Why OSTREL_LOCK_TIMEOUT cannot be used, naming the variable and its value; nothing when
/// it is unset, empty or a usable number, so that a caller can refuse what lockWait()
/// would quietly replace by ten seconds.
[[nodiscard]] std::optional<std::string> lockWaitProblem();

} // namespace hostio
