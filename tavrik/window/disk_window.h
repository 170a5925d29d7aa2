#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/disk_health.h"
#include "tavrik/transfer/drag_and_drop.h"

// Qt
#include <QMainWindow>
#include <QSet>

// std
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDockWidget;
class QMimeData;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolBar;

namespace tavrik {

class BlockMapView;
class DiskCommands;
class DirectoryWarningBar;
class DiskDocument;
class DropOutline;
class FileTableModel;
class FileTableView;
class FilterBar;
class FooterBar;
class HeaderBanner;
class UserPrompts;
class Preferences;
class Selection;

/// The window of one document: header banner, file table, footer and the block map
/// inspector. It keeps no copy of the directory; every change of the image, the selection
/// or a preference redraws it from the document.
class DiskWindow : public QMainWindow {
    Q_OBJECT

public:
    /// Takes ownership of `document`; confirmations, alerts and sheets go through `prompts`.
    DiskWindow(DiskDocument* document, Preferences& preferences, UserPrompts& prompts, QWidget* parent = nullptr);

    [[nodiscard]] DiskDocument* document() const { return document_; }

    /// Directory slot ids; ids that no longer name a listed slot select nothing.
    [[nodiscard]] QSet<int> selection() const;
    void setSelection(const QSet<int>& ids);
    /// The listed entries whose id is selected, in directory order.
    [[nodiscard]] std::vector<ostrel::DirEntry> selected() const;
    [[nodiscard]] QSet<int> highlightedSectors() const;
    /// The health report of the image as last drawn.
    [[nodiscard]] const ostrel::DiskHealth& health() const { return *health_; }

    /// True while a drop hovers over the file table; draws the outline.
    [[nodiscard]] bool dropTargeted() const { return dropTargeted_; }
    void setDropTargeted(bool targeted);

    /// The data a drag of the entries with `ids` carries: for each readable file its
    /// payload and the file written to the drags folder. Null when no file can be read.
    [[nodiscard]] QMimeData* mimeDataForDrag(const QList<int>& ids) const;
    /// Lands dropped items, in order: files copied as one undo step, then images opened.
    void handleDrop(const std::vector<DropItem>& items);

    /// The window's size when it opens on a screen with `available` room: the files' columns
    /// beside the block map with its statistics and legend, all of it unclipped while the
    /// screen holds it.
    [[nodiscard]] QSize firstSize(const QRect& available) const;

    /// Asked before the window closes; false keeps it open.
    void setCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }

    [[nodiscard]] QString headerLineText() const;
    /// The warning shown under the header when the disk's directory is damaged; empty when
    /// none is shown.
    [[nodiscard]] QString directoryWarningText() const;
    [[nodiscard]] QString formatBadgeText() const;
    [[nodiscard]] QString blocksFreeText() const;
    [[nodiscard]] QString footerDetailsText() const;
    /// "3 of 12 files shown" while a filter hides files; empty otherwise.
    [[nodiscard]] QString shownFilesText() const;
    /// How the list is sorted, as the note above it says; empty while it is in the disk's order.
    [[nodiscard]] QString sortNoteText() const;
    [[nodiscard]] FilterBar* filterBar() const { return filterBar_; }
    /// Focuses the filter field (Ctrl+F).
    [[nodiscard]] QAction* findAction() const { return findAction_; }
    [[nodiscard]] bool isPlaceholderShown() const;
    [[nodiscard]] bool isDropOutlineShown() const;
    [[nodiscard]] bool isBlockMapShown() const;

    [[nodiscard]] FileTableView* table() const { return table_; }
    [[nodiscard]] DiskCommands* commands() const { return commands_; }
    [[nodiscard]] QToolBar* toolBar() const { return toolBar_; }
    /// The menu the toolbar's More button pops up.
    [[nodiscard]] QMenu* moreMenu() const { return moreMenu_; }
    [[nodiscard]] FileTableModel* model() const { return model_; }
    [[nodiscard]] BlockMapView* blockMap() const { return blockMap_; }
    [[nodiscard]] QDockWidget* blockMapDock() const { return dock_; }
    [[nodiscard]] QPushButton* headerButton() const;

