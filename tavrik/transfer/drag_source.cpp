#include "tavrik/transfer/drag_source.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/file_copy.h"
#include "tavrik/transfer/drag_and_drop.h"
#include "tavrik/transfer/exportable_file.h"
#include "tavrik/transfer/transfer.h"
#include "tavrik/transfer/transfer_payload.h"

// std
#include <algorithm>
#include <optional>

namespace tavrik::Transfer {

QMimeData* mimeDataForDrag(const ostrel::DiskImage& image, const QUuid& source, const QList<int>& ids, bool lowercase) {
    const std::vector<ostrel::DirEntry> listed = image.directory();
    std::vector<ostrel::DirEntry> entries;
    for (const int id : ids) {
        const auto entry = std::find_if(listed.begin(), listed.end(),
                                        [id](const ostrel::DirEntry& each) { return each.id == id; });
        if (entry != listed.end()) entries.push_back(*entry);
    }
    // The engine's copy of the files as they travel between disks; a file that cannot be read
    // cannot be dragged, and nothing is said.
    const ostrel::CopyBatch batch = ostrel::copyBatch(image, entries);
    std::vector<DropItem> items;
    for (std::size_t i = 0; i < batch.files.size(); ++i) {
        const ostrel::CopiedFile& file = batch.files[i];
        const ostrel::DirEntry& entry = batch.entries[i];
        const auto typeCode = static_cast<std::uint8_t>(file.typeByte & 0x0F);
        if (file.artLine) {
            // A picture's line: its name and type byte travel, no data (its chain is nothing,
            // or another file's, and reading it would copy the BAM or that file).
            TransferPayload line{source, file.name, typeCode, {}, file.typeByte, std::nullopt};
            line.artStart = file.artStart;
            if (file.aliasOf) line.aliasOf = static_cast<std::uint32_t>(*file.aliasOf);
            items.push_back({line.encoded(), {}});
            continue;
        }
        DropItem item;
        // Without the file, windows of this process still take the payload.
        if (const std::optional<QString> written = writeTemp(exportName(entry, lowercase), file.data))
            item.url = QUrl::fromLocalFile(*written);
        const auto type = ostrel::fileTypeFromRaw(typeCode).value_or(ostrel::CBMFileType::prg);
        TransferPayload payload{source, file.name, static_cast<std::uint8_t>(type), file.data, std::nullopt,
                                std::nullopt, file.typeByte};
        if (file.recordLength) payload.recordLength = static_cast<std::uint8_t>(*file.recordLength);
        item.payload = payload.encoded();
        items.push_back(std::move(item));
    }
    if (items.empty()) return nullptr;
    return new TransferMimeData(std::move(items));
}

} // namespace tavrik::Transfer
