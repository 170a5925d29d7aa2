// project
#include "ostrel/recovery.h"
#include "ostrel/disk_error.h"
#include "ostrel/disk_health.h"
#include "ostrel/disk_image.h"
#include "ostrel/error_bytes.h"
#include "ostrel/listing.h"
#include "ostrel/petscii.h"
#include "ostrel/sizes.h"

// std
#include <algorithm>

namespace ostrel {

namespace {

constexpr std::size_t slotSize = 32;
constexpr std::size_t slotsPerSector = 8;

/// Whether the slot names a file at all: a slot never used is all zeros.
bool namesAFile(const DiskImage& image, const DirEntry& entry) {
    const bool unnamed = std::all_of(entry.rawName.begin(), entry.rawName.end(), [](Byte b) { return b == 0; });
    return !unnamed && image.geometry().isValid(entry.firstTrack, entry.firstSector);
}

std::string quotedName(const DirEntry& entry) { return "\"" + PETSCII::display(entry.name(), false) + "\""; }

/// A sentence made a clause of a longer line: its full stop would stand before the ";"
/// that follows it.
std::string clause(std::string sentence) {
    if (!sentence.empty() && sentence.back() == '.') sentence.pop_back();
    return sentence;
}

/// Why the block cannot be given back, or nothing when it is free for the taking.
std::optional<Message> conflictAt(const DiskImage& image, const DiskHealth& health, TrackSector at) {
    for (const BlockOwner& owner : health.owners(at)) {
        const DirEntry& other = health.entries()[static_cast<std::size_t>(owner.entry)];
        if (other.isClosed()) return Message{MessageId::blockUsedBy, {}, {quotedName(other)}, {}};
    }
    const auto structures = image.structureBlocks();
    if (std::any_of(structures.begin(), structures.end(), [&](const auto& block) { return block == at.block(); }))
        return Message{MessageId::blockIsStructure, {}, {}, {}};
    if (!image.isFree(at.track, at.sector)) return Message{MessageId::blockMarkedUsed, {}, {}, {}};
    return std::nullopt;
}

/// A broken chain's error: a chain breaks only at a pair off the disk or at a loop, and both
/// have an identity.
Message messageOf(const DiskError& error) {
    if (error.message()) return *error.message();
    return {MessageId::badTrackSector, {error.track(), error.sector()}, {}, {}};
}

ScratchedFile judge(const DiskImage& image, const DiskHealth& health, const DirEntry& entry) {
    ScratchedFile file;
    file.entry = entry;
    const DiskImage::SectorTrace trace = image.traceChain(entry.firstTrack, entry.firstSector);
    file.chain = trace.sectors;
    for (std::size_t i = 0; i < trace.sectors.size(); ++i) {
        if (const std::optional<Message> why = conflictAt(image, health, trace.sectors[i])) {
            file.state = i == 0 ? ScratchedFile::State::lost : ScratchedFile::State::partlyOverwritten;
            file.conflict = trace.sectors[i];
            file.reason = *why;
            file.why = englishText(*why);
            file.readable = i * blockDataBytes;
            break;
        }
    }
    if (!file.conflict && trace.broken) {
        file.state = trace.sectors.size() <= 1 ? ScratchedFile::State::lost : ScratchedFile::State::partlyOverwritten;
        file.conflict = TrackSector{trace.broken->track(), trace.broken->sector()};
        file.reason = {MessageId::chainBreaks, {}, {}, {messageOf(*trace.broken)}};
        file.why = englishText(file.reason);
        // The block whose link fails is the last one read whole.
        file.readable = trace.sectors.empty() ? 0 : (trace.sectors.size() - 1) * blockDataBytes;
    }
    if (entry.blocks != static_cast<int>(trace.sectors.size())) file.countDiffers = entry.blocks;
    return file;
}

} // namespace

std::string_view label(ScratchedFile::State state) {
    switch (state) {
    case ScratchedFile::State::whole: return "whole";
    case ScratchedFile::State::partlyOverwritten: return "partly overwritten";
    case ScratchedFile::State::lost: return "lost";
    }
    return "lost";
}

std::vector<ScratchedFile> scratchedFiles(const DiskImage& image) {
    std::vector<ScratchedFile> files;
    const DiskHealth health(image);
    for (const TrackSector& sector : image.directorySectors()) {
        const auto offset = image.geometry().offset(sector.track, sector.sector);
        if (!offset) continue;
        for (std::size_t slot = 0; slot < slotsPerSector; ++slot) {
            const DirEntry entry = image.entry(static_cast<int>(*offset + slot * slotSize));
            if (entry.typeByte != 0 || !namesAFile(image, entry)) continue;
            files.push_back(judge(image, health, entry));
        }
    }
    return files;
}

Bytes scratchedBytes(const DiskImage& image, const ScratchedFile& file) {
    if (file.state == ScratchedFile::State::whole) return image.readChain(file.entry.firstTrack, file.entry.firstSector);
    Bytes bytes;
    const std::size_t blocks = std::min(file.readable / blockDataBytes, file.chain.size());
    for (std::size_t i = 0; i < blocks; ++i) {
        const ByteView block = image.sector(file.chain[i].track, file.chain[i].sector);
        bytes.insert(bytes.end(), block.begin() + 2, block.end());
    }
    return bytes;
}

namespace {

/// Where BASIC starts on the machines that use these drives, and page starts, where
/// machine code and data are usually loaded: what a program's first two bytes say.
bool plausibleLoadAddress(Byte low, Byte high) {
    const int address = low | high << 8;
    for (const int basic : {0x0401, 0x0801, 0x1001, 0x1201, 0x1C01, 0x4001, 0x7001})
        if (address == basic) return true;
    return low == 0x00 && high >= 0x02;
}

/// What a text file holds: letters of either set, digits, punctuation, RETURN, and the
/// colour, cursor and case codes that text on these machines carries.
bool isTextByte(Byte b) {
    if ((b >= 0x20 && b <= 0x5F) || (b >= 0xC1 && b <= 0xDA) || b == 0x0D || b == 0x0A || b == 0xA0) return true;
    for (const Byte code : {0x05, 0x0E, 0x11, 0x12, 0x13, 0x14, 0x1C, 0x1D, 0x1E, 0x1F, 0x81, 0x8E, 0x90, 0x91, 0x92,
                            0x93, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F})
        if (b == code) return true;
    return false;
}

/// Text when nine bytes in ten are, over the first blocks (enough to tell, and quick on
/// any file).
bool looksLikeText(const Bytes& bytes) {
    const std::size_t looked = std::min<std::size_t>(bytes.size(), 16 * blockDataBytes);
    if (looked == 0) return false;
    const auto text = std::count_if(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(looked), isTextByte);
    return static_cast<std::size_t>(text) * 10 >= looked * 9;
}

} // namespace

CBMFileType likelyType(const DiskImage& image, const ScratchedFile& file) {
    const DirEntry& entry = file.entry;
    if (image.geometry().isValid(entry.auxTrack, entry.auxSector)) {
        const ByteView side = image.sector(entry.auxTrack, entry.auxSector);
        // A REL file's first side sector: number 0, the entry's record length, itself first
        // among the side sectors and the file's first block first among the data blocks.
        if (side.size() > 17 && entry.recordLength() != 0 && side[2] == 0 && side[3] == entry.recordLength() &&
            side[4] == entry.auxTrack && side[5] == entry.auxSector && side[16] == entry.firstTrack &&
            side[17] == entry.firstSector)
            return CBMFileType::rel;
        if (entry.geosType != 0) return CBMFileType::usr;
    }
    const Bytes bytes = scratchedBytes(image, file);
    if (bytes.size() >= 2 && plausibleLoadAddress(bytes[0], bytes[1])) return CBMFileType::prg;
    if (looksLikeText(bytes)) return CBMFileType::seq;
    return CBMFileType::prg;
}

DirEntry undelete(DiskImage& image, const DirEntry& slot, std::optional<CBMFileType> type) {
    const DirEntry entry = image.entry(slot.id);
    if (entry.typeByte != 0 || !namesAFile(image, entry))
        throw DiskError::unsupportedFile(Message{MessageId::noScratchedFile, {}, {}, {}});
    const ScratchedFile file = judge(image, DiskHealth(image), entry);
    if (file.state != ScratchedFile::State::whole) {
        const TrackSector at = *file.conflict;
        throw DiskError::unsupportedFile(Message{MessageId::notWhole,
                                                 {at.track, at.sector},
                                                 {quotedName(entry), std::string(label(file.state))},
                                                 {file.reason}});
    }
    const CBMFileType chosen = type.value_or(CBMFileType::prg);
    // A REL file's side sectors (a chain of their own) and a GEOS file's info block are
    // found through the side fields; they must still be there for the file to work.
    std::vector<TrackSector> side;
    if (chosen == CBMFileType::rel || entry.geosType != 0) {
        if (!image.geometry().isValid(entry.auxTrack, entry.auxSector))
            throw DiskError::unsupportedFile(Message{MessageId::sideFieldsOffDisk, {}, {quotedName(entry)}, {}});
        if (chosen == CBMFileType::rel) {
            const DiskImage::SectorTrace trace = image.traceChain(entry.auxTrack, entry.auxSector);
            if (trace.broken)
                throw DiskError::unsupportedFile(
                    Message{MessageId::sideSectorsBreak, {}, {quotedName(entry)}, {messageOf(*trace.broken)}});
            side = trace.sectors;
        } else {
            side.push_back({entry.auxTrack, entry.auxSector});
        }
        const DiskHealth health(image);
        for (const TrackSector& block : side)
            if (const auto why = conflictAt(image, health, block))
                throw DiskError::unsupportedFile(
                    Message{MessageId::sideBlockTaken, {block.track, block.sector}, {quotedName(entry)}, {*why}});
    }
    std::vector<TrackSector> blocks = file.chain;
    blocks.insert(blocks.end(), side.begin(), side.end());
    std::vector<Track> tracks;
    for (const TrackSector& block : blocks) {
        image.setBit(block.track, block.sector, false);
        tracks.push_back(block.track);
    }
    std::sort(tracks.begin(), tracks.end());
    tracks.erase(std::unique(tracks.begin(), tracks.end()), tracks.end());
    for (const Track track : tracks)
        if (image.bamLocation(track)) image.recount(track);
    const Offset at = static_cast<Offset>(entry.id) + 2;
    image.overwrite(at, Bytes{static_cast<Byte>(0x80 | static_cast<Byte>(chosen))});
    return image.entry(entry.id);
}

namespace {

/// "7,874".
std::string grouped(std::size_t count) {
    std::string digits = std::to_string(count);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

} // namespace

std::string Salvage::breakLine() const {
    if (!brokeAt) return {};
    return "chain broken at " + std::to_string(brokeAt->track) + "/" + std::to_string(brokeAt->sector) + ": " + clause(why) + "; " +
           grouped(bytes.size()) + " of about " + grouped(expected) + " bytes";
}

Salvage salvage(const DiskImage& image, const DirEntry& entry) {
    const DirEntry fresh = image.current(entry);
    // Partitions and VLIR files are no chain of data: readFile's refusal stands.
    if (fresh.typeCode() == 5 || fresh.isVLIR()) (void)image.readFile(fresh);
    Salvage out;
    out.expected = static_cast<std::size_t>(std::max(fresh.blocks, 0)) * blockDataBytes;
    // A file that reads whole reads as readFile reads it; its refusals stand.
    const DiskImage::SectorTrace trace = image.traceChain(fresh.firstTrack, fresh.firstSector);
    std::size_t whole = trace.sectors.size();
    for (std::size_t i = 0; i < trace.sectors.size(); ++i) {
        const TrackSector at = trace.sectors[i];
        const std::optional<Byte> code = sectorErrorByte(image, at.track, at.sector);
        if (code && marksError(*code)) {
            whole = i;
            out.brokeAt = at;
            out.why = errorText(*code);
            out.reason = {MessageId::driveError, {*code}, {}, {}};
            break;
        }
    }
    if (!out.brokeAt && !trace.broken) {
        out.bytes = image.readFile(fresh);
        return out;
    }
    if (!out.brokeAt) {
        // The block whose link fails is read whole; the link itself is what broke.
        out.brokeAt = trace.sectors.empty() ? TrackSector{fresh.firstTrack, fresh.firstSector} : trace.sectors.back();
        out.why = trace.broken->what();
        out.reason = messageOf(*trace.broken);
    }
    for (std::size_t i = 0; i < whole; ++i) {
        const ByteView block = image.sector(trace.sectors[i].track, trace.sectors[i].sector);
        out.bytes.insert(out.bytes.end(), block.begin() + 2, block.end());
    }
    return out;
}

} // namespace ostrel
