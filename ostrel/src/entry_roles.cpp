// Which directory entries are files, art lines and aliases, without a whole health report.

#include "ostrel/entry_roles.h"

// project
#include "ostrel/disk_health.h"

// std
#include <algorithm>
#include <map>
#include <utility>

namespace ostrel {

namespace {

std::size_t at(int index) { return static_cast<std::size_t>(index); }

/// The first sector DiskImage::sectors() gives for these pieces: the first start on the disk
/// (a chain that starts off it gives nothing; blocks and runs always start on it).
std::optional<TrackSector> firstSector(const Geometry& geometry, const std::vector<FilePiece>& pieces) {
    for (const FilePiece& piece : pieces)
        if (geometry.isValid(piece.start.track, piece.start.sector)) return piece.start;
    return std::nullopt;
}

} // namespace

EntryRoles::EntryRoles(std::vector<DirEntry> entries, std::vector<int> firstWithSameSectors, std::vector<EntryRole> roles)
    : entries_(std::move(entries)), alias_(std::move(firstWithSameSectors)), roles_(std::move(roles)) {}

EntryRoles::EntryRoles(const DiskImage& image) : entries_(image.directory()) {
    const Geometry& geometry = image.geometry();
    const std::size_t count = entries_.size();
    // Sectors are the same only where the first ones are, and the same pieces give the same
    // sectors: only entries that start alike and differ in their pieces are walked.
    std::vector<std::vector<FilePiece>> pieces(count);
    std::map<Block, std::vector<int>> byFirst;
    alias_.resize(count);
    for (std::size_t e = 0; e < count; ++e) {
        alias_[e] = static_cast<int>(e);
        pieces[e] = image.pieces(entries_[e]);
        if (const auto first = firstSector(geometry, pieces[e])) byFirst[first->block()].push_back(static_cast<int>(e));
    }
    // Chains walked to compare entries that start alike; past a few, a disk made to be slow
    // (thousands of such entries over long chains) is left to DiskHealth's linear way.
    constexpr int walkedChains = 64;
    int chainsWalked = 0;
    for (const auto& [first, group] : byFirst) {
        if (group.size() < 2) continue;
        std::vector<int> walked;
        std::map<std::vector<Block>, int> firstWithSectors;
        for (const int e : group) {
            const auto same = std::find_if(walked.begin(), walked.end(), [&](int w) { return pieces[at(w)] == pieces[at(e)]; });
            if (same != walked.end()) {
                alias_[at(e)] = alias_[at(*same)];
                continue;
            }
            walked.push_back(e);
            chainsWalked += static_cast<int>(std::count_if(pieces[at(e)].begin(), pieces[at(e)].end(), [](const FilePiece& piece) {
                return piece.kind == FilePiece::Kind::chain;
            }));
            if (chainsWalked > walkedChains) {
                *this = DiskHealth(image).entryRoles();
                return;
            }
            std::vector<Block> sectors;
            for (const TrackSector pair : image.sectors(entries_[at(e)])) sectors.push_back(pair.block());
            const auto [found, added] = firstWithSectors.try_emplace(std::move(sectors), e);
            if (!added) alias_[at(e)] = found->second;
        }
    }

    std::vector<bool> structure(static_cast<std::size_t>(geometry.totalSectors()), false);
    const auto indexOf = [&](TrackSector pair) -> std::optional<std::size_t> {
        const auto offset = geometry.offset(pair.track, pair.sector);
        if (!offset) return std::nullopt;
        return static_cast<std::size_t>(*offset / 256);
    };
    for (const Block block : image.structureBlocks())
        if (const auto i = indexOf({block / 256, block % 256})) structure[*i] = true;
    for (const TrackSector pair : image.bamSectors())
        if (const auto i = indexOf(pair)) structure[*i] = true;
    const auto startOf = [&](int e) {
        const auto i = indexOf({entries_[at(e)].firstTrack, entries_[at(e)].firstSector});
        if (!i) return entry_roles::Start::offDisk;
        return structure[*i] ? entry_roles::Start::structure : entry_roles::Start::data;
    };

    // The blocks of the entries with blocks, found only when a 0-block entry needs to know.
    // A chain walked from a block has had everything after it walked: a later chain stops there.
    std::vector<bool> held;
    const auto heldByFiles = [&](int e) {
        if (held.empty()) {
            const Bytes& bytes = image.bytes();
            held.assign(structure.size(), false);
            std::vector<bool> chained(structure.size(), false);
            for (std::size_t f = 0; f < count; ++f) {
                if (entries_[f].blocks == 0) continue;
                for (const FilePiece& piece : pieces[f]) {
                    if (piece.kind == FilePiece::Kind::chain) {
                        for (auto i = indexOf(piece.start); i && !chained[*i];
                             i = bytes[*i * 256] == 0 ? std::nullopt
                                                      : indexOf({bytes[*i * 256], bytes[*i * 256 + 1]})) {
                            chained[*i] = true;
                            held[*i] = true;
                        }
                        continue;
                    }
                    const auto first = indexOf(piece.start);
                    const std::size_t length = piece.kind == FilePiece::Kind::run ? at(piece.length) : 1;
                    for (std::size_t k = 0; first && k < length && *first + k < held.size(); ++k) held[*first + k] = true;
                }
            }
        }
        const auto i = indexOf({entries_[at(e)].firstTrack, entries_[at(e)].firstSector});
        return i && held[*i];
    };
    roles_ = entry_roles::roles(entries_, alias_, startOf, heldByFiles);
}

EntryRole EntryRoles::role(int entry) const {
    if (entry < 0 || at(entry) >= roles_.size()) return EntryRole::file;
    return roles_[at(entry)];
}

std::optional<int> EntryRoles::aliasOf(int entry) const {
    if (entry < 0 || at(entry) >= alias_.size() || alias_[at(entry)] == entry) return std::nullopt;
    return alias_[at(entry)];
}

std::optional<int> EntryRoles::fileOf(int entry) const {
    if (role(entry) == EntryRole::artLine || entry < 0 || at(entry) >= roles_.size()) return std::nullopt;
    for (const int other : aliases(entry))
        if (roles_[at(other)] == EntryRole::file) return other;
    return entry;
}

std::vector<int> EntryRoles::aliases(int entry) const {
    std::vector<int> out;
    if (entry < 0 || at(entry) >= alias_.size()) return out;
    for (std::size_t e = 0; e < alias_.size(); ++e)
        if (alias_[e] == alias_[at(entry)]) out.push_back(static_cast<int>(e));
    return out;
}

} // namespace ostrel

