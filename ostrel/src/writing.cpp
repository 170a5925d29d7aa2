// Putting new files onto a disk: names, directory slots, chains and entries.

#include "ostrel/disk_image.h"
#include "ostrel/listing.h"
#include "ostrel/recovery.h"
#include "ostrel/sizes.h"

// std
#include <algorithm>
#include <string>
#include <utility>

namespace ostrel {

namespace {

constexpr std::size_t kNameLength = 16;

} // namespace

// The drive finds a file by the name bytes before the first 0xA0, so that is what must differ.
bool DiskImage::nameExists(const Bytes& name, std::optional<int> except) const {
    return entryNamed(name, except).has_value();
}

std::optional<DirEntry> DiskImage::entryNamed(const Bytes& name, std::optional<int> except) const {
    const Bytes wanted = Listing::trimmed(name);
    for (const DirEntry& entry : directory())
        if (entry.id != except && entry.name() == wanted) return entry;
    return std::nullopt;
}

Bytes DiskImage::uniqueName(const Bytes& name) const {
    const Bytes base(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(std::min(name.size(), kNameLength)));
    if (!nameExists(base)) return base;
    const Bytes stem = Listing::trimmed(base);
    for (int k = 2; k <= 999; ++k) {
        const std::string suffix = std::string(" ") + std::to_string(k);
        const std::size_t keep = std::min(stem.size(), kNameLength - suffix.size());
        Bytes candidate(stem.begin(), stem.begin() + static_cast<std::ptrdiff_t>(keep));
        candidate.insert(candidate.end(), suffix.begin(), suffix.end());
        if (!nameExists(candidate)) return candidate;
    }
    return base;
}

DiskImage::SlotPlan DiskImage::planDirectorySlot(std::optional<int> expendable) const {
    const auto chain = directorySectors();
    // A damaged chain may run through the header or the BAM: a slot there would overwrite
    // them, and growing from there would relink the header's pointer to the directory, so
    // that every entry vanished.
    std::vector<TrackSector> system = bamSectors();
    system.push_back(headerSector());
    const auto isSystem = [&](const TrackSector& ts) { return std::find(system.begin(), system.end(), ts) != system.end(); };
    // A scratched file that is still whole could be brought back; its slot is the last resort.
    std::optional<std::vector<ScratchedFile>> scratched;
    std::optional<SlotPlan> lastResort;
    for (const auto& ts : chain) {
        if (isSystem(ts)) continue;
        const Offset sector = *geometry_.offset(ts.track, ts.sector);
        for (Offset slot = 0; slot < 8; ++slot) {
            const Offset at = sector + 32 * slot;
            if (bytes_[at + 2] != 0) continue;
            if (bytes_[at + 3] == 0 || static_cast<int>(at) == expendable) return {at, std::nullopt, std::nullopt};
            if (!scratched) scratched = scratchedFiles(*this);
            const auto found = std::find_if(scratched->begin(), scratched->end(), [&](const ScratchedFile& file) {
                return file.entry.id == static_cast<int>(at);
            });
            if (found == scratched->end() || found->state != ScratchedFile::State::whole)
                return {at, std::nullopt, std::nullopt};
            if (!lastResort) lastResort = SlotPlan{at, std::nullopt, found->entry};
        }
    }

    const TrackSector last = chain.back();
    const Track track = directoryTrack();
    const int step = format() == DiskFormat::d81 ? 1 : 3;
    const auto next = last.track == track && !isSystem(last) ? findFree(track, last.sector + step) : std::nullopt;
    if (next) return {*geometry_.offset(track, *next), SlotPlan::Growth{last, {track, *next}}, std::nullopt};
    if (lastResort) return *lastResort;
    throw DiskError::directoryFull();
}

Offset DiskImage::takeSlot(const SlotPlan& plan) {
    if (!plan.growth) return plan.slot;
    const auto& [last, added] = *plan.growth;
    setBit(added.track, added.sector, false);
    recount(added.track);
    const Offset lastOffset = *geometry_.offset(last.track, last.sector);
    bytes_[lastOffset] = static_cast<Byte>(added.track);
    bytes_[lastOffset + 1] = static_cast<Byte>(added.sector);
    std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(plan.slot), 256, Byte{0});
    bytes_[plan.slot + 1] = 0xFF;
    return plan.slot;
}

int DiskImage::freeDirectorySlot() { return static_cast<int>(takeSlot(planDirectorySlot())); }

DirEntry DiskImage::addFile(const Bytes& name, CBMFileType type, const Bytes& data) {
    AddReport report;
    return writeFile(name, type, data, report, std::nullopt, std::nullopt);
}

