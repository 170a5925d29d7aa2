#include "tavrik/transfer/drag_source.h"

// project
#include "ostrel/disk_error.h"
#include "tavrik/transfer/drag_and_drop.h"
#include "tavrik/transfer/exportable_file.h"
#include "tavrik/transfer/transfer.h"
#include "tavrik/transfer/transfer_payload.h"

// std
#include <algorithm>
#include <optional>

namespace tavrik::Transfer {

QMimeData* mimeDataForDrag(const ostrel::DiskImage& image, const QUuid& source, const QList<int>& ids, bool lowercase) {
    const std::vector<ostrel::DirEntry> entries = image.directory();
    std::vector<DropItem> items;
    for (const int id : ids) {
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [id](const ostrel::DirEntry& listed) { return listed.id == id; });
        if (entry == entries.end()) continue;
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
        item.payload = TransferPayload{source, out->file.name, static_cast<std::uint8_t>(out->file.type),
                                       std::move(out->file.data)}
                           .encoded();
        items.push_back(std::move(item));
    }
    if (items.empty()) return nullptr;
    return new TransferMimeData(std::move(items));
}

} // namespace tavrik::Transfer
