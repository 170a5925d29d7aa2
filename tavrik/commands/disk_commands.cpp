#include "tavrik/commands/disk_commands.h"

// project
#include "hostio/names.h"
#include "hostio/reading.h"
#include "hostio/writing.h"
#include "ostrel/directory_art.h"
#include "ostrel/disk_error.h"
#include "ostrel/disk_health.h"
#include "ostrel/recovery.h"
#include "ostrel/sector_editing.h"
#include "tavrik/blockmap/block_health_texts.h"
#include "tavrik/platform/c64_color.h"
#include "tavrik/commands/command_texts.h"
#include "tavrik/platform/disk_listing.h"
#include "tavrik/transfer/exportable_file.h"
#include "tavrik/sheets/file_viewer_sheet.h"
#include "tavrik/app/preferences.h"
#include "tavrik/commands/selection.h"
#include "tavrik/platform/text.h"
#include "tavrik/transfer/transfer.h"
#include "tavrik/platform/user_prompts.h"

// Qt
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QUuid>

// std
#include <algorithm>
#include <exception>
#include <optional>

namespace tavrik {

namespace ActionName = CommandTexts::ActionName;

namespace {

/// The listing's last entry, where a batch's first art line goes.
std::optional<ostrel::DirEntry> lastListed(const ostrel::DiskImage& image) {
    const std::vector<ostrel::DirEntry> listing = image.directory();
    if (listing.empty()) return std::nullopt;
    return listing.back();
}

/// The entry wherever it is now: inserting art lines shifts the entries after them by a slot.
std::optional<ostrel::DirEntry> relocated(const ostrel::DiskImage& image, const ostrel::DirEntry& entry) {
    const auto same = [&](ostrel::DirEntry listed) {
        listed.id = entry.id;
        return listed == entry;
    };
    for (const ostrel::DirEntry& listed : image.directory())
        if (listed.id == entry.id && same(listed)) return listed;
    for (const ostrel::DirEntry& listed : image.directory())
        if (same(listed)) return listed;
    return std::nullopt;
}

constexpr int nameLimit = 16;
constexpr int idLimit = 2;
/// The places whose items are the shared ones; the context menu makes its own.
constexpr Places sharedPlaces = Place::toolBar | Place::moreMenu | Place::editMenu | Place::viewMenu | Place::fileMenu;
constexpr Places windowMenus = Place::moreMenu | Place::editMenu | Place::viewMenu;

} // namespace

DiskCommands::DiskCommands(DiskDocument& document, Selection& selection, UserPrompts& prompts,
                           Preferences& preferences, QWidget* parent)
    : QObject(parent), document_(document), selection_(selection), prompts_(prompts), preferences_(preferences) {
    for (const CommandRow& row : CommandTable::rows()) {
        if (!(row.where & sharedPlaces) || row.traits.testFlag(Trait::opensMoreMenu)) continue;
        auto* action = new QAction(CommandTable::text(row), this);
        action->setObjectName(QLatin1String(row.name.data(), static_cast<qsizetype>(row.name.size())));
        if (row.icon != nullptr) {
            action->setIcon(row.icon());
            action->setIconVisibleInMenu(bool(row.withIcon & windowMenus));
        }
        action->setShortcut(row.shortcut);
        if (row.traits.testFlag(Trait::tableShortcut)) action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (const QString tip = CommandTable::toolTip(row); !tip.isEmpty()) action->setToolTip(tip);
        action->setCheckable(row.checked != nullptr);
        connect(action, &QAction::triggered, this, [this, &row] {
            const std::vector<ostrel::DirEntry> selected = selection_.entriesIn(document_.image());
            if (holds(row.when, selected))
                row.run(*this, selected);
            else if (row.traits.testFlag(Trait::viewsScratched))
                if (const std::optional<ostrel::ScratchedFile> file = selectedScratched()) viewScratched(*file);
        });
        actions_.emplace_back(&row, action);
    }

    more_ = new QMenu(CommandTable::text(*CommandTable::find("more")), parentWidget());
    fillMenu(*more_, Place::moreMenu);

    // Ids that no longer name a listed slot select nothing, so an edit changes the count too.
    connect(&selection_, &Selection::changed, this, &DiskCommands::updateEnablement);
    connect(&document_, &DiskDocument::imageChanged, this, &DiskCommands::updateEnablement);
    // After undo and redo the next command acts on the files the step acted on.
    connect(&document_, &DiskDocument::actedOnRestored, &selection_, &Selection::setIds);
    connect(&preferences_, &Preferences::lowercaseChanged, this, &DiskCommands::updateChecks);
    connect(&preferences_, &Preferences::showBAMChanged, this, &DiskCommands::updateChecks);
    connect(&preferences_, &Preferences::showScratchedChanged, this, [this] {
        updateChecks();
        updateEnablement();
    });
    updateEnablement();
    updateChecks();
}

DiskCommands::~DiskCommands() {
    // Without a window to own it, the menu is ours.
    if (more_->parent() == nullptr) delete more_;
}

QAction* DiskCommands::action(std::string_view name) const {
    for (const auto& [row, action] : actions_)
        if (row->name == name) return action;
    return nullptr;
}

void DiskCommands::fillToolBar(QToolBar& toolBar) {
    for (const CommandRow& row : CommandTable::rows()) {
        if (!(row.where & Place::toolBar)) continue;
        if (row.traits.testFlag(Trait::opensMoreMenu)) {
            auto* more = new QToolButton(&toolBar);
            more->setObjectName(QLatin1String(row.name.data(), static_cast<qsizetype>(row.name.size())));
            more->setText(CommandTable::text(row));
            more->setIcon(row.icon());
            more->setMenu(more_);
            more->setPopupMode(QToolButton::InstantPopup);
            more->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            toolBar.addWidget(more);
            continue;
        }
        QAction* shared = action(row.name);
        toolBar.addAction(shared);
        auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(shared));
        if (button != nullptr && row.traits.testFlag(Trait::destructive)) {
            // A destructive command reads in red while it can run.
            QPalette red = button->palette();
            red.setColor(QPalette::Active, QPalette::ButtonText, WarningColor::red());
            red.setColor(QPalette::Inactive, QPalette::ButtonText, WarningColor::red());
            button->setPalette(red);
        }
    }
}

