#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/disk_error.h"
#include "ostrel/geometry.h"
#include "ostrel/message.h"
#include "ostrel/types.h"

// std
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

/// One structure of a file: a single block (a GEOS info block, a VLIR index), the chain that
/// starts at a block (a data chain, a VLIR record, REL side sectors), or a run of `length`
/// consecutive blocks in the image's order (a 1581 partition).
struct FilePiece {
    enum class Kind : std::uint8_t { block, chain, run };
    Kind kind = Kind::block;
    TrackSector start;
    int length = 1;
    bool operator==(const FilePiece&) const = default;
};

/// A whole disk image held in memory: its geometry and every byte of the file.
///
/// Reading operations never fail on damaged structures; editing operations change
/// the image in place and throw DiskError. Every operation is safe on any bytes.
/// The error bytes of an image that has them are never changed; error_bytes.h reads them.
class DiskImage {
public:
    struct ValidateReport {
        int removedUnclosed = 0;
        int freeBefore = 0;
        int freeAfter = 0;
        bool operator==(const ValidateReport&) const = default;
    };

    /// Sectors followed as far as their chains go.
    struct SectorTrace {
        std::vector<TrackSector> sectors;
        /// What ended a chain early (badTrackSector or chainLoop, naming the pair met);
        /// nothing when every chain ends with a link to track 0.
        std::optional<DiskError> broken;
        bool operator==(const SectorTrace&) const = default;
    };

    /// What deleting a set of entries does to the blocks they occupy that are marked used.
    struct DeleteEffect {
        /// Blocks marked free, in the order the entries' sectors() first give them.
        std::vector<TrackSector> freed;
        /// Blocks that stay used: a structure of the disk, or another closed entry's.
        std::vector<TrackSector> keptUsed;
        /// The closed entries, not among those deleted, that keep some of them used, in
        /// directory order.
        std::vector<DirEntry> sharers;
        /// Some of them stay used as the header, BAM, directory or GEOS border block.
        bool structuresKept = false;
        bool operator==(const DeleteEffect&) const = default;
    };

    /// Absolute offsets of one track's free-count byte and the first byte of its bitmap.
    struct BAMLocation {
        Offset count = 0;
        Offset bitmap = 0;
        bool operator==(const BAMLocation&) const = default;
    };

    /// The tracks whose free count disagrees with their bitmap, and both sums over them.
    struct CountMismatch {
        int tracks = 0;
        int counted = 0;
        int mapped = 0;
        /// Those tracks, in order.
        std::vector<Track> disagreeing;
        bool operator==(const CountMismatch&) const = default;
    };

    /// What an add took that could still have been brought back: it takes such things only
    /// when nothing else is free.
    struct AddReport {
        /// The whole scratched file whose directory slot the new entry took.
        std::optional<DirEntry> slotOf;
        /// The files some of whose free blocks the new file took, once each, in the order
        /// the blocks were taken.
        std::vector<DirEntry> blocksOf;
        bool operator==(const AddReport&) const = default;
    };

    /// The fields of one directory entry that an edit of its properties sets; each left
    /// empty keeps its stored byte. Nothing here moves a block: a new start or type only
    /// makes the entry name other blocks.
    struct EntryChange {
        /// The whole type byte, for odd entries; typeCode, locked and closed apply on top.
        std::optional<Byte> typeByte{};
        /// Bits 0–3: 0 DEL, 1 SEQ, 2 PRG, 3 USR, 4 REL, 5 CBM, 6–15 the unnamed codes.
        std::optional<int> typeCode{};
        /// Bit 6.
        std::optional<bool> locked{};
        /// Bit 7; an unclosed file lists as "*PRG".
        std::optional<bool> closed{};
        /// The block count the listing shows, 0 to 65535.
        std::optional<int> blocks{};
        /// Where the chain starts: a sector of the disk, or 0/0 for none (directory art).
        std::optional<TrackSector> start{};
        /// Byte 0x17 of a REL file, 1 to 254.
        std::optional<int> recordLength{};
        bool operator==(const EntryChange&) const = default;
    };

    /// Recognises the layout by size alone; throws unrecognizedImage.
    explicit DiskImage(Bytes data);

