// A disk's health block by block: the BAM against what validate would rebuild, blocks that
// files share, and the error bytes.

#include "ostrel/disk_health.h"

// project
#include "chain_graph.h"

// std
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <numeric>

namespace ostrel {

namespace {

std::size_t at(int block) { return static_cast<std::size_t>(block); }

/// Up to two distinct entries; crossLinked needs to know no more than "two or more".
struct TwoOwners {
    int first = -1;
    int second = -1;

    void add(int entry) {
        if (entry < 0 || entry == first || entry == second) return;
        if (first < 0) {
            first = entry;
        } else if (second < 0) {
            second = entry;
        }
    }
    void add(const TwoOwners& other) {
        add(other.first);
        add(other.second);
    }
    [[nodiscard]] int size() const { return (first >= 0) + (second >= 0); }
};

/// Sector lists are compared by a polynomial hash modulo the prime 2^61 - 1, so the lists of
/// thousands of entries over one long chain compare without walking them again.
namespace list_hash {
__extension__ typedef unsigned __int128 Wide;
constexpr std::uint64_t modulus = (std::uint64_t{1} << 61) - 1;
constexpr std::uint64_t base = 1'000'003;

std::uint64_t add(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t sum = a + b;
    return sum >= modulus ? sum - modulus : sum;
}
std::uint64_t sub(std::uint64_t a, std::uint64_t b) { return a >= b ? a - b : a + modulus - b; }
std::uint64_t mul(std::uint64_t a, std::uint64_t b) {
    const Wide product = static_cast<Wide>(a) * b;
    const std::uint64_t folded = static_cast<std::uint64_t>(product & modulus) + static_cast<std::uint64_t>(product >> 61);
    return folded >= modulus ? folded - modulus : folded;
}
} // namespace list_hash

} // namespace

bool BlockHealth::is(HealthClass of) const {
    switch (of) {
    case HealthClass::orphaned: return orphaned;
    case HealthClass::unprotected: return unprotected;
    case HealthClass::crossLinked: return crossLinked;
    case HealthClass::error: return hasError();
    }
    return false;
}

std::optional<HealthClass> BlockHealth::gravest() const {
    for (const HealthClass of : {HealthClass::error, HealthClass::crossLinked, HealthClass::unprotected,
                                 HealthClass::orphaned})
        if (is(of)) return of;
    return std::nullopt;
}

DiskHealth::DiskHealth(const DiskImage& image) {
    const Geometry& geometry = image.geometry();
    const Bytes& bytes = image.bytes();
    const int tracks = geometry.tracks();
    const auto blockCount = static_cast<std::size_t>(geometry.totalSectors());

    firstIndex_.assign(static_cast<std::size_t>(tracks) + 2, 0);
    pairs_.reserve(blockCount);
    for (Track t = 1; t <= tracks; ++t) {
        firstIndex_[static_cast<std::size_t>(t)] = static_cast<int>(pairs_.size());
        for (Sector s = 0; s < geometry.sectors(t); ++s) pairs_.push_back({t, s});
    }
    firstIndex_[static_cast<std::size_t>(tracks) + 1] = static_cast<int>(blockCount);

    blocks_.assign(blockCount, BlockHealth{});
    const std::vector<bool> free = image.freeMap();
    for (std::size_t i = 0; i < blockCount; ++i) {
        blocks_[i].used = !free[i];
        if (geometry.hasErrorInfo()) blocks_[i].errorByte = bytes[blockCount * 256 + i];
    }

    markStructures(image);
    directoryLoop_ = image.directoryLoop();
    const std::vector<TrackSector> bamSectors = image.bamSectors();
    const std::vector<TrackSector> directory = image.directorySectors();

    // Validate writes BAM bytes and type bytes while it reads the directory and the files'
    // links. Where those reads share a sector with the writes (a directory or a chain through
    // a BAM sector, a VLIR index in a structure), it may find another disk than this one, and
    // only running it tells what it makes of it.
    std::vector<bool> inBAMSector(blockCount, false);
    for (const auto& pair : bamSectors) inBAMSector[at(*indexOf(pair))] = true;
    bool validateReadsItsWrites = std::any_of(directory.begin(), directory.end(),
                                              [&](TrackSector pair) { return inBAMSector[at(*indexOf(pair))]; });

    ChainGraph chains(links(bytes), &inBAMSector);
    entries_ = image.directory();
    pieceStart_.reserve(entries_.size() + 1);
    for (const DirEntry& entry : entries_) {
        pieceStart_.push_back(static_cast<int>(pieces_.size()));
        bool readsBAM = false;
        appendPieces(image.pieces(entry), chains, pieces_, entry.isClosed() ? &readsBAM : nullptr);
        const auto index = indexOf({entry.firstTrack, entry.firstSector});
        if (readsBAM || (entry.isClosed() && entry.isVLIR() && index &&
                         blocks_[at(*index)].structure != BlockStructure::none))
            validateReadsItsWrites = true;
    }
    pieceStart_.push_back(static_cast<int>(pieces_.size()));

    findAliases(chains);
    const std::vector<int> closedFiles = filesPerBlock(chains, false);
    const std::vector<int> anyFiles = filesPerBlock(chains, true);
    const std::vector<bool> validated = validateReadsItsWrites ? usedAfterValidate(image) : std::vector<bool>{};
    for (std::size_t i = 0; i < blockCount; ++i) {
        BlockHealth& health = blocks_[i];
        const bool structure = health.structure != BlockStructure::none;
        // Validate leaves the structures and the closed files' blocks used, and frees the rest.
        const bool usedAfter = validateReadsItsWrites ? validated[i] : structure || closedFiles[i] > 0;
        // Art lines that start at 18/0 run through the header and the directory: that is where
        // the drive keeps them, not a file's data shared by two files.
        health.crossLinked = closedFiles[i] >= 2 && !structure;
        health.orphaned = health.used && !usedAfter;
        // Validate frees the blocks of the unclosed files it removes, and says so; any other
        // block it frees is one no file keeps (where its own writes change the links it then
        // follows, even one a closed file's chain reaches now).
        health.unowned = health.orphaned && (anyFiles[i] == 0 || closedFiles[i] > 0);
        health.unprotected = !health.used && usedAfter && health.structure == BlockStructure::none;
        counts_.orphaned += health.orphaned;
        counts_.unprotected += health.unprotected;
        counts_.crossLinked += health.crossLinked;
        counts_.errorSectors += health.hasError();
    }
    next_ = std::move(chains.next_);
    remaining_ = std::move(chains.remaining_);
    toLoop_ = std::move(chains.toLoop_);
    loopOf_ = std::move(chains.loopOf_);
    findRoles();
}

void DiskHealth::findRoles() {
    const auto startOf = [&](int e) {
        const auto start = indexOf({entries_[at(e)].firstTrack, entries_[at(e)].firstSector});
        if (!start) return entry_roles::Start::offDisk;
        return blocks_[at(*start)].structure != BlockStructure::none ? entry_roles::Start::structure
                                                                    : entry_roles::Start::data;
    };
    // The blocks of the files with blocks, found only when a 0-block entry needs to know.
    std::optional<std::vector<bool>> heldByFiles;
    const auto held = [&](int e) {
        if (!heldByFiles) {
            heldByFiles.emplace(pairs_.size(), false);
            for (std::size_t f = 0; f < entries_.size(); ++f) {
                if (entries_[f].blocks == 0) continue;
                forEachBlock(static_cast<int>(f), [&](int block) {
                    (*heldByFiles)[at(block)] = true;
                    return true;
                });
            }
        }
        return (*heldByFiles)[at(*indexOf({entries_[at(e)].firstTrack, entries_[at(e)].firstSector}))];
    };
    std::vector<EntryRole> roles = entry_roles::roles(entries_, alias_, startOf, held);
    roles_ = EntryRoles(entries_, alias_, std::move(roles));
}

void DiskHealth::markStructures(const DiskImage& image) {
    // Where one sector is two structures at once, the first name given here wins.
    const auto mark = [&](TrackSector pair, BlockStructure structure) {
        if (const auto i = indexOf(pair); i && blocks_[at(*i)].structure == BlockStructure::none)
            blocks_[at(*i)].structure = structure;
    };
    mark(image.headerSector(), BlockStructure::header);
    for (const auto& pair : image.systemSectors()) mark(pair, BlockStructure::bam);
    for (const auto& pair : image.bamSectors()) mark(pair, BlockStructure::bam);
    for (const auto& pair : image.directorySectors()) mark(pair, BlockStructure::directory);
    if (image.format() == DiskFormat::d71) {
        for (Sector s = 0; s < image.geometry().sectors(53); ++s) mark({53, s}, BlockStructure::reserved);
    }
    if (const auto border = image.geosBorderBlock()) mark(*border, BlockStructure::geosBorder);
}

std::vector<int> DiskHealth::filesPerBlock(const ChainGraph& chains, bool unclosedToo) const {
    const std::size_t blockCount = pairs_.size();
    std::vector<TwoOwners> direct(blockCount);
    std::vector<TwoOwners> viaChain(blockCount);
    std::vector<int> runEdges(blockCount + 1, 0);
    // Aliases have the same pieces: the first of them counted stands for all.
    std::vector<bool> counted(entries_.size(), false);
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        if (!unclosedToo && !entries_[e].isClosed()) continue;
        const int file = alias_[e];
        if (counted[at(file)]) continue;
        counted[at(file)] = true;
        for (int p = pieceStart_[e]; p < pieceStart_[e + 1]; ++p) {
            const Piece& piece = pieces_[at(p)];
            switch (piece.kind) {
            case Piece::Kind::block: direct[at(piece.first)].add(file); break;
            case Piece::Kind::chain: viaChain[at(piece.first)].add(file); break;
            case Piece::Kind::run:
                ++runEdges[at(piece.first)];
                --runEdges[at(piece.first + piece.length)];
                break;
            }
        }
    }
    // A chain's files own every block after its start: blocks farther from their chain's end
    // pass their files on first, so each block has them all before it passes them on.
    for (int block : farthestFromEndFirst(chains.remaining_)) {
        if (const int following = chains.next(block); following >= 0)
            viaChain[at(following)].add(viaChain[at(block)]);
    }
    // A chain that loops owns the whole loop it runs into, whichever block of it comes first.
    for (int block : chains.farthestFromLoopFirst()) viaChain[at(chains.next(block))].add(viaChain[at(block)]);
    for (const std::vector<int>& loop : chains.loops_) {
        TwoOwners all;
        for (int block : loop) all.add(viaChain[at(block)]);
        for (int block : loop) viaChain[at(block)] = all;
    }
    std::vector<int> files(blockCount);
    int runs = 0;
    for (std::size_t i = 0; i < blockCount; ++i) {
        runs += runEdges[i];
        TwoOwners owners = direct[i];
        owners.add(viaChain[i]);
        // A partition has nothing but its run, so runs never count a file twice.
        files[i] = owners.size() + runs;
    }
    return files;
}

