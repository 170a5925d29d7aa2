/*
 * Creates the actions of a disk window, arranges some of them in the More menu and carries out the
 * commands behind them. Commands on files look up the selected entries when triggered, ask the
 * user through the host where needed, and change the image through run() or, for added files,
 * directly through the document. The enabled states are derived from the number of selected
 * entries whenever the selection or the image changes. Slot ids link the selection to the
 * directory, so moving, deleting and adding files also update the selection.
 */
#include "tavrik/disk_commands.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/disk_health.h"
#include "tavrik/block_health_texts.h"
#include "tavrik/command_texts.h"
#include "tavrik/disk_listing.h"
#include "tavrik/exportable_file.h"
#include "tavrik/file_viewer_sheet.h"
#include "tavrik/host_interface.h"
#include "tavrik/icons.h"
#include "tavrik/preferences.h"
#include "tavrik/selection.h"
#include "tavrik/text.h"
#include "tavrik/transfer.h"

// Qt
#include <QAction>
#include <QMenu>
#include <QUuid>

// std
#include <algorithm>
#include <exception>
#include <optional>

namespace tavrik {

namespace ActionName = CommandTexts::ActionName;

namespace {

// Shared by file names and the disk name, both in the prompt for a file name and in the conversion
// to PETSCII bytes.
constexpr int nameLimit = 16;
constexpr int idLimit = 2;

// For actions that carry an icon as well as text: the icon shows on a button but is kept out of
// menus. The parent owns the action.
QAction* makeAction(QObject* parent, const QIcon& icon, const QString& text) {
    auto* action = new QAction(icon, text, parent);
    action->setIconVisibleInMenu(false);
    return action;
}

} // namespace

DiskCommands::DiskCommands(DiskDocument& document, Selection& selection, HostInterface& host,
                           Preferences& preferences, QWidget* parent)
    : QObject(parent), document_(document), selection_(selection), host_(host), preferences_(preferences) {
    addFiles_ = makeAction(this, Icons::addFiles(), tr("Add Files"));
    addFiles_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // The tip includes the key, so it can be built only after the shortcut is set. The same order
    // holds for the other actions with tips.
    addFiles_->setToolTip(CommandTexts::withShortcut(tr("Copy files from this computer onto this disk"),
                                                     addFiles_->shortcut()));
    // Adding needs no selected files, so this action is connected directly and updateEnablement()
    // leaves it alone.
    connect(addFiles_, &QAction::triggered, this, &DiskCommands::addFiles);

    export_ = makeAction(this, Icons::exportFiles(), tr("Export"));
    export_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    export_->setToolTip(CommandTexts::withShortcut(tr("Save the selected files to a folder on this computer"),
                                                   export_->shortcut()));
    onSelection(export_, [this](const auto& selected) { exportFiles(selected); });

    view_ = makeAction(this, Icons::view(), tr("View"));
    view_->setShortcut(QKeySequence(Qt::Key_Space));
    view_->setToolTip(CommandTexts::withShortcut(tr("Show a BASIC listing or hex dump"), view_->shortcut()));
    // front() is valid because onSelection() never calls the command with an empty list. The
    // enabled state limits the action to a single entry.
    onSelection(view_, [this](const auto& selected) { view(selected.front()); });

    delete_ = makeAction(this, Icons::trash(), tr("Delete"));
    delete_->setObjectName(QStringLiteral("delete"));
    // The Delete key deletes while the table has focus; the window adds the action there.
    delete_->setShortcut(QKeySequence(QKeySequence::Delete));
    // By default the key would work anywhere in the window, and Delete pressed in another field
    // could then reach the files.
    delete_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    delete_->setToolTip(CommandTexts::withShortcut(tr("Delete the selected files"), delete_->shortcut()));
    onSelection(delete_, [this](const auto& selected) { requestDelete(selected); });

    rename_ = new QAction(tr("Rename…"), this);
    onSelection(rename_, [this](const auto& selected) { rename(selected.front()); });
    // "&&" is a plain ampersand; a single one would mark a mnemonic.
    editHeader_ = new QAction(tr("Edit Disk Name && ID…"), this);
    connect(editHeader_, &QAction::triggered, this, &DiskCommands::editHeader);

    moveUp_ = new QAction(tr("Move Up"), this);
    moveUp_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up));
    moveDown_ = new QAction(tr("Move Down"), this);
    moveDown_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down));
    // The step is in listed positions: -1 goes towards the start of the directory, 1 towards its
    // end.
    onSelection(moveUp_, [this](const auto& selected) { move(selected.front(), -1); });
    onSelection(moveDown_, [this](const auto& selected) { move(selected.front(), 1); });

    validate_ = new QAction(tr("Validate Disk…"), this);
    // Leads to the method that asks first, not straight to validate().
    connect(validate_, &QAction::triggered, this, &DiskCommands::requestValidate);

    lowercase_ = new QAction(tr("Lower-case Character Set"), this);
    lowercase_->setCheckable(true);
    lowercase_->setChecked(preferences_.lowercase());
    connect(lowercase_, &QAction::triggered, this, [this](bool checked) { preferences_.setLowercase(checked); });
    // A click sets the preference, and the preference's signal sets the mark. setChecked() emits
    // toggled() and not triggered(), so the circle ends there, and a change made elsewhere shows
    // here as well.
    connect(&preferences_, &Preferences::lowercaseChanged, lowercase_, &QAction::setChecked);

    blockMap_ = new QAction(Icons::blockMap(), tr("Block Map"), this);
    blockMap_->setCheckable(true);
    blockMap_->setChecked(preferences_.showBAM());
    blockMap_->setToolTip(tr("Show or hide the block map"));
    connect(blockMap_, &QAction::triggered, this, [this](bool checked) { preferences_.setShowBAM(checked); });
    connect(&preferences_, &Preferences::showBAMChanged, blockMap_, &QAction::setChecked);

    // The menu refers to actions created above, so it is put together after them. They belong to
    // this object and not to the menu, whichever of the two is deleted first.
    more_ = new QMenu(tr("More"), parentWidget());
    more_->addAction(rename_);
    more_->addAction(editHeader_);
    more_->addSeparator();
    more_->addAction(moveUp_);
    more_->addAction(moveDown_);
    more_->addSeparator();
    more_->addAction(lowercase_);
    more_->addSeparator();
    more_->addAction(validate_);

    // Ids that no longer name a listed slot select nothing, so an edit changes the count too.
    connect(&selection_, &Selection::changed, this, &DiskCommands::updateEnablement);
    connect(&document_, &DiskDocument::imageChanged, this, &DiskCommands::updateEnablement);
    // No signal has come yet, so the first enabled states are set here.
    updateEnablement();
}

