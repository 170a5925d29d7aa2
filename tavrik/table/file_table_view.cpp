#include "tavrik/table/file_table_view.h"

// project
#include "tavrik/table/name_delegate.h"
#include "tavrik/transfer/drag_and_drop.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/table/file_table_proxy.h"
#include "tavrik/commands/selection.h"

// Qt
#include <QApplication>
#include <QItemSelectionModel>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>

// std
#include <algorithm>

namespace tavrik {

FileTableView::FileTableView(FileTableModel& model, Selection& selection, QWidget* parent)
    : QTableView(parent), model_(model), proxy_(new FileTableProxy(model, this)), selection_(selection) {
    setModel(proxy_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    // Directory art is a picture drawn with the rows: no shading between them, rows as tall
    // as the glyphs so that they touch as on the screen, and names never cut short.
    setAlternatingRowColors(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setItemDelegateForColumn(FileTableModel::nameColumn, new NameDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const int glyphHeight = QFontMetrics(model_.font()).height();
    verticalHeader()->setMinimumSectionSize(glyphHeight);
    verticalHeader()->setDefaultSectionSize(glyphHeight);
    setIconSize(QSize(glyphHeight - 2, glyphHeight - 2));
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
    horizontalHeader()->setHighlightSections(false);
    // A header sorts by its column, then the other way, then not at all: the disk's order.
    horizontalHeader()->setSortIndicatorClearable(true);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &FileTableView::arrangementChanged);
    // Narrow enough for the warning mark's column, which holds one icon.
    horizontalHeader()->setMinimumSectionSize(glyphHeight + 4);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) Q_EMIT viewRequested(index.data(FileTableModel::entryIdRole).toInt());
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileTableView::selectionChangedHere);
    connect(&selection_, &Selection::changed, this, [this] {
        if (!inStep_) selectRowsOfSelection();
    });
}

void FileTableView::setImage(const ostrel::DiskImage& image, bool lowercase, const ostrel::DiskHealth* health,
                             bool showScratched) {
    {
        // Rows that go away drop out of the table's selection; the selection itself, by slot
        // id, stays and is put back below.
        const QScopedValueRollback guard(inStep_, true);
        model_.setImage(image, lowercase, health, showScratched);
        proxy_->followCharacterSet();
    }
    selectRowsOfSelection();
}

void FileTableView::setFilterText(const QString& text) {
    if (text == proxy_->filterText()) return;
    proxy_->setFilterText(text);
    // Rows the filter hid dropped out of the selection; what stays selected is what shows.
    Q_EMIT arrangementChanged();
}

void FileTableView::selectRowsOfSelection() {
    const QScopedValueRollback guard(inStep_, true);
    QItemSelection rows;
    for (const int id : selection_.ids()) {
        const int sourceRow = model_.rowOf(id);
        if (sourceRow < 0) continue;
        // A row the filter hides is not shown to be selected.
        const QModelIndex shown = proxy_->mapFromSource(model_.index(sourceRow, 0));
        if (shown.isValid()) rows.select(shown, shown.siblingAtColumn(proxy_->columnCount() - 1));
    }
    QItemSelectionModel* rowsModel = selectionModel();
    rowsModel->select(rows, QItemSelectionModel::ClearAndSelect);
    if (!rows.isEmpty() && !rowsModel->isSelected(currentIndex())) {
        const QModelIndex first = rows.first().topLeft();
        rowsModel->setCurrentIndex(proxy_->index(first.row(), std::max(0, currentIndex().column())),
                                   QItemSelectionModel::NoUpdate);
    }
}

void FileTableView::selectionChangedHere() {
    if (inStep_) return;
    const QScopedValueRollback guard(inStep_, true);
    QSet<int> ids;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        ids.insert(index.data(FileTableModel::entryIdRole).toInt());
    selection_.setIds(ids);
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

QList<int> FileTableView::shownIds() const {
    QList<int> ids;
    for (int row = 0; row < proxy_->rowCount(); ++row)
        ids.append(proxy_->index(row, 0).data(FileTableModel::entryIdRole).toInt());
    return ids;
}

QList<int> FileTableView::selectedIds() const {
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<int> ids;
    for (const QModelIndex& row : rows) ids.append(row.data(FileTableModel::entryIdRole).toInt());
    return ids;
}

void FileTableView::startDrag(Qt::DropActions) {
    if (!mimeDataForDrag_) return;
    QMimeData* data = mimeDataForDrag_(selectedIds());
    if (data == nullptr) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Copy only: a receiver that moves would delete the file it was handed.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

namespace {

/// Whatever the source proposes, a drop here copies: a file manager told "move" would
/// delete the user's original.
bool acceptAsCopy(QDropEvent* event) {
    if (!Drops::accepts(*event->mimeData()) || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

std::optional<int> FileTableView::insertionGap(int under, const std::vector<int>& selectedRows, int rows) {
    if (rows <= 0 || selectedRows.empty()) return std::nullopt;
    if (under < 0 || under >= rows) return rows;
    if (std::find(selectedRows.begin(), selectedRows.end(), under) != selectedRows.end()) return std::nullopt;
    const int firstSelected = *std::min_element(selectedRows.begin(), selectedRows.end());
    return under < firstSelected ? under : under + 1;
}

std::optional<int> FileTableView::insertionGapAt(const QPoint& position) const {
    if (!proxy_->reorderHold().isEmpty()) return std::nullopt;
    // Unsorted and unfiltered, a row of the view is the row of the listing; scratched files
    // follow the listed ones and cannot be moved among them.
    const int listed = static_cast<int>(model_.entries().size());
    std::vector<int> selectedRows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (index.row() < listed) selectedRows.push_back(index.row());
    const QModelIndex under = indexAt(position);
    return insertionGap(under.isValid() ? under.row() : -1, selectedRows, listed);
}

void FileTableView::showInsertionLine(std::optional<int> gap) {
    if (gap == insertionLine_) return;
    insertionLine_ = gap;
    viewport()->update();
}

void FileTableView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!insertionLine_ || proxy_->rowCount() == 0) return;
    const int gap = std::min(*insertionLine_, proxy_->rowCount());
    const int y = gap < proxy_->rowCount() ? rowViewportPosition(gap)
                                           : rowViewportPosition(gap - 1) + rowHeight(gap - 1);
    QPainter painter(viewport());
    const QColor colour = palette().color(QPalette::Highlight);
    constexpr int thickness = 2;
    constexpr int tick = 4;
    const int right = viewport()->width() - 1;
    // A line between the rows, with short ticks at its ends so that it reads as a place
    // rather than as a row's border.
    painter.fillRect(QRect(0, y - thickness / 2, right + 1, thickness), colour);
    painter.fillRect(QRect(0, y - tick, thickness, 2 * tick), colour);
    painter.fillRect(QRect(right - thickness + 1, y - tick, thickness, 2 * tick), colour);
}

void FileTableView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() == this && !proxy_->reorderHold().isEmpty()) {
        // The order shown is not the disk's: a row dropped among others would land elsewhere.
        event->ignore();
        return;
    }
    if (acceptAsCopy(event)) Q_EMIT dropHovering(true);
}

void FileTableView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() == this) {
        const std::optional<int> gap = insertionGapAt(event->position().toPoint());
        showInsertionLine(gap);
        if (!gap) {
            event->ignore();
            return;
        }
    }
    acceptAsCopy(event);
}

