#pragma once

// project
#include "ostrel/disk_health.h"
#include "ostrel/disk_image.h"

// Qt
#include <QList>
#include <QElapsedTimer>
#include <QTableView>

// std
#include <functional>
#include <optional>
#include <vector>

class QMimeData;

namespace tavrik {

class FileTableModel;
class FileTableProxy;
class Selection;

/// The file table of a disk window: rows of whole entries, several selectable. It finds
/// what a context menu or a double-click acts on and hands that to the commands as slot
/// ids; it changes nothing itself. Its selected rows and `selection` are kept in step both
/// ways: a click changes the selection, and a selection set by a command selects its rows.
/// A click on a column's header sorts the rows by it, a second click reverses them and a
/// third brings back the disk's order; a filter hides the rows whose names do not match.
/// Both change only the view: rows stand for slot ids wherever they are shown.
class FileTableView : public QTableView {
    Q_OBJECT

public:
    FileTableView(FileTableModel& model, Selection& selection, QWidget* parent = nullptr);

    /// Lists `image` again, with `health` marking damaged files, and selects the rows of the
    /// selection's ids that it still lists.
    void setImage(const ostrel::DiskImage& image, bool lowercase, const ostrel::DiskHealth* health,
                  bool showScratched = false);

    /// The slot ids a context menu at `position` (viewport coordinates) acts on: every
    /// selected row when the row under it is selected, otherwise that row alone; none
    /// over empty space.
    [[nodiscard]] QList<int> contextTargetsAt(const QPoint& position) const;

    /// Makes the data of a drag of the rows with `ids`; null when there is nothing to drag.
    using MimeDataForDrag = std::function<QMimeData*(const QList<int>& ids)>;
    void setMimeDataForDrag(MimeDataForDrag provider) { mimeDataForDrag_ = std::move(provider); }

    /// The ids of the selected rows, top to bottom.
    [[nodiscard]] QList<int> selectedIds() const;
    /// The ids of the rows shown, top to bottom.
    [[nodiscard]] QList<int> shownIds() const;

    [[nodiscard]] FileTableProxy& proxy() const { return *proxy_; }
    /// Shows only the files whose names match `text` (see FileTableProxy::setFilterText).
    void setFilterText(const QString& text);

    /// Where rows dragged within the table would land, as the gap between rows: 0 above the
    /// first row, `rows` below the last. Dropped on the row `under` (-1: past the last), the
    /// selected rows go before it when it is above the first of them and after it otherwise;
    /// nothing when `under` is one of them, as a drop there moves nothing.
    [[nodiscard]] static std::optional<int> insertionGap(int under, const std::vector<int>& selectedRows, int rows);
    /// The gap the insertion line is drawn at while rows of this table are dragged over it.
    [[nodiscard]] std::optional<int> insertionLine() const { return insertionLine_; }
    /// The gap a drop of the selected rows at `position` (viewport coordinates) would land in;
    /// nothing while the list is sorted or filtered, as the order shown is not the disk's.
    [[nodiscard]] std::optional<int> insertionGapAt(const QPoint& position) const;

    /// Typing a name's first characters goes to the next file whose name starts so, without
    /// the quotes the listing shows around it.
    void keyboardSearch(const QString& search) override;

Q_SIGNALS:
    /// A row was double-clicked.
    void viewRequested(int id);
    /// The context menu for `ids`, to show at `globalPosition`.
    void contextMenuRequested(const QList<int>& ids, const QPoint& globalPosition);
    /// A drop that can bring files starts or stops hovering over the table.
    void dropHovering(bool hovering);
    /// A drop was accepted; `data` lives only while the signal is delivered.
    void dropped(const QMimeData& data, bool fromThisProcess);
    /// Rows of this table were dragged onto the row `row` of it (past the last: -1).
    void reorderRequested(const QList<int>& ids, int row);
    /// The rows were sorted another way or filtered anew.
    void arrangementChanged();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// Draws the insertion line at `gap`, or none.
    void showInsertionLine(std::optional<int> gap);
    /// Selects the rows of the selection's ids; a selection set by a command (a move) brings
    /// the current row along.
    void selectRowsOfSelection();
    void selectionChangedHere();

    FileTableModel& model_;
    FileTableProxy* proxy_;
    Selection& selection_;
    /// True while one side is being brought in step with the other, so that the change does
    /// not come back: the table's own selection keeps how a Shift-click extends it.
    bool inStep_ = false;
    MimeDataForDrag mimeDataForDrag_;
    /// What was typed so far, and when the last key came.
    QString typed_;
    QElapsedTimer lastKey_;
    std::optional<int> insertionLine_;
};

} // namespace tavrik