    /// A fresh image: header, empty directory, everything but the system blocks free.
    /// `tracks` is consulted for d64 only (40 gives 40 tracks, anything else 35).
    [[nodiscard]] static DiskImage blank(DiskFormat format, std::optional<int> tracks,
                                         const Bytes& name, const Bytes& id);

    [[nodiscard]] const Geometry& geometry() const { return geometry_; }
    [[nodiscard]] DiskFormat format() const { return geometry_.format(); }
    /// The whole image file, error bytes included.
    [[nodiscard]] const Bytes& bytes() const { return bytes_; }
    [[nodiscard]] const Bytes& data() const { return bytes_; }

    /// A view of 256 bytes; throws badTrackSector for a pair off the disk.
    [[nodiscard]] ByteView sector(Track track, Sector sector) const;

    /// Copies `data` over the image from byte `at`, keeping the layout and the BAM choices
    /// made when the image was read (for restoring blocks an edit changed). Bytes that
    /// would fall past the end of the image are not written.
    void overwrite(Offset at, ByteView data);

    // Header (header.cpp)
    /// The 16 stored name bytes, 0xA0 fill included.
    [[nodiscard]] Bytes diskName() const;
    [[nodiscard]] Bytes diskID() const;
    [[nodiscard]] Bytes dosType() const;
    /// Name padded or cut to 16 bytes, ID to 2; on d81 the BAM sectors' ID copies follow.
    void setHeader(const Bytes& name, const Bytes& id);
    /// The 5 stored bytes after the disk name's two 0xA0 bytes: the ID, a separator (0xA0
    /// in new images) and the DOS type, as the listing's header line shows them.
    [[nodiscard]] Bytes idArea() const;
    /// Writes those 5 bytes, padded with 0xA0 or cut to 5; on d81 the BAM sectors' ID
    /// copies follow the first two.
    void setIDArea(const Bytes& five);
    /// Track 18 sector 0 (d64, d71) or track 40 sector 0 (d81).
    [[nodiscard]] TrackSector headerSector() const;
    /// Header and BAM sectors, in order: 18/0, or 40/0, 40/1, 40/2.
    [[nodiscard]] std::vector<TrackSector> systemSectors() const;
    /// The sectors that hold BAM entries: 18/0, 53/0 on d71, 40/1 and 40/2 on d81.
    [[nodiscard]] std::vector<TrackSector> bamSectors() const;
    /// The block a GEOS disk keeps its border directory in (files dragged off the desktop's
    /// page), named at header bytes 0xAB/0xAC when "GEOS format" stands at 0xAD; nothing on
    /// other disks or when the pair is no sector of the disk.
    [[nodiscard]] std::optional<TrackSector> geosBorderBlock() const;
    /// Makes every block free except the system sectors, the directory chain, d71's track 53
    /// and a GEOS disk's border block.
    void resetBAM();

    // BAM (bam.cpp)
    [[nodiscard]] std::optional<BAMLocation> bamLocation(Track track) const;
    /// False for a pair off the disk.
    [[nodiscard]] bool isFree(Track track, Sector sector) const;
    /// isFree() of every block, in the image's sector order, each track's BAM found once.
    [[nodiscard]] std::vector<bool> freeMap() const;
    /// Changes one bitmap bit only; the caller recounts. Ignores a pair off the disk.
    void setBit(Track track, Sector sector, bool free);
    /// Stores the number of free bits among the track's real sectors in its count byte.
    void recount(Track track);
    /// Nothing when every track's count byte equals the free bits of its bitmap.
    [[nodiscard]] std::optional<CountMismatch> freeCountMismatch() const;
    /// The sum of the count bytes of every track but the directory tracks.
    [[nodiscard]] int blocksFree() const;
    /// The free bits over the tracks of allocationTracks(), less the disk's own structures.
    [[nodiscard]] int allocatableFree() const;
    /// 18 on d64; 18 and 53 on d71; 40 on d81.
    [[nodiscard]] bool isDirectoryTrack(Track track) const;
    /// The directory track that holds the header and grows the directory: 18, or 40 on d81.
    [[nodiscard]] Track directoryTrack() const;