DirEntry DiskImage::addFile(const Bytes& name, CBMFileType type, const Bytes& data, AddReport& report) {
    return writeFile(name, type, data, report, std::nullopt, std::nullopt);
}

DirEntry DiskImage::addRelFile(const Bytes& name, const Bytes& data, int recordLength, AddReport& report) {
    return writeFile(name, CBMFileType::rel, data, report, std::nullopt, recordLength);
}

Bytes DiskImage::relRecords(const Bytes& data, int recordLength) {
    const auto length = static_cast<std::size_t>(std::clamp(recordLength, minRecordLength, maxRecordLength));
    // The drive marks a record never written with 0xFF in its first byte.
    if (data.empty()) {
        Bytes empty(length, Byte{0});
        empty[0] = 0xFF;
        return empty;
    }
    Bytes records = data;
    records.resize((data.size() + length - 1) / length * length, Byte{0});
    return records;
}

namespace {

/// Where a REL file's structures go among the blocks allocated for it.
struct RelLayout {
    int dataBlocks = 0;
    int sideSectors = 0;
    /// 1 on d81, where a super side sector heads the groups; 0 otherwise.
    int superSideSectors = 0;
    [[nodiscard]] int total() const { return dataBlocks + sideSectors + superSideSectors; }
};

RelLayout relLayout(DiskFormat format, std::size_t recordBytes) {
    RelLayout layout;
    layout.dataBlocks = static_cast<int>(std::min<std::size_t>(blocksFor(recordBytes), 1u << 20));
    layout.sideSectors = (layout.dataBlocks + sideSectorPointers - 1) / sideSectorPointers;
    layout.superSideSectors = format == DiskFormat::d81 ? 1 : 0;
    const int most = format == DiskFormat::d81 ? superSideSectorGroups * sideSectorsPerGroup : sideSectorsPerGroup;
    if (layout.sideSectors > most)
        throw DiskError::unsupportedFile(
            Message{MessageId::relTooManyBlocks, {most * sideSectorPointers, layout.dataBlocks}, {}, {}});
    return layout;
}

} // namespace