void FileTableView::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
    showInsertionLine(std::nullopt);
    Q_EMIT dropHovering(false);
}

void FileTableView::dropEvent(QDropEvent* event) {
    showInsertionLine(std::nullopt);
    Q_EMIT dropHovering(false);
    // Rows dropped on their own table are rearranged, not copied.
    if (event->source() == this) {
        if (!insertionGapAt(event->position().toPoint()) || !acceptAsCopy(event)) {
            event->ignore();
            return;
        }
        const QModelIndex under = proxy_->mapToSource(indexAt(event->position().toPoint()));
        Q_EMIT reorderRequested(selectedIds(), under.isValid() ? under.row() : -1);
        return;
    }
    if (!acceptAsCopy(event)) return;
    Q_EMIT dropped(*event->mimeData(), event->source() != nullptr);
}

void FileTableView::keyboardSearch(const QString& search) {
    if (search.isEmpty()) return;
    if (!lastKey_.isValid() || lastKey_.elapsed() > QApplication::keyboardInputInterval()) typed_.clear();
    lastKey_.start();
    // The same character again steps on to the next match, as in a file manager.
    const bool stepping = typed_.size() == 1 && typed_ == search;
    if (!stepping) typed_ += search;
    // In the order shown, among the rows shown.
    const int rows = proxy_->rowCount();
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const int first = typed_.size() == 1 || current < 0 ? current + 1 : current;
    for (int i = 0; i < rows; ++i) {
        const int row = (std::max(first, 0) + i) % rows;
        const QModelIndex found = proxy_->index(row, FileTableModel::nameColumn);
        if (!found.data(FileTableModel::searchRole).toString().startsWith(typed_, Qt::CaseInsensitive)) continue;
        selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(found);
        return;
    }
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
