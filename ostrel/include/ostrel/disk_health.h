#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/disk_image.h"
#include "ostrel/entry_roles.h"
#include "ostrel/error_bytes.h"
#include "ostrel/types.h"

// std
#include <cstdint>
#include <optional>
#include <vector>

namespace ostrel {

class ChainGraph;

/// What the disk itself keeps in a block, whatever the BAM says of it.
enum class BlockStructure : std::uint8_t {
    none,
    /// 18/0 (which also holds the BAM on d64 and d71), or 40/0 on d81.
    header,
    /// 53/0 on d71; 40/1 and 40/2 on d81.
    bam,
    /// A sector of the directory chain.
    directory,
    /// The rest of d71's track 53, which the 1571 keeps used.
    reserved,
    /// A GEOS disk's border directory block (DiskImage::geosBorderBlock()).
    geosBorder,
};

/// The problem classes; a block may fall into several.
enum class HealthClass : std::uint8_t { orphaned, unprotected, crossLinked, error };

struct BlockHealth {
    BlockStructure structure = BlockStructure::none;
    /// The BAM marks the block used.
    bool used = false;
    /// Marked used, but validate would free it: no closed file and no structure owns it.
    /// Fast loaders keep their data in such blocks, so on a release disk this is seldom damage.
    bool orphaned = false;
    /// Orphaned, and not a block of an unclosed file alone: validate frees it beyond the
    /// blocks of the files it removes.
    bool unowned = false;
    /// Marked free, but validate would mark it used for a closed file, so the next write may
    /// overwrite that file. Structures marked free are not counted: no write takes them.
    bool unprotected = false;
    /// In the sectors of two or more closed files whose sector lists differ (chains that merge).
    /// Aliases (entries with the same sectors) are one file here, and the disk's own
    /// structures are never cross-linked.
    bool crossLinked = false;
    /// The sector's error byte; 0x00 on an image without error bytes (see errorCodeDescription()).
    Byte errorByte = 0;

    /// The image's error byte marks the sector as damaged.
    [[nodiscard]] bool hasError() const { return marksError(errorByte); }
    [[nodiscard]] bool is(HealthClass of) const;
    /// The problem a block shows when it has several: a read error, then a cross-link, then
    /// a file block marked free, then a used block nobody owns. Nothing for a sound block.
    [[nodiscard]] std::optional<HealthClass> gravest() const;

    bool operator==(const BlockHealth&) const = default;
};

/// The number of distinct blocks in each class.
struct HealthCounts {
    int orphaned = 0;
    int unprotected = 0;
    int crossLinked = 0;
    int errorSectors = 0;

    [[nodiscard]] bool isClean() const { return *this == HealthCounts{}; }

    bool operator==(const HealthCounts&) const = default;
};

/// One file occupying a block, and where: "block 3 of 12".
struct BlockOwner {
    /// Index into DiskHealth::entries().
    int entry = 0;
    /// 1-based place of the block in DiskHealth::sectors(entry).
    int position = 0;
    /// The number of distinct blocks the file occupies.
    int blocks = 0;

    bool operator==(const BlockOwner&) const = default;
};

/// DiskHealth(image).counts().orphaned, the blocks validate would free, found without the rest
/// of the report: one walk over the closed files' blocks, for a warning that needs the number
/// alone. Where validate's own writes could change what it reads, it asks DiskHealth.
[[nodiscard]] int blocksValidateFrees(const DiskImage& image);

/// The state of a disk block by block: what the BAM says, what validate would make of it,
/// which files own it and what the drive reported when the image was made.
///
/// Computed from the image alone, which it never changes; safe on any bytes. It agrees with
/// validate() on every image: the orphaned blocks are exactly those validate would free, the
/// unprotected ones exactly those it would mark used that are no structure of the disk.
/// Building it takes time linear in the size of the disk and its directory, so the block map
/// can make a fresh one on every redraw; owners() and sectors() walk the files they name.
class DiskHealth {
public:
    explicit DiskHealth(const DiskImage& image);

