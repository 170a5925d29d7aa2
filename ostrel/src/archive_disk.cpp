// Putting an archive's files onto a new disk: a D64 when they fit, a D81 when they don't.

#include "ostrel/archive_disk.h"
#include "ostrel/disk_error.h"
#include "ostrel/sizes.h"

// std
#include <algorithm>

namespace ostrel {

namespace {

struct Attempt {
    DiskImage image;
    int written = 0;
    bool outOfRoom = false;
    std::vector<FileFailure> failures;
    std::vector<Renamed> renamed;
};

Attempt writeAll(const Archive& archive, DiskFormat format, const Bytes& name, const Bytes& id) {
    Attempt attempt{DiskImage::blank(format, std::nullopt, name, id), 0, false, {}, {}};
    DiskImage& image = attempt.image;
    bool directoryFull = false;
    for (const ArchiveFile& entry : archive.files) {
        const HostFile& file = entry.file;
        try {
            // Checked before a unique name is looked for, which reads the whole directory
            // up to a thousand times: an archive may hold far more files than a disk.
            if (directoryFull) throw DiskError::directoryFull();
            if (file.type != CBMFileType::rel && file.type != CBMFileType::cbm) {
                const std::size_t needed = blocksFor(file.data.size());
                const int free = image.allocatableFree();
                if (needed > static_cast<std::size_t>(free))
                    throw DiskError::diskFull(static_cast<int>(std::min<std::size_t>(needed, 1u << 20)), free);
            }
            const Bytes written = image.uniqueName(file.name);
            const DirEntry added = image.addFile(written, file.type, file.data);
            if (entry.locked) image.setLocked(added, true);
            ++attempt.written;
            if (written != file.name) attempt.renamed.push_back({file.name, written});
        } catch (const DiskError& error) {
            const bool full = error.kind() == DiskError::Kind::directoryFull;
            directoryFull = directoryFull || full;
            attempt.outOfRoom = attempt.outOfRoom || full || error.kind() == DiskError::Kind::diskFull;
            attempt.failures.push_back({file.name, error.description(), error.message()});
        }
    }
    return attempt;
}

} // namespace

ArchiveDisk toDisk(const Archive& archive, const Bytes& name, const Bytes& id) {
    Attempt d64 = writeAll(archive, DiskFormat::d64, name, id);
    if (d64.outOfRoom) {
        // A file too large for any disk leaves a D64 short too; the D81 is only worth it
        // when it takes more of the files.
        Attempt d81 = writeAll(archive, DiskFormat::d81, name, id);
        if (d81.written > d64.written)
            return {std::move(d81.image), true, std::move(d81.failures), std::move(d81.renamed)};
    }
    return {std::move(d64.image), false, std::move(d64.failures), std::move(d64.renamed)};
}

} // namespace ostrel
