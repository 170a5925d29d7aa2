// project
#include "ostrel/disk_error.h"
#include "ostrel/disk_image.h"
#include "ostrel/sizes.h"

// std
#include <algorithm>

namespace ostrel {

std::vector<DirEntry> DiskImage::addArtLines(const std::vector<Bytes>& rows, const std::optional<DirEntry>& after,
                                             const std::optional<DirEntry>& aliasOf, std::optional<Byte> typeByte,
                                             std::optional<TrackSector> start) {
    if (rows.empty()) return {};
    // Checked before anything changes: a stale entry is the caller's mistake, not a half edit.
    const std::optional<DirEntry> anchor = after ? std::optional<DirEntry>(current(*after)) : std::nullopt;
    const std::optional<DirEntry> file = aliasOf ? std::optional<DirEntry>(current(*aliasOf)) : std::nullopt;
    // A line of its own points nowhere or at a structure: anywhere else it would be
    // another name of whatever file this disk keeps there.
    TrackSector lineStart{0, 0};
    if (file) {
        lineStart = {file->firstTrack, file->firstSector};
    } else if (start) {
        const std::vector<TrackSector> bam = bamSectors();
        if (*start == headerSector() || std::find(bam.begin(), bam.end(), *start) != bam.end()) lineStart = *start;
    }
    const Byte type = typeByte ? *typeByte : file ? file->typeByte : Byte{0x80};

    // Growing the directory touches the BAM and up to one new sector per eight rows; a copy
    // of the image is the plain way back when a later row finds no room.
    const Bytes before = bytes_;
    try {
        int position = 0;
        if (anchor) {
            const auto list = directory();
            const auto found = std::find_if(list.begin(), list.end(), [&](const DirEntry& e) { return e.id == anchor->id; });
            position = found == list.end() ? 0 : static_cast<int>(found - list.begin()) + 1;
        }
        for (const Bytes& row : rows) {
            const Offset slot = takeSlot(planDirectorySlot());
            Byte fields[30] = {};
            // A type byte of 0 would be no entry at all.
            fields[0] = type == 0 ? Byte{0x80} : type;
            fields[1] = static_cast<Byte>(lineStart.track);
            fields[2] = static_cast<Byte>(lineStart.sector);
            std::fill_n(fields + 3, nameLength, Byte{0xA0});
            std::copy_n(row.begin(), std::min(row.size(), nameLength), fields + 3);
            if (file) {
                fields[19] = static_cast<Byte>(file->auxTrack);
                fields[20] = static_cast<Byte>(file->auxSector);
                fields[21] = file->geosStructure;
                fields[22] = file->geosType;
            }
            std::copy_n(fields, 30, bytes_.begin() + static_cast<std::ptrdiff_t>(slot + 2));
            moveEntryTo(entry(static_cast<int>(slot)), position);
            ++position;
        }
        const auto list = directory();
        const auto last = std::min(static_cast<std::size_t>(position), list.size());
        return {list.begin() + static_cast<std::ptrdiff_t>(last - std::min(last, rows.size())),
                list.begin() + static_cast<std::ptrdiff_t>(last)};
    } catch (...) {
        bytes_ = before;
        throw;
    }
}

} // namespace ostrel