DiskCommands::~DiskCommands() {
    // Without a window to own it, the menu is ours.
    if (more_->parent() == nullptr) delete more_;
}

// Wraps a command so that it receives the entries selected at the moment of the trigger, not those
// present when the connection was made. An empty result is dropped, and commands may therefore use
// front() without a test.
void DiskCommands::onSelection(QAction* action, const SelectionCommand& command) {
    connect(action, &QAction::triggered, this, [this, command] {
        const std::vector<ostrel::DirEntry> selected = selection_.entriesIn(document_.image());
        if (!selected.empty()) command(selected);
    });
}

void DiskCommands::updateEnablement() {
    // Counts listed entries, not ids, so a selected id whose slot is gone doesn't enable anything.
    // No entries disable all six actions, one enables them all, and three leave only Export and
    // Delete enabled.
    const std::size_t count = selection_.entriesIn(document_.image()).size();
    export_->setEnabled(count >= 1);
    view_->setEnabled(count == 1);
    delete_->setEnabled(count >= 1);
    rename_->setEnabled(count == 1);
    moveUp_->setEnabled(count == 1);
    moveDown_->setEnabled(count == 1);
}

bool DiskCommands::lowercase() const { return preferences_.lowercase(); }

QWidget* DiskCommands::parentWidget() const { return qobject_cast<QWidget*>(parent()); }

// Filters the directory by the ids, so the result is in directory order and without repeats. For
// the ids 7, 1 and 7 with slots 1, 4 and 7 listed, it holds the entries of slots 1 and 7.
std::vector<ostrel::DirEntry> DiskCommands::listed(const QList<int>& ids) const {
    std::vector<ostrel::DirEntry> entries;
    for (const ostrel::DirEntry& entry : document_.image().directory())
        if (ids.contains(entry.id)) entries.push_back(entry);
    return entries;
}

bool DiskCommands::run(const QString& actionName, const DiskDocument::Operation& operation) {
    // Turns exceptions into an alert and a result of false, so callers need no handlers of their
    // own. Engine errors supply a UTF-8 description; other standard exceptions supply what() in
    // the local 8-bit encoding.
    try {
        document_.apply(actionName, operation);
        return true;
    } catch (const ostrel::DiskError& error) {
        host_.showAlert(parentWidget(), CommandTexts::failedTitle(actionName), fromUtf8(error.description()));
    } catch (const std::exception& error) {
        host_.showAlert(parentWidget(), CommandTexts::failedTitle(actionName), QString::fromLocal8Bit(error.what()));
    }
    return false;
}

