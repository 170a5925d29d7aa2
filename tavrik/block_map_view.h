#pragma once

// project
#include "ostrel/disk_image.h"
#include "tavrik/block_map_layout.h"

// Qt
#include <QList>
#include <QPair>
#include <QSet>
#include <QWidget>

// std
#include <optional>

class QGridLayout;
class QLabel;

namespace tavrik {

/// The painted grid: one cell per sector, coloured by its state.
class BlockMapCanvas : public QWidget {
    Q_OBJECT

public:
    explicit BlockMapCanvas(double labelWidth, QWidget* parent = nullptr);

    void setContents(const ostrel::DiskImage& image, const QSet<int>& highlight);
    [[nodiscard]] const std::optional<BlockMapLayout>& layout() const { return layout_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double labelWidth_;
    std::optional<ostrel::DiskImage> image_;
    std::optional<BlockMapLayout> layout_;
    QSet<int> highlight_;
};

/// The block map inspector: statistics, the grid and its legend.
class BlockMapView : public QWidget {
    Q_OBJECT

public:
    static constexpr double labelWidth = 22;

    explicit BlockMapView(QWidget* parent = nullptr);

    void setContents(const ostrel::DiskImage& image, const QSet<int>& highlight);

    [[nodiscard]] const QList<QPair<QString, QString>>& statistics() const { return statistics_; }
    [[nodiscard]] BlockMapCanvas* canvas() const { return canvas_; }

private:
    QGridLayout* statisticsGrid_;
    BlockMapCanvas* canvas_;
    QList<QPair<QString, QString>> statistics_;
    QList<QPair<QLabel*, QLabel*>> rows_;
    /// The legend's "Error" item, shown only for a disk with failed sectors.
    QWidget* failedLegend_ = nullptr;
};

} // namespace tavrik