void DiskCommands::fillMenu(QMenu& menu, Place place) {
    const CommandRow* previous = nullptr;
    for (const auto& [row, shared] : actions_) {
        if (!(row->where & place)) continue;
        if (previous != nullptr && previous->section != row->section) menu.addSeparator();
        menu.addAction(shared);
        previous = row;
    }
}

void DiskCommands::addShortcuts(QWidget& window, QWidget& table) {
    for (const auto& [row, shared] : actions_) {
        if (row->shortcut.isEmpty()) continue;
        (row->traits.testFlag(Trait::tableShortcut) ? table : window).addAction(shared);
    }
}

void DiskCommands::updateEnablement() {
    const std::vector<ostrel::DirEntry> selected = selection_.entriesIn(document_.image());
    const bool scratched = selected.empty() && selectedScratched().has_value();
    for (const auto& [row, shared] : actions_)
        shared->setEnabled(holds(row->when, selected) || (scratched && row->traits.testFlag(Trait::viewsScratched)));
}

std::optional<ostrel::ScratchedFile> DiskCommands::selectedScratched() const {
    if (!preferences_.showScratched() || selection_.ids().size() != 1) return std::nullopt;
    return scratchedFile(*selection_.ids().begin());
}

void DiskCommands::updateChecks() {
    for (const auto& [row, shared] : actions_)
        if (row->checked != nullptr) shared->setChecked(row->checked(preferences_));
}

bool DiskCommands::lowercase() const { return preferences_.lowercase(); }

QWidget* DiskCommands::parentWidget() const { return qobject_cast<QWidget*>(parent()); }

std::vector<ostrel::DirEntry> DiskCommands::listed(const QList<int>& ids) const {
    std::vector<ostrel::DirEntry> entries;
    for (const ostrel::DirEntry& entry : document_.image().directory())
        if (ids.contains(entry.id)) entries.push_back(entry);
    return entries;
}

bool DiskCommands::run(const QString& actionName, const DiskDocument::Operation& operation,
                       const DiskDocument::ActedOn& actedOn) {
    try {
        document_.apply(actionName, operation, actedOn);
        return true;
    } catch (const ostrel::DiskError& error) {
        prompts_.showAlert(parentWidget(), CommandTexts::failedTitle(actionName), fromUtf8(error.description()));
    } catch (const std::exception& error) {
        prompts_.showAlert(parentWidget(), CommandTexts::failedTitle(actionName), QString::fromLocal8Bit(error.what()));
    }
    return false;
}

QMenu* DiskCommands::contextMenu(const QList<int>& ids, QWidget* parent) {
    const std::vector<ostrel::DirEntry> targets = listed(ids);
    if (targets.empty()) return ids.size() == 1 ? scratchedMenu(ids.front(), parent) : nullptr;
    auto* menu = new QMenu(parent);
    const CommandRow* previous = nullptr;
    for (const CommandRow& row : CommandTable::rows()) {
        if (!(row.where & Place::contextMenu) || !holds(row.when, targets)) continue;
        if (previous != nullptr && previous->section != row.section) menu->addSeparator();
        QAction* item = menu->addAction(CommandTable::text(row));
        item->setObjectName(QLatin1String(row.name.data(), static_cast<qsizetype>(row.name.size())));
        if (row.icon != nullptr && (row.withIcon & Place::contextMenu)) item->setIcon(row.icon());
        connect(item, &QAction::triggered, this, [this, &row, targets] { row.run(*this, targets); });
        previous = &row;
    }
    return menu;
}

void DiskCommands::view(const ostrel::DirEntry& entry) {
    ViewedFile file{QUuid::createUuid(), entry, {}};
    // An art line or an alias shows as what it is, with nothing of its own to read.
    const ostrel::DiskHealth health(document_.image());
    const auto& listed = health.entries();
    if (const auto at = std::find_if(listed.begin(), listed.end(), [&](const ostrel::DirEntry& e) { return e.id == entry.id; });
        at != listed.end()) {
        const int index = static_cast<int>(at - listed.begin());
        if (const ostrel::EntryRole role = health.role(index); role != ostrel::EntryRole::file) {
            const std::optional<int> named = health.fileOf(index);
            file.note = CommandTexts::noDataLine(role, named ? listed[static_cast<std::size_t>(*named)].name() : ostrel::Bytes{},
                                                 lowercase());
            prompts_.showFile(parentWidget(), file, lowercase());
            return;
        }
    }
    try {
        file.data = document_.image().readFile(entry);
    } catch (const ostrel::DiskError& error) {
        // A chain that breaks is shown as far as it can be read, when the user says so, as
        // Export saves it.
        std::optional<ostrel::Salvage> read;
        try {
            read = ostrel::salvage(document_.image(), entry);
        } catch (const ostrel::DiskError&) {
            read.reset();
        }
        if (!read || !read->brokeAt || read->bytes.empty()) {
            prompts_.showAlert(parentWidget(), tr("Can't read file"), fromUtf8(error.description()));
            return;
        }
        const QString broken = petsciiText(entry.name(), lowercase()) + QStringLiteral(": ") + fromUtf8(read->breakLine());
        if (!prompts_.confirm(parentWidget(), {CommandTexts::viewSalvageTitle(), broken, tr("View What Can Be Read"), false}))
            return;
        file.data = std::move(read->bytes);
    }
    prompts_.showFile(parentWidget(), file, lowercase());
}