DirEntry DiskImage::writeFile(const Bytes& name, CBMFileType type, const Bytes& given, AddReport& report,
                              std::optional<int> expendable, std::optional<int> recordLength) {
    if ((type == CBMFileType::rel && !recordLength) || type == CBMFileType::cbm) {
        throw DiskError::unsupportedFile(Message{MessageId::typeNotWritable, {}, {std::string(label(type))}, {}});
    }
    if (type != CBMFileType::rel) recordLength.reset();
    if (recordLength && (*recordLength < minRecordLength || *recordLength > maxRecordLength))
        throw DiskError::unsupportedFile(
            Message{MessageId::relRecordLength, {minRecordLength, maxRecordLength, *recordLength}, {}, {}});
    const int recordBytes = recordLength.value_or(0);
    const Bytes padded = recordLength ? relRecords(given, recordBytes) : Bytes{};
    const Bytes& data = recordLength ? padded : given;
    RelLayout layout;
    if (recordLength) {
        layout = relLayout(format(), data.size());
    } else {
        // No disk holds more than a few thousand blocks; a clamp keeps the count an int.
        layout.dataBlocks = static_cast<int>(std::min<std::size_t>(blocksFor(data.size()), 1u << 20));
    }
    const int count = layout.total();

    // A failed add must leave the image as it was. Rather than copying the whole image,
    // keep the few sectors that taking a slot and allocating can change (the BAM, the
    // last directory sector and the new one) and put them back on failure. On a sound
    // disk the checks below already catch every failure; on a damaged one a directory
    // sector grown over the BAM can still make allocation fail afterwards.
    const SlotPlan plan = planDirectorySlot(expendable);
    const int free = allocatableFree();
    if (free < count) throw DiskError::diskFull(count, free);

    std::vector<TrackSector> touched = bamSectors();
    if (plan.growth) {
        touched.push_back(plan.growth->last);
        touched.push_back(plan.growth->added);
    }
    std::vector<std::pair<Offset, Bytes>> saved;
    for (const auto& ts : touched) {
        const Offset at = *geometry_.offset(ts.track, ts.sector);
        const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(at);
        saved.emplace_back(at, Bytes(begin, begin + 256));
    }

    Offset slot = 0;
    std::vector<TrackSector> allocated;
    std::vector<DirEntry> whose;
    // A scratched file whose entry this add takes can no longer be brought back: its blocks
    // are free like any other.
    const std::optional<int> spent = plan.overwrites ? std::optional<int>(plan.overwrites->id) : expendable;
    try {
        slot = takeSlot(plan);
        allocated = allocate(count, spent, &whose);
    } catch (...) {
        // Restored in reverse, so a sector saved twice ends with its oldest contents.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            std::copy(it->second.begin(), it->second.end(),
                      bytes_.begin() + static_cast<std::ptrdiff_t>(it->first));
        }
        throw;
    }

    // The data chain first, in the allocation's order, then the side sectors and the super
    // side sector, so the records read as fast as any other file's bytes.
    const auto dataEnd = allocated.begin() + layout.dataBlocks;
    const std::vector<TrackSector> blocks(allocated.begin(), dataEnd);
    const std::vector<TrackSector> sides(dataEnd, dataEnd + layout.sideSectors);
    const auto sectorAt = [&](const TrackSector& ts) {
        const Offset at = *geometry_.offset(ts.track, ts.sector);
        auto sector = bytes_.begin() + static_cast<std::ptrdiff_t>(at);
        std::fill_n(sector, 256, Byte{0});
        return sector;
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        auto sector = sectorAt(blocks[i]);
        const std::size_t from = std::min(data.size(), 254 * i);
        const std::size_t length = std::min<std::size_t>(254, data.size() - from);
        if (i + 1 < blocks.size()) {
            sector[0] = static_cast<Byte>(blocks[i + 1].track);
            sector[1] = static_cast<Byte>(blocks[i + 1].sector);
        } else {
            sector[0] = 0;
            sector[1] = static_cast<Byte>(length + 1);
        }
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(from), length, sector + 2);
    }
    for (std::size_t k = 0; k < sides.size(); ++k) {
        auto sector = sectorAt(sides[k]);
        const std::size_t pointed = std::min<std::size_t>(sideSectorPointers, blocks.size() - k * sideSectorPointers);
        // One chain runs through every side sector; the last one's second byte is the
        // offset of its last pointer byte, as a chain's last block says how far it is used.
        if (k + 1 < sides.size()) {
            sector[0] = static_cast<Byte>(sides[k + 1].track);
            sector[1] = static_cast<Byte>(sides[k + 1].sector);
        } else {
            sector[1] = static_cast<Byte>(0x0F + 2 * pointed);
        }
        const std::size_t group = k / sideSectorsPerGroup;
        sector[2] = static_cast<Byte>(k % sideSectorsPerGroup);
        sector[3] = static_cast<Byte>(recordBytes);
        // Every side sector of a group lists the whole group.
        const std::size_t first = group * sideSectorsPerGroup;
        for (std::size_t j = first; j < std::min(sides.size(), first + sideSectorsPerGroup); ++j) {
            sector[4 + 2 * (j - first)] = static_cast<Byte>(sides[j].track);
            sector[5 + 2 * (j - first)] = static_cast<Byte>(sides[j].sector);
        }
        for (std::size_t p = 0; p < pointed; ++p) {
            const TrackSector& block = blocks[k * sideSectorPointers + p];
            sector[16 + 2 * p] = static_cast<Byte>(block.track);
            sector[17 + 2 * p] = static_cast<Byte>(block.sector);
        }
    }
    std::optional<TrackSector> sideStart = sides.empty() ? std::nullopt : std::optional<TrackSector>(sides.front());
    if (layout.superSideSectors > 0) {
        const TrackSector super = allocated.back();
        auto sector = sectorAt(super);
        sector[0] = static_cast<Byte>(sides.front().track);
        sector[1] = static_cast<Byte>(sides.front().sector);
        sector[2] = 0xFE;
        for (std::size_t group = 0; group * sideSectorsPerGroup < sides.size(); ++group) {
            sector[3 + 2 * group] = static_cast<Byte>(sides[group * sideSectorsPerGroup].track);
            sector[4 + 2 * group] = static_cast<Byte>(sides[group * sideSectorsPerGroup].sector);
        }
        sideStart = super;
    }

    Byte fields[30] = {};
    fields[0] = static_cast<Byte>(static_cast<Byte>(type) | 0x80);
    fields[1] = static_cast<Byte>(blocks.front().track);
    fields[2] = static_cast<Byte>(blocks.front().sector);
    std::fill_n(fields + 3, kNameLength, Byte{0xA0});
    std::copy_n(name.begin(), std::min(name.size(), kNameLength), fields + 3);
    if (sideStart) {
        fields[0x13] = static_cast<Byte>(sideStart->track);
        fields[0x14] = static_cast<Byte>(sideStart->sector);
        fields[0x15] = static_cast<Byte>(recordBytes);
    }
    fields[28] = static_cast<Byte>(count & 0xFF);
    fields[29] = static_cast<Byte>(count >> 8);
    std::copy_n(fields, 30, bytes_.begin() + static_cast<std::ptrdiff_t>(slot + 2));
    report = AddReport{plan.overwrites, std::move(whose)};
    return entry(static_cast<int>(slot));
}

} // namespace ostrel
