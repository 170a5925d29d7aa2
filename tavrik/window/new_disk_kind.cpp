#include "tavrik/window/new_disk_kind.h"

// project
#include "tavrik/platform/text.h"

namespace tavrik {

QString rawValue(NewDiskKind kind) {
    // "D64 — 1541, 35 tracks (664 blocks)": the track count only where a format has two.
    const ostrel::DiskLayoutInfo& layout = ostrel::info(kind);
    const QString format = fromUtf8(std::string(ostrel::rawValue(layout.format))).toUpper();
    const QString drive = fromUtf8(std::string(ostrel::drive(layout.format)));
    const QString tracks =
        layout.format == ostrel::DiskFormat::d64 ? QStringLiteral(", %1 tracks").arg(layout.tracks) : QString();
    return QStringLiteral("%1 \u2014 %2%3 (%4 blocks)").arg(format, drive, tracks).arg(layout.blocksFree);
}

std::optional<NewDiskKind> newDiskKindFromRaw(const QString& raw) {
    for (NewDiskKind kind : allNewDiskKinds)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

} // namespace tavrik