void DiskCommands::viewFirstOf(const QList<int>& ids) {
    const std::vector<ostrel::DirEntry> entries = listed(ids);
    if (!entries.empty()) {
        view(entries.front());
        return;
    }
    if (const std::optional<ostrel::ScratchedFile> file = scratchedFile(ids.value(0, -1))) viewScratched(*file);
}

std::optional<ostrel::ScratchedFile> DiskCommands::scratchedFile(int id) const {
    for (ostrel::ScratchedFile& file : ostrel::scratchedFiles(document_.image()))
        if (file.entry.id == id) return std::move(file);
    return std::nullopt;
}

void DiskCommands::viewScratched(const ostrel::ScratchedFile& file) {
    prompts_.showFile(parentWidget(), ViewedFile{QUuid::createUuid(), file.entry, ostrel::scratchedBytes(document_.image(), file)},
                      lowercase());
}

QMenu* DiskCommands::scratchedMenu(int id, QWidget* parent) {
    const std::optional<ostrel::ScratchedFile> file = scratchedFile(id);
    if (!file) return nullptr;
    auto* menu = new QMenu(parent);
    QAction* view = menu->addAction(tr("View"));
    view->setObjectName(QStringLiteral("viewScratched"));
    connect(view, &QAction::triggered, this, [this, found = *file] { viewScratched(found); });
    QAction* back = menu->addAction(tr("Undelete"));
    back->setObjectName(QStringLiteral("undelete"));
    // Only a whole file comes back; the others say why in the Type column's tooltip.
    back->setEnabled(file->state == ostrel::ScratchedFile::State::whole);
    connect(back, &QAction::triggered, this, [this, id] { undelete(id); });
    return menu;
}

void DiskCommands::undelete(int id) {
    const std::optional<ostrel::ScratchedFile> file = scratchedFile(id);
    if (!file) return;
    // Scratching cleared the type byte: the user says what the file was, offered what its
    // contents suggest.
    const std::optional<ostrel::CBMFileType> type = prompts_.askUndeleteType(
        parentWidget(), petsciiText(file->entry.name(), lowercase()), ostrel::likelyType(document_.image(), *file));
    if (!type) return;
    if (run(ActionName::undelete(),
            [id, chosen = *type](ostrel::DiskImage& image) { (void)ostrel::undelete(image, image.entry(id), chosen); },
            {{id}, {id}}))
        selection_.setIds({id});
}

void DiskCommands::openSector(ostrel::TrackSector at) {
    if (!document_.image().geometry().isValid(at.track, at.sector)) return;
    prompts_.editSector(parentWidget(), *this, at);
}

bool DiskCommands::editSector(ostrel::TrackSector at, const ostrel::Bytes& bytes, QWidget* parent) {
    const ostrel::DiskImage& image = document_.image();
    if (image.geometry().isValid(at.track, at.sector) && bytes.size() >= 2) {
        const ostrel::ByteView now = image.sector(at.track, at.sector);
        const ostrel::DiskHealth health(image);
        const bool structure = health.block(at).structure != ostrel::BlockStructure::none;
        const bool link = now[0] != bytes[0] || now[1] != bytes[1];
        if (structure || link) {
            // What the sector is decides how much a wrong byte costs; the question says it.
            const QString what = BlockHealthTexts::sectorRole(image, health, at, lowercase());
            UserPrompts::Confirmation question;
            if (structure) {
                question.title = tr("Change Track %1, Sector %2? It is %3.").arg(at.track).arg(at.sector).arg(what);
                question.message = tr("The drive reads the disk's name, its free blocks and its files from sectors like "
                                      "this; a wrong byte can hide files or let new ones overwrite them. The change can be "
                                      "undone.");
            } else {
                question.title = tr("Change the link bytes of Track %1, Sector %2?").arg(at.track).arg(at.sector);
                question.message = tr("It is %1. The drive follows these two bytes to the next block of the chain; a "
                                      "wrong link cuts the file short or runs it into other blocks. The change can be "
                                      "undone.")
                                       .arg(what);
            }
            question.action = tr("Apply");
            if (!prompts_.confirm(parent != nullptr ? parent : parentWidget(), question)) return false;
        }
    }
    return run(ActionName::editSector(at),
               [at, &bytes](ostrel::DiskImage& edited) { (void)ostrel::poke(edited, at, 0, bytes); });
}

bool DiskCommands::apply(QWidget* parent, ostrel::TrackSector at, const ostrel::Bytes& bytes) {
    return editSector(at, bytes, parent);
}

bool DiskCommands::discard(QWidget* parent, ostrel::TrackSector at) {
    UserPrompts::Confirmation question;
    question.title = tr("Discard the changes to Track %1, Sector %2?").arg(at.track).arg(at.sector);
    question.message = tr("The bytes you changed have not been applied.");
    question.action = tr("Discard");
    question.destructive = true;
    return prompts_.confirm(parent, question);
}

