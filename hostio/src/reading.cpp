// project
#include "hostio/reading.h"

// std
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

// POSIX
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostio {

namespace {

/// Reads into `bytes` until it is full or the input ends; the count read, or -1 with errno.
ssize_t readInto(int fd, std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

/// Maps the pages of a fresh buffer in one call; otherwise they fault one at a time on
/// first touch, some 200 times for a D81. Best effort: a kernel without the advice leaves
/// the pages to fault as usual.
void populate(const std::uint8_t* data, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const auto first = (begin + page - 1) / page * page;
    const auto last = (begin + size) / page * page;
    if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

std::string tooLargeForAnyDisk(const std::string& size) { return "too large for any disk (" + size + ")."; }

} // namespace

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

Result InputFile::open(const std::string& path) {
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    size_ = 0;
    // O_NONBLOCK keeps a FIFO from blocking the open; fstat refuses it then.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        if (errno == ENOENT) return {Result::Kind::notFound, path, "no such file"};
        return Result::systemError(path, errno);
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return Result::systemError(path, errno);
    if (S_ISDIR(info.st_mode)) return {Result::Kind::folder, path, "a folder"};
    if (!S_ISREG(info.st_mode)) return {Result::Kind::notRegular, path, "not a regular file"};
    size_ = static_cast<std::uint64_t>(info.st_size);
    return Result::success(path);
}

Result InputFile::read(std::vector<std::uint8_t>& bytes) {
    // Mapped before the zeroing of resize() would fault them in one by one. Reading from a
    // mapping of the file instead would spare the zeroing too, but turn a file that
    // shrinks meanwhile into SIGBUS.
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(size_));
    populate(bytes.data(), static_cast<std::size_t>(size_));
    bytes.resize(static_cast<std::size_t>(size_));
    const ssize_t got = readInto(fd_, bytes.data(), bytes.size());
    if (got < 0) return Result::systemError(path_, errno);
    if (static_cast<std::size_t>(got) < bytes.size())
        return {Result::Kind::changed, path_, "changed while it was read"};
    return Result::success(path_);
}

Contents readCapped(const std::string& path, std::size_t cap) {
    InputFile file;
    if (Result opened = file.open(path); !opened.ok()) return {std::move(opened), {}};
    if (file.size() > cap)
        return {{Result::Kind::tooLarge, path, tooLargeForAnyDisk(std::to_string(file.size()) + " bytes")}, {}};
    Contents contents;
    contents.result = file.read(contents.bytes);
    if (!contents.result.ok()) contents.bytes.clear();
    return contents;
}

Contents readCapped(int fd, const std::string& name, std::size_t cap) {
    Contents contents{Result::success(name), {}};
    // Grows as the bytes come, so that a small file costs little.
    std::vector<std::uint8_t>& bytes = contents.bytes;
    const std::size_t limit = cap + 1;
    std::size_t done = 0;
    bytes.resize(std::min<std::size_t>(limit, 64 * 1024));
    for (;;) {
        const ssize_t n = readInto(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) return {Result::systemError(name, errno), {}};
        done += static_cast<std::size_t>(n);
        if (done < bytes.size() || done == limit) break;
        bytes.resize(std::min(limit, 2 * bytes.size()));
    }
    if (done == limit)
        return {{Result::Kind::tooLarge, name, tooLargeForAnyDisk("more than " + std::to_string(cap) + " bytes")}, {}};
    bytes.resize(done);
    return contents;
}

} // namespace hostio