void DiskHealth::findAliases(const ChainGraph& chains) {
    using namespace list_hash;
    const std::size_t blockCount = pairs_.size();
    std::vector<std::uint64_t> power(blockCount + 1, 1);
    for (std::size_t k = 1; k <= blockCount; ++k) power[k] = mul(power[k - 1], base);
    // The hash of the chain from each block that ends, nearest the end first; and of
    // every run of blocks in the image's order from each block to the last.
    std::vector<std::uint64_t> chainHash(blockCount, 0);
    const std::vector<int> order = farthestFromEndFirst(chains.remaining_);
    for (auto b = order.rbegin(); b != order.rend(); ++b) {
        const int following = chains.next(*b);
        const std::uint64_t tail = following >= 0 ? chainHash[at(following)] : 0;
        chainHash[at(*b)] = add(static_cast<std::uint64_t>(*b) + 1, mul(base, tail));
    }
    // Around a loop, the list from each of its blocks is the loop's blocks turned to start
    // there: the tail of the list from the first block, then its head.
    for (const std::vector<int>& loop : chains.loops_) {
        const std::size_t length = loop.size();
        std::vector<std::uint64_t> fromHere(length + 1, 0);
        for (std::size_t k = length; k-- > 0;)
            fromHere[k] = add(static_cast<std::uint64_t>(loop[k]) + 1, mul(base, fromHere[k + 1]));
        std::uint64_t head = 0;
        for (std::size_t k = 0; k < length; ++k) {
            chainHash[at(loop[k])] = add(fromHere[k], mul(power[length - k], head));
            head = add(head, mul(power[k], static_cast<std::uint64_t>(loop[k]) + 1));
        }
    }
    const std::vector<int> intoLoops = chains.farthestFromLoopFirst();
    for (auto b = intoLoops.rbegin(); b != intoLoops.rend(); ++b)
        chainHash[at(*b)] = add(static_cast<std::uint64_t>(*b) + 1, mul(base, chainHash[at(chains.next(*b))]));
    std::vector<std::uint64_t> runHash(blockCount + 1, 0);
    for (std::size_t b = blockCount; b-- > 0;) runHash[b] = add(b + 1, mul(base, runHash[b + 1]));

    // Each entry's whole list, as DiskImage::sectors() gives it (repeats included), folded
    // from its last piece to its first.
    std::map<std::pair<std::uint64_t, std::size_t>, int> firstWith;
    alias_.resize(entries_.size());
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        alias_[e] = static_cast<int>(e);
        std::uint64_t hash = 0;
        std::size_t length = 0;
        for (int p = pieceStart_[e + 1]; p-- > pieceStart_[e];) {
            const Piece& piece = pieces_[at(p)];
            std::size_t pieceLength = 1;
            std::uint64_t pieceHash = static_cast<std::uint64_t>(piece.first) + 1;
            if (piece.kind == Piece::Kind::chain) {
                pieceLength = at(chains.length(piece.first));
                pieceHash = chainHash[at(piece.first)];
            } else if (piece.kind == Piece::Kind::run) {
                pieceLength = at(piece.length);
                pieceHash = sub(runHash[at(piece.first)], mul(power[pieceLength], runHash[at(piece.first) + pieceLength]));
            }
            hash = add(pieceHash, mul(power[pieceLength], hash));
            length += pieceLength;
        }
        if (length == 0) continue;
        const auto [found, added] = firstWith.try_emplace({hash, length}, static_cast<int>(e));
        if (!added) alias_[e] = found->second;
    }
}

