#pragma once

// project
#include "ostrel/archive.h"
#include "ostrel/disk_error.h"
#include "ostrel/disk_image.h"
#include "ostrel/types.h"

// std
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace ostrel {

/// A file of one disk on its way onto another, with everything its entry says of it: the
/// name bytes, the whole type byte (lock and closed bits), a REL file's record length, and
/// for a line of directory art which file of the same batch it names.
struct CopiedFile {
    /// All 16 name bytes but the 0xA0 fill at their end: art and release disks put bytes
    /// after a 0xA0 inside a name.
    Bytes name;
    Byte typeByte = 0x82;
    /// What readFile() gives: a REL file's records, nothing for an art line.
    Bytes data;
    /// A REL file's record length; without it a REL file cannot be written.
    std::optional<int> recordLength = std::nullopt;
    /// A line of directory art: it lands as a 0-block entry under exactly its name and type
    /// byte, taking nothing but directory room.
    bool artLine = false;
    /// For an art line: the place in the batch of the file it is another name of, when that
    /// file comes earlier in the same batch; the line then names the file's copy.
    std::optional<std::size_t> aliasOf = std::nullopt;
    /// For an art line: where its entry points. A line whose file does not come along keeps
    /// it only where it points at no file (addArtLines' rule).
    TrackSector artStart;
    bool operator==(const CopiedFile&) const = default;
};

/// The entries (listed entries of `image`) ready to land on another disk, in their order.
struct CopyBatch {
    std::vector<CopiedFile> files;
    /// The entry each of `files` was read from.
    std::vector<DirEntry> entries;
    /// The entries that could not be read (a broken chain, a partition), and why.
    std::vector<FileFailure> unread;
    bool operator==(const CopyBatch&) const = default;
};

/// Art lines (DiskHealth::isArtLine) travel as lines, naming the first entry of their file
/// earlier in the batch; every other entry travels with its bytes.
[[nodiscard]] CopyBatch copyBatch(const DiskImage& image, const std::vector<DirEntry>& entries);

/// What landing a batch did, file by file in the batch's order.
struct CopyLanding {
    struct Landed {
        /// The new entry; nothing when the file was left out or did not fit.
        std::optional<DirEntry> entry;
        /// Why the file is not on the disk: the image is as it was before it.
        std::optional<DiskError> error;
        /// What the add took that could still have been brought back.
        DiskImage::AddReport report;
    };
    std::vector<Landed> files;
};

/// The name a file (no art line) is stored under, given the disk so far; nothing leaves
/// it out, for a refusal the caller words itself. `file` is the batch's own element.
using CopyName = std::function<std::optional<Bytes>(const DiskImage& image, const CopiedFile& file)>;

/// Puts the files onto `image` in order, as a drag between windows lands them: each file
/// as addFile (addRelFile for a REL file) writes it, under `nameFor`'s name, then with its
/// whole type byte; each art line right after the entry landed before it (after the last
/// listed entry at first), as another name of its file's copy when that landed. A file that
/// fails leaves the image as it was, and the others still land.
CopyLanding landCopies(DiskImage& image, const std::vector<CopiedFile>& files, const CopyName& nameFor);

} // namespace ostrel
