#pragma once

// Private folders, files and an unprivileged child for the host-I/O tests.

// project
#include "hostio/result.h"
#include "temp_dir.h"

// std
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hostio_test {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

using test_support::TempDir;

/// A result's kind and description in one line ("system: Permission denied"), so that a
/// child can hand it over and a failure shows all of it.
[[nodiscard]] std::string summary(const hostio::Result& result);

void writeBytes(const fs::path& path, const Bytes& bytes);
[[nodiscard]] Bytes readBytes(const fs::path& path);
/// The names in the folder, hidden ones included, sorted.
[[nodiscard]] std::vector<std::string> namesIn(const fs::path& folder);

/// Runs `body` in a child process, as an ordinary user when the tests run as root, so that
/// file permissions hold for it; gives what the body returned.
[[nodiscard]] std::string unprivileged(const std::function<std::string()>& body);

/// Lowers the file-size limit of this process for its lifetime, as `ulimit -f` would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t old_[2] {};
};

} // namespace hostio_test
