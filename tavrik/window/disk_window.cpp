#include "tavrik/window/disk_window.h"

// project
#include "tavrik/blockmap/block_health_texts.h"
#include "tavrik/blockmap/block_map_view.h"
#include "tavrik/window/directory_warning_bar.h"
#include "tavrik/commands/command_menus.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/document/disk_document.h"
#include "tavrik/platform/disk_listing.h"
#include "tavrik/transfer/drag_source.h"
#include "tavrik/window/drop_outline.h"
#include "tavrik/window/empty_disk_placeholder.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/table/file_table_proxy.h"
#include "tavrik/table/file_table_view.h"
#include "tavrik/window/filter_bar.h"
#include "tavrik/window/footer_bar.h"
#include "tavrik/window/header_banner.h"
#include "tavrik/platform/icons.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/app/window_registry.h"
#include "tavrik/commands/selection.h"
#include "tavrik/platform/user_prompts.h"

// Qt
#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QStatusBar>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

// std
#include <algorithm>
#include <memory>

namespace tavrik {

namespace {

/// How long a report stays in the status bar, in milliseconds.
constexpr int statusTimeout = 6000;

/// `path` with the home folder written as "~", and cut in the middle past 60 characters,
/// keeping its end, where the name is; "&" doubled, so that a menu shows it rather than
/// take it for a mnemonic.
QString shownPath(const QString& path) {
    QString shown = QDir::toNativeSeparators(path);
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    if (!home.isEmpty() && home != QDir::separator() && shown.startsWith(home + QDir::separator()))
        shown = QLatin1Char('~') + shown.mid(home.size());
    constexpr qsizetype longest = 60;
    if (shown.size() > longest) shown = shown.left(20) + QChar(0x2026) + shown.right(longest - 21);
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

QString DiskWindow::recentItemText(const QString& path) {
    // The name first, for the eye to find; the folder tells two files of one name apart.
    const QString name = QFileInfo(path).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"));
    return tr("%1 — %2").arg(name, shownPath(path));
}

DiskWindow::DiskWindow(DiskDocument* document, Preferences& preferences, UserPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), document_(document), preferences_(preferences), prompts_(prompts),
      health_(std::make_shared<ostrel::DiskHealth>(document->image())), selection_(new Selection(this)) {
    document_->setParent(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(Icons::application());

    commands_ = new DiskCommands(*document_, *selection_, prompts, preferences_, this);
    connect(commands_, &DiskCommands::preferencesRequested, this, &DiskWindow::preferencesRequested);
    // The status bar shows only while it has something to say.
    statusBar()->hide();
    connect(statusBar(), &QStatusBar::messageChanged, statusBar(),
            [bar = statusBar()](const QString& text) { bar->setVisible(!text.isEmpty()); });
    connect(commands_, &DiskCommands::statusMessage, statusBar(),
            [bar = statusBar()](const QString& text) { bar->showMessage(text, statusTimeout); });

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    banner_ = new HeaderBanner(central);
    connect(banner_, &HeaderBanner::editRequested, commands_, &DiskCommands::editHeader);
    column->addWidget(banner_);
    directoryWarning_ = new DirectoryWarningBar(central);
    column->addWidget(directoryWarning_);
    column->addWidget(buildTableArea(), 1);
    footer_ = new FooterBar(central);
    column->addWidget(footer_);
    setCentralWidget(central);

    buildDock();
    buildMenus();
    buildToolBar();
    // Tab goes from the header to the files and on to the block map; inside the table the
    // arrows move, so Tab leaves it.
    table_->setTabKeyNavigation(false);
    setTabOrder(banner_->headerButton(), filterBar_->field());
    setTabOrder(filterBar_->field(), table_);
    setTabOrder(table_, blockMap_->canvas());
    // The keyboard starts in the file list, where the commands act.
    table_->setFocus(Qt::OtherFocusReason);
    // The least size is the content's, below the menu bar and the toolbar. On a small
    // screen, or a large scale factor, the window still fits: its least size never passes
    // the room the screen offers.
    const QSize room = screen()->availableGeometry().size();
    setMinimumSize(std::min(560, room.width()), std::min(360 + barsHeight(), room.height()));

    connect(document_, &DiskDocument::imageChanged, this, &DiskWindow::redraw);
    connect(document_, &DiskDocument::modifiedChanged, this, &DiskWindow::updateTitle);
    connect(document_, &DiskDocument::filePathChanged, this, &DiskWindow::updateTitle);
    connect(selection_, &Selection::changed, this, &DiskWindow::redrawBlockMap);
    connect(&preferences_, &Preferences::lowercaseChanged, this, &DiskWindow::redraw);
    connect(&preferences_, &Preferences::showScratchedChanged, this, &DiskWindow::redraw);
    connect(&preferences_, &Preferences::showBAMChanged, dock_, &QWidget::setVisible);

    updateTitle();
    redraw();
    // Sized for what it shows, once it shows the disk.
    resize(firstSize(screen()->availableGeometry()));
    // The map grows into the room its pane is given.
    dockScroll_->installEventFilter(this);
}

int DiskWindow::barsHeight() const {
    return (menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height()) + toolBar_->sizeHint().height();
}

int DiskWindow::tableWidth() const {
    // The columns as they were set: the last one stretches over whatever room is left.
    const int scrollBar = table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_);
    return columnsWidth_ + 2 * table_->frameWidth() + scrollBar;
}

QSize DiskWindow::firstSize(const QRect& available) const {
    const QSize map = blockMap_->baseSize();
    // The pane's frame and the separator beside it.
    const int separator = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, dock_);
    const QSize wanted(tableWidth() + separator + frame + std::max(map.width(), dockScroll_->minimumWidth()),
                       barsHeight() + frame + map.height());
    // A title bar and the desktop's panels take some of the screen's room. Beyond what
    // the contents need, the files get a comfortable width.
    const QSize room = available.size() * 9 / 10;
    return wanted.expandedTo(QSize(900, 0)).expandedTo(minimumSize()).boundedTo(room);
}

int DiskWindow::dockWidth() const {
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, dock_);
    const int room = width() - tableWidth() - frame;
    const int wanted = blockMap_->widthFor(dockScroll_->maximumViewportSize().height());
    const int least = dockScroll_->minimumWidth();
    return std::clamp(wanted, least, std::max(least, std::min(room, dockScroll_->maximumWidth())));
}

void DiskWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A taller window makes room for a larger map: the pane widens to hold it.
    if (dockSized_ && event->size().height() != event->oldSize().height())
        resizeDocks({dock_}, {dockWidth()}, Qt::Horizontal);
}

