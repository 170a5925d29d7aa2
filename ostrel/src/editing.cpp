// Scratching, renaming, locking, changing and moving existing entries.

#include "ostrel/disk_error.h"
#include "ostrel/disk_image.h"
#include "ostrel/sector_editing.h"

// std
#include <algorithm>
#include <string>
#include <vector>

namespace ostrel {

DiskImage::DeleteEffect DiskImage::deleteEffect(const std::vector<DirEntry>& entries) const {
    std::vector<DirEntry> deleted;
    for (const DirEntry& entry : entries) deleted.push_back(current(entry));
    const auto isDeleted = [&](const DirEntry& entry) {
        return std::any_of(deleted.begin(), deleted.end(), [&](const DirEntry& d) { return d.id == entry.id; });
    };
    const auto blockCount = static_cast<std::size_t>(geometry_.tracks() + 1) * 256;
    const auto index = [](TrackSector ts) { return static_cast<std::size_t>(ts.block()); };
    std::vector<bool> structure(blockCount, false);
    // A damaged chain may run through the header, BAM or directory; those stay used.
    for (const auto& ts : systemSectors()) structure[index(ts)] = true;
    for (const auto& ts : directorySectors()) structure[index(ts)] = true;
    if (const auto border = geosBorderBlock()) structure[index(*border)] = true;
    std::vector<bool> inDeleted(blockCount, false);
    std::vector<TrackSector> occupied;
    for (const DirEntry& entry : deleted) {
        for (const auto& ts : sectors(entry)) {
            if (inDeleted[index(ts)]) continue;
            inDeleted[index(ts)] = true;
            occupied.push_back(ts);
        }
    }
    DeleteEffect effect;
    // Directory-art lines, "loop" entries and damaged disks point several entries at one
    // chain: a block another closed file still occupies stays used, or the next write would
    // land in that file.
    std::vector<bool> shared(blockCount, false);
    for (const DirEntry& other : directory()) {
        if (!other.isClosed() || isDeleted(other)) continue;
        bool sharing = false;
        for (const auto& ts : sectors(other)) {
            if (!inDeleted[index(ts)] || structure[index(ts)]) continue;
            shared[index(ts)] = true;
            sharing = sharing || !isFree(ts.track, ts.sector);
        }
        if (sharing) effect.sharers.push_back(other);
    }
    for (const auto& ts : occupied) {
        if (isFree(ts.track, ts.sector)) continue;
        if (structure[index(ts)]) {
            effect.keptUsed.push_back(ts);
            effect.structuresKept = true;
        } else if (shared[index(ts)]) {
            effect.keptUsed.push_back(ts);
        } else {
            effect.freed.push_back(ts);
        }
    }
    return effect;
}

void DiskImage::deleteFile(const DirEntry& entry) {
    const DirEntry fresh = current(entry);
    for (const auto& ts : deleteEffect({fresh}).freed) {
        setBit(ts.track, ts.sector, true);
        recount(ts.track);
    }
    bytes_[static_cast<Offset>(fresh.id) + 2] = 0x00;
}

void DiskImage::rename(const DirEntry& entry, const Bytes& to) {
    const DirEntry fresh = current(entry);
    const auto at = bytes_.begin() + fresh.id + 5;
    std::fill_n(at, 16, Byte{0xA0});
    std::copy_n(to.begin(), std::min<std::size_t>(to.size(), 16), at);
}

void DiskImage::setLocked(const DirEntry& entry, bool locked) {
    const DirEntry fresh = current(entry);
    auto& type = bytes_[static_cast<Offset>(fresh.id) + 2];
    type = locked ? static_cast<Byte>(type | 0x40) : static_cast<Byte>(type & 0xBF);
}

namespace {

/// Where a slot keeps its fields, from its first byte.
constexpr Offset slotType = 2;
constexpr Offset slotStart = 3;
constexpr Offset slotRecordLength = 0x17;
constexpr Offset slotBlocks = 0x1E;
constexpr int relCode = 4;

Byte changedTypeByte(Byte stored, const DiskImage::EntryChange& change) {
    Byte type = change.typeByte.value_or(stored);
    if (change.typeCode) type = static_cast<Byte>((type & 0xF0) | (*change.typeCode & 0x0F));
    if (change.locked) type = *change.locked ? static_cast<Byte>(type | 0x40) : static_cast<Byte>(type & 0xBF);
    if (change.closed) type = *change.closed ? static_cast<Byte>(type | 0x80) : static_cast<Byte>(type & 0x7F);
    return type;
}

} // namespace

std::optional<std::string> DiskImage::entryChangeProblem(const DirEntry& entry, const EntryChange& change) const {
    const std::optional<Message> problem = entryChangeProblemMessage(entry, change);
    return problem ? std::optional(englishText(*problem)) : std::nullopt;
}

std::optional<Message> DiskImage::entryChangeProblemMessage(const DirEntry& entry, const EntryChange& change) const {
    const DirEntry fresh = current(entry);
    if (change.typeCode && (*change.typeCode < 0 || *change.typeCode > 15))
        return Message{MessageId::typeCodeRange, {*change.typeCode}, {}, {}};
    const Byte type = changedTypeByte(fresh.typeByte, change);
    // The drive lists only slots whose type byte is not 0: the file would vanish unfreed.
    if (type == 0) return Message{MessageId::typeByteZero, {}, {}, {}};
    if (change.blocks && (*change.blocks < 0 || *change.blocks > 65535))
        return Message{MessageId::blockCountRange, {*change.blocks}, {}, {}};
    if (change.start && *change.start != TrackSector{0, 0})
        if (auto off = offDiskMessage(geometry_, *change.start))
            return Message{MessageId::startOffDisk, {}, {}, {std::move(*off)}};
    if (change.recordLength) {
        if ((type & 0x0F) != relCode) return Message{MessageId::recordLengthNotRel, {}, {}, {}};
        if (*change.recordLength < 1 || *change.recordLength > 254)
            return Message{MessageId::recordLengthRange, {*change.recordLength}, {}, {}};
    }
    return std::nullopt;
}

DirEntry DiskImage::changeEntry(const DirEntry& entry, const EntryChange& change) {
    const DirEntry fresh = current(entry);
    if (auto problem = entryChangeProblemMessage(fresh, change)) throw DiskError::unsupportedFile(std::move(*problem));
    const auto slot = static_cast<Offset>(fresh.id);
    bytes_[slot + slotType] = changedTypeByte(fresh.typeByte, change);
    if (change.start) {
        bytes_[slot + slotStart] = static_cast<Byte>(change.start->track);
        bytes_[slot + slotStart + 1] = static_cast<Byte>(change.start->sector);
    }
    if (change.recordLength) bytes_[slot + slotRecordLength] = static_cast<Byte>(*change.recordLength);
    if (change.blocks) {
        bytes_[slot + slotBlocks] = static_cast<Byte>(*change.blocks & 0xFF);
        bytes_[slot + slotBlocks + 1] = static_cast<Byte>(*change.blocks >> 8);
    }
    return this->entry(fresh.id);
}

void DiskImage::moveEntry(const DirEntry& entry, int by) {
    const DirEntry fresh = current(entry);
    const auto list = directory();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const DirEntry& e) { return e.id == fresh.id; });
    if (found == list.end()) throw DiskError::staleEntry();
    const auto j = static_cast<long long>(found - list.begin());
    const long long k = j + by;
    if (k < 0 || k >= static_cast<long long>(list.size())) return;
    const auto other = list[static_cast<std::size_t>(k)].id;
    std::swap_ranges(bytes_.begin() + fresh.id + 2, bytes_.begin() + fresh.id + 32,
                     bytes_.begin() + other + 2);
}