void DiskCommands::switchShowScratched() { preferences_.setShowScratched(!preferences_.showScratched()); }

void DiskCommands::move(const ostrel::DirEntry& entry, int step) {
    const std::vector<ostrel::DirEntry> entries = document_.image().directory();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const ostrel::DirEntry& listed) { return listed.id == entry.id; });
    if (found == entries.end()) return;
    const auto to = (found - entries.begin()) + step;
    if (to < 0 || to >= static_cast<std::ptrdiff_t>(entries.size())) return;
    // The engine exchanges the two slots' contents, so the file now lives in the other slot.
    const int destination = entries[static_cast<std::size_t>(to)].id;
    run(ActionName::moveFile(), [entry, step](ostrel::DiskImage& image) { image.moveEntry(entry, step); },
        {{entry.id}, {destination}});
    selection_.setIds({destination});
}

void DiskCommands::requestDelete(const std::vector<ostrel::DirEntry>& entries) {
    if (entries.empty()) return;
    std::vector<ostrel::DirEntry> locked;
    std::vector<ostrel::DirEntry> unlocked;
    for (const ostrel::DirEntry& entry : entries) (entry.isLocked() ? locked : unlocked).push_back(entry);
    // The question tells what deleting every one of them frees, as the engine's delete will.
    ostrel::DiskImage::DeleteEffect effect;
    try {
        effect = document_.image().deleteEffect(entries);
    } catch (const ostrel::DiskError& error) {
        prompts_.showAlert(parentWidget(), CommandTexts::failedTitle(CommandTexts::deleteActionName(entries.size())),
                           fromUtf8(error.description()));
        return;
    }
    const QString message = CommandTexts::deleteMessage(effect, entries.size(), lowercase());
    if (locked.empty() || unlocked.empty()) {
        const QString title = locked.empty() ? CommandTexts::deleteTitle(entries, lowercase())
                                             : CommandTexts::deleteLockedTitle(entries, locked, lowercase());
        if (prompts_.confirm(parentWidget(), {title, message, tr("Delete"), true})) deleteEntries(entries);
        return;
    }
    switch (prompts_.askDeleteLocked(parentWidget(), CommandTexts::deleteLockedTitle(entries, locked, lowercase()),
                                     message)) {
    case UserPrompts::LockedFiles::deleteAll: deleteEntries(entries); break;
    case UserPrompts::LockedFiles::skipLocked: deleteEntries(unlocked); break;
    case UserPrompts::LockedFiles::cancel: break;
    }
}

void DiskCommands::deleteEntries(const std::vector<ostrel::DirEntry>& entries) {
    QSet<int> deleted;
    for (const ostrel::DirEntry& entry : entries) deleted.insert(entry.id);
    run(CommandTexts::deleteActionName(entries.size()), [entries](ostrel::DiskImage& image) {
        for (const ostrel::DirEntry& entry : entries) image.deleteFile(entry);
    }, {deleted, {}});
    // Failed or not, the given entries leave the selection.
    QSet<int> selection = selection_.ids();
    for (const ostrel::DirEntry& entry : entries) selection.remove(entry.id);
    selection_.setIds(selection);
}

void DiskCommands::rename(const ostrel::DirEntry& entry) {
    const bool lower = lowercase();
    const QString shown = petsciiText(entry.name(), lower);
    // A name shown with "·" for a control code cannot be typed back: text the user left
    // as it was keeps the stored bytes, and saving it changes nothing.
    // A line of directory art is drawn, not loaded: it may repeat a name, and the drive's
    // syntax characters are part of the picture.
    const bool art = entry.blocks == 0 && entry.typeCode() == 0;
    const auto problem = [this, entry, shown, lower, art](const QString& text) {
        if (text == shown || art) return QString();
        if (QString why = CommandTexts::unusableName(text); !why.isEmpty()) return why;
        // Another file of that name would be found in this one's place, or this one in its.
        if (document_.image().nameExists(petsciiBytes(text, nameLimit, lower), entry.id))
            return CommandTexts::takenName(petsciiText(petsciiBytes(text, nameLimit, lower), lower));
        return QString();
    };
    const std::optional<QString> text =
        prompts_.editName(parentWidget(), {tr("Rename File"), tr("Name"), shown, nameLimit, lower, problem});
    if (!text || *text == shown) return;
    // The sheet keeps Save disabled for such a name; the check stands here too, for the answer is the caller's.
    if (const QString why = problem(*text); !why.isEmpty()) {
        prompts_.showAlert(parentWidget(), tr("The file wasn't renamed"), why);
        return;
    }
    const ostrel::Bytes name = petsciiBytes(*text, nameLimit, lower);
    run(ActionName::rename(), [entry, name](ostrel::DiskImage& image) { image.rename(entry, name); },
        {{entry.id}, {entry.id}});
}

