// project
#include "hostio/file_lock.h"

// std
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

// POSIX
#include <fcntl.h>
#include <locale.h>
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

namespace {

constexpr const char* lockTimeoutVariable = "OSTREL_LOCK_TIMEOUT";
/// A day: a wait that long is a mistake, not a wish.
constexpr double longestWait = 86400;

/// The variable's value when it is set and not empty.
std::optional<std::string_view> lockTimeoutText() {
    const char* text = std::getenv(lockTimeoutVariable);
    if (text == nullptr || *text == '\0') return std::nullopt;
    return std::string_view(text);
}

/// Whether `text` is a decimal number: digits with a fraction or an exponent or both, no
/// sign, no spaces, no hexadecimal.
bool isDecimal(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

/// Seconds as the variable gives them, read the same way whatever the locale. strtod_l in
/// the C locale rather than std::from_chars, whose floating-point reader would bring libm
/// into every program's start.
std::optional<std::chrono::milliseconds> waitOf(std::string_view text) {
    if (!isDecimal(text)) return std::nullopt;
    static const locale_t cLocale = ::newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr)) return std::nullopt;
    const std::string copy(text);
    const double seconds = ::strtod_l(copy.c_str(), nullptr, cLocale);
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= longestWait) return std::nullopt;
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

/// The value as a terminal may show it: control bytes as \xNN.
std::string shownValue(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += escaped;
    }
    return shown;
}

} // namespace

std::chrono::milliseconds lockWait() {
    if (const auto text = lockTimeoutText())
        if (const auto wait = waitOf(*text)) return *wait;
    return std::chrono::seconds(10);
}

std::optional<std::string> lockWaitProblem() {
    const auto text = lockTimeoutText();
    if (!text || waitOf(*text)) return std::nullopt;
    return std::string(lockTimeoutVariable) + " is '" + shownValue(*text) +
           "', which is no number of seconds: give one from 0 to below 86400, such as 2.5, or unset it to wait 10";
}

} // namespace hostio