void DiskHealth::appendPieces(const std::vector<FilePiece>& file, const ChainGraph& chains, std::vector<Piece>& out,
                              bool* readsBAM) const {
    for (const FilePiece& piece : file) {
        const auto index = indexOf(piece.start);
        if (!index) continue;
        const int first = *index;
        switch (piece.kind) {
        case FilePiece::Kind::block: out.push_back({Piece::Kind::block, first, 1}); break;
        case FilePiece::Kind::chain:
            // A chain that breaks is the file's as far as it goes, as in DiskImage::sectors().
            if (readsBAM && chains.readsWatched(first)) *readsBAM = true;
            out.push_back({Piece::Kind::chain, first, 1});
            break;
        case FilePiece::Kind::run: out.push_back({Piece::Kind::run, first, piece.length}); break;
        }
    }
}

std::vector<bool> DiskHealth::usedAfterValidate(const DiskImage& image) const {
    // The steps of validate(), with chains resolved once per state of the links rather than
    // walked again for every file that leads into them.
    DiskImage copy = image;
    copy.resetBAM();
    const std::vector<TrackSector> bamSectors = copy.bamSectors();
    const auto bamLinks = [&] {
        std::array<Byte, 8> links{};
        for (std::size_t k = 0; k < bamSectors.size() && 2 * k + 1 < links.size(); ++k) {
            const std::size_t offset = at(*indexOf(bamSectors[k])) * 256;
            links[2 * k] = copy.bytes()[offset];
            links[2 * k + 1] = copy.bytes()[offset + 1];
        }
        return links;
    };

    std::optional<ChainGraph> chains(std::in_place, links(copy.bytes()), nullptr);
    std::vector<int> walkedIn(pairs_.size(), -1);
    int linkState = 0;
    // Partitions may overlap each other: each block of a run is marked once, and later runs
    // jump over the blocks runs marked before.
    std::vector<int> nextUnmarked(pairs_.size() + 1);
    std::iota(nextUnmarked.begin(), nextUnmarked.end(), 0);
    const auto firstUnmarked = [&](int block) {
        while (nextUnmarked[at(block)] != block) {
            nextUnmarked[at(block)] = nextUnmarked[at(nextUnmarked[at(block)])];
            block = nextUnmarked[at(block)];
        }
        return block;
    };
    std::vector<Piece> pieces;
    const auto markUsed = [&](int block) { copy.setBit(pairs_[at(block)].track, pairs_[at(block)].sector, false); };
    for (const DirEntry& entry : copy.directory()) {
        if (!entry.isClosed()) {
            const Byte scratched = 0x00;
            copy.overwrite(static_cast<Offset>(entry.id) + 2, ByteView(&scratched, 1));
            continue;
        }
        pieces.clear();
        appendPieces(copy.pieces(entry), *chains, pieces, nullptr);
        const auto before = bamLinks();
        for (const Piece& piece : pieces) {
            if (piece.kind == Piece::Kind::block) {
                markUsed(piece.first);
                continue;
            }
            if (piece.kind == Piece::Kind::run) {
                for (int b = firstUnmarked(piece.first); b < piece.first + piece.length; b = firstUnmarked(b + 1)) {
                    markUsed(b);
                    nextUnmarked[at(b)] = b + 1;
                }
                continue;
            }
            // A block walked before under the same links has had its whole chain marked.
            for (int b = piece.first; b >= 0 && walkedIn[at(b)] != linkState; b = chains->next(b)) {
                walkedIn[at(b)] = linkState;
                markUsed(b);
            }
        }
        // Marking wrote over the links of a BAM sector (d71's 53/0 holds track 36's bitmap there).
        if (bamLinks() != before) {
            chains.emplace(links(copy.bytes()), nullptr);
            ++linkState;
        }
    }

    std::vector<bool> used = copy.freeMap();
    used.flip();
    return used;
}