void DiskCommands::moveRows(const QList<int>& ids, int row) {
    const std::vector<ostrel::DirEntry> listing = document_.image().directory();
    std::vector<ostrel::DirEntry> moved;
    std::vector<ostrel::DirEntry> staying;
    std::size_t firstMoved = listing.size();
    for (std::size_t i = 0; i < listing.size(); ++i) {
        if (ids.contains(listing[i].id)) {
            moved.push_back(listing[i]);
            firstMoved = std::min(firstMoved, i);
        } else {
            staying.push_back(listing[i]);
        }
    }
    if (moved.empty()) return;
    const auto target = row < 0 ? listing.size() : std::min(static_cast<std::size_t>(row), listing.size());
    if (target < listing.size() && ids.contains(listing[target].id)) return;
    // Where the block goes among the entries that stay: before a row above it, after one below.
    std::size_t at = 0;
    for (std::size_t i = 0; i < std::min(target, listing.size()); ++i)
        if (!ids.contains(listing[i].id)) ++at;
    if (target < listing.size() && target > firstMoved) ++at;
    std::vector<ostrel::DirEntry> wanted(staying.begin(), staying.begin() + static_cast<std::ptrdiff_t>(at));
    wanted.insert(wanted.end(), moved.begin(), moved.end());
    wanted.insert(wanted.end(), staying.begin() + static_cast<std::ptrdiff_t>(at), staying.end());

    const auto same = [](ostrel::DirEntry a, const ostrel::DirEntry& b) {
        a.id = b.id;
        return a == b;
    };
    DiskDocument::ActedOn actedOn{QSet<int>(ids.begin(), ids.end()), {}};
    for (std::size_t i = 0; i < moved.size(); ++i) actedOn.after.insert(listing[at + i].id);
    if (actedOn.after == actedOn.before && std::equal(wanted.begin(), wanted.end(), listing.begin(), same)) return;
    const bool done = run(ActionName::moveRows(), [&](ostrel::DiskImage& image) {
        // Entry by entry into place; entries that read the same are interchangeable.
        for (std::size_t place = 0; place < wanted.size(); ++place) {
            const std::vector<ostrel::DirEntry> now = image.directory();
            for (std::size_t i = place; i < now.size(); ++i)
                if (same(now[i], wanted[place])) {
                    if (i != place) image.moveEntryTo(now[i], static_cast<int>(place));
                    break;
                }
        }
    }, actedOn);
    if (done) selection_.setIds(actedOn.after);
}

void DiskCommands::insertArtLines(const QString& actionName, const std::vector<ostrel::Bytes>& rows,
                                  const std::vector<ostrel::DirEntry>& entries, const std::optional<ostrel::DirEntry>& aliasOf) {
    std::optional<ostrel::DirEntry> after = entries.empty() ? lastListed(document_.image()) : entries.back();
    DiskDocument::ActedOn actedOn{selection_.ids(), {}};
    const bool done = run(actionName, [&](ostrel::DiskImage& image) {
        for (const ostrel::DirEntry& line : image.addArtLines(rows, after, aliasOf)) actedOn.after.insert(line.id);
    }, actedOn);
    if (done) selection_.setIds(actedOn.after);
}

void DiskCommands::newArtLine(const std::vector<ostrel::DirEntry>& entries) {
    const bool lower = lowercase();
    const std::optional<QString> text =
        prompts_.editName(parentWidget(), {tr("New Art Line"), tr("Line"), QString(), nameLimit, lower, {}});
    if (!text) return;
    insertArtLines(ActionName::newArtLine(), {petsciiBytes(*text, nameLimit, lower)}, entries);
}

void DiskCommands::importArt(const std::vector<ostrel::DirEntry>& entries) {
    const QStringList paths = prompts_.getOpenFileNames(
        parentWidget(), tr("Import Directory Art"),
        {tr("Directory art (*.petmate *.txt *.seq *.prg *.bin)"), tr("All files (*)")},
        preferences_.lastFolder(Preferences::Folder::add));
    if (paths.isEmpty()) return;
    const QString path = paths.first();
    const QString title = tr("The art of “%1” wasn't imported").arg(QFileInfo(path).fileName());
    hostio::Contents read = hostio::readCapped(nativePath(path), ostrel::HostFile::largestSize());
    if (!read.result.ok()) {
        prompts_.showAlert(parentWidget(), title, fromUtf8(read.result.description));
        return;
    }
    const ostrel::Art::Source source = ostrel::Art::sourceOf(hostio::extension(nativePath(path)), read.bytes.size());
    const bool lower = lowercase();
    const auto rowsFrom = [bytes = std::move(read.bytes), source, lower](int column) -> UserPrompts::ArtRows {
        try {
            std::vector<ostrel::Bytes> rows = ostrel::Art::read(source, bytes, lower, column);
            if (rows.empty()) return {{}, tr("The file holds no line of art.")};
            return {std::move(rows), {}};
        } catch (const ostrel::DiskError& error) {
            return {{}, fromUtf8(error.description())};
        }
    };
    // Lines may load the one selected file, when it is a file and not art itself.
    std::optional<ostrel::DirEntry> file;
    if (entries.size() == 1 && entries.front().blocks > 0) file = entries.front();
    const std::optional<UserPrompts::ArtImport> chosen = prompts_.importArt(
        parentWidget(), {QFileInfo(path).fileName(), rowsFrom, lower, file ? petsciiText(file->name(), lower) : QString()});
    if (!chosen || chosen->rows.empty()) return;
    insertArtLines(ActionName::importArt(), chosen->rows, entries, chosen->alias ? file : std::nullopt);
}