bool DiskWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dockScroll_ && event->type() == QEvent::Resize)
        blockMap_->fitInto(dockScroll_->maximumViewportSize());
    return QMainWindow::eventFilter(watched, event);
}

QWidget* DiskWindow::buildTableArea() {
    auto* outer = new QWidget(this);
    auto* column = new QVBoxLayout(outer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    filterBar_ = new FilterBar(outer);
    column->addWidget(filterBar_);
    auto* area = new QWidget(outer);
    column->addWidget(area, 1);
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);

    model_ = new FileTableModel(this);
    table_ = new FileTableView(*model_, *selection_, area);
    connect(filterBar_, &FilterBar::textChanged, table_, &FileTableView::setFilterText);
    connect(filterBar_, &FilterBar::dismissed, table_, [this] { table_->setFocus(Qt::ShortcutFocusReason); });
    connect(table_, &FileTableView::arrangementChanged, this, &DiskWindow::showArrangement);
    // Ctrl+F from anywhere in the window, as in any document application.
    findAction_ = new QAction(tr("F&ind…"), this);
    findAction_->setObjectName(QStringLiteral("find"));
    findAction_->setShortcut(QKeySequence::Find);
    connect(findAction_, &QAction::triggered, filterBar_, &FilterBar::focusField);
    addAction(findAction_);
    commands_->setShownOrder([this] { return table_->shownIds(); });
    table_->setAccessibleName(tr("Files"));
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(FileTableModel::blocksColumn, 54);
    table_->horizontalHeader()->setSectionResizeMode(FileTableModel::warningColumn, QHeaderView::Fixed);
    table_->setColumnWidth(FileTableModel::warningColumn, table_->iconSize().width() + 8);
    // Sixteen name bytes and the two quotes, each one glyph wide, and the cell's margins.
    const QFontMetrics glyphs(model_->font());
    table_->setColumnWidth(FileTableModel::nameColumn, glyphs.horizontalAdvance(QString(18, QLatin1Char('M'))) + 16);
    table_->setColumnWidth(FileTableModel::typeColumn,
                           std::max(54, glyphs.horizontalAdvance(FileTableModel::scratchedLabel()) + 12));
    table_->setColumnWidth(FileTableModel::sizeColumn, 80);
    table_->setColumnWidth(FileTableModel::startColumn, 54);
    for (int column = 0; column < FileTableModel::columnTotal; ++column) columnsWidth_ += table_->columnWidth(column);
    table_->setMimeDataForDrag([this](const QList<int>& ids) { return mimeDataForDrag(ids); });
    connect(table_, &FileTableView::dropHovering, this, &DiskWindow::setDropTargeted);
    connect(table_, &FileTableView::dropped, this, [this](const QMimeData& data, bool fromThisProcess) {
        // The data is copied out now; the work runs once the drag's own event loop, which
        // may belong to another window of this process, has returned, so an alert shown
        // by it never blocks that loop.
        QMetaObject::invokeMethod(
            this, [this, items = Drops::items(data, fromThisProcess)] { handleDrop(items); }, Qt::QueuedConnection);
    });
    connect(table_, &FileTableView::reorderRequested, this, [this](const QList<int>& ids, int row) {
        // Run once the drag's loop has returned, as a drop is.
        QMetaObject::invokeMethod(this, [this, ids, row] { commands_->moveRows(ids, row); }, Qt::QueuedConnection);
    });
    connect(table_, &FileTableView::viewRequested, commands_, [this](int id) { commands_->viewFirstOf({id}); });
    connect(table_, &FileTableView::contextMenuRequested, this, [this](const QList<int>& ids, const QPoint& at) {
        if (QMenu* menu = CommandMenus::contextMenu(*commands_, ids, this)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(at);
        }
    });
    stack->addWidget(table_, 0, 0);

    placeholder_ = new EmptyDiskPlaceholder(area);
    stack->addWidget(placeholder_, 0, 0);

    dropOutline_ = new DropOutline(area);
    dropOutline_->hide();
    stack->addWidget(dropOutline_, 0, 0);
    return outer;
}

