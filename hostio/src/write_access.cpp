// project
#include "hostio/write_access.h"

// std
#include <cerrno>

// POSIX
#include <sys/stat.h>
#include <unistd.h>

namespace hostio {

Result checkReplaceable(const std::string& path, bool allowHardLinks, Link link) {
    struct stat status {};
    if (link == Link::replace && ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        return Result::success(path);
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return Result::success(path);
        return Result::systemError(path, errno);
    }
    // Root may write anything; a file without a single write bit was still meant to stay.
    if (::access(path.c_str(), W_OK) != 0 || (status.st_mode & 0222) == 0)
        return {Result::Kind::readOnly, path, "the file is read-only"};
    if (!allowHardLinks && S_ISREG(status.st_mode) && status.st_nlink > 1)
        return {Result::Kind::hardLinked, path,
                "the file has " + std::to_string(status.st_nlink) +
                    " hard links, and writing it would leave the other names with the old contents"};
    return Result::success(path);
}

} // namespace hostio
