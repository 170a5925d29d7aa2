#include "tavrik/table/file_table_proxy.h"

// project
#include "tavrik/platform/text.h"
#include "tavrik/table/file_table_model.h"

namespace tavrik {

FileTableProxy::FileTableProxy(FileTableModel& model, QObject* parent)
    : QSortFilterProxyModel(parent), model_(model) {
    setSourceModel(&model_);
    setSortRole(FileTableModel::sortRole);
    // The model lists the image again in place on every edit: rows keep their sorted place.
    setDynamicSortFilter(true);
    // Until a header is clicked, the disk's own order.
    sort(-1);
}

void FileTableProxy::setFilterText(const QString& text) {
    if (text == filterText_) return;
    filterText_ = text;
    readFilter();
}

void FileTableProxy::followCharacterSet() {
    if (pattern_ && patternLowercase_ != model_.lowercase()) readFilter();
}

void FileTableProxy::readFilter() {
    patternLowercase_ = model_.lowercase();
    const std::string typed = toUtf8(filterText_);
    if (ostrel::NamePattern::hasWildcard(typed))
        pattern_.emplace(typed, patternLowercase_);
    else
        pattern_.reset();
    invalidateRowsFilter();
}

bool FileTableProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (filterText_.isEmpty() || sourceParent.isValid()) return true;
    if (pattern_) {
        const ostrel::Bytes name = model_.entryAt(sourceRow).name();
        return pattern_->matches(name) || pattern_->equalsLiterally(name);
    }
    const QModelIndex name = model_.index(sourceRow, FileTableModel::nameColumn);
    return name.data(FileTableModel::searchRole).toString().contains(filterText_, Qt::CaseInsensitive);
}

bool FileTableProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const bool leftScratched = left.data(FileTableModel::scratchedRole).toBool();
    const bool rightScratched = right.data(FileTableModel::scratchedRole).toBool();
    // Scratched files follow the disk's own files in either order.
    if (leftScratched != rightScratched) return (sortOrder() == Qt::AscendingOrder) == rightScratched;
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    if (a.typeId() == QMetaType::QString) return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) < 0;
    return a.toLongLong() < b.toLongLong();
}

QString FileTableProxy::sortNote() const {
    if (!isSorted()) return {};
    const QString column = model_.headerData(sortColumn(), Qt::Horizontal, Qt::DisplayRole).toString();
    // The warning mark's column has no title of its own.
    const QString by = column.isEmpty() ? tr("Warnings") : column;
    return sortOrder() == Qt::AscendingOrder ? tr("Sorted by %1, ascending; the disk keeps its own order.").arg(by)
                                             : tr("Sorted by %1, descending; the disk keeps its own order.").arg(by);
}

QString FileTableProxy::reorderHold() const {
    if (isSorted() && isFiltered())
        return tr("Files cannot be moved while the list is sorted and filtered: clear the filter, and click the "
                  "sorted column's header until the disk's order returns.");
    if (isSorted())
        return tr("Files cannot be moved while the list is sorted: click the sorted column's header until the "
                  "disk's order returns.");
    if (isFiltered()) return tr("Files cannot be moved while the list is filtered: clear the filter first.");
    return {};
}

int FileTableProxy::shownFiles() const {
    int shown = 0;
    for (int row = 0; row < rowCount(); ++row)
        if (!index(row, 0).data(FileTableModel::scratchedRole).toBool()) ++shown;
    return shown;
}

int FileTableProxy::allFiles() const { return static_cast<int>(model_.entries().size()); }

QVariant FileTableProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole)
        return isSorted() ? sortNote() : tr("Click to sort the list by this column; the disk keeps its own order.");
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

} // namespace tavrik
