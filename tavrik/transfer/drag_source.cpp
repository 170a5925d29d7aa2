#include "tavrik/transfer/drag_source.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/disk_health.h"
#include "tavrik/transfer/drag_and_drop.h"
#include "tavrik/transfer/exportable_file.h"
#include "tavrik/transfer/transfer.h"
#include "tavrik/transfer/transfer_payload.h"

// std
#include <algorithm>
#include <optional>

namespace tavrik::Transfer {

QMimeData* mimeDataForDrag(const ostrel::DiskImage& image, const QUuid& source, const QList<int>& ids, bool lowercase) {
    const ostrel::DiskHealth health(image);
    const std::vector<ostrel::DirEntry>& entries = health.entries();
    std::vector<DropItem> items;
    // Where each listed entry's file went among the items, for the art lines that name it.
    std::vector<std::optional<std::uint32_t>> itemOfEntry(entries.size());
    for (const int id : ids) {
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [id](const ostrel::DirEntry& listed) { return listed.id == id; });
        if (entry == entries.end()) continue;
        const auto index = static_cast<int>(entry - entries.begin());
        if (health.isArtLine(index)) {
            // A picture's line: its name and type byte travel, no data (its chain is nothing,
            // or another file's, and reading it would copy the BAM or that file).
            // All 16 name bytes but the fill: art puts text after a 0xA0 inside the name.
            ostrel::Bytes name = entry->rawName;
            while (!name.empty() && name.back() == 0xA0) name.pop_back();
            TransferPayload line{source, std::move(name), static_cast<std::uint8_t>(entry->typeCode()), {}, entry->typeByte,
                                 std::nullopt};
            line.artStart = ostrel::TrackSector{entry->firstTrack, entry->firstSector};
            // The first entry of the same file already in this drag, if any, is what it names.
            for (const int other : health.aliases(index))
                if (other != index && itemOfEntry[static_cast<std::size_t>(other)]) {
                    line.aliasOf = itemOfEntry[static_cast<std::size_t>(other)];
                    break;
                }
            itemOfEntry[static_cast<std::size_t>(index)] = static_cast<std::uint32_t>(items.size());
            items.push_back({line.encoded(), {}});
            continue;
        }
        std::optional<ExportableFile> out;
        try {
            out = exportableFile(image, *entry, lowercase);
        } catch (const ostrel::DiskError&) {
            // A file that cannot be read cannot be dragged; nothing is said.
            continue;
        }
        DropItem item;
        // Without the file, windows of this process still take the payload.
        if (const std::optional<QString> written = writeTemp(out->filename, out->file.data))
            item.url = QUrl::fromLocalFile(*written);
        TransferPayload payload{source, out->file.name, static_cast<std::uint8_t>(out->file.type),
                                std::move(out->file.data), std::nullopt, std::nullopt, entry->typeByte};
        if (entry->fileType() == ostrel::CBMFileType::rel) payload.recordLength = entry->recordLength();
        item.payload = payload.encoded();
        itemOfEntry[static_cast<std::size_t>(index)] = static_cast<std::uint32_t>(items.size());
        items.push_back(std::move(item));
    }
    if (items.empty()) return nullptr;
    return new TransferMimeData(std::move(items));
}

} // namespace tavrik::Transfer