DirEntry DiskImage::replaceFile(const DirEntry& entry, const Bytes& name, CBMFileType type, const Bytes& data) {
    AddReport report;
    return replaceFile(entry, name, type, data, report);
}

DirEntry DiskImage::replaceFile(const DirEntry& entry, const Bytes& name, CBMFileType type, const Bytes& data,
                                AddReport& report) {
    return replaceFile(entry, name, type, data, report, std::nullopt);
}

DirEntry DiskImage::replaceWithRelFile(const DirEntry& entry, const Bytes& name, const Bytes& data, int recordLength,
                                       AddReport& report) {
    return replaceFile(entry, name, CBMFileType::rel, data, report, recordLength);
}

DirEntry DiskImage::replaceFile(const DirEntry& entry, const Bytes& name, CBMFileType type, const Bytes& data,
                                AddReport& report, std::optional<int> recordLength) {
    const DirEntry fresh = current(entry);
    const auto list = directory();
    const auto found = std::find_if(list.begin(), list.end(), [&](const DirEntry& e) { return e.id == fresh.id; });
    if (found == list.end()) throw DiskError::staleEntry();
    const auto position = static_cast<int>(found - list.begin());
    const Bytes before = bytes_;
    try {
        deleteFile(fresh);
        // The file being replaced is no scratched file to keep: its slot and blocks are free to reuse.
        const DirEntry added = writeFile(name, type, data, report, fresh.id, recordLength);
        moveEntryTo(added, position);
        // The fields moved, the slots did not: the new file now sits in the old one's slot
        // of the listing.
        return directory().at(static_cast<std::size_t>(position));
    } catch (...) {
        bytes_ = before;
        throw;
    }
}

void DiskImage::moveEntryTo(const DirEntry& entry, int position) {
    const DirEntry fresh = current(entry);
    const auto list = directory();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const DirEntry& e) { return e.id == fresh.id; });
    if (found == list.end()) throw DiskError::staleEntry();
    const auto from = static_cast<std::size_t>(found - list.begin());
    const auto to = static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(list.size()) - 1));
    if (from == to) return;

    // The files between the two places each move one slot towards the one left behind;
    // the slots stay where they are, so links and scratched slots are untouched.
    const std::size_t low = std::min(from, to);
    const std::size_t high = std::max(from, to);
    std::vector<Bytes> fields;
    for (std::size_t i = low; i <= high; ++i) {
        const auto at = bytes_.begin() + list[i].id;
        fields.emplace_back(at + 2, at + 32);
    }
    if (to < from)
        std::rotate(fields.rbegin(), fields.rbegin() + 1, fields.rend());
    else
        std::rotate(fields.begin(), fields.begin() + 1, fields.end());
    for (std::size_t i = low; i <= high; ++i)
        std::copy(fields[i - low].begin(), fields[i - low].end(), bytes_.begin() + list[i].id + 2);
}

} // namespace ostrel