std::vector<int> DiskHealth::links(const Bytes& bytes) const {
    std::vector<int> next(pairs_.size());
    for (std::size_t i = 0; i < next.size(); ++i) {
        const Byte track = bytes[i * 256];
        next[i] = track == 0 ? ChainGraph::endOfChain
                             : indexOf({track, bytes[i * 256 + 1]}).value_or(ChainGraph::offDisk);
    }
    return next;
}

std::optional<int> DiskHealth::indexOf(TrackSector pair) const {
    const int tracks = static_cast<int>(firstIndex_.size()) - 2;
    if (pair.track < 1 || pair.track > tracks) return std::nullopt;
    const int first = firstIndex_[static_cast<std::size_t>(pair.track)];
    if (pair.sector < 0 || pair.sector >= firstIndex_[static_cast<std::size_t>(pair.track) + 1] - first)
        return std::nullopt;
    return first + pair.sector;
}

template <class Visit>
void DiskHealth::forEachBlock(int entry, Visit&& visit) const {
    std::vector<bool> seen(pairs_.size(), false);
    std::vector<bool> walked(pairs_.size(), false);
    const auto offer = [&](int block) {
        if (seen[at(block)]) return true;
        seen[at(block)] = true;
        return visit(block);
    };
    for (int p = pieceStart_[at(entry)]; p < pieceStart_[at(entry) + 1]; ++p) {
        const Piece& piece = pieces_[at(p)];
        if (piece.kind != Piece::Kind::chain) {
            for (int k = 0; k < piece.length; ++k)
                if (!offer(piece.first + k)) return;
            continue;
        }
        // Where an earlier chain of the file joined this one, the rest is already offered.
        for (int b = piece.first; b >= 0 && !walked[at(b)]; b = next_[at(b)]) {
            walked[at(b)] = true;
            if (!offer(b)) return;
        }
    }
}