    // Allocation (allocation.cpp)
    [[nodiscard]] std::vector<Track> allocationTracks() const;
    /// 10 on d64, 6 on d71, 1 on d81.
    [[nodiscard]] int interleave() const;
    /// The header and BAM sectors, the directory chain, d71's track 53 and a GEOS disk's border
    /// block, as blocks. They are never handed out, whatever a damaged BAM says of them.
    [[nodiscard]] std::vector<Block> structureBlocks() const;
    /// The first free sector at or after `start` (taken modulo the sector count), wrapping;
    /// the disk's own structures are never free here.
    [[nodiscard]] std::optional<Sector> findFree(Track track, int start) const;
    /// Marks `count` blocks used and returns them in chain order; throws diskFull. Free blocks
    /// that a whole scratched file or an unclosed file still holds are taken only after every
    /// other free block.
    std::vector<TrackSector> allocateBlocks(int count);

    // Directory (directory.cpp)
    /// The directory chain; stops at a link track of 0, a link off the disk or a loop.
    [[nodiscard]] std::vector<TrackSector> directorySectors() const;
    /// The sector the directory chain links back to, when it loops: the entries of any
    /// directory sector past the loop are not listed, and validate would free their files.
    [[nodiscard]] std::optional<TrackSector> directoryLoop() const;
    /// Every slot with a non-zero type byte, in chain and slot order.
    [[nodiscard]] std::vector<DirEntry> directory() const;
    /// Decodes the slot at an image offset; throws staleEntry for an offset that is no slot.
    [[nodiscard]] DirEntry entry(int at) const;
    /// Today's entry in the slot, or staleEntry when it no longer holds the same file.
    [[nodiscard]] DirEntry current(const DirEntry& entry) const;

    // Files (files.cpp)
    /// Throws badTrackSector or chainLoop naming the pair met.
    [[nodiscard]] std::vector<TrackSector> chain(Track track, Sector sector) const;
    [[nodiscard]] Bytes readChain(Track track, Sector sector) const;
    [[nodiscard]] Bytes readFile(const DirEntry& entry) const;
    /// Nothing for partitions, VLIR files and broken chains.
    [[nodiscard]] std::optional<int> fileSize(const DirEntry& entry) const;
    /// The structures a file occupies, in the order sectors() lists them: the rules for
    /// partitions, GEOS info blocks, VLIR records and REL side sectors, here once. Blocks and
    /// runs start at a sector of the disk; a chain may start off it (and breaks at once).
    [[nodiscard]] std::vector<FilePiece> pieces(const DirEntry& of) const;
    /// Every sector the file occupies (REL side sectors, GEOS structures, partitions); may repeat.
    /// A broken chain gives its sectors up to the break: a link off the disk, or back to a
    /// block it has read.
    [[nodiscard]] std::vector<TrackSector> sectors(const DirEntry& of) const;
    /// The chain up to where it breaks, and the error chain() would throw there.
    [[nodiscard]] SectorTrace traceChain(Track track, Sector sector) const;
    /// sectors(), and in `broken` the first break met.
    [[nodiscard]] SectorTrace traceSectors(const DirEntry& of) const;

    // Writing (writing.cpp)
    /// Whether a file other than `except` (an entry id) has the name, as the drive compares
    /// names: up to the first 0xA0.
    [[nodiscard]] bool nameExists(const Bytes& name, std::optional<int> except = std::nullopt) const;
    /// The first entry the drive finds under that name, comparing as nameExists does.
    [[nodiscard]] std::optional<DirEntry> entryNamed(const Bytes& name, std::optional<int> except = std::nullopt) const;
    [[nodiscard]] Bytes uniqueName(const Bytes& name) const;
    /// Image offset of a free slot, growing the directory when needed; throws directoryFull.
    /// A slot whose scratched file is still whole is taken only when no other slot is free
    /// and the directory cannot grow.
    int freeDirectorySlot();
    /// All or nothing: when it throws, the image is unchanged.
    DirEntry addFile(const Bytes& name, CBMFileType type, const Bytes& data);
    /// As addFile, and `report` says what the add took that could still have been brought back.
    DirEntry addFile(const Bytes& name, CBMFileType type, const Bytes& data, AddReport& report);
    /// The bytes a REL file of `data` stores: whole records of `recordLength`, the last one
    /// filled with zero bytes; no data at all is one empty record (0xFF, then zero bytes).
    [[nodiscard]] static Bytes relRecords(const Bytes& data, int recordLength);
    /// A REL file: the data chain holds relRecords(data, recordLength), and side sectors
    /// point at its blocks in order (d64 and d71: one chain of at most 6, so 720 data blocks;
    /// d81: a super side sector ahead of groups of 6). The entry's side-sector pointer and
    /// record length are set, and its block count includes the side sectors. Throws
    /// unsupportedFile for a record length outside 1 to 254 or more data blocks than the side
    /// sectors can point at, and otherwise as addFile; all or nothing.
    DirEntry addRelFile(const Bytes& name, const Bytes& data, int recordLength, AddReport& report);

