#include "tavrik/blockmap/block_health_texts.h"

// project
#include "ostrel/error_bytes.h"
#include "tavrik/platform/disk_listing.h"
#include "tavrik/platform/text.h"

// Qt
#include <QCoreApplication>
#include <QStringList>

// std
#include <algorithm>

namespace tavrik::BlockHealthTexts {

namespace {

/// The catalogue's context for these texts.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(BlockHealthTexts)
};

QString pairText(ostrel::TrackSector at) { return QStringLiteral("%1/%2").arg(at.track).arg(at.sector); }

QString nameOf(const ostrel::DiskHealth& health, int entry, bool lowercase) {
    return DiskListing::quotedName(health.entries()[static_cast<std::size_t>(entry)], lowercase);
}

QString errorText(ostrel::Byte code) {
    if (const auto description = ostrel::errorCodeDescription(code)) return fromUtf8(std::string(*description));
    const QString hex = QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return Texts::tr("error byte $%1").arg(hex);
}

QString structureText(ostrel::BlockStructure structure) {
    switch (structure) {
    case ostrel::BlockStructure::header: return Texts::tr("Header");
    case ostrel::BlockStructure::bam: return QStringLiteral("BAM");
    case ostrel::BlockStructure::directory: return Texts::tr("Directory");
    case ostrel::BlockStructure::reserved: return Texts::tr("Reserved for the drive");
    case ostrel::BlockStructure::geosBorder: return Texts::tr("GEOS border block");
    case ostrel::BlockStructure::none: break;
    }
    return {};
}

} // namespace

QString blockToolTip(const ostrel::DiskHealth& health, ostrel::TrackSector at, bool lowercase) {
    const ostrel::BlockHealth& block = health.block(at);
    const std::vector<ostrel::BlockOwner> owners = health.owners(at);
    QStringList lines{Texts::tr("Track %1, Sector %2").arg(at.track).arg(at.sector)};
    if (block.structure != ostrel::BlockStructure::none) {
        lines.append(structureText(block.structure));
    } else if (!owners.empty()) {
        lines.append(Texts::tr("%1, block %2 of %3")
                         .arg(nameOf(health, owners.front().entry, lowercase), QString::number(owners.front().position),
                              QString::number(owners.front().blocks)));
    } else {
        lines.append(block.used ? Texts::tr("Used") : Texts::tr("Free"));
    }
    const std::size_t others = block.structure != ostrel::BlockStructure::none ? 0 : 1;
    // Entries with the same sectors as the file named first are other names for it.
    const std::vector<int> aliases = owners.empty() ? std::vector<int>{} : health.aliases(owners.front().entry);
    // Art disks point dozens of entries at one chain; a tooltip names a few and counts the rest.
    constexpr std::size_t namedOthers = 8;
    const std::size_t named = std::min(owners.size(), others + namedOthers);
    for (std::size_t i = others; i < named; ++i) {
        const bool alias = std::find(aliases.begin(), aliases.end(), owners[i].entry) != aliases.end();
        lines.append((alias ? Texts::tr("also listed as %1") : Texts::tr("also used by %1"))
                         .arg(nameOf(health, owners[i].entry, lowercase)));
    }
    if (owners.size() > named) lines.append(Texts::tr("and %n more", nullptr, static_cast<int>(owners.size() - named)));
    if (block.unprotected && !owners.empty())
        lines.append(Texts::tr("marked free but used by %1").arg(nameOf(health, owners.front().entry, lowercase)));
    if (block.orphaned) lines.append(Texts::tr("marked used but no file owns it"));
    if (block.hasError()) lines.append(errorText(block.errorByte));
    return lines.join(QLatin1Char('\n'));
}

QString directoryWarning(const ostrel::DiskHealth& health) {
    const auto loop = health.directoryLoop();
    if (!loop) return {};
    return Texts::tr("The directory chain loops at %1; some entries may not be shown.").arg(pairText(*loop));
}

QString countMismatchWarning(const ostrel::DiskImage& image) {
    const auto mismatch = image.freeCountMismatch();
    if (!mismatch) return {};
    const QString counted = blockCount(mismatch->counted);
    if (mismatch->tracks == 1)
        return Texts::tr("The free count of track %1 disagrees with its bitmap: %2 counted free, %3 free in the bitmap.")
            .arg(mismatch->disagreeing.front())
            .arg(counted)
            .arg(mismatch->mapped);
    // A disk whose BAM is garbage disagrees on every track: the first few say where to look.
    constexpr std::size_t named = 8;
    QStringList tracks;
    for (std::size_t i = 0; i < std::min(named, mismatch->disagreeing.size()); ++i)
        tracks << QString::number(mismatch->disagreeing[i]);
    const int more = static_cast<int>(mismatch->disagreeing.size()) - static_cast<int>(tracks.size());
    const QString list = more > 0 ? Texts::tr("%1 and %n more", nullptr, more).arg(tracks.join(QStringLiteral(", ")))
                                  : tracks.join(QStringLiteral(", "));
    return Texts::tr("The free counts of %n tracks (%1) disagree with their bitmaps: %2 counted free, %3 free in the "
                     "bitmaps.",
                     nullptr, mismatch->tracks)
        .arg(list)
        .arg(counted)
        .arg(mismatch->mapped);
}

QString blockCount(int count) {
    return count == 1 ? Texts::tr("1 block") : Texts::tr("%n blocks", nullptr, count);
}

QString sectorCount(int count) {
    return count == 1 ? Texts::tr("1 sector") : Texts::tr("%n sectors", nullptr, count);
}