void DiskWindow::buildDock() {
    dock_ = new QDockWidget(tr("Block Map"), this);
    dock_->setObjectName(QStringLiteral("blockMapDock"));
    dock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // An inspector pane: no title bar of its own, the toolbar's Block Map button toggles it.
    dock_->setTitleBarWidget(new QWidget(dock_));
    dockScroll_ = new QScrollArea(dock_);
    dockScroll_->setWidgetResizable(true);
    dockScroll_->setFrameShape(QFrame::NoFrame);
    // The map inside takes the keyboard and keeps its cell in view; the pane itself would
    // be a Tab stop that shows nothing and has no name.
    dockScroll_->setFocusPolicy(Qt::NoFocus);
    dockScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dockScroll_->setMinimumWidth(250);
    dockScroll_->setMaximumWidth(520);
    blockMap_ = new BlockMapView(dockScroll_);
    connect(blockMap_->canvas(), &BlockMapCanvas::blockClicked, this, &DiskWindow::selectOwners);
    connect(blockMap_->canvas(), &BlockMapCanvas::blockDoubleClicked, this, &DiskWindow::showSector);
    dockScroll_->setWidget(blockMap_);
    dock_->setWidget(dockScroll_);
    addDockWidget(Qt::RightDockWidgetArea, dock_);
    dock_->setVisible(preferences_.showBAM());
}

void DiskWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    newAction_ = file->addAction(tr("&New"), this, &DiskWindow::newRequested);
    newAction_->setShortcut(QKeySequence::New);
    newDiskImageAction_ = file->addAction(tr("New &Disk Image…"), this, &DiskWindow::newDiskImageRequested);
    newDiskImageAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    openAction_ = file->addAction(tr("&Open…"), this, &DiskWindow::openRequested);
    openAction_->setShortcut(QKeySequence::Open);
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &DiskWindow::rebuildRecentMenu);
    rebuildRecentMenu();
    file->addSeparator();
    closeAction_ = file->addAction(tr("&Close"), this, &QWidget::close);
    closeAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    saveAction_ = file->addAction(tr("&Save"), this, &DiskWindow::saveRequested);
    saveAction_->setShortcut(QKeySequence::Save);
    saveAsAction_ = file->addAction(tr("Save &As…"), this, &DiskWindow::saveAsRequested);
    saveAsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    CommandMenus::fillMenu(*file, *commands_, Place::fileMenu);
    file->addSeparator();
    quitAction_ = file->addAction(tr("&Quit"), this, &DiskWindow::quitRequested);
    quitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitAction_->setMenuRole(QAction::QuitRole);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    undoAction_ = document_->undoStack()->createUndoAction(this, tr("&Undo"));
    undoAction_->setShortcut(QKeySequence::Undo);
    redoAction_ = document_->undoStack()->createRedoAction(this, tr("&Redo"));
    redoAction_->setShortcut(QKeySequence::Redo);
    edit->addAction(undoAction_);
    edit->addAction(redoAction_);
    edit->addSeparator();
    CommandMenus::fillMenu(*edit, *commands_, Place::editMenu);
    // Find filters the list; it sits with the edits, before Preferences, as desktops put it.
    const QList<QAction*> editItems = edit->actions();
    const auto preferences = std::find_if(editItems.begin(), editItems.end(), [](const QAction* item) {
        return item->objectName() == QLatin1String("preferences");
    });
    QAction* beforeFind = preferences == editItems.end() ? nullptr : *preferences;
    edit->insertAction(beforeFind, findAction_);
    edit->insertSeparator(beforeFind);

    CommandMenus::fillMenu(*menuBar()->addMenu(tr("&View")), *commands_, Place::viewMenu);
    // What acts on the disk as a whole, beside the files' commands in File and Edit.
    CommandMenus::fillMenu(*menuBar()->addMenu(tr("&Disk")), *commands_, Place::diskMenu);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* handbook = help->addAction(tr("Tavrik &Handbook"), this, &DiskWindow::handbookRequested);
    handbook->setObjectName(QStringLiteral("handbook"));
    handbook->setShortcut(QKeySequence::HelpContents);
    QAction* about = help->addAction(tr("&About Tavrik"), this, &DiskWindow::aboutRequested);
    about->setObjectName(QStringLiteral("about"));
    about->setMenuRole(QAction::AboutRole);
}

void DiskWindow::buildToolBar() {
    QToolBar* tools = toolBar_ = addToolBar(tr("Disk"));
    tools->setObjectName(QStringLiteral("diskToolBar"));
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* spacer = new QWidget(tools);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);

    moreMenu_ = CommandMenus::moreMenu(*commands_, this);
    CommandMenus::fillToolBar(*tools, *commands_, *moreMenu_);
    // The toolbar can be hidden from the window's context menu; the shortcuts stay.
    CommandMenus::addShortcuts(*commands_, *this, *table_);
}

void DiskWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!dockSized_) {
        dockSized_ = true;
        resizeDocks({dock_}, {dockWidth()}, Qt::Horizontal);
    }
}

void DiskWindow::closeEvent(QCloseEvent* event) {
    // A sheet or alert over the window runs in the middle of a command that still needs
    // the window; it closes first, as a sheet must be dismissed on any desktop.
    if (QDialog* dialog = openDialog(*this)) {
        event->ignore();
        raise();
        activateWindow();
        dialog->raise();
        return;
    }
    if (closeGuard_ && !closeGuard_()) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT closed();
}

QSet<int> DiskWindow::selection() const { return selection_->ids(); }

void DiskWindow::setSelection(const QSet<int>& ids) { selection_->setIds(ids); }

std::vector<ostrel::DirEntry> DiskWindow::selected() const { return selection_->entriesIn(document_->image()); }

QAction* DiskWindow::blockMapAction() const { return commands_->blockMapAction(); }
QAction* DiskWindow::lowercaseAction() const { return commands_->lowercaseAction(); }

QSet<int> DiskWindow::highlightedSectors() const {
    QSet<int> blocks = DiskListing::highlightedSectors(document_->image(), selected());
    // A scratched file shown in the listing: where its chain still runs.
    for (const int id : selection_->ids())
        if (const ostrel::ScratchedFile* file = model_->scratchedOf(id))
            for (const ostrel::TrackSector& at : file->chain) blocks.insert(at.block());
    return blocks;
}

