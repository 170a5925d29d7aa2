#pragma once

// project
#include "ostrel/host_file.h"
#include "tavrik/transfer/transfer.h"

// Qt
#include <QByteArray>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QUuid>

// std
#include <vector>

namespace tavrik {

/// One dragged or dropped file: the payload, seen by this process only, and the file
/// written for other programs. Either may be missing.
struct DropItem {
    QByteArray payload;
    QUrl url;
};

/// The data of one drag out of a disk window, one item per dragged row in row order.
/// Other programs see the files' URLs; a window of this process reads items() and so keeps
/// the exact name bytes and type of every file. Under the payload MIME type it offers the
/// first item's payload.
class TransferMimeData : public QMimeData {
    Q_OBJECT

public:
    explicit TransferMimeData(std::vector<DropItem> items);

    [[nodiscard]] const std::vector<DropItem>& items() const { return items_; }

private:
    std::vector<DropItem> items_;
};

namespace Drops {

/// The items of a drop, in order: every item of a drag from this process
/// (`fromThisProcess`, the drop event's source is set), otherwise only file URLs.
[[nodiscard]] std::vector<DropItem> items(const QMimeData& data, bool fromThisProcess);

/// Whether a drop of `data` can bring anything.
[[nodiscard]] bool accepts(const QMimeData& data);

/// What a drop brings, in the items' order.
struct Landing {
    std::vector<Transfer::IncomingFile> files;
    QStringList failures;
    /// Disk images to open as documents of their own.
    QStringList images;
};

/// Sorts the items: payloads not from `myID` become files (types 6 and up as PRG),
/// disk images by extension go to `images`, other local files are read as host files.
/// Payloads that do not decode and URLs that are no local files are left out.
[[nodiscard]] Landing land(const std::vector<DropItem>& items, const QUuid& myID);

} // namespace Drops

} // namespace tavrik