void DiskCommands::exportArt(const std::vector<ostrel::DirEntry>& entries) {
    std::vector<ostrel::Bytes> rows;
    if (entries.size() > 1) {
        for (const ostrel::DirEntry& entry : entries) rows.push_back(entry.rawName);
    } else {
        const ostrel::DiskHealth health(document_.image());
        for (std::size_t i = 0; i < health.entries().size(); ++i)
            if (health.isArtLine(static_cast<int>(i))) rows.push_back(health.entries()[i].rawName);
    }
    const QString title = tr("The directory art wasn't exported");
    if (rows.empty()) {
        prompts_.showAlert(parentWidget(), title, tr("The disk has no line of art: no 0-block DEL line or alias."));
        return;
    }
    // The fill is no part of the picture; an A0 inside a name is, and stays.
    for (ostrel::Bytes& row : rows)
        while (!row.empty() && row.back() == 0xA0) row.pop_back();

    const QString text = tr("Text as the listing shows it (*.txt)");
    const QString screen = tr("Screen dump (*.prg)");
    const QString proposed = tr("%1 art", "file name").arg(document_.displayName()) + QStringLiteral(".txt");
    const std::optional<UserPrompts::SaveTarget> target = prompts_.getSaveFileName(
        parentWidget(), {tr("Export Directory Art"),
                         QDir(preferences_.lastFolder(Preferences::Folder::exported)).filePath(proposed),
                         {text, screen}, text, QStringLiteral("txt")});
    if (!target || target->path.isEmpty()) return;
    const bool asScreen = target->filter == screen || hostio::hasExtension(nativePath(target->path), "prg");
    QString path = target->path;
    if (!hostio::hasExtension(nativePath(path), asScreen ? "prg" : "txt")) path += asScreen ? QStringLiteral(".prg") : QStringLiteral(".txt");
    if (!prompts_.confirmUnseenPath(parentWidget(), target->path, path)) return;
    ostrel::Bytes bytes;
    try {
        if (asScreen) {
            bytes = ostrel::Art::toScreenDump(rows);
        } else {
            const std::string shown = ostrel::Art::toText(rows, lowercase());
            bytes.assign(shown.begin(), shown.end());
        }
    } catch (const ostrel::DiskError& error) {
        prompts_.showAlert(parentWidget(), title, fromUtf8(error.description()));
        return;
    }
    if (const hostio::Result written = hostio::writeAtomically(nativePath(path), bytes, hostio::Existing::replace,
                                                                hostio::Link::replace);
        !written.ok()) {
        prompts_.showAlert(parentWidget(), title, fromUtf8(written.description));
        return;
    }
    preferences_.setLastFolder(Preferences::Folder::exported, QFileInfo(path).absolutePath());
    Q_EMIT statusMessage(tr("Exported %n lines of art to “%1”", nullptr, static_cast<int>(rows.size()))
                             .arg(QFileInfo(path).fileName()));
}

void DiskCommands::editHeader() {
    const ostrel::DiskImage& image = document_.image();
    const ostrel::Bytes storedName = image.diskName();
    const ostrel::Bytes storedID = image.diskID();
    const UserPrompts::HeaderFields shown{petsciiText(DiskListing::trimmed(storedName), lowercase()),
                                            petsciiText(storedID, lowercase())};
    const std::optional<UserPrompts::HeaderFields> edited = prompts_.editHeader(parentWidget(), shown, lowercase());
    if (!edited) return;
    const bool nameEdited = edited->name != shown.name;
    const bool idEdited = edited->id != shown.id;
    if (!nameEdited && !idEdited) return;
    // A field left as it was keeps its stored bytes, fill and all.
    const ostrel::Bytes name = nameEdited ? petsciiBytes(edited->name, nameLimit, lowercase()) : storedName;
    const ostrel::Bytes id = idEdited ? petsciiBytes(edited->id, idLimit, lowercase()) : storedID;
    run(ActionName::changeDiskName(), [name, id](ostrel::DiskImage& disk) { disk.setHeader(name, id); });
}

void DiskCommands::setLocked(const std::vector<ostrel::DirEntry>& entries, bool locked) {
    QSet<int> ids;
    for (const ostrel::DirEntry& entry : entries) ids.insert(entry.id);
    run(locked ? ActionName::lock() : ActionName::unlock(), [entries, locked](ostrel::DiskImage& image) {
        for (const ostrel::DirEntry& entry : entries) image.setLocked(entry, locked);
    }, {ids, ids});
}

void DiskCommands::requestValidate() {
    const ostrel::DiskHealth health(document_.image());
    const auto unowned = static_cast<int>(health.unownedBlocks().size());
    const QString directoryWarning = BlockHealthTexts::directoryWarning(health);
    if (unowned == 0 && directoryWarning.isEmpty()) {
        if (prompts_.confirm(parentWidget(),
                          {CommandTexts::validateTitle(), CommandTexts::validateMessage(), tr("Validate"), false}))
            validate();
        return;
    }
    switch (prompts_.askValidateUnowned(parentWidget(), unowned, directoryWarning)) {
    case UserPrompts::UnownedBlocks::keepThemUsed: protectFiles(); break;
    case UserPrompts::UnownedBlocks::freeThem: validate(); break;
    case UserPrompts::UnownedBlocks::cancel: break;
    }
}

void DiskCommands::validate() {
    ostrel::DiskImage::ValidateReport report;
    const bool done = run(ActionName::validate(), [&report](ostrel::DiskImage& image) { report = image.validate(); });
    if (done) prompts_.showInformation(parentWidget(), tr("Validate complete"), CommandTexts::validateReport(report));
}

void DiskCommands::protectFiles() {
    ostrel::DiskImage::ValidateReport report;
    int kept = 0;
    const bool done = run(ActionName::validate(), [&](ostrel::DiskImage& image) {
        kept = static_cast<int>(ostrel::DiskHealth(image).unownedBlocks().size());
        report = image.protectFiles();
    });
    if (done)
        prompts_.showInformation(parentWidget(), tr("Validate complete"), CommandTexts::validateReport(report, kept));
}