QMimeData* DiskWindow::mimeDataForDrag(const QList<int>& ids) const {
    return Transfer::mimeDataForDrag(document_->image(), document_->instanceID(), ids, preferences_.lowercase());
}

void DiskWindow::handleDrop(const std::vector<DropItem>& items) {
    const Drops::Landing landing = Drops::land(items, document_->instanceID());
    commands_->importFiles(landing.files, landing.failures);
    for (const QString& image : landing.images) Q_EMIT openDocumentRequested(image);
}

void DiskWindow::setDropTargeted(bool targeted) {
    dropTargeted_ = targeted;
    dropOutline_->setVisible(targeted);
    if (targeted) dropOutline_->raise();
}

QString DiskWindow::headerLineText() const { return banner_->headerLineText(); }
QString DiskWindow::formatBadgeText() const { return banner_->formatBadgeText(); }
QString DiskWindow::directoryWarningText() const { return directoryWarning_->warning(); }
QString DiskWindow::blocksFreeText() const { return footer_->blocksFreeText(); }
QString DiskWindow::footerDetailsText() const { return footer_->detailsText(); }
QString DiskWindow::shownFilesText() const { return footer_->shownText(); }
QString DiskWindow::sortNoteText() const { return filterBar_->sortNote(); }
QPushButton* DiskWindow::headerButton() const { return banner_->headerButton(); }
bool DiskWindow::isPlaceholderShown() const { return !placeholder_->isHidden(); }
bool DiskWindow::isDropOutlineShown() const { return !dropOutline_->isHidden(); }
bool DiskWindow::isBlockMapShown() const { return !dock_->isHidden(); }

void DiskWindow::redraw() {
    const ostrel::DiskImage& image = document_->image();
    const bool lowercase = preferences_.lowercase();

    health_ = std::make_shared<ostrel::DiskHealth>(image);
    banner_->setImage(image, lowercase);
    directoryWarning_->setWarning(BlockHealthTexts::directoryWarning(*health_));

    table_->setImage(image, lowercase, health_.get(), preferences_.showScratched());

    const int fileCount = static_cast<int>(model_->entries().size());
    placeholder_->setVisible(fileCount == 0);
    footer_->setImage(image, fileCount);
    showArrangement();
    redrawBlockMap();
}

void DiskWindow::showArrangement() {
    const FileTableProxy& proxy = table_->proxy();
    filterBar_->setSortNote(proxy.sortNote());
    footer_->setShown(proxy.shownFiles(), proxy.allFiles(), proxy.isFiltered());
    commands_->setReorderHold(proxy.reorderHold());
}

void DiskWindow::redrawBlockMap() {
    blockMap_->setContents(document_->image(), health_, highlightedSectors(), preferences_.lowercase());
}

void DiskWindow::selectOwners(ostrel::TrackSector block) {
    QSet<int> ids;
    for (const ostrel::BlockOwner& owner : health_->owners(block))
        ids.insert(health_->entries()[static_cast<std::size_t>(owner.entry)].id);
    // A free block, or one of the disk's own structures, leaves the selection as it is.
    if (!ids.isEmpty()) selection_->setIds(ids);
}

void DiskWindow::showSector(ostrel::TrackSector block) {
    commands_->openSector(block);
}

void DiskWindow::updateTitle() {
    setWindowTitle(document_->displayName() + QStringLiteral("[*]"));
    setWindowFilePath(document_->filePath());
    setWindowModified(document_->isModified());
}

void DiskWindow::rebuildRecentMenu() {
    recentMenu_->clear();
    const QStringList files = preferences_.recentFiles();
    for (const QString& path : files) {
        QAction* item = recentMenu_->addAction(recentItemText(path));
        item->setToolTip(QDir::toNativeSeparators(path));
        item->setStatusTip(QDir::toNativeSeparators(path));
        connect(item, &QAction::triggered, this, [this, path] { Q_EMIT openRecentRequested(path); });
    }
    if (!files.isEmpty()) recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction(tr("Clear Menu"), &preferences_, &Preferences::clearRecentFiles);
    clear->setEnabled(!files.isEmpty());
}

} // namespace tavrik
