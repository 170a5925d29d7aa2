#pragma once

// project
#include "ostrel/disk_health.h"
#include "ostrel/disk_image.h"

// Qt
#include <QList>
#include <QPair>
#include <QString>

/// The words the disk window uses for the health report: a block map cell's tooltip, the
/// inspector's problem counts, a file's warning and the sector view.
namespace tavrik::BlockHealthTexts {

/// Track and sector; what the block is (a structure, a file with "block 3 of 12", used by
/// nothing, or free); the file's other names ("also listed as") and other files using it;
/// then one line per problem. Lines joined by "\n".
[[nodiscard]] QString blockToolTip(const ostrel::DiskHealth& health, ostrel::TrackSector at, bool lowercase);

/// "The directory chain loops at 18/1; some entries may not be shown.", or empty when the
/// directory is whole.
[[nodiscard]] QString directoryWarning(const ostrel::DiskHealth& health);
/// When the free counts disagree with the bitmaps, naming the tracks (eight of them, then how
/// many more): "The free counts of 2 tracks (17, 19) disagree with their bitmaps: 0 blocks
/// counted free, 12 free in the bitmaps." Empty otherwise.
[[nodiscard]] QString countMismatchWarning(const ostrel::DiskImage& image);

/// Label and value rows for the classes whose count is not zero.
[[nodiscard]] QList<QPair<QString, QString>> problemRows(const ostrel::HealthCounts& counts);
/// "1 block", "2 blocks": the inspector's counts.
[[nodiscard]] QString blockCount(int count);
/// "1 sector", "2 sectors".
[[nodiscard]] QString sectorCount(int count);

/// What a problem class means and what it often is, for the legend and the inspector.
[[nodiscard]] QString classToolTip(ostrel::HealthClass of);
/// classToolTip() for the inspector row problemRows() labels `label`; empty for other rows.
[[nodiscard]] QString problemRowToolTip(const QString& label);

/// The blocks of the entry's chain that hold an error sector or that another file shares, one
/// per line with what is wrong; empty when there are none.
[[nodiscard]] QString fileWarning(const ostrel::DiskHealth& health, int entry, bool lowercase);

/// Where a file's chain of data breaks: "The chain leaves the disk after 2 blocks: link to
/// 50/3.", or loops back; empty when it ends cleanly, and for DEL entries, partitions and
/// GEOS VLIR files, whose data is no chain of its own.
[[nodiscard]] QString chainBreak(const ostrel::DiskImage& image, const ostrel::DirEntry& entry);

/// What a sector is, for the sector editor's heading and its questions: "the disk's header
/// and BAM", "a directory sector", ""GAME", block 3 of 12", "a block no file owns", "a
/// free block".
[[nodiscard]] QString sectorRole(const ostrel::DiskImage& image, const ostrel::DiskHealth& health, ostrel::TrackSector at,
                                 bool lowercase);

/// What the sector editor shows of a sector beside its bytes and their link (ostrel::linkText).
struct SectorDump {
    /// "Track 18, Sector 1".
    QString title;
    /// The drive's error that the image's error byte records for the sector, such as
    /// "21 READ ERROR (no sync)"; empty for a sector that read well.
    QString error;
};

/// For a pair off the disk, the title alone.
[[nodiscard]] SectorDump sectorDump(const ostrel::DiskImage& image, ostrel::TrackSector at);

} // namespace tavrik::BlockHealthTexts
