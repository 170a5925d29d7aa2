#include "tavrik/platform/new_disk_kind.h"

// project
#include "tavrik/platform/text.h"

// Qt
#include <QCoreApplication>

namespace tavrik {

namespace {

constexpr char context[] = "NewDiskKind";
// "D64 — 1541, 35 tracks (664 blocks)": the track count only where a format has two.
constexpr const char* tracksPattern = QT_TRANSLATE_NOOP("NewDiskKind", ", %1 tracks");
constexpr const char* kindPattern = QT_TRANSLATE_NOOP("NewDiskKind", "%1 \u2014 %2%3 (%4 blocks)");

/// The kind described by the two patterns, as they are given.
QString described(NewDiskKind kind, const QString& tracks, const QString& pattern) {
    const ostrel::DiskLayoutInfo& layout = ostrel::info(kind);
    const QString format = fromUtf8(std::string(ostrel::rawValue(layout.format))).toUpper();
    const QString drive = fromUtf8(std::string(ostrel::drive(layout.format)));
    const QString trackCount = layout.format == ostrel::DiskFormat::d64 ? tracks.arg(layout.tracks) : QString();
    return pattern.arg(format, drive, trackCount).arg(layout.blocksFree);
}

} // namespace

QString rawValue(NewDiskKind kind) {
    // In English whatever the language shown, so settings read the same in every one.
    return described(kind, QString::fromUtf8(tracksPattern), QString::fromUtf8(kindPattern));
}

QString pickerText(NewDiskKind kind) {
    return described(kind, QCoreApplication::translate(context, tracksPattern),
                     QCoreApplication::translate(context, kindPattern));
}

std::optional<NewDiskKind> newDiskKindFromRaw(const QString& raw) {
    for (NewDiskKind kind : allNewDiskKinds)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

} // namespace tavrik
