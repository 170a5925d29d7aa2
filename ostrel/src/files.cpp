// Sector chains, reading files, file sizes and the sectors a file occupies.

#include "ostrel/disk_image.h"
#include "ostrel/petscii.h"

// std
#include <algorithm>

namespace ostrel {

DiskImage::SectorTrace DiskImage::traceChain(Track track, Sector sector) const {
    SectorTrace trace;
    // One flag per block: a chain is read on every extract and listing, and a hash set's
    // node per block cost more than the walk itself.
    std::vector<bool> visited;
    TrackSector current{track, sector};
    while (true) {
        const auto offset = geometry_.offset(current.track, current.sector);
        if (!offset) {
            trace.broken = DiskError::badTrackSector(current.track, current.sector);
            return trace;
        }
        if (visited.empty()) visited.resize(static_cast<std::size_t>(geometry_.totalSectors()));
        const std::size_t block = static_cast<std::size_t>(*offset / 256);
        if (visited[block]) {
            trace.broken = DiskError::chainLoop(current.track, current.sector);
            return trace;
        }
        visited[block] = true;
        trace.sectors.push_back(current);
        const Byte nextTrack = bytes_[*offset];
        if (nextTrack == 0) return trace;
        current = {nextTrack, bytes_[*offset + 1]};
    }
}

// The strict form of traceChain(): a broken chain throws, so a returned list is complete and holds
// at least one sector.
std::vector<TrackSector> DiskImage::chain(Track track, Sector sector) const {
    SectorTrace trace = traceChain(track, sector);
    if (trace.broken) throw *trace.broken;
    return std::move(trace.sectors);
}

Bytes DiskImage::readChain(Track track, Sector sector) const {
    // Walked twice over the links alone, with no list of the sectors: once to find where the
    // chain ends (or the break chain() would throw) and how long it is, once to copy.
    std::vector<bool> visited(static_cast<std::size_t>(geometry_.totalSectors()));
    std::size_t length = 0;
    for (TrackSector at{track, sector};;) {
        const auto offset = geometry_.offset(at.track, at.sector);
        if (!offset) throw DiskError::badTrackSector(at.track, at.sector);
        const auto block = static_cast<std::size_t>(*offset / 256);
        if (visited[block]) throw DiskError::chainLoop(at.track, at.sector);
        visited[block] = true;
        const Byte* here = bytes_.data() + *offset;
        if (here[0] == 0) {
            length += here[1] >= 2 ? here[1] - 1u : 0u;
            break;
        }
        length += 254;
        at = {here[0], here[1]};
    }
    Bytes data;
    data.reserve(length);
    for (TrackSector at{track, sector};;) {
        const Byte* here = bytes_.data() + *geometry_.offset(at.track, at.sector);
        if (here[0] == 0) {
            if (here[1] >= 2) data.insert(data.end(), here + 2, here + 1 + here[1]);
            return data;
        }
        data.insert(data.end(), here + 2, here + 256);
        at = {here[0], here[1]};
    }
}

Bytes DiskImage::readFile(const DirEntry& entry) const {
    const DirEntry fresh = current(entry);
    const auto quotedName = [&] {
        std::string quoted = "\"";
        quoted += PETSCII::display(fresh.name(), false);
        quoted += "\"";
        return quoted;
    };
    if (fresh.typeCode() == 5) {
        throw DiskError::unsupportedFile(Message{MessageId::partitionNotFile, {}, {quotedName()}, {}});
    }
    if (fresh.isVLIR()) {
        throw DiskError::unsupportedFile(Message{MessageId::vlirNotFile, {}, {quotedName()}, {}});
    }
    return readChain(fresh.firstTrack, fresh.firstSector);
}

// Gives the length readChain() would return without copying data: two sectors whose last index is
// 10 make 254 + 9 = 263. Partitions, VLIR files and broken chains have no size here.
std::optional<int> DiskImage::fileSize(const DirEntry& entry) const {
    if (entry.typeCode() == 5 || entry.isVLIR()) return std::nullopt;
    std::vector<TrackSector> sectors;
    try {
        sectors = chain(entry.firstTrack, entry.firstSector);
    } catch (const DiskError&) {
        return std::nullopt;
    }
    const auto& last = sectors.back();
    const int n = bytes_[*geometry_.offset(last.track, last.sector) + 1];
    return static_cast<int>(sectors.size() - 1) * 254 + (n >= 1 ? n - 1 : 0);
}

// Lists where a file's sectors start, without following chains; occupiedSectors() expands the
// pieces in this order.
std::vector<FilePiece> DiskImage::pieces(const DirEntry& of) const {
    std::vector<FilePiece> list;
    // A chain may start off the disk: it breaks at once, and a trace says so.
    const auto add = [&](FilePiece::Kind kind, Track t, Sector s) {
        if (kind == FilePiece::Kind::chain || geometry_.isValid(t, s)) list.push_back({kind, {t, s}});
    };
    if (of.fileType() == CBMFileType::cbm) {
        // Consecutive sectors in the image's order, up to the last sector of the disk.
        if (const auto at = geometry_.offset(of.firstTrack, of.firstSector); at && of.blocks > 0) {
            // Cuts the run at the end of the disk: on a 683-sector image, 10 blocks from sector
            // index 680 become 3.
            const int left = geometry_.totalSectors() - static_cast<int>(*at / 256);
            list.push_back({FilePiece::Kind::run, {of.firstTrack, of.firstSector}, std::min(of.blocks, left)});
        }
        return list;
    }
    if (of.isGEOS()) add(FilePiece::Kind::block, of.auxTrack, of.auxSector);
    // With an invalid index sector the file falls through to the plain chain below, which then
    // traces as broken.
    if (of.isVLIR() && geometry_.isValid(of.firstTrack, of.firstSector)) {
        add(FilePiece::Kind::block, of.firstTrack, of.firstSector);
        const Offset index = *geometry_.offset(of.firstTrack, of.firstSector);
        // After its link, the index sector holds 127 track and sector pairs in bytes 2 to 255. A
        // pair with track 0 has no chain and is skipped.
        for (Offset k = 0; k < 127; ++k) {
            const Track t = bytes_[index + 2 * k + 2];
            if (t != 0) add(FilePiece::Kind::chain, t, bytes_[index + 2 * k + 3]);
        }
        return list;
    }
    add(FilePiece::Kind::chain, of.firstTrack, of.firstSector);
    if (of.fileType() == CBMFileType::rel && of.auxTrack != 0) add(FilePiece::Kind::chain, of.auxTrack, of.auxSector);
    return list;
}

std::vector<TrackSector> DiskImage::sectors(const DirEntry& of) const { return traceSectors(of).sectors; }

DiskImage::SectorTrace DiskImage::traceSectors(const DirEntry& of) const {
    SectorTrace result;
    auto& list = result.sectors;
    for (const FilePiece& piece : pieces(of)) {
        switch (piece.kind) {
        case FilePiece::Kind::block: list.push_back(piece.start); break;
        case FilePiece::Kind::chain: {
            SectorTrace part = traceChain(piece.start.track, piece.start.sector);
            // A chain that breaks is the file's as far as it goes: those blocks are what a
            // salvage reads, so validate and delete must treat them as the file's.
            if (part.broken && !result.broken) result.broken = std::move(part.broken);
            list.insert(list.end(), part.sectors.begin(), part.sectors.end());
            break;
        }
        case FilePiece::Kind::run: {
            TrackSector at = piece.start;
            for (int i = 0; i < piece.length; ++i) {
                list.push_back(at);
                at = geometry_.isValid(at.track, at.sector + 1) ? TrackSector{at.track, at.sector + 1}
                                                                 : TrackSector{at.track + 1, 0};
            }
            break;
        }
        }
    }
    return result;
}

} // namespace ostrel
