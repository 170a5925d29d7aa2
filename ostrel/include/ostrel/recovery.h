#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/message.h"
#include "ostrel/types.h"

// std
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

class DiskImage;

/// A directory slot whose file was scratched (type byte 0) but which still names a file:
/// a name that is not all zeros and a start that is a sector of the disk.
struct ScratchedFile {
    enum class State {
        /// The chain ends properly, has no loop, and no block of it is used now.
        whole,
        /// Some block of the chain is now used, or the chain breaks after its first block:
        /// `readable` bytes can still be read before the first such block.
        partlyOverwritten,
        /// The first block is used now, or the chain breaks at once.
        lost,
    };

    /// The slot as it stands.
    DirEntry entry;
    State state = State::whole;
    /// The chain as far as it goes.
    std::vector<TrackSector> chain;
    /// The first block in conflict, and why ("used by "GAME"", "marked used in the BAM",
    /// "the chain breaks: …"); nothing for a whole file.
    std::optional<TrackSector> conflict;
    std::string why;
    /// `why`'s identity and arguments.
    Message reason;
    /// The bytes that can still be read before the conflict.
    std::size_t readable = 0;
    /// The slot's block count, when it differs from the chain's length.
    std::optional<int> countDiffers;

    bool operator==(const ScratchedFile&) const = default;
};

/// "whole", "partly overwritten" or "lost".
[[nodiscard]] std::string_view label(ScratchedFile::State state);

/// Every scratched slot that still names a file, in directory order.
[[nodiscard]] std::vector<ScratchedFile> scratchedFiles(const DiskImage& image);

/// What a scratched file still holds: a whole file's bytes as they would read once it is
/// back, otherwise the `readable` bytes before its first block in conflict.
[[nodiscard]] Bytes scratchedBytes(const DiskImage& image, const ScratchedFile& file);

/// The type a scratched file most likely had, since scratching cleared its type byte: REL
/// when its side fields lead to its first side sector, USR for a GEOS file (a GEOS type and
/// an info block the side fields name), PRG when it starts with a plausible load address,
/// SEQ when it reads as text, and PRG, the drive's own default, for anything else.
[[nodiscard]] CBMFileType likelyType(const DiskImage& image, const ScratchedFile& file);

/// Brings back a whole scratched file: the closed bit and `type` (PRG unless given) in
/// its type byte, its chain marked used, the tracks recounted. A file in any other state,
/// or a REL or GEOS type whose side-sector or info fields lead to no free sector of the
/// disk, is refused with a DiskError that says why, naming the first block in conflict;
/// nothing changes then. The entry as it stands afterwards.
DirEntry undelete(DiskImage& image, const DirEntry& slot, std::optional<CBMFileType> type = std::nullopt);

/// What can be read of a file whose chain breaks.
struct Salvage {
    /// The file's bytes up to the break: the blocks before the failed one, whole.
    Bytes bytes;
    /// The block where reading stopped and why ("23 READ ERROR (checksum error in data
    /// block)", a link off the disk, a loop); nothing when the file reads whole.
    std::optional<TrackSector> brokeAt;
    std::string why;
    /// `why`'s identity and arguments.
    Message reason;
    /// About as many bytes as the file's block count says it holds.
    std::size_t expected = 0;

    /// "chain broken at 17/5: 23 READ ERROR (checksum error in data block); 5,842 of about
    /// 7,874 bytes"; empty when the file reads whole.
    [[nodiscard]] std::string breakLine() const;

    bool operator==(const Salvage&) const = default;
};

/// The file's bytes up to where its chain breaks: at a link off the disk, a loop, or a
/// sector the image's error bytes mark as failed. A file that reads whole gives all its
/// bytes, as DiskImage::readFile does, and no break. Partitions and VLIR files are
/// refused as readFile refuses them.
[[nodiscard]] Salvage salvage(const DiskImage& image, const DirEntry& entry);

} // namespace ostrel