QList<QPair<QString, QString>> problemRows(const ostrel::HealthCounts& counts) {
    const auto blocks = blockCount;
    const auto sectors = sectorCount;
    QList<QPair<QString, QString>> rows;
    if (counts.orphaned) rows.append({Texts::tr("Orphaned"), blocks(counts.orphaned)});
    if (counts.unprotected) rows.append({Texts::tr("Unprotected"), blocks(counts.unprotected)});
    if (counts.crossLinked) rows.append({Texts::tr("Cross-linked"), blocks(counts.crossLinked)});
    if (counts.errorSectors) rows.append({Texts::tr("Read errors"), sectors(counts.errorSectors)});
    return rows;
}

QString classToolTip(ostrel::HealthClass of) {
    switch (of) {
    case ostrel::HealthClass::orphaned:
        return Texts::tr("Marked used, but no file owns them, so Validate would free them. Demo and game "
                         "disks often keep a fast loader's data in such blocks; Validate Disk… asks before "
                         "freeing them.");
    case ostrel::HealthClass::unprotected:
        return Texts::tr("Blocks of files that the block map marks free: the next file added may overwrite "
                         "them. Validate marks them used.");
    case ostrel::HealthClass::crossLinked:
        return Texts::tr("Blocks of two files whose chains merge. Entries that list the same blocks, such as "
                         "directory-art lines, are other names for one file and not counted here.");
    case ostrel::HealthClass::error:
        return Texts::tr("Sectors that the original drive could not read, as the image's error bytes record.");
    }
    return {};
}

QString problemRowToolTip(const QString& label) {
    // Made on each call: the labels are in the language of the moment.
    const QList<QPair<QString, ostrel::HealthClass>> rows{
        {Texts::tr("Orphaned"), ostrel::HealthClass::orphaned},
        {Texts::tr("Unprotected"), ostrel::HealthClass::unprotected},
        {Texts::tr("Cross-linked"), ostrel::HealthClass::crossLinked},
        {Texts::tr("Read errors"), ostrel::HealthClass::error},
    };
    for (const auto& row : rows)
        if (row.first == label) return classToolTip(row.second);
    return {};
}

QString fileWarning(const ostrel::DiskHealth& health, int entry, bool lowercase) {
    QStringList lines;
    for (const ostrel::TrackSector& at : health.sectors(entry)) {
        const ostrel::BlockHealth& block = health.block(at);
        if (!block.hasError() && !block.crossLinked) continue;
        QStringList problems;
        if (block.hasError()) problems.append(errorText(block.errorByte));
        if (block.crossLinked) {
            const std::vector<int> aliases = health.aliases(entry);
            for (const ostrel::BlockOwner& owner : health.owners(at)) {
                if (std::find(aliases.begin(), aliases.end(), owner.entry) == aliases.end())
                    problems.append(Texts::tr("also used by %1").arg(nameOf(health, owner.entry, lowercase)));
            }
        }
        lines.append(Texts::tr("Block %1: %2").arg(pairText(at), problems.join(QStringLiteral(", "))));
    }
    return lines.join(QLatin1Char('\n'));
}

QString chainBreak(const ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
    if (entry.typeCode() == 0 || entry.typeCode() == 5 || entry.isVLIR()) return {};
    const ostrel::DiskImage::SectorTrace trace = image.traceChain(entry.firstTrack, entry.firstSector);
    if (!trace.broken) return {};
    const QString link = pairText({trace.broken->track(), trace.broken->sector()});
    const auto read = static_cast<int>(trace.sectors.size());
    if (trace.broken->kind() == ostrel::DiskError::Kind::chainLoop)
        return (read == 1 ? Texts::tr("The chain loops back after 1 block: link to %1.")
                          : Texts::tr("The chain loops back after %n blocks: link to %1.", nullptr, read))
            .arg(link);
    if (read == 0) return Texts::tr("The file starts off the disk, at %1.").arg(link);
    return (read == 1 ? Texts::tr("The chain leaves the disk after 1 block: link to %1.")
                      : Texts::tr("The chain leaves the disk after %n blocks: link to %1.", nullptr, read))
        .arg(link);
}

QString sectorRole(const ostrel::DiskImage& image, const ostrel::DiskHealth& health, ostrel::TrackSector at,
                   bool lowercase) {
    const ostrel::BlockHealth& block = health.block(at);
    switch (block.structure) {
    case ostrel::BlockStructure::header:
        return image.format() == ostrel::DiskFormat::d81 ? Texts::tr("the disk's header")
                                                         : Texts::tr("the disk's header and BAM");
    case ostrel::BlockStructure::bam: return Texts::tr("a BAM sector");
    case ostrel::BlockStructure::directory: return Texts::tr("a directory sector");
    case ostrel::BlockStructure::reserved: return Texts::tr("a sector the drive keeps reserved");
    case ostrel::BlockStructure::geosBorder: return Texts::tr("the GEOS border block");
    case ostrel::BlockStructure::none: break;
    }
    const std::vector<ostrel::BlockOwner> owners = health.owners(at);
    if (!owners.empty())
        return Texts::tr("%1, block %2 of %3")
            .arg(nameOf(health, owners.front().entry, lowercase), QString::number(owners.front().position),
                 QString::number(owners.front().blocks));
    return block.used ? Texts::tr("a block no file owns") : Texts::tr("a free block");
}

SectorDump sectorDump(const ostrel::DiskImage& image, ostrel::TrackSector at) {
    SectorDump dump;
    dump.title = Texts::tr("Track %1, Sector %2").arg(at.track).arg(at.sector);
    if (const auto code = ostrel::sectorErrorByte(image, at.track, at.sector); code && ostrel::marksError(*code))
        dump.error = errorText(*code);
    return dump;
}

} // namespace tavrik::BlockHealthTexts