namespace ostrel {

int blocksValidateFrees(const DiskImage& image) {
    const Geometry& geometry = image.geometry();
    const Bytes& bytes = image.bytes();
    const std::size_t blockCount = static_cast<std::size_t>(geometry.totalSectors());
    const auto indexOf = [&](TrackSector pair) -> std::optional<std::size_t> {
        const auto offset = geometry.offset(pair.track, pair.sector);
        if (!offset) return std::nullopt;
        return static_cast<std::size_t>(*offset / 256);
    };
    // What validate leaves used: the disk's structures and every block of a closed file.
    std::vector<bool> kept(blockCount, false);
    std::vector<bool> bam(blockCount, false);
    for (const Block block : image.structureBlocks())
        if (const auto i = indexOf({block / 256, block % 256})) kept[*i] = true;
    for (const TrackSector pair : image.bamSectors())
        if (const auto i = indexOf(pair)) kept[*i] = bam[*i] = true;
    // Validate writes the BAM while it reads the directory and the files' links: where those
    // reads pass a BAM sector (or a VLIR index lies in a structure), only running it tells.
    const auto fullReport = [&] { return DiskHealth(image).counts().orphaned; };
    for (const TrackSector pair : image.directorySectors())
        if (const auto i = indexOf(pair); i && bam[*i]) return fullReport();
    const std::vector<bool> structure = kept;
    // A chain walked from a block has had everything after it walked: a later chain stops there.
    std::vector<bool> chained(blockCount, false);
    for (const DirEntry& entry : image.directory()) {
        if (!entry.isClosed()) continue;
        const auto start = indexOf({entry.firstTrack, entry.firstSector});
        if (entry.isVLIR() && start && structure[*start]) return fullReport();
        for (const FilePiece& piece : image.pieces(entry)) {
            if (piece.kind == FilePiece::Kind::chain) {
                for (auto i = indexOf(piece.start); i && !chained[*i];
                     i = bytes[*i * 256] == 0 ? std::nullopt : indexOf({bytes[*i * 256], bytes[*i * 256 + 1]})) {
                    if (bam[*i]) return fullReport();
                    chained[*i] = true;
                    kept[*i] = true;
                }
                continue;
            }
            const auto first = indexOf(piece.start);
            const std::size_t length = piece.kind == FilePiece::Kind::run ? static_cast<std::size_t>(piece.length) : 1;
            for (std::size_t k = 0; first && k < length && *first + k < blockCount; ++k) kept[*first + k] = true;
        }
    }
    const std::vector<bool> free = image.freeMap();
    int freed = 0;
    for (std::size_t i = 0; i < blockCount; ++i) freed += !free[i] && !kept[i];
    return freed;
}

} // namespace ostrel
