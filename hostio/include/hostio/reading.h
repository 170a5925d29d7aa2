#pragma once

// project
#include "hostio/result.h"

// std
#include <cstdint>
#include <string>
#include <vector>

namespace hostio {

/// A regular file open for reading; closed when the object goes.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    /// Opens the file at `path` (links followed) without waiting on a pipe. Fails with
    /// notFound, folder, notRegular or the system's error.
    [[nodiscard]] Result open(const std::string& path);
    /// The size the file had when it was opened.
    [[nodiscard]] std::uint64_t size() const { return size_; }
    /// Reads the whole file, size() bytes, into `bytes`; changed when it ends sooner.
    [[nodiscard]] Result read(std::vector<std::uint8_t>& bytes);

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string path_;
};

/// A whole file on its way onto a disk, or why it cannot be had.
struct Contents {
    Result result;
    std::vector<std::uint8_t> bytes;
};

/// The whole regular file at `path`, as InputFile reads it. A file longer than `cap`, the
/// most any disk holds, is refused unread: tooLarge, "too large for any disk (N bytes).".
[[nodiscard]] Contents readCapped(const std::string& path, std::size_t cap);

/// All that `fd` gives until its end, for a pipe or a terminal, whose length is not known
/// before: tooLarge when it gives more than `cap` bytes, of which one more is read to tell.
/// `name` is the path the result gives.
[[nodiscard]] Contents readCapped(int fd, const std::string& name, std::size_t cap);

} // namespace hostio
