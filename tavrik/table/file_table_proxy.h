#pragma once

// project
#include "ostrel/file_names.h"

// Qt
#include <QSortFilterProxyModel>
#include <QString>

// std
#include <optional>

namespace tavrik {

class FileTableModel;

/// The file table as the user arranged it: sorted by a column and filtered by name. It
/// changes only what the table shows; the disk keeps its own order, and every command is
/// handed the slot ids of the rows the user picked, whatever row they stand in.
class FileTableProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit FileTableProxy(FileTableModel& model, QObject* parent = nullptr);

    /// Shows only the files whose names match `text`: with "*" or "?" in it, by the drive's
    /// pattern rules in the character set the names are shown in; otherwise the names that
    /// hold it, regardless of case. An empty text shows every file.
    void setFilterText(const QString& text);
    [[nodiscard]] const QString& filterText() const { return filterText_; }
    /// Follows the model's character set, which a filter's pattern is read in.
    void followCharacterSet();

    [[nodiscard]] bool isSorted() const { return sortColumn() >= 0; }
    [[nodiscard]] bool isFiltered() const { return !filterText_.isEmpty(); }
    /// "Sorted by Name, descending; the disk keeps its own order."; empty when not sorted.
    [[nodiscard]] QString sortNote() const;
    /// Why files cannot be moved in the list as it is shown; empty when they can.
    [[nodiscard]] QString reorderHold() const;
    /// The entries shown, and all of them; scratched files are not counted.
    [[nodiscard]] int shownFiles() const;
    [[nodiscard]] int allFiles() const;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void readFilter();

    FileTableModel& model_;
    QString filterText_;
    /// The filter read as a pattern, when it has a wildcard.
    std::optional<ostrel::NamePattern> pattern_;
    /// The character set pattern_ was read in.
    bool patternLowercase_ = false;
};

} // namespace tavrik
