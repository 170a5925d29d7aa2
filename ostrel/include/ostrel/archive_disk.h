#pragma once

// project
#include "ostrel/archive.h"
#include "ostrel/disk_image.h"
#include "ostrel/types.h"

// std
#include <vector>

namespace ostrel {

/// A file written under another name, because an earlier file already had its name.
struct Renamed {
    Bytes from;
    Bytes to;
    bool operator==(const Renamed&) const = default;
};

/// An archive's files on a new disk.
struct ArchiveDisk {
    /// A 35-track D64, or a D81 when the files need more room than a D64 has.
    DiskImage image;
    /// True when the files went onto a D81 because they do not fit on a D64.
    bool needsD81 = false;
    /// Files no disk took, in archive order, each with the engine's reason.
    std::vector<FileFailure> notWritten;
    std::vector<Renamed> renamed;
};

/// Writes the archive's files onto a new blank disk named `name` with `id`, in archive
/// order, each under a name no earlier file has. Never throws: a file that fits on no disk
/// (or that no disk can hold, such as a REL file) is listed in notWritten.
[[nodiscard]] ArchiveDisk toDisk(const Archive& archive, const Bytes& name, const Bytes& id);

} // namespace ostrel
