#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/disk_image.h"

// std
#include <cstdint>
#include <optional>
#include <vector>

namespace ostrel {

/// What a directory entry holds for the commands that read or copy files.
enum class EntryRole : std::uint8_t {
    /// A file of its own (any entry whose block count is not 0, and a 0-block entry whose
    /// chain no other file holds).
    file,
    /// A line of directory art: 0 blocks and nothing of its own to read. A DEL entry, or one
    /// that starts at 0/0 (off the disk), in the header, BAM or directory, or inside another
    /// file's blocks.
    artLine,
    /// Another name for a file: 0 blocks and exactly the sectors of an entry that has blocks.
    alias,
};

/// Which directory entries are files, art lines and aliases, and which name the same file:
/// DiskHealth's answers to role(), aliasOf(), fileOf() and aliases(), found without the rest
/// of its report, for commands that copy files and need nothing else of it.
///
/// Computed from the image alone; safe on any bytes. A disk walks no chain but where two
/// entries start at the same block, or where a 0-block entry starts in a file's data, and
/// then each block once: time linear in the size of the disk and its directory.
class EntryRoles {
public:
    /// No entries.
    EntryRoles() = default;
    explicit EntryRoles(const DiskImage& image);

    /// The directory as directory() lists it; the `entry` arguments index it.
    [[nodiscard]] const std::vector<DirEntry>& entries() const { return entries_; }
    /// What the entry holds; an index off the directory is a file.
    [[nodiscard]] EntryRole role(int entry) const;
    /// Whether role() is not file: copying the entry copies no data.
    [[nodiscard]] bool isArtLine(int entry) const { return role(entry) != EntryRole::file; }
    /// The first entry before `entry` whose DiskImage::sectors() are exactly the same, when
    /// there is one. Entries that occupy no sector are nobody's alias.
    [[nodiscard]] std::optional<int> aliasOf(int entry) const;
    /// The entry whose name the entry's data goes by when it is copied once for all its
    /// aliases(): the first of them that is not an art line. Nothing for an art line.
    [[nodiscard]] std::optional<int> fileOf(int entry) const;
    /// The same sectors as `entry`, itself included, in directory order.
    [[nodiscard]] std::vector<int> aliases(int entry) const;

    /// The answers from parts already found: DiskHealth's way to the same rule.
    EntryRoles(std::vector<DirEntry> entries, std::vector<int> firstWithSameSectors, std::vector<EntryRole> roles);

private:
    std::vector<DirEntry> entries_;
    /// For each entry, the first entry with the same sectors (itself when none comes before).
    std::vector<int> alias_;
    std::vector<EntryRole> roles_;
};

namespace entry_roles {

/// Where a 0-block entry starts, as its role depends on it.
enum class Start : std::uint8_t { offDisk, structure, data };

/// The rule of EntryRole, once for EntryRoles and DiskHealth. `alias` is each entry's first
/// entry with the same sectors; `startOf(e)` says where entry e starts; `heldByFiles(e)`
/// whether that start is a block of an entry with blocks, asked only of 0-block entries that
/// start in data and alias no file with blocks.
template <class StartOf, class HeldByFiles>
[[nodiscard]] std::vector<EntryRole> roles(const std::vector<DirEntry>& entries, const std::vector<int>& alias,
                                           StartOf&& startOf, HeldByFiles&& heldByFiles) {
    std::vector<EntryRole> out(entries.size(), EntryRole::file);
    // Which alias groups hold a file with blocks of its own.
    std::vector<bool> groupHasBlocks(entries.size(), false);
    for (std::size_t e = 0; e < entries.size(); ++e)
        if (entries[e].blocks != 0) groupHasBlocks[static_cast<std::size_t>(alias[e])] = true;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const DirEntry& entry = entries[e];
        if (entry.blocks != 0) continue;
        if (entry.typeCode() == 0 || startOf(static_cast<int>(e)) != Start::data) {
            out[e] = EntryRole::artLine;
        } else if (groupHasBlocks[static_cast<std::size_t>(alias[e])]) {
            out[e] = EntryRole::alias;
        } else if (heldByFiles(static_cast<int>(e))) {
            // Its start is inside another file: what a chain from there reads is that file's tail.
            out[e] = EntryRole::artLine;
        }
    }
    return out;
}

} // namespace entry_roles

} // namespace ostrel
