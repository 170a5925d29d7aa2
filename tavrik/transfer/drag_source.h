#pragma once

// project
#include "ostrel/disk_image.h"

// Qt
#include <QList>
#include <QUuid>

class QMimeData;

namespace tavrik::Transfer {

/// The data a drag of the entries with `ids` out of a window on `image` carries, `source`
/// being the id of the window's document: for each file that can be read, in `ids` order, its
/// payload and the file written to the drags folder. Null when no file can be read.
[[nodiscard]] QMimeData* mimeDataForDrag(const ostrel::DiskImage& image, const QUuid& source, const QList<int>& ids,
                                      bool lowercase);

} // namespace tavrik::Transfer
