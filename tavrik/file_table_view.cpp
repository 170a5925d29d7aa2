/*
 * Turns mouse, keyboard and drag events on the file table into signals that carry entry ids or
 * dropped data. Ids are read from the model through entryIdRole, so receivers don't depend on row
 * numbers. Drags going out get their data from dragProvider_, and drags coming in pass through
 * acceptAsCopy at each stage, which makes them copies.
 */
#include "tavrik/file_table_view.h"

// project
#include "tavrik/drag_and_drop.h"
#include "tavrik/file_table_model.h"

// Qt
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>

// std
#include <algorithm>

namespace tavrik {

FileTableView::FileTableView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    // Tab then moves the focus out of the table instead of from cell to cell.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // A drop is taken by the table as a whole and dropped carries no position, so a line between
    // rows would mislead.
    setDropIndicatorShown(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(44);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) Q_EMIT viewRequested(index.data(FileTableModel::entryIdRole).toInt());
    });
}

QList<int> FileTableView::contextTargetsAt(const QPoint& position) const {
    const QModelIndex under = indexAt(position);
    if (!under.isValid()) return {};
    QList<int> ids;
    // A click on one of three selected rows gives three ids; a click on a row outside the
    // selection gives that one and leaves the selection as it is.
    if (selectionModel()->isRowSelected(under.row(), under.parent())) {
        for (const QModelIndex& row : selectionModel()->selectedRows())
            ids.append(row.data(FileTableModel::entryIdRole).toInt());
    } else {
        ids.append(under.data(FileTableModel::entryIdRole).toInt());
    }
    return ids;
}

QList<int> FileTableView::selectedIds() const {
    QModelIndexList rows = selectionModel()->selectedRows();
    // selectedRows promises no order, so the rows are sorted to give the ids from top to bottom.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<int> ids;
    for (const QModelIndex& row : rows) ids.append(row.data(FileTableModel::entryIdRole).toInt());
    return ids;
}

void FileTableView::startDrag(Qt::DropActions) {
    // Without a provider, or when it gives no data, no drag starts.
    if (!dragProvider_) return;
    QMimeData* data = dragProvider_(selectedIds());
    if (data == nullptr) return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    // Copy only: a receiver that moves would delete the file it was handed.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

namespace {

/// Whatever the source proposes, a drop here copies: a file manager told "move" would
/// delete the user's original.
bool acceptAsCopy(QDropEvent* event) {
    // A source that doesn't offer copying is refused, since its data could only be moved or
    // linked.
    if (!Drops::accepts(*event->mimeData()) || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    // The action is set first and then accepted with accept(); acceptProposedAction() would bring
    // back the source's own proposal.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

void FileTableView::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptAsCopy(event)) Q_EMIT dropHovering(true);
}

// Replaces the base class's handling, which would decide by the model's drop support and the item
// under the pointer.
void FileTableView::dragMoveEvent(QDragMoveEvent* event) { acceptAsCopy(event); }

void FileTableView::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
    Q_EMIT dropHovering(false);
}

void FileTableView::dropEvent(QDropEvent* event) {
    // A drop isn't followed by a leave event, so the hover state ends here, even when the drop is
    // then refused.
    Q_EMIT dropHovering(false);
    if (!acceptAsCopy(event)) return;
    // The source is null when the drag came from another application, so the flag tells the
    // program's own drags apart.
    Q_EMIT dropped(*event->mimeData(), event->source() != nullptr);
}

void FileTableView::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse event arrives through the viewport in its coordinates; the menu key names
    // no place, so the current row stands for it.
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    const QPoint position = fromKeyboard ? visualRect(currentIndex()).center() : event->pos();
    // The menu key takes the same way as the mouse, so a current row within the selection stands
    // for the whole selection.
    const QList<int> ids = contextTargetsAt(position);
    if (ids.isEmpty()) return;
    event->accept();
    Q_EMIT contextMenuRequested(ids, fromKeyboard ? viewport()->mapToGlobal(position) : event->globalPos());
}

} // namespace tavrik