// The items work on copies of the entries found now, not on the selection, so a later change of
// selection doesn't redirect an open menu.
QMenu* DiskCommands::contextMenu(const QList<int>& ids, QWidget* parent) {
    const std::vector<ostrel::DirEntry> targets = listed(ids);
    if (targets.empty()) return nullptr;
    const bool one = targets.size() == 1;
    auto* menu = new QMenu(parent);
    // Viewing, renaming and moving take one entry, so their items appear only for a single target;
    // the others accept several.
    if (one) {
        const ostrel::DirEntry target = targets.front();
        menu->addAction(tr("View"), this, [this, target] { view(target); });
        menu->addAction(tr("Rename…"), this, [this, target] { rename(target); });
    }
    menu->addAction(tr("Export…"), this, [this, targets] { exportFiles(targets); });
    menu->addSeparator();
    const QString lockLabel = CommandTexts::lockLabel(targets);
    // The label decides the direction: the item locks exactly when its text is the name of the
    // lock action. What it says and what it does therefore can't drift apart.
    const bool locking = lockLabel == ActionName::lock;
    menu->addAction(lockLabel, this, [this, targets, locking] { setLocked(targets, locking); });
    if (one) {
        const ostrel::DirEntry target = targets.front();
        menu->addAction(tr("Move Up"), this, [this, target] { move(target, -1); });
        menu->addAction(tr("Move Down"), this, [this, target] { move(target, 1); });
    }
    menu->addSeparator();
    QAction* remove = menu->addAction(Icons::trash(), tr("Delete"), this, [this, targets] { requestDelete(targets); });
    remove->setObjectName(QStringLiteral("delete"));
    return menu;
}

void DiskCommands::view(const ostrel::DirEntry& entry) {
    // A new unique id for each viewing keeps two views of the same entry distinct.
    ViewedFile file{QUuid::createUuid(), entry, {}};
    try {
        // Reads straight from the image, outside run(), because nothing changes and no undo step
        // is wanted.
        file.data = document_.image().readFile(entry);
    } catch (const ostrel::DiskError& error) {
        host_.showAlert(parentWidget(), tr("Can't read file"), fromUtf8(error.description()));
        return;
    }
    host_.showFile(parentWidget(), file, lowercase());
}

void DiskCommands::viewFirstOf(const QList<int>& ids) {
    const std::vector<ostrel::DirEntry> entries = listed(ids);
    // When none of the ids is listed, nothing opens and no alert appears.
    if (!entries.empty()) view(entries.front());
}

void DiskCommands::move(const ostrel::DirEntry& entry, int step) {
    // Slot ids may have gaps, so the target is found by position in the list. With slots 1, 3 and
    // 6, moving the file in slot 3 by -1 leads from position 1 to position 0, and the destination
    // is slot 1.
    const std::vector<ostrel::DirEntry> entries = document_.image().directory();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const ostrel::DirEntry& listed) { return listed.id == entry.id; });
    if (found == entries.end()) return;
    const auto to = (found - entries.begin()) + step;
    // Moving the first entry up gives -1 and moving the last of three down gives 3. Both return
    // before an undo step is made or the list is read out of range.
    if (to < 0 || to >= static_cast<std::ptrdiff_t>(entries.size())) return;
    // The engine exchanges the two slots' contents, so the file now lives in the other slot.
    const int destination = entries[static_cast<std::size_t>(to)].id;
    run(ActionName::moveFile, [entry, step](ostrel::DiskImage& image) { image.moveEntry(entry, step); });
    selection_.setIds({destination});
}

void DiskCommands::requestDelete(const std::vector<ostrel::DirEntry>& entries) {
    // An empty list would lead to a question that names no files.
    if (entries.empty()) return;
    const bool confirmed = host_.confirm(parentWidget(), {CommandTexts::deleteTitle(entries, lowercase()),
                                                          CommandTexts::deleteMessage(), tr("Delete"), true});
    if (confirmed) deleteEntries(entries);
}

void DiskCommands::deleteEntries(const std::vector<ostrel::DirEntry>& entries) {
    // The whole batch is one operation and so one undo step, named after the number of files.
    run(CommandTexts::deleteActionName(entries.size()), [entries](ostrel::DiskImage& image) {
        for (const ostrel::DirEntry& entry : entries) image.deleteFile(entry);
    });
    // Failed or not, the given entries leave the selection.
    QSet<int> selection = selection_.ids();
    // Takes out only the given ids and keeps the rest: {2, 5, 8} without 5 becomes {2, 8}. The
    // selection is then set once, which signals at most one change.
    for (const ostrel::DirEntry& entry : entries) selection.remove(entry.id);
    selection_.setIds(selection);
}

