#include "tavrik/blockmap/block_map_layout.h"

// project
#include "tavrik/blockmap/block_health_texts.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/platform/text.h"

// Qt
#include <QCoreApplication>

// std
#include <algorithm>
#include <cmath>

namespace tavrik {

namespace {

/// The catalogue's context for these texts.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(BlockMapLayout)
};

/// The standard yellow of the platform palette the design was drawn with.
const QColor selectedYellow(255, 204, 0);
/// The problem classes: hues apart from each other and from used, free, system and selected.
const QColor problemMagenta(214, 72, 196);
const QColor problemCyan(64, 196, 204);
const QColor problemGrey(128, 128, 128);

} // namespace

namespace {

/// Cells in the longest track of the format.
int widestTrack(const ostrel::Geometry& geometry) { return geometry.format() == ostrel::DiskFormat::d81 ? 40 : 21; }

} // namespace

BlockMapLayout::BlockMapLayout(const ostrel::Geometry& geometry, double labelWidth, std::optional<double> pitch)
    : geometry_(geometry), labelWidth_(labelWidth), pitch_(std::max(basePitch(geometry), pitch.value_or(0))),
      // The corners keep their share of the cell as it grows.
      cornerRadius_((geometry.format() == ostrel::DiskFormat::d81 ? 0.5 : 1.5) * pitch_ / basePitch(geometry)) {}

double BlockMapLayout::basePitch(const ostrel::Geometry& geometry) {
    return geometry.format() == ostrel::DiskFormat::d81 ? 5.5 : 10.0;
}

double BlockMapLayout::pitchToFit(const ostrel::Geometry& geometry, double labelWidth, QSizeF room) {
    const double base = basePitch(geometry);
    const double fits = std::min((room.width() - labelWidth) / widestTrack(geometry), room.height() / geometry.tracks());
    // Whole pixels keep the cells' edges sharp.
    return std::max(base, std::floor(std::min(fits, 2 * base)));
}

double BlockMapLayout::gridWidth() const { return widestTrack(geometry_) * pitch_; }

QSizeF BlockMapLayout::size() const {
    return QSizeF(gridWidth() + labelWidth_, geometry_.tracks() * pitch_);
}

QRectF BlockMapLayout::cellRect(ostrel::Track track, ostrel::Sector sector) const {
    return QRectF(labelWidth_ + sector * pitch_, (track - 1) * pitch_, cellSide(), cellSide());
}

std::optional<ostrel::TrackSector> BlockMapLayout::cellAt(QPointF point) const {
    const double x = point.x() - labelWidth_;
    if (x < 0 || point.y() < 0) return std::nullopt;
    const auto track = static_cast<ostrel::Track>(std::floor(point.y() / pitch_)) + 1;
    const auto sector = static_cast<ostrel::Sector>(std::floor(x / pitch_));
    if (track > geometry_.tracks() || sector >= geometry_.sectors(track)) return std::nullopt;
    return ostrel::TrackSector{track, sector};
}

QPointF BlockMapLayout::labelAnchor(ostrel::Track track) const {
    return QPointF(labelWidth_ - 3, (track - 1) * pitch_ + pitch_ / 2);
}

double BlockMapLayout::labelFontSize() const { return std::min(9.0, pitch_); }

ostrel::TrackSector BlockMapLayout::onDisk(ostrel::TrackSector at) const {
    const ostrel::Track track = std::clamp(at.track, 1, geometry_.tracks());
    return {track, std::clamp(at.sector, 0, geometry_.sectors(track) - 1)};
}

