/*
 * Turns each row of the command table that belongs in a shared place into a QAction, and keeps its
 * enabled and checked states in step with the selection, the document and the preferences. A
 * triggered action looks up the selected entries afresh, tests the row's condition and hands the
 * entries to the row's function. Edits go through run(), which applies an operation to the
 * document and turns a failure into an alert. The header edit and the two forms of validate at the
 * end read the image first to decide what to ask, then edit through it.
 */
#include "tavrik/commands/disk_commands.h"

// project
#include "ostrel/disk_error.h"
#include "ostrel/disk_health.h"
#include "ostrel/listing.h"
#include "ostrel/petscii.h"
#include "ostrel/recovery.h"
#include "tavrik/blockmap/block_health_texts.h"
#include "tavrik/commands/command_texts.h"
#include "tavrik/commands/selection.h"
#include "tavrik/platform/disk_listing.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/text.h"
#include "tavrik/platform/user_prompts.h"

// Qt
#include <QAction>
#include <QWidget>

// std
#include <exception>
#include <optional>

namespace tavrik {

namespace ActionName = CommandTexts::ActionName;

namespace {

/// The places whose items are the shared ones; the context menu makes its own.
constexpr Places sharedPlaces =
    Place::toolBar | Place::moreMenu | Place::editMenu | Place::viewMenu | Place::fileMenu | Place::diskMenu;
// The shared places without the toolbar, so that an icon wanted only there stays out of the menus.
constexpr Places windowMenus = Place::moreMenu | Place::editMenu | Place::viewMenu | Place::fileMenu | Place::diskMenu;

/// The text without its mnemonic marks and a trailing "…", as a toolbar button shows it.
QString buttonText(QString text) {
    if (text.endsWith(QChar(0x2026))) text.chop(1);
    // Removing a mark moves the next character into its place and the loop steps past it, so a
    // doubled mark leaves one: "A&&B" becomes "A&B".
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&')) text.remove(i, 1);
    return text;
}

} // namespace

DiskCommands::DiskCommands(DiskDocument& document, Selection& selection, UserPrompts& prompts, Preferences& preferences,
                           QWidget* parent)
    : QObject(parent), document_(document), selection_(selection), prompts_(prompts), preferences_(preferences) {
    // The lambdas below and actions_ keep the rows by address, so rows() must hand out storage
    // that outlives this object.
    for (const CommandRow& row : CommandTable::rows()) {
        if (!(row.where & sharedPlaces) || row.traits.testFlag(Trait::opensMoreMenu)) continue;
        auto* action = new QAction(CommandTable::text(row), this);
        action->setIconText(buttonText(CommandTable::text(row)));
        action->setObjectName(QLatin1String(row.name.data(), static_cast<qsizetype>(row.name.size())));
        if (row.icon != nullptr) {
            action->setIcon(row.icon());
            // One action serves every menu, so an icon asked for in one of them shows in all of
            // them.
            action->setIconVisibleInMenu(bool(row.withIcon & windowMenus));
        }
        action->setShortcut(row.shortcut);
        // The key then works only while the focus is in a widget the action was added to or in a
        // child of it; the default context covers the whole window.
        if (row.traits.testFlag(Trait::tableShortcut)) action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (const QString tip = CommandTable::toolTip(row); !tip.isEmpty()) action->setToolTip(tip);
        action->setCheckable(row.checked != nullptr);
        connect(action, &QAction::triggered, this, [this, &row] {
            // Scratched files are looked up by slot, not among the selected entries, so these rows
            // skip the row's condition and test for a whole file instead.
            if (row.traits.testFlag(Trait::actsOnScratched)) {
                if (const std::optional<ostrel::ScratchedFile> file = selectedScratched();
                    file && file->state == ostrel::ScratchedFile::State::whole)
                    row.run(*this, {file->entry});
                return;
            }
            // The condition is tested again here because the action's enabled state was worked out
            // at an earlier signal.
            const std::vector<ostrel::DirEntry> selected = selection_.entriesIn(document_.image());
            if (holds(row.when, selected))
                row.run(*this, selected);
            else if (row.traits.testFlag(Trait::viewsScratched))
                if (const std::optional<ostrel::ScratchedFile> file = selectedScratched()) viewScratched(*file);
        });
        actions_.emplace_back(&row, action);
    }

    // Ids that no longer name a listed slot select nothing, so an edit changes the count too.
    connect(&selection_, &Selection::changed, this, &DiskCommands::updateEnablement);
    connect(&document_, &DiskDocument::imageChanged, this, &DiskCommands::updateEnablement);
    // After undo and redo the next command acts on the files the step acted on.
    connect(&document_, &DiskDocument::actedOnRestored, &selection_, &Selection::setIds);
    connect(&preferences_, &Preferences::lowercaseChanged, this, &DiskCommands::updateChecks);
    connect(&preferences_, &Preferences::showBAMChanged, this, &DiskCommands::updateChecks);
    // This preference also decides whether selectedScratched() finds anything, so the enabled
    // states depend on it as well as the check marks.
    connect(&preferences_, &Preferences::showScratchedChanged, this, [this] {
        updateChecks();
        updateEnablement();
    });
    // The signals report only later changes, so the first state is set here.
    updateEnablement();
    updateChecks();
}

QAction* DiskCommands::action(std::string_view name) const {
    for (const auto& [row, action] : actions_)
        if (row->name == name) return action;
    return nullptr;
}

void DiskCommands::updateEnablement() {
    const std::vector<ostrel::DirEntry> selected = selection_.entriesIn(document_.image());
    // Listed entries take precedence: a scratched file counts only when the selection names no
    // listed entry.
    const std::optional<ostrel::ScratchedFile> file = selected.empty() ? selectedScratched() : std::nullopt;
    // Only a whole file comes back; the others say why in the Type column's tooltip.
    const bool whole = file && file->state == ostrel::ScratchedFile::State::whole;
    for (const auto& [row, shared] : actions_) {
        if (row->traits.testFlag(Trait::actsOnScratched)) {
            shared->setEnabled(whole);
            continue;
        }
        const bool held = row->traits.testFlag(Trait::reorders) && !reorderHold_.isEmpty();
        // A hold overrides everything else, even a condition that is met.
        shared->setEnabled(!held && (holds(row->when, selected) ||
                                     (file && row->traits.testFlag(Trait::viewsScratched))));
        // Set on every pass, so that the table's tooltip comes back once the hold is lifted.
        if (row->traits.testFlag(Trait::reorders)) shared->setToolTip(held ? reorderHold_ : CommandTable::toolTip(*row));
    }
}

void DiskCommands::setReorderHold(const QString& reason) {
    if (reason == reorderHold_) return;
    reorderHold_ = reason;
    updateEnablement();
}

std::optional<ostrel::ScratchedFile> DiskCommands::selectedScratched() const {
    // With scratched files hidden, or with two or more ids selected, there is no single visible
    // row to act on.
    if (!preferences_.showScratched() || selection_.ids().size() != 1) return std::nullopt;
    return scratchedFile(*selection_.ids().begin());
}

void DiskCommands::updateChecks() {
    // A click toggles a checkable action by itself; this sets the mark back to what the preference
    // says. setChecked() does not emit triggered(), so the command is not run again.
    for (const auto& [row, shared] : actions_)
        if (row->checked != nullptr) shared->setChecked(row->checked(preferences_));
}

bool DiskCommands::lowercase() const { return preferences_.lowercase(); }

QWidget* DiskCommands::parentWidget() const { return qobject_cast<QWidget*>(parent()); }

std::optional<ostrel::DirEntry> DiskCommands::lastListed(const ostrel::DiskImage& image) {
    const std::vector<ostrel::DirEntry> listing = image.directory();
    if (listing.empty()) return std::nullopt;
    return listing.back();
}

std::vector<ostrel::DirEntry> DiskCommands::listed(const QList<int>& ids) const {
    std::vector<ostrel::DirEntry> entries;
    // Walking the directory rather than `ids` gives directory order, drops ids that are not listed
    // and yields an entry once even if its id is repeated.
    for (const ostrel::DirEntry& entry : document_.image().directory())
        if (ids.contains(entry.id)) entries.push_back(entry);
    return entries;
}

std::optional<ostrel::ScratchedFile> DiskCommands::scratchedFile(int id) const {
    for (ostrel::ScratchedFile& file : ostrel::scratchedFiles(document_.image()))
        if (file.entry.id == id) return std::move(file);
    return std::nullopt;
}

bool DiskCommands::run(const QString& actionName, const DiskDocument::Operation& operation,
                       const DiskDocument::ActedOn& actedOn) {
    try {
        document_.apply(actionName, operation, actedOn);
        return true;
    } catch (const ostrel::DiskError& error) {
        prompts_.showAlert(parentWidget(), CommandTexts::failedTitle(actionName), EngineTexts::errorText(error));
    } catch (const std::exception& error) {
        prompts_.showAlert(parentWidget(), CommandTexts::failedTitle(actionName), QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void DiskCommands::editHeader() {
    const ostrel::DiskImage& image = document_.image();
    const ostrel::Bytes storedName = image.diskName();
    const ostrel::Bytes storedArea = image.idArea();
    // The texts offered are also the baseline for telling which fields were edited.
    const UserPrompts::HeaderFields shown{petsciiText(DiskListing::trimmed(storedName), lowercase()),
                                          fromUtf8(ostrel::Listing::idAreaText(storedArea, lowercase()))};
    const std::optional<UserPrompts::HeaderFields> edited = prompts_.editHeader(parentWidget(), shown, lowercase());
    if (!edited) return;
    const bool nameEdited = edited->name != shown.name;
    const bool areaEdited = edited->id != shown.id;
    if (!nameEdited && !areaEdited) return;
    // A field left as it was keeps its stored bytes, fill and all.
    const ostrel::Bytes name = nameEdited ? petsciiBytes(edited->name, nameLimit, lowercase()) : storedName;
    ostrel::Bytes area = storedArea;
    if (areaEdited) {
        // Each character as it was keeps its byte: the 0xA0 between ID and DOS type shows as
        // a space, and typing elsewhere must not turn it into one. What is cut off is 0xA0.
        const std::vector<std::string> was = ostrel::PETSCII::characters(toUtf8(shown.id));
        const std::vector<std::string> now = ostrel::PETSCII::characters(toUtf8(edited->id));
        // A shorter text leaves 0xA0 at the end, and characters past the fifth are dropped.
        // Changing "AB 2A" to "AB 3A" encodes only the fourth character; the other four keep their
        // stored bytes, the 0xA0 in the middle included.
        area.assign(idAreaLimit, 0xA0);
        for (std::size_t i = 0; i < now.size() && i < area.size(); ++i)
            area[i] = i < was.size() && now[i] == was[i] ? storedArea[i]
                                                          : ostrel::PETSCII::encodeCharacter(now[i], lowercase());
    }
    run(ActionName::changeDiskName(), [name, area](ostrel::DiskImage& disk) {
        // The ID is the first two bytes of the area. Both calls sit in one operation, so name and
        // area are undone together.
        disk.setHeader(name, ostrel::Bytes(area.begin(), area.begin() + 2));
        disk.setIDArea(area);
    });
}

void DiskCommands::requestValidate() {
    const ostrel::DiskHealth health(document_.image());
    const auto unowned = static_cast<int>(health.unownedBlocks().size());
    const QString directoryWarning = BlockHealthTexts::directoryWarning(health);
    // A directory warning alone, with 0 unowned blocks, still leads to the fuller question below.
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
    // The operation writes to a local variable, so it must run before run() returns and not be
    // kept for later. After a failure the report is not shown.
    const bool done = run(ActionName::validate(), [&report](ostrel::DiskImage& image) { report = image.validate(); });
    if (done) prompts_.showInformation(parentWidget(), tr("Validate complete"), CommandTexts::validateReport(report));
}

void DiskCommands::protectFiles() {
    ostrel::DiskImage::ValidateReport report;
    int kept = 0;
    const bool done = run(ActionName::validate(), [&](ostrel::DiskImage& image) {
        // Counted before the repair, which may change the block map that the count is read from.
        kept = static_cast<int>(ostrel::DiskHealth(image).unownedBlocks().size());
        report = image.protectFiles();
    });
    if (done)
        prompts_.showInformation(parentWidget(), tr("Validate complete"), CommandTexts::validateReport(report, kept));
}

} // namespace tavrik