    // Directory art (art_lines.cpp)
    /// Lines of directory art: entries whose names carry a picture, 0 blocks each, inserted
    /// as consecutive entries right after `after` (first in the listing when nothing), in
    /// the rows' order. Each name is up to 16 bytes, kept exactly: art lines are never made
    /// unique. Without `aliasOf` a line's file is nothing: a slot starting at `start` when
    /// that is this disk's header or a BAM sector (where release disks point art), at 0/0
    /// otherwise. With `aliasOf` it takes that entry's start and side fields, so loading it
    /// loads that file. The type byte is `typeByte` when given (0 stays a closed DEL, 0x80),
    /// otherwise `aliasOf`'s or 0x80. Nothing but directory room is taken. All or nothing:
    /// directoryFull when the rows do not all fit, and the image is unchanged. The new
    /// entries, in order.
    std::vector<DirEntry> addArtLines(const std::vector<Bytes>& rows, const std::optional<DirEntry>& after,
                                      const std::optional<DirEntry>& aliasOf = std::nullopt,
                                      std::optional<Byte> typeByte = std::nullopt,
                                      std::optional<TrackSector> start = std::nullopt);

    // Editing (editing.cpp)
    /// Scratches the entry and frees its blocks, but never a structure of the disk nor a
    /// block that another closed entry's sectors() still hold: deleteEffect({entry}).freed.
    void deleteFile(const DirEntry& entry);
    /// What deleting the entries one after another frees and keeps; throws staleEntry as
    /// deleteFile() does. Deleting them in any order frees the same blocks.
    [[nodiscard]] DeleteEffect deleteEffect(const std::vector<DirEntry>& entries) const;
    /// Scratches the entry and writes the new file in its place in the listing, under
    /// `name`. All or nothing: when it throws (the new file does not fit), the image is
    /// unchanged.
    DirEntry replaceFile(const DirEntry& entry, const Bytes& name, CBMFileType type, const Bytes& data);
    /// As replaceFile; the replaced file's own slot and blocks are never reported.
    DirEntry replaceFile(const DirEntry& entry, const Bytes& name, CBMFileType type, const Bytes& data,
                         AddReport& report);
    /// As replaceFile, with a REL file written as addRelFile writes it.
    DirEntry replaceWithRelFile(const DirEntry& entry, const Bytes& name, const Bytes& data, int recordLength,
                                AddReport& report);
    void rename(const DirEntry& entry, const Bytes& to);
    void setLocked(const DirEntry& entry, bool locked);
    /// Why `change` cannot be written to the entry (a value the disk's layout or the field
    /// cannot hold), in words for the user; nothing when it can. Throws staleEntry.
    [[nodiscard]] std::optional<std::string> entryChangeProblem(const DirEntry& entry, const EntryChange& change) const;
    /// entryChangeProblem's identity and arguments.
    [[nodiscard]] std::optional<Message> entryChangeProblemMessage(const DirEntry& entry, const EntryChange& change) const;
    /// Writes the changed fields into the entry's slot and nothing else: no block moves and
    /// the BAM stays as it is. Throws unsupportedFile with entryChangeProblem()'s words, or
    /// staleEntry; the image is unchanged then. The entry as it now reads.
    DirEntry changeEntry(const DirEntry& entry, const EntryChange& change);
    /// Exchanges the entry with the one `by` places further down; past either end is a no-op.
    void moveEntry(const DirEntry& entry, int by);
    /// Puts the entry at `position` of directory() (taken into 0 … count − 1); the entries
    /// between shift by one place. Only bytes 2–31 of listed slots change.
    void moveEntryTo(const DirEntry& entry, int position);

