#pragma once

// project
#include "ostrel/disk_health.h"
#include "ostrel/disk_image.h"
#include "ostrel/geometry.h"

// Qt
#include <QColor>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

// std
#include <optional>

namespace tavrik {

/// Where every track label and sector cell of the block map goes: one row per track, one
/// cell per sector, a label column on the left. Coordinates are logical pixels.
class BlockMapLayout {
public:
    /// At the format's own pitch, or a larger one that fills more room.
    BlockMapLayout(const ostrel::Geometry& geometry, double labelWidth, std::optional<double> pitch = std::nullopt);

    /// The format's own distance between cells and between rows: 10, or 5.5 on d81.
    [[nodiscard]] static double basePitch(const ostrel::Geometry& geometry);
    /// The largest pitch up to twice the format's own, in whole pixels, at which the map
    /// fits `room`; the format's own when even that does not fit.
    [[nodiscard]] static double pitchToFit(const ostrel::Geometry& geometry, double labelWidth, QSizeF room);

    /// Distance between cells and between rows.
    [[nodiscard]] double pitch() const { return pitch_; }
    [[nodiscard]] double cellSide() const { return pitch_ - 1; }
    [[nodiscard]] double cornerRadius() const { return cornerRadius_; }
    [[nodiscard]] double labelWidth() const { return labelWidth_; }
    /// Width of the cells' area: room for the longest track of the format.
    [[nodiscard]] double gridWidth() const;
    [[nodiscard]] QSizeF size() const;

    [[nodiscard]] const ostrel::Geometry& geometry() const { return geometry_; }
    [[nodiscard]] int tracks() const { return geometry_.tracks(); }
    [[nodiscard]] int sectors(ostrel::Track track) const { return geometry_.sectors(track); }

    [[nodiscard]] QRectF cellRect(ostrel::Track track, ostrel::Sector sector) const;
    /// The cell whose pitch square holds the point; nothing over a label or past a track's end.
    [[nodiscard]] std::optional<ostrel::TrackSector> cellAt(QPointF point) const;

    /// Tracks 1, 5, 10, 15, … carry a label.
    [[nodiscard]] static bool hasLabel(ostrel::Track track) { return track == 1 || track % 5 == 0; }
    /// The middle of the label's right edge.
    [[nodiscard]] QPointF labelAnchor(ostrel::Track track) const;
    [[nodiscard]] double labelFontSize() const;

    /// The nearest cell of the disk: the track and then the sector clamped to what it has.
    [[nodiscard]] ostrel::TrackSector onDisk(ostrel::TrackSector at) const;

    /// Where the keyboard's focus cell goes from `from`.
    enum class Step {
        previousSector,
        nextSector,
        previousTrack,
        nextTrack,
        /// Five tracks, one band between the labels.
        pageUp,
        pageDown,
        trackStart,
        trackEnd,
        diskStart,
        diskEnd,
    };
    /// The cell one step away, kept on the disk: a track's sector beyond the next track's
    /// last becomes that track's last; Left from a track's first sector goes to the end of
    /// the track above, Right from its last to the start of the track below.
    [[nodiscard]] ostrel::TrackSector stepped(ostrel::TrackSector from, Step step) const;

private:
    ostrel::Geometry geometry_;
    double labelWidth_;
    double pitch_;
    double cornerRadius_;
};

/// What a cell shows, in the order the rules are tried: the selection, then the gravest
/// problem, then what the BAM says.
enum class BlockState { selected, error, crossLinked, unprotected, orphaned, free, system, used };

[[nodiscard]] BlockState blockState(const ostrel::DiskImage& image, const QSet<int>& highlight,
                                    ostrel::Track track, ostrel::Sector sector);
/// The same with the disk's problems, as the block map draws it.
[[nodiscard]] BlockState blockState(const ostrel::DiskImage& image, const ostrel::DiskHealth& health,
                                    const QSet<int>& highlight, ostrel::Track track, ostrel::Sector sector);

/// The fill of a cell; `secondary` is the dimmed text colour of the palette in use.
[[nodiscard]] QColor blockColour(BlockState state, const QColor& secondary);

/// Label and value rows shown above the map; the problem classes only where they have blocks.
[[nodiscard]] QList<QPair<QString, QString>> blockMapStatistics(const ostrel::DiskImage& image,
                                                                const QSet<int>& highlight,
                                                                const ostrel::HealthCounts& health = {});

} // namespace tavrik
