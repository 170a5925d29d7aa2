#pragma once

// project
#include "hostio/result.h"

// std
#include <cstdint>
#include <span>
#include <string>

namespace hostio {

/// Writes every byte to `fd`, resuming after interrupted and short writes. False, with
/// errno set, when the system refuses. A write past the file-size limit is such a refusal
/// (EFBIG): the first call makes the process ignore SIGXFSZ, which would end it.
[[nodiscard]] bool writeAll(int fd, std::span<const std::uint8_t> bytes);

/// Lets a write past the file-size limit fail like any other failed write, so that the
/// writer can clean up and say why, instead of the process being ended by SIGXFSZ.
void ignoreFileSizeSignal();

enum class Existing { keep, replace };

/// What becomes of a symbolic link at the path written.
enum class Link {
    /// The link stays and the file it names gets the new bytes: for a file edited where the
    /// user keeps it, opened through the link they named.
    follow,
    /// The link itself gives way to the new file and what it names is never written, so
    /// that a link planted where output goes cannot send the output elsewhere.
    replace,
};

/// Writes `bytes` to `path` through a temporary file in the same folder: written, synced,
/// then renamed into place. On any failure the old file is exactly as it was and the
/// temporary file is gone, also when an interruption (SIGINT, SIGTERM, SIGHUP) ends the
/// process meanwhile. A symbolic link is written through or replaced as `link` says; a
/// replaced file keeps the old one's permissions. With Existing::keep nothing at the path
/// is ever replaced (exists), a link to nothing included, not even a file made while the
/// bytes were written. One write at a time per process.
[[nodiscard]] Result writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                     Existing existing, Link link);

/// Makes a new file in `folder` holding `bytes`, under `filename` or, when anything has
/// that name (a folder or a link that points nowhere too), under the first free
/// numberedName(). Each name is created exclusively, so nothing is ever written over, not
/// even a file that appears meanwhile. A file that fails half written is removed, also
/// when an interruption (SIGINT, SIGTERM, SIGHUP) ends the process meanwhile. The result
/// names the file made, or the name that failed; exists when no number was free. One
/// write at a time per process, counting writeAtomically's.
[[nodiscard]] Result createNumbered(const std::string& folder, const std::string& filename,
                                    std::span<const std::uint8_t> bytes);

} // namespace hostio