void DiskCommands::rename(const ostrel::DirEntry& entry) {
    // The text is kept to be compared with the answer later; the comparison works only against
    // exactly what the prompt displayed.
    const QString shown = petsciiText(entry.name(), lowercase());
    const std::optional<QString> text =
        host_.editName(parentWidget(), {tr("Rename File"), tr("Name"), shown, nameLimit, lowercase()});
    // A name shown with "·" for a control code cannot be typed back: text the user left
    // as it was keeps the stored bytes, and saving it changes nothing.
    if (!text || *text == shown) return;
    // Only text that was really edited is converted back to bytes.
    const ostrel::Bytes name = petsciiBytes(*text, nameLimit, lowercase());
    run(ActionName::rename, [entry, name](ostrel::DiskImage& image) { image.rename(entry, name); });
}

void DiskCommands::editHeader() {
    const ostrel::DiskImage& image = document_.image();
    // Both stored fields are kept, since setHeader() writes name and ID together even when only
    // one was edited.
    const ostrel::Bytes storedName = image.diskName();
    const ostrel::Bytes storedID = image.diskID();
    // The name is shown without its fill, the ID as it is stored.
    const HostInterface::HeaderFields shown{petsciiText(DiskListing::trimmed(storedName), lowercase()),
                                            petsciiText(storedID, lowercase())};
    const std::optional<HostInterface::HeaderFields> edited = host_.editHeader(parentWidget(), shown, lowercase());
    if (!edited) return;
    // Compared with the displayed text, because the stored name may differ from it by its fill
    // alone and would then look edited.
    const bool nameEdited = edited->name != shown.name;
    const bool idEdited = edited->id != shown.id;
    if (!nameEdited && !idEdited) return;
    // A field left as it was keeps its stored bytes, fill and all.
    const ostrel::Bytes name = nameEdited ? petsciiBytes(edited->name, nameLimit, lowercase()) : storedName;
    // After an edit of the name alone, the name is converted within its bound of sixteen and the
    // ID is passed back as the stored bytes.
    const ostrel::Bytes id = idEdited ? petsciiBytes(edited->id, idLimit, lowercase()) : storedID;
    run(ActionName::changeDiskName, [name, id](ostrel::DiskImage& disk) { disk.setHeader(name, id); });
}

void DiskCommands::setLocked(const std::vector<ostrel::DirEntry>& entries, bool locked) {
    // Several files are locked or unlocked as one undo step, named after the direction.
    run(locked ? ActionName::lock : ActionName::unlock, [entries, locked](ostrel::DiskImage& image) {
        for (const ostrel::DirEntry& entry : entries) image.setLocked(entry, locked);
    });
}

void DiskCommands::requestValidate() {
    // The state of the blocks is examined first because it decides the question. Only a disk with
    // no unowned blocks and no directory warning gets the plain confirmation.
    const ostrel::DiskHealth health(document_.image());
    const auto unowned = static_cast<int>(health.unownedBlocks().size());
    const QString directoryWarning = BlockHealthTexts::directoryWarning(health);
    if (unowned == 0 && directoryWarning.isEmpty()) {
        if (host_.confirm(parentWidget(),
                          {CommandTexts::validateTitle(), CommandTexts::validateMessage(), tr("Validate"), false}))
            validate();
        return;
    }
    switch (host_.askValidateUnowned(parentWidget(), unowned, directoryWarning)) {
    case HostInterface::UnownedBlocks::keepThemUsed: protectFiles(); break;
    case HostInterface::UnownedBlocks::freeThem: validate(); break;
    case HostInterface::UnownedBlocks::cancel: break;
    }
}

void DiskCommands::validate() {
    // The operation fills this by reference. After a failure it holds no result, so it is shown
    // only when run() reports success.
    ostrel::DiskImage::ValidateReport report;
    const bool done = run(ActionName::validate, [&report](ostrel::DiskImage& image) { report = image.validate(); });
    if (done) host_.showInformation(parentWidget(), tr("Validate complete"), CommandTexts::validateReport(report));
}

void DiskCommands::protectFiles() {
    ostrel::DiskImage::ValidateReport report;
    int kept = 0;
    const bool done = run(ActionName::validate, [&](ostrel::DiskImage& image) {
        // Taken before protectFiles() changes the block map, so that the report can tell how many
        // ownerless blocks were kept in use.
        kept = static_cast<int>(ostrel::DiskHealth(image).unownedBlocks().size());
        report = image.protectFiles();
    });
    if (done)
        host_.showInformation(parentWidget(), tr("Validate complete"), CommandTexts::validateReport(report, kept));
}