    [[nodiscard]] QAction* newAction() const { return newAction_; }
    [[nodiscard]] QAction* newDiskImageAction() const { return newDiskImageAction_; }
    [[nodiscard]] QAction* openAction() const { return openAction_; }
    [[nodiscard]] QAction* closeAction() const { return closeAction_; }
    [[nodiscard]] QAction* saveAction() const { return saveAction_; }
    [[nodiscard]] QAction* saveAsAction() const { return saveAsAction_; }
    [[nodiscard]] QAction* quitAction() const { return quitAction_; }
    [[nodiscard]] QAction* undoAction() const { return undoAction_; }
    [[nodiscard]] QAction* redoAction() const { return redoAction_; }
    [[nodiscard]] QAction* blockMapAction() const;
    [[nodiscard]] QAction* lowercaseAction() const;
    [[nodiscard]] QMenu* recentMenu() const { return recentMenu_; }
    /// An Open Recent item: "GAME.D64 — ~/disks/GAME.D64".
    [[nodiscard]] static QString recentItemText(const QString& path);

Q_SIGNALS:
    void newRequested();
    void newDiskImageRequested();
    void openRequested();
    void openRecentRequested(const QString& path);
    void saveRequested();
    void saveAsRequested();
    void quitRequested();
    void handbookRequested();
    void preferencesRequested();
    void aboutRequested();
    /// A disk image dropped on the window, to open as a document of its own; a failure
    /// to open it is not reported.
    void openDocumentRequested(const QString& path);
    /// The window accepted its close and is about to go away.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The width of the block map's pane: as wide as its map is at the window's height,
    /// leaving the files their columns.
    [[nodiscard]] int dockWidth() const;
    /// The menu bar's and the toolbar's height.
    [[nodiscard]] int barsHeight() const;
    /// The width the files' columns take.
    [[nodiscard]] int tableWidth() const;

    void buildMenus();
    void buildToolBar();
    QWidget* buildTableArea();
    void buildDock();

    void redraw();
    void redrawBlockMap();
    /// The sort note, the count of files shown and whether files can be moved, after the
    /// list was sorted, filtered or listed again.
    void showArrangement();
    void updateTitle();
    void rebuildRecentMenu();

    /// Opens the sector view of a double-clicked block.
    void showSector(ostrel::TrackSector block);
    /// Selects the files that own a clicked block.
    void selectOwners(ostrel::TrackSector block);

    DiskDocument* document_;
    Preferences& preferences_;
    UserPrompts& prompts_;
    /// The report of the image the window last drew; made again on every redraw.
    std::shared_ptr<const ostrel::DiskHealth> health_;
    Selection* selection_;
    bool dropTargeted_ = false;
    bool dockSized_ = false;
    /// The files' columns together, as wide as they were first set.
    int columnsWidth_ = 0;
    std::function<bool()> closeGuard_;

    HeaderBanner* banner_ = nullptr;
    DirectoryWarningBar* directoryWarning_ = nullptr;
    FileTableView* table_ = nullptr;
    FilterBar* filterBar_ = nullptr;
    DiskCommands* commands_ = nullptr;
    QMenu* moreMenu_ = nullptr;
    FileTableModel* model_ = nullptr;
    QWidget* placeholder_ = nullptr;
    DropOutline* dropOutline_ = nullptr;
    FooterBar* footer_ = nullptr;
    QDockWidget* dock_ = nullptr;
    QScrollArea* dockScroll_ = nullptr;
    BlockMapView* blockMap_ = nullptr;

    QAction* newAction_ = nullptr;
    QAction* newDiskImageAction_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* findAction_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
};

} // namespace tavrik