    // Validate (validate.cpp)
    /// Rebuilds the BAM from the directory and drops unclosed entries; never throws. Run
    /// again, it changes nothing, unless the bytes it reads and those it writes overlap.
    ValidateReport validate();
    /// The repair that frees nothing: marks used every block of the disk's structures and of
    /// the closed files' sectors(), and recounts every track. Blocks no entry owns stay used
    /// (a fast loader's data lives there) and unclosed entries stay listed; removedUnclosed is 0.
    ValidateReport protectFiles();

    bool operator==(const DiskImage&) const = default;

private:
    /// Where the next file's entry goes, and the directory sector to add first if any.
    struct SlotPlan {
        struct Growth {
            TrackSector last;
            TrackSector added;
        };
        Offset slot = 0;
        std::optional<Growth> growth;
        /// The whole scratched file in the slot, when no other slot was to be had.
        std::optional<DirEntry> overwrites;
    };

    /// A free block that holds something that could still be brought back, and whose it is.
    struct KeptBlock {
        Block block = 0;
        DirEntry of;
    };

    DiskImage(Geometry geometry, Bytes bytes);

    struct DirectoryChain {
        std::vector<TrackSector> sectors;
        std::optional<TrackSector> loop;
    };
    [[nodiscard]] DirectoryChain walkDirectory() const;

    /// Throws directoryFull; changes nothing. The scratched file in slot `expendable` (an
    /// entry id) is not kept: it is being replaced.
    [[nodiscard]] SlotPlan planDirectorySlot(std::optional<int> expendable = std::nullopt) const;
    /// The free blocks that whole scratched files and unclosed files hold, but for the file in
    /// slot `expendable`.
    [[nodiscard]] std::vector<KeptBlock> keptBlocks(std::optional<int> expendable) const;
    /// allocateBlocks, naming in `whose` (when given) the files whose kept blocks it took.
    std::vector<TrackSector> allocate(int count, std::optional<int> expendable, std::vector<DirEntry>* whose);
    /// Every add and replace: a REL file when `recordLength` is given.
    DirEntry writeFile(const Bytes& name, CBMFileType type, const Bytes& data, AddReport& report,
                       std::optional<int> expendable, std::optional<int> recordLength);
    DirEntry replaceFile(const DirEntry& entry, const Bytes& name, CBMFileType type, const Bytes& data,
                         AddReport& report, std::optional<int> recordLength);
    Offset takeSlot(const SlotPlan& plan);

    [[nodiscard]] std::optional<Sector> findFree(Track track, int start,
                                                 const std::vector<Block>& structures) const;
    /// One bit of a track's bitmap; the sector is one of the track's own.
    [[nodiscard]] bool bitIsFree(const BAMLocation& location, Sector sector) const;
    /// The free bits among the first `sectors` bits of a track's bitmap.
    [[nodiscard]] int freeBits(const BAMLocation& location, int sectors) const;
    /// resetBAM without the recount, for callers that recount afterwards anyway.
    void freeAllButStructures();
    [[nodiscard]] int allocatableFree(const std::vector<Block>& structures) const;

    [[nodiscard]] Offset headerOffset() const;
    /// d81 only: both BAM sectors carry their own copy of the 2 ID bytes.
    void copyIDToBAMSectors(const Bytes& id);
    /// Where a 40-track d64 keeps the entries of tracks 36 to 40 (0xAC or 0xC0), chosen
    /// once from the bytes an image is made of.
    [[nodiscard]] int chooseExtendedBAMBase() const;
    [[nodiscard]] bool isValidExtendedBAM(Offset base) const;
    [[nodiscard]] TrackSector firstDirectorySector() const;

    Geometry geometry_;
    Bytes bytes_;
    /// Kept for the life of the value: an edit that fills tracks 36 to 40 zeroes their
    /// entries, and choosing again from the bytes could then move the BAM onto bytes that
    /// are no BAM.
    int extendedBAMBase_ = 0xC0;
};

} // namespace ostrel