ostrel::TrackSector BlockMapLayout::stepped(ostrel::TrackSector from, Step step) const {
    const int tracks = geometry_.tracks();
    const auto onTrack = [&](ostrel::Track track, ostrel::Sector sector) { return onDisk({track, sector}); };
    const ostrel::TrackSector at = onDisk(from);
    switch (step) {
    case Step::previousSector:
        if (at.sector > 0) return {at.track, at.sector - 1};
        return at.track > 1 ? onTrack(at.track - 1, geometry_.sectors(at.track - 1) - 1) : at;
    case Step::nextSector:
        if (at.sector + 1 < geometry_.sectors(at.track)) return {at.track, at.sector + 1};
        return at.track < tracks ? ostrel::TrackSector{at.track + 1, 0} : at;
    case Step::previousTrack: return onTrack(at.track - 1, at.sector);
    case Step::nextTrack: return onTrack(at.track + 1, at.sector);
    case Step::pageUp: return onTrack(at.track - 5, at.sector);
    case Step::pageDown: return onTrack(at.track + 5, at.sector);
    case Step::trackStart: return {at.track, 0};
    case Step::trackEnd: return {at.track, geometry_.sectors(at.track) - 1};
    case Step::diskStart: return {1, 0};
    case Step::diskEnd: return onTrack(tracks, geometry_.sectors(tracks) - 1);
    }
    return at;
}

BlockState blockState(const ostrel::DiskImage& image, const QSet<int>& highlight,
                      ostrel::Track track, ostrel::Sector sector) {
    if (highlight.contains(ostrel::TrackSector{track, sector}.block())) return BlockState::selected;
    if (image.isFree(track, sector)) return BlockState::free;
    if (image.isDirectoryTrack(track)) return BlockState::system;
    return BlockState::used;
}

BlockState blockState(const ostrel::DiskImage& image, const ostrel::DiskHealth& health, const QSet<int>& highlight,
                      ostrel::Track track, ostrel::Sector sector) {
    if (highlight.contains(ostrel::TrackSector{track, sector}.block())) return BlockState::selected;
    if (const auto problem = health.block({track, sector}).gravest()) {
        switch (*problem) {
        case ostrel::HealthClass::error: return BlockState::error;
        case ostrel::HealthClass::crossLinked: return BlockState::crossLinked;
        case ostrel::HealthClass::unprotected: return BlockState::unprotected;
        case ostrel::HealthClass::orphaned: return BlockState::orphaned;
        }
    }
    return blockState(image, {}, track, sector);
}

QColor blockColour(BlockState state, const QColor& secondary) {
    switch (state) {
    case BlockState::selected: return selectedYellow;
    case BlockState::error: return WarningColor::red();
    case BlockState::crossLinked: return problemMagenta;
    case BlockState::unprotected: return problemCyan;
    case BlockState::orphaned: return problemGrey;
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

QList<QPair<QString, QString>> blockMapStatistics(const ostrel::DiskImage& image,
                                                  const QSet<int>& highlight, const ostrel::HealthCounts& health) {
    const ostrel::Geometry& geometry = image.geometry();
    int freeBits = 0;
    for (ostrel::Track track = 1; track <= geometry.tracks(); ++track)
        for (ostrel::Sector sector = 0; sector < geometry.sectors(track); ++sector)
            if (image.isFree(track, sector)) ++freeBits;
    const int total = geometry.totalSectors();

    QList<QPair<QString, QString>> rows;
    rows.append({Texts::tr("Format"),
                 QStringLiteral("%1 (%2)").arg(
                     fromUtf8(std::string(ostrel::fileExtension(image.format()))).toUpper(),
                     fromUtf8(std::string(ostrel::drive(image.format()))))});
    rows.append({Texts::tr("Tracks"), QString::number(geometry.tracks())});
    rows.append({Texts::tr("Sectors"), Texts::tr("%1 total, %2 used").arg(total).arg(total - freeBits)});
    rows.append({Texts::tr("Free"), BlockHealthTexts::blockCount(image.blocksFree())});
    if (!highlight.isEmpty())
        rows.append({Texts::tr("Selected"), BlockHealthTexts::sectorCount(static_cast<int>(highlight.size()))});
    rows.append(BlockHealthTexts::problemRows(health));
    return rows;
}

} // namespace tavrik
