#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/disk_image.h"
#include "ostrel/host_file.h"

// Qt
#include <QString>

namespace tavrik::Transfer {

/// A disk file on its way off the disk, by Export or a drag: the same bytes and the same
/// host file name either way.
struct ExportableFile {
    /// The entry's name bytes and type (PRG for a type code that names none) and its contents.
    ostrel::HostFile file;
    /// The host file name, GAME.prg.
    QString filename;
};

/// The host file name a disk file is exported and dragged out under, GAME.prg.
[[nodiscard]] QString exportName(const ostrel::DirEntry& entry, bool lowercase);

/// Reads `entry`'s file from `image`; throws ostrel::DiskError when its chain cannot be read.
[[nodiscard]] ExportableFile exportableFile(const ostrel::DiskImage& image, const ostrel::DirEntry& entry,
                                            bool lowercase);

} // namespace tavrik::Transfer