void DiskCommands::switchLowercase() { preferences_.setLowercase(!preferences_.lowercase()); }

void DiskCommands::switchBlockMap() { preferences_.setShowBAM(!preferences_.showBAM()); }

void DiskCommands::addFiles() {
    const ostrel::DiskImage& image = document_.image();
    const QStringList paths =
        prompts_.chooseItems(parentWidget(), {CommandTexts::addFilesMessage(image.diskName(), lowercase()),
                                              tr("Add to Disk"), false, preferences_.lastFolder(Preferences::Folder::add)});
    if (paths.isEmpty()) return;
    preferences_.setLastFolder(Preferences::Folder::add, QFileInfo(paths.first()).absolutePath());
    Transfer::HostFiles read = Transfer::hostFiles(paths);
    importFiles(read.files, std::move(read.failures));
}

void DiskCommands::importFiles(const std::vector<Transfer::IncomingFile>& files, QStringList failures) {
    QStringList renamed;
    QStringList tookBlocks;
    QSet<int> added;
    if (!files.empty()) {
        // New files would take blocks of files the BAM wrongly calls free.
        const int unprotected = ostrel::DiskHealth(document_.image()).counts().unprotected;
        if (unprotected > 0) {
            switch (prompts_.askUnprotectedBlocks(parentWidget(), unprotected)) {
            case UserPrompts::UnprotectedBlocks::cancel: return;
            case UserPrompts::UnprotectedBlocks::validateFirst:
                // Only the files' blocks are marked used: a fast loader's data, owned by no
                // file, must not become free for the files about to be added.
                if (!run(ActionName::validate(), [](ostrel::DiskImage& image) { (void)image.protectFiles(); })) return;
                break;
            case UserPrompts::UnprotectedBlocks::addAnyway: break;
            }
        }
        const bool lower = lowercase();
        // What adding every file did, on the document or on a trial copy of its image.
        struct Outcome {
            QStringList renamed;
            QStringList failures;
            QStringList overwrittenEntries;
            QStringList tookBlocks;
            QSet<int> added;
        };
        // Failures are collected inside the step: a file that does not fit leaves the
        // working copy as it was, and the others still go in.
        const auto addAll = [&](ostrel::DiskImage& image, Outcome& outcome) {
            // Each incoming file's entry once it is on the disk: art lines go right after the
            // entry before them, so a picture stays whole, and an alias names its file's copy.
            std::vector<std::optional<ostrel::DirEntry>> landed(files.size());
            std::optional<ostrel::DirEntry> previous;
            for (std::size_t i = 0; i < files.size(); ++i) {
                const Transfer::IncomingFile& incoming = files[i];
                const ostrel::HostFile& file = incoming.file;
                try {
                    ostrel::DirEntry entry;
                    if (incoming.artLine) {
                        const std::optional<ostrel::DirEntry> aliasOf =
                            incoming.aliasOf && *incoming.aliasOf < i && landed[*incoming.aliasOf]
                                ? relocated(image, *landed[*incoming.aliasOf])
                                : std::nullopt;
                        // The line keeps its whole type byte; a line whose file stayed behind
                        // keeps its start only where it points at no file (the engine's rule).
                        const std::optional<ostrel::DirEntry> after = previous ? relocated(image, *previous) : lastListed(image);
                        entry = image.addArtLines({file.name}, after ? after : lastListed(image), aliasOf,
                                                  *incoming.artLine, incoming.artStart)
                                    .front();
                    } else {
                        ostrel::DiskImage::AddReport taken;
                        entry = image.addFile(image.uniqueName(file.name), file.type, file.data, taken);
                        // A locked file stays locked on its way between windows.
                        if (incoming.typeByte && (*incoming.typeByte & 0x40) != 0) {
                            image.setLocked(entry, true);
                            entry = image.current(entry);
                        }
                        if (incoming.nameChanged || entry.name() != DiskListing::trimmed(file.name))
                            outcome.renamed << CommandTexts::storedAs(incoming.hostName, file.name, entry.name(), lower);
                        if (taken.slotOf)
                            outcome.overwrittenEntries << CommandTexts::overwritesScratchedEntry(taken.slotOf->name(), lower);
                        for (const ostrel::DirEntry& owner : taken.blocksOf)
                            outcome.tookBlocks << CommandTexts::tookBlocksOf(entry.name(), owner, lower);
                    }
                    landed[i] = entry;
                    previous = entry;
                    outcome.added.insert(entry.id);
                } catch (const ostrel::DiskError& error) {
                    outcome.failures << petsciiText(file.name, lower) + QStringLiteral(": ") + fromUtf8(error.description());
                }
            }
        };
        // Undo gives back the selection the add replaced.
        DiskDocument::ActedOn actedOn{selection_.ids(), {}};
        const QString actionName = CommandTexts::addActionName(files.size());
        // Any other failure ends the whole step before it lands, as run() would: the document
        // keeps every byte, and the window lives on.
        try {
            // A scratched file that could still be brought back loses its entry only when the
            // user says so; a trial on a copy tells whether the add would take one.
            ostrel::DiskImage trial = document_.image();
            Outcome tried;
            addAll(trial, tried);
            if (!tried.overwrittenEntries.isEmpty() &&
                !prompts_.confirm(parentWidget(), {CommandTexts::overwritesScratchedTitle(tried.overwrittenEntries.size()),
                                                   tried.overwrittenEntries.join(QLatin1Char('\n')), tr("Add Anyway"),
                                                   true}))
                return;
            Outcome outcome;
            document_.apply(actionName, [&](ostrel::DiskImage& image) {
                addAll(image, outcome);
                actedOn.after = outcome.added;
            }, actedOn);
            renamed = outcome.renamed;
            tookBlocks = outcome.tookBlocks;
            failures << outcome.failures;
        } catch (const std::exception& error) {
            prompts_.showAlert(parentWidget(), CommandTexts::failedTitle(actionName), QString::fromLocal8Bit(error.what()));
            return;
        }
        added = actedOn.after;
    }
    if (!added.isEmpty()) selection_.setIds(added);
    // Said once for the whole batch: the files are on the disk, under these names.
    if (!renamed.isEmpty())
        prompts_.showInformation(parentWidget(), CommandTexts::storedAsTitle(renamed.size()), renamed.join(QLatin1Char('\n')));
    if (!tookBlocks.isEmpty())
        prompts_.showInformation(parentWidget(), CommandTexts::tookBlocksTitle(tookBlocks.size()),
                                 tookBlocks.join(QLatin1Char('\n')));
    if (!failures.isEmpty())
        prompts_.showAlert(parentWidget(), CommandTexts::addFailedTitle(!added.isEmpty()),
                        failures.join(QLatin1Char('\n')));
}