void DiskCommands::addFiles() {
    const ostrel::DiskImage& image = document_.image();
    const QStringList paths = host_.chooseItems(
        parentWidget(), {CommandTexts::addFilesMessage(image.diskName(), lowercase()), tr("Add to Disk"), false});
    if (paths.isEmpty()) return;
    // The free blocks are counted before anything is added and handed to the reading of the host
    // files.
    Transfer::HostFiles read = Transfer::hostFiles(paths, image.blocksFree());
    // Files that failed to be read travel along as messages and end up in the same alert as those
    // that failed to be added.
    importFiles(read.files, std::move(read.failures));
}

void DiskCommands::importFiles(const std::vector<ostrel::HostFile>& files, QStringList failures) {
    QSet<int> added;
    // Without files there is no question and no undo step, but the failures below are still
    // reported.
    if (!files.empty()) {
        // New files would take blocks of files the BAM wrongly calls free.
        const int unprotected = ostrel::DiskHealth(document_.image()).counts().unprotected;
        if (unprotected > 0) {
            switch (host_.askUnprotectedBlocks(parentWidget(), unprotected)) {
            case HostInterface::UnprotectedBlocks::cancel: return;
            case HostInterface::UnprotectedBlocks::validateFirst:
                // Only the files' blocks are marked used: a fast loader's data, owned by no
                // file, must not become free for the files about to be added.
                if (!run(ActionName::validate, [](ostrel::DiskImage& image) { (void)image.protectFiles(); })) return;
                // The repair has its own undo step, separate from the add that follows.
                break;
            case HostInterface::UnprotectedBlocks::addAnyway: break;
            }
        }
        // Fixed for the whole batch, so the names in the failure messages all use one character
        // set.
        const bool lower = lowercase();
        // Failures are collected inside the step: a file that does not fit leaves the
        // working copy as it was, and the others still go in.
        document_.apply(CommandTexts::addActionName(files.size()), [&](ostrel::DiskImage& image) {
            for (const ostrel::HostFile& file : files) {
                try {
                    // uniqueName() sees the working copy with the batch's earlier files already in
                    // it. Only the ids of files that went in are collected, as a throw skips the
                    // insertion.
                    added.insert(image.addFile(image.uniqueName(file.name), file.type, file.data).id);
                } catch (const ostrel::DiskError& error) {
                    failures << petsciiText(file.name, lower) + QStringLiteral(": ") + fromUtf8(error.description());
                }
            }
        });
    }
    // When all files failed, the previous selection is left as it was.
    if (!added.isEmpty()) selection_.setIds(added);
    if (!failures.isEmpty())
        host_.showAlert(parentWidget(), CommandTexts::addFailedTitle(!added.isEmpty()),
                        failures.join(QLatin1Char('\n')));
}

void DiskCommands::exportFiles(const std::vector<ostrel::DirEntry>& entries) {
    if (entries.empty()) return;
    const QStringList chosen =
        host_.chooseItems(parentWidget(), {CommandTexts::exportMessage(entries.size()), tr("Export Here"), true});
    // No choice or an empty path ends the export before anything is read.
    if (chosen.isEmpty() || chosen.first().isEmpty()) return;
    const QString folder = chosen.first();
    const ostrel::DiskImage& image = document_.image();
    QStringList failures;
    for (const ostrel::DirEntry& entry : entries) {
        // Puts the file's name before the reason, so each line of the final alert can be
        // understood alone.
        const auto fail = [&](const QString& why) {
            failures << petsciiText(entry.name(), lowercase()) + QStringLiteral(": ") + why;
        };
        // Outlives the try block so that the write can follow it. The handler skips to the next
        // entry, so it has a value whenever the write is reached.
        std::optional<Transfer::ExportableFile> out;
        try {
            out = Transfer::exportableFile(image, entry, lowercase());
        } catch (const ostrel::DiskError& error) {
            fail(fromUtf8(error.description()));
            continue;
        }
        const Transfer::Written written = Transfer::writeNewFile(folder, out->filename, out->file.data);
        // A failed write is recorded and the loop goes on, so the remaining files are still
        // exported and one alert covers all the failures.
        if (!written.error.isEmpty()) fail(written.error);
    }
    if (!failures.isEmpty())
        host_.showAlert(parentWidget(), tr("Some files weren't exported"), failures.join(QLatin1Char('\n')));
}

} // namespace tavrik
