#include "tavrik/block_map_layout.h"

// project
#include "ostrel/error_bytes.h"
#include "tavrik/c64_color.h"
#include "tavrik/text.h"

// std
#include <algorithm>

namespace tavrik {

namespace {

/// The standard yellow of the platform palette the design was drawn with.
const QColor selectedYellow(255, 204, 0);

} // namespace

BlockMapLayout::BlockMapLayout(const ostrel::Geometry& geometry, double labelWidth)
    : geometry_(geometry), labelWidth_(labelWidth),
      pitch_(geometry.format() == ostrel::DiskFormat::d81 ? 5.5 : 10.0),
      cornerRadius_(geometry.format() == ostrel::DiskFormat::d81 ? 0.5 : 1.5) {}

double BlockMapLayout::gridWidth() const {
    return geometry_.format() == ostrel::DiskFormat::d81 ? 40 * pitch_ : 21 * pitch_;
}

QSizeF BlockMapLayout::size() const {
    return QSizeF(gridWidth() + labelWidth_, geometry_.tracks() * pitch_);
}

QRectF BlockMapLayout::cellRect(ostrel::Track track, ostrel::Sector sector) const {
    return QRectF(labelWidth_ + sector * pitch_, (track - 1) * pitch_, cellSide(), cellSide());
}

QPointF BlockMapLayout::labelAnchor(ostrel::Track track) const {
    return QPointF(labelWidth_ - 3, (track - 1) * pitch_ + pitch_ / 2);
}

double BlockMapLayout::labelFontSize() const { return std::min(9.0, pitch_); }

BlockState blockState(const ostrel::DiskImage& image, const QSet<int>& highlight,
                      ostrel::Track track, ostrel::Sector sector) {
    if (highlight.contains(ostrel::TrackSector{track, sector}.block())) return BlockState::selected;
    if (const auto code = ostrel::sectorErrorByte(image, track, sector); code && ostrel::marksError(*code))
        return BlockState::failed;
    if (image.isFree(track, sector)) return BlockState::free;
    if (image.isDirectoryTrack(track)) return BlockState::system;
    return BlockState::used;
}

QColor blockColour(BlockState state, const QColor& secondary) {
    switch (state) {
    case BlockState::selected: return selectedYellow;
    case BlockState::failed: return WarningColor::red();
    case BlockState::free: {
        QColor dimmed = secondary;
        dimmed.setAlphaF(secondary.alphaF() * 0.18f);
        return dimmed;
    }
    case BlockState::system: return C64Color::orange();
    case BlockState::used: return C64Color::lightBlue();
    }
    return C64Color::lightBlue();
}

int failedSectors(const ostrel::DiskImage& image) {
    if (!image.geometry().hasErrorInfo()) return 0;
    int failed = 0;
    const ostrel::Geometry& geometry = image.geometry();
    for (ostrel::Track track = 1; track <= geometry.tracks(); ++track)
        for (ostrel::Sector sector = 0; sector < geometry.sectors(track); ++sector)
            if (const auto code = ostrel::sectorErrorByte(image, track, sector); code && ostrel::marksError(*code))
                ++failed;
    return failed;
}

QList<QPair<QString, QString>> blockMapStatistics(const ostrel::DiskImage& image,
                                                  const QSet<int>& highlight) {
    const ostrel::Geometry& geometry = image.geometry();
    int freeBits = 0;
    for (ostrel::Track track = 1; track <= geometry.tracks(); ++track)
        for (ostrel::Sector sector = 0; sector < geometry.sectors(track); ++sector)
            if (image.isFree(track, sector)) ++freeBits;
    const int total = geometry.totalSectors();

    QList<QPair<QString, QString>> rows;
    rows.append({QStringLiteral("Format"),
                 QStringLiteral("%1 (%2)").arg(
                     fromUtf8(std::string(ostrel::fileExtension(image.format()))).toUpper(),
                     fromUtf8(std::string(ostrel::drive(image.format()))))});
    rows.append({QStringLiteral("Tracks"), QString::number(geometry.tracks())});
    rows.append({QStringLiteral("Sectors"),
                 QStringLiteral("%1 total, %2 used").arg(total).arg(total - freeBits)});
    rows.append({QStringLiteral("Free"), QStringLiteral("%1 blocks").arg(image.blocksFree())});
    if (const int failed = failedSectors(image); failed > 0)
        rows.append({QStringLiteral("Read errors"), QStringLiteral("%1 sectors").arg(failed)});
    if (!highlight.isEmpty())
        rows.append({QStringLiteral("Selected"), QStringLiteral("%1 sectors").arg(highlight.size())});
    return rows;
}

} // namespace tavrik
