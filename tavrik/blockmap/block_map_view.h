#pragma once

// project
#include "ostrel/disk_health.h"
#include "ostrel/disk_image.h"
#include "tavrik/blockmap/block_map_layout.h"

// Qt
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QWidget>

// std
#include <memory>
#include <optional>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLayout;

namespace tavrik {

/// The painted grid: one cell per sector, coloured by its state. Hovering a cell tells what
/// it is; clicking and double-clicking a cell are reported for the window to act on.
/// From the keyboard a focus cell moves with the arrows, Home and End (the track's first
/// and last sector; with Ctrl the disk's), Page Up and Page Down (five tracks); Space or
/// Return is a click on it, Shift+Return a double-click. The focus cell's tooltip text is
/// the canvas's accessible description, and the view shows it under the legend.
class BlockMapCanvas : public QWidget {
    Q_OBJECT

public:
    explicit BlockMapCanvas(double labelWidth, QWidget* parent = nullptr);

    void setContents(const ostrel::DiskImage& image, std::shared_ptr<const ostrel::DiskHealth> health,
                     const QSet<int>& highlight, bool lowercase);
    [[nodiscard]] const std::optional<BlockMapLayout>& layout() const { return layout_; }
    /// The tooltip of the cell under a point in the canvas; empty off the cells.
    [[nodiscard]] QString toolTipAt(QPoint point) const;
    /// The keyboard's cell; it stays where it was when the contents change.
    [[nodiscard]] ostrel::TrackSector focusCell() const { return focus_; }
    void setFocusCell(ostrel::TrackSector at);
    /// The cells' pitch, at least the format's own; the canvas is as large as the map at it.
    void setPitch(double pitch);

    QSize sizeHint() const override;

Q_SIGNALS:
    void blockClicked(ostrel::TrackSector block);
    void blockDoubleClicked(ostrel::TrackSector block);
    /// The focus cell's tooltip text when the keyboard moves to it; empty when the map
    /// loses the keyboard.
    void focusCellChanged(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    double labelWidth_;
    /// Asked for by setPitch; the format's own pitch when smaller.
    double pitch_ = 0;
    std::optional<ostrel::DiskImage> image_;
    std::shared_ptr<const ostrel::DiskHealth> health_;
    std::optional<BlockMapLayout> layout_;
    QSet<int> highlight_;
    bool lowercase_ = false;
    ostrel::TrackSector focus_{1, 0};
    /// The keyboard, not a click, brought the focus or moved the cell since.
    bool keyboardFocus_ = false;
    /// The cell the last press of the left button fell on, if any.
    std::optional<ostrel::TrackSector> pressed_;
    /// Tells assistive technology, and the eye, which cell the keyboard is on; with
    /// `scroll`, brings the cell into view.
    void announceFocus(bool scroll);
};

/// The block map inspector: statistics with the disk's problem counts, the grid and its legend.
class BlockMapView : public QWidget {
    Q_OBJECT

public:
    explicit BlockMapView(QWidget* parent = nullptr);

    void setContents(const ostrel::DiskImage& image, std::shared_ptr<const ostrel::DiskHealth> health,
                     const QSet<int>& highlight, bool lowercase);

    /// Grows the map, from the format's own size up to twice it, as far as `room` (the room
    /// the view is shown in) holds everything without scrolling; kept for the next disk.
    void fitInto(QSize room);
    /// The size that shows everything with the map at the format's own size.
    [[nodiscard]] QSize baseSize() const;
    /// The width that shows everything with the map as large as `height` lets it be.
    [[nodiscard]] int widthFor(int height) const;

    [[nodiscard]] const QList<QPair<QString, QString>>& statistics() const { return statistics_; }
    /// The legend's names, in the order shown.
    [[nodiscard]] QStringList legend() const { return legend_; }
    [[nodiscard]] BlockMapCanvas* canvas() const { return canvas_; }
    /// The warning line over the statistics; empty while the disk's counts add up.
    [[nodiscard]] QString warningText() const;
    /// What the keyboard's cell is, shown under the legend while the map has the keyboard.
    [[nodiscard]] QLabel* focusText() const { return focusText_; }

private:
    /// The height of everything but the map, with room for two lines of the focus text
    /// whether it shows or not, so that the map keeps its size when the keyboard comes.
    [[nodiscard]] int heightBesideMap() const;
    /// The width of everything but the map.
    [[nodiscard]] int widthBesideMap() const;

    QBoxLayout* column_;
    QList<QLayout*> legendRows_;
    std::optional<QSize> room_;
    QLabel* warning_;
    QLabel* focusText_ = nullptr;
    QGridLayout* statisticsGrid_;
    BlockMapCanvas* canvas_;
    QList<QPair<QString, QString>> statistics_;
    QStringList legend_;
    QList<QPair<QLabel*, QLabel*>> rows_;
};

} // namespace tavrik
