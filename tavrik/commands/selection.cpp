/*
 * Holds the selected slot ids and looks them up in an image's current directory whenever entries
 * are asked for.
 */
#include "tavrik/commands/selection.h"

namespace tavrik {

Selection::Selection(QObject* parent) : QObject(parent) {}

void Selection::setIds(const QSet<int>& ids) {
    // Sets compare regardless of order.
    if (ids == ids_) return;
    ids_ = ids;
    Q_EMIT changed(ids_);
}

std::vector<ostrel::DirEntry> Selection::entriesIn(const ostrel::DiskImage& image) const {
    std::vector<ostrel::DirEntry> entries;
    for (const ostrel::DirEntry& entry : image.directory())
        if (ids_.contains(entry.id)) entries.push_back(entry);
    return entries;
}

} // namespace tavrik