void DiskCommands::exportFiles(const std::vector<ostrel::DirEntry>& selected) {
    if (selected.empty()) return;
    const ostrel::DiskImage& image = document_.image();
    // Art lines hold no data, and the aliases of one file are that file once, under its own name.
    const ostrel::DiskHealth health(image);
    std::vector<ostrel::DirEntry> entries;
    std::vector<int> exportedFiles;
    int artLines = 0;
    int aliases = 0;
    for (const ostrel::DirEntry& entry : selected) {
        const auto listed = std::find_if(health.entries().begin(), health.entries().end(),
                                         [&](const ostrel::DirEntry& e) { return e.id == entry.id; });
        if (listed == health.entries().end()) {
            entries.push_back(entry);
            continue;
        }
        const std::optional<int> file = health.fileOf(static_cast<int>(listed - health.entries().begin()));
        if (!file) {
            ++artLines;
        } else if (std::find(exportedFiles.begin(), exportedFiles.end(), *file) != exportedFiles.end()) {
            ++aliases;
        } else {
            exportedFiles.push_back(*file);
            entries.push_back(health.entries()[static_cast<std::size_t>(*file)]);
        }
    }
    const QString leftOut = CommandTexts::notExported(artLines, aliases);
    if (entries.empty()) {
        prompts_.showInformation(parentWidget(), CommandTexts::notExportedTitle(), leftOut);
        return;
    }
    const QStringList chosen =
        prompts_.chooseItems(parentWidget(), {CommandTexts::exportMessage(entries.size()), tr("Export Here"), true,
                                              preferences_.lastFolder(Preferences::Folder::exported)});
    if (chosen.isEmpty() || chosen.first().isEmpty()) return;
    const QString folder = chosen.first();
    preferences_.setLastFolder(Preferences::Folder::exported, folder);
    int written = 0;
    const bool lower = lowercase();
    QStringList failures;
    // Each file read as far as its chain goes; a broken one is saved only when the user says.
    std::vector<std::optional<ostrel::Salvage>> reads;
    QStringList breaks;
    for (const ostrel::DirEntry& entry : entries) {
        try {
            reads.push_back(ostrel::salvage(image, entry));
            if (reads.back()->brokeAt)
                breaks << petsciiText(entry.name(), lower) + QStringLiteral(": ") + fromUtf8(reads.back()->breakLine());
        } catch (const ostrel::DiskError& error) {
            reads.emplace_back();
            failures << petsciiText(entry.name(), lower) + QStringLiteral(": ") + fromUtf8(error.description());
        }
    }
    const bool saveBroken =
        !breaks.isEmpty() && prompts_.confirm(parentWidget(), {CommandTexts::salvageTitle(), breaks.join(QLatin1Char('\n')),
                                                               tr("Save What Can Be Read"), false});
    QStringList salvaged;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ostrel::DirEntry& entry = entries[i];
        if (!reads[i]) continue;
        const QString name = petsciiText(entry.name(), lower);
        const bool broken = reads[i]->brokeAt.has_value();
        if (broken && !saveBroken) {
            failures << name + QStringLiteral(": ") + fromUtf8(reads[i]->breakLine());
            continue;
        }
        const QString filename = fromUtf8(ostrel::HostFile::hostFilename(entry.name(), entry.fileType(), lower));
        const Transfer::Written file = Transfer::writeNewFile(folder, filename, reads[i]->bytes);
        if (!file.error.isEmpty()) {
            failures << name + QStringLiteral(": ") + file.error;
            continue;
        }
        ++written;
        if (broken) salvaged << name + QStringLiteral(": ") + fromUtf8(reads[i]->breakLine());
    }
    if (!salvaged.isEmpty())
        prompts_.showInformation(parentWidget(), tr("Saved what could be read"), salvaged.join(QLatin1Char('\n')));
    if (written > 0) Q_EMIT statusMessage(CommandTexts::exported(written, folder));
    if (!leftOut.isEmpty()) prompts_.showInformation(parentWidget(), CommandTexts::notExportedTitle(), leftOut);
    if (!failures.isEmpty())
        prompts_.showAlert(parentWidget(), tr("Some files weren't exported"), failures.join(QLatin1Char('\n')));
}

} // namespace tavrik
