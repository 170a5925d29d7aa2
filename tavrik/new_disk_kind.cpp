#include "tavrik/new_disk_kind.h"

namespace tavrik {

QString rawValue(NewDiskKind kind) {
    switch (kind) {
    case NewDiskKind::d64: return QStringLiteral("D64 — 1541, 35 tracks (664 blocks)");
    case NewDiskKind::d64x40: return QStringLiteral("D64 — 1541, 40 tracks (749 blocks)");
    case NewDiskKind::d71: return QStringLiteral("D71 — 1571 (1328 blocks)");
    case NewDiskKind::d81: return QStringLiteral("D81 — 1581 (3160 blocks)");
    }
    return {};
}

std::optional<NewDiskKind> newDiskKindFromRaw(const QString& raw) {
    for (NewDiskKind kind : allNewDiskKinds)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

ostrel::DiskFormat diskFormat(NewDiskKind kind) {
    switch (kind) {
    case NewDiskKind::d64:
    case NewDiskKind::d64x40: return ostrel::DiskFormat::d64;
    case NewDiskKind::d71: return ostrel::DiskFormat::d71;
    case NewDiskKind::d81: return ostrel::DiskFormat::d81;
    }
    return ostrel::DiskFormat::d64;
}

int trackCount(NewDiskKind kind) { return kind == NewDiskKind::d64x40 ? 40 : 35; }

} // namespace tavrik
