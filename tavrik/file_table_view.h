#pragma once

// Qt
#include <QList>
#include <QTableView>

namespace tavrik {

/// The file table of a disk window: rows of whole entries, several selectable. It finds
/// what a context menu or a double-click acts on and hands that to the commands as slot
/// ids; it changes nothing itself.
class FileTableView : public QTableView {
    Q_OBJECT

public:
    explicit FileTableView(QWidget* parent = nullptr);

    /// The slot ids a context menu at `position` (viewport coordinates) acts on: every
    /// selected row when the row under it is selected, otherwise that row alone; none
    /// over empty space.
    [[nodiscard]] QList<int> contextTargetsAt(const QPoint& position) const;

Q_SIGNALS:
    /// A row was double-clicked.
    void viewRequested(int id);
    /// The context menu for `ids`, to show at `globalPosition`.
    void contextMenuRequested(const QList<int>& ids, const QPoint& globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace tavrik
