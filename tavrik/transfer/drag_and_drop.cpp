#include "tavrik/transfer/drag_and_drop.h"

// project
#include "tavrik/document/image_file.h"
#include "tavrik/transfer/transfer.h"
#include "tavrik/transfer/transfer_payload.h"

// Qt
#include <QFileInfo>

// std
#include <optional>

namespace tavrik {

TransferMimeData::TransferMimeData(std::vector<DropItem> items) : items_(std::move(items)) {
    QList<QUrl> urls;
    for (const DropItem& item : items_)
        if (!item.url.isEmpty()) urls << item.url;
    if (!urls.isEmpty()) setUrls(urls);
    if (!items_.empty() && !items_.front().payload.isEmpty())
        setData(TransferPayload::mimeType(), items_.front().payload);
}

namespace Drops {

std::vector<DropItem> items(const QMimeData& data, bool fromThisProcess) {
    if (fromThisProcess) {
        if (const auto* transfer = qobject_cast<const TransferMimeData*>(&data)) return transfer->items();
        if (data.hasFormat(TransferPayload::mimeType())) return {{data.data(TransferPayload::mimeType()), {}}};
    }
    std::vector<DropItem> result;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) result.push_back({{}, url});
    return result;
}

bool accepts(const QMimeData& data) {
    if (data.hasFormat(TransferPayload::mimeType())) return true;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) return true;
    return false;
}

Landing land(const std::vector<DropItem>& items, const QUuid& myID) {
    Landing landing;
    // Where each item's file went in landing.files, for art lines that name one of them.
    std::vector<std::optional<std::size_t>> fileOfItem(items.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        const DropItem& item = items[index];
        if (!item.payload.isEmpty()) {
            const std::optional<TransferPayload> payload = TransferPayload::decode(item.payload);
            // A payload that does not decode is left out; the file beside it is not a
            // fallback, it would lose the very name bytes and type the payload keeps.
            if (!payload || payload->source == myID) continue;
            const std::optional<ostrel::CBMFileType> type = ostrel::fileTypeFromRaw(payload->type);
            Transfer::IncomingFile file{
                {payload->name, type.value_or(ostrel::CBMFileType::prg), payload->data}, {}, false, std::nullopt, std::nullopt};
            file.artLine = payload->artLine;
            file.typeByte = payload->typeByte;
            file.artStart = payload->artStart;
            if (payload->recordLength) file.file.recordLength = *payload->recordLength;
            // Only a file that comes before the line in the same drop can be its file.
            if (payload->artLine && payload->aliasOf && *payload->aliasOf < index) file.aliasOf = fileOfItem[*payload->aliasOf];
            fileOfItem[index] = landing.files.size();
            landing.files.push_back(std::move(file));
            continue;
        }
        if (!item.url.isLocalFile()) continue;
        const QString path = item.url.toLocalFile();
        if (opensAsDocument(path)) {
            landing.images << path;
            continue;
        }
        Transfer::HostFiles read = Transfer::hostFiles({path});
        for (Transfer::IncomingFile& file : read.files) landing.files.push_back(std::move(file));
        landing.failures << read.failures;
    }
    return landing;
}

} // namespace Drops

} // namespace tavrik