const BlockHealth& DiskHealth::block(TrackSector pair) const {
    static const BlockHealth nothing;
    const auto i = indexOf(pair);
    return i ? blocks_[at(*i)] : nothing;
}

std::vector<BlockOwner> DiskHealth::owners(TrackSector pair) const {
    std::vector<BlockOwner> out;
    const auto target = indexOf(pair);
    if (!target) return out;
    const auto onChainFrom = [&](int first) {
        int steps = remaining_[at(first)] - remaining_[at(*target)];
        if (remaining_[at(*target)] < 0) {
            // A chain that loops reads all of its loop, and on the way in only its own blocks.
            if (loopOf_[at(first)] != loopOf_[at(*target)]) return false;
            if (toLoop_[at(*target)] == 0) return true;
            steps = toLoop_[at(first)] - toLoop_[at(*target)];
        }
        if (steps < 0) return false;
        int b = first;
        while (steps-- > 0) b = next_[at(b)];
        return b == *target;
    };
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        const bool holds = std::any_of(pieces_.begin() + pieceStart_[e], pieces_.begin() + pieceStart_[e + 1],
                                       [&](const Piece& piece) {
                                           if (piece.kind == Piece::Kind::chain) return onChainFrom(piece.first);
                                           return *target >= piece.first && *target < piece.first + piece.length;
                                       });
        if (!holds) continue;
        BlockOwner owner{static_cast<int>(e), 0, 0};
        forEachBlock(static_cast<int>(e), [&](int block) {
            ++owner.blocks;
            if (block == *target) owner.position = owner.blocks;
            return true;
        });
        out.push_back(owner);
    }
    return out;
}

std::vector<TrackSector> DiskHealth::sectors(int entry) const {
    std::vector<TrackSector> out;
    if (entry < 0 || static_cast<std::size_t>(entry) >= entries_.size()) return out;
    forEachBlock(entry, [&](int block) {
        out.push_back(pairs_[at(block)]);
        return true;
    });
    return out;
}

std::vector<TrackSector> DiskHealth::unownedBlocks() const {
    std::vector<TrackSector> out;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].unowned) out.push_back(pairs_[i]);
    }
    return out;
}

std::vector<TrackSector> DiskHealth::blocks(HealthClass of) const {
    std::vector<TrackSector> out;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].is(of)) out.push_back(pairs_[i]);
    }
    return out;
}

} // namespace ostrel
