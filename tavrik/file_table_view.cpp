#include "tavrik/file_table_view.h"

// project
#include "tavrik/file_table_model.h"

// Qt
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace tavrik {

FileTableView::FileTableView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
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
    if (selectionModel()->isRowSelected(under.row(), under.parent())) {
        for (const QModelIndex& row : selectionModel()->selectedRows())
            ids.append(row.data(FileTableModel::entryIdRole).toInt());
    } else {
        ids.append(under.data(FileTableModel::entryIdRole).toInt());
    }
    return ids;
}

void FileTableView::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse event arrives through the viewport in its coordinates; the menu key names
    // no place, so the current row stands for it.
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    const QPoint position = fromKeyboard ? visualRect(currentIndex()).center() : event->pos();
    const QList<int> ids = contextTargetsAt(position);
    if (ids.isEmpty()) return;
    event->accept();
    Q_EMIT contextMenuRequested(ids, fromKeyboard ? viewport()->mapToGlobal(position) : event->globalPos());
}

} // namespace tavrik