    [[nodiscard]] const HealthCounts& counts() const { return counts_; }
    /// DiskImage::directoryLoop(): where the directory chain links back into itself, so that
    /// entries past it are not listed and their files count as owned by nothing.
    [[nodiscard]] std::optional<TrackSector> directoryLoop() const { return directoryLoop_; }
    /// The directory as directory() lists it, unclosed entries included; BlockOwner::entry
    /// and the `entry` arguments index it.
    [[nodiscard]] const std::vector<DirEntry>& entries() const { return entries_; }
    /// A pair off the disk reads as an unused block with no problem.
    [[nodiscard]] const BlockHealth& block(TrackSector at) const;
    /// Every entry whose DiskImage::sectors() contain the block, in directory order.
    [[nodiscard]] std::vector<BlockOwner> owners(TrackSector at) const;
    /// The entry's distinct sectors, in the order DiskImage::sectors() first gives them.
    [[nodiscard]] std::vector<TrackSector> sectors(int entry) const;
    /// The blocks of one class, in track and sector order.
    [[nodiscard]] std::vector<TrackSector> blocks(HealthClass of) const;
    /// The unowned blocks, in track and sector order: what validate frees beyond the blocks of
    /// the unclosed files it removes.
    [[nodiscard]] std::vector<TrackSector> unownedBlocks() const;
    /// The first entry before `entry` whose DiskImage::sectors() are exactly the same, when there
    /// is one: a second name for the file (a directory-art line or a "loop" entry), not damage.
    /// Entries that occupy no sector are nobody's alias.
    [[nodiscard]] std::optional<int> aliasOf(int entry) const { return roles_.aliasOf(entry); }
    /// Whether the entry is a line of directory art or an alias (role() is not file): 0 blocks,
    /// and its file is nothing or another entry's. Copying it copies no data.
    [[nodiscard]] bool isArtLine(int entry) const { return roles_.isArtLine(entry); }
    /// What the entry holds; an index off the directory is a file.
    [[nodiscard]] EntryRole role(int entry) const { return roles_.role(entry); }
    /// The entry whose name the entry's data goes by when it is copied once for all its
    /// aliases(): the first of them that is not an art line. Nothing for an art line.
    [[nodiscard]] std::optional<int> fileOf(int entry) const { return roles_.fileOf(entry); }
    /// The same sectors as `entry`, itself included, in directory order.
    [[nodiscard]] std::vector<int> aliases(int entry) const { return roles_.aliases(entry); }
    /// role(), aliasOf(), fileOf() and aliases() together, as EntryRoles gives them.
    [[nodiscard]] const EntryRoles& entryRoles() const { return roles_; }

private:

    /// One part of the sectors a file occupies: a block, the chain from a block as far as it
    /// goes, or a run of consecutive blocks (a partition). Blocks are numbered in the
    /// image's sector order.
    struct Piece {
        enum class Kind : std::uint8_t { block, chain, run };
        Kind kind = Kind::block;
        int first = 0;
        int length = 1;
    };

    /// Each block's link as ChainGraph takes it, read from `bytes` (an image of this geometry).
    [[nodiscard]] std::vector<int> links(const Bytes& bytes) const;
    /// Position of a valid pair in the image's sector order (also its error byte's index).
    [[nodiscard]] std::optional<int> indexOf(TrackSector at) const;
    /// Calls `visit(block)` for each distinct block of the entry in order, until it returns false.
    template <class Visit>
    void forEachBlock(int entry, Visit&& visit) const;
    void markStructures(const DiskImage& image);
    /// The number of distinct files (aliases counted once) that own each block, exact up to
    /// two; only closed entries unless `unclosedToo`.
    [[nodiscard]] std::vector<int> filesPerBlock(const ChainGraph& chains, bool unclosedToo) const;
    /// Fills alias_: entries whose pieces expand to the same sector list share the first one's index.
    void findAliases(const ChainGraph& chains);
    /// A file's pieces (DiskImage::pieces()) as block numbers; `readsBAM`, when given, is set when a chain() walk would read a BAM sector.
    void appendPieces(const std::vector<FilePiece>& file, const ChainGraph& chains, std::vector<Piece>& out,
                      bool* readsBAM) const;
    /// Fills roles_, once next_ and remaining_ are in place.
    void findRoles();
    /// Which blocks validate() would leave used, found by running it on a copy of the image.
    [[nodiscard]] std::vector<bool> usedAfterValidate(const DiskImage& image) const;

    std::vector<int> firstIndex_;
    std::vector<TrackSector> pairs_;
    std::vector<BlockHealth> blocks_;
    std::vector<DirEntry> entries_;
    /// Entry e is made of pieces_[pieceStart_[e] .. pieceStart_[e + 1]).
    std::vector<Piece> pieces_;
    std::vector<int> pieceStart_;
    /// For each entry, the first entry with the same sectors (itself when none comes before).
    std::vector<int> alias_;
    EntryRoles roles_;
    /// Each block's link as a block number, or a negative number for the end or a link off
    /// the disk; and for a block whose chain ends, the number of blocks after it.
    std::vector<int> next_;
    std::vector<int> remaining_;
    /// For a block whose chain loops, the links to its loop and which loop (ChainGraph's).
    std::vector<int> toLoop_;
    std::vector<int> loopOf_;
    HealthCounts counts_;
    std::optional<TrackSector> directoryLoop_;
};

} // namespace ostrel
