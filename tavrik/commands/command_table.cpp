#include "tavrik/commands/command_table.h"

// project
#include "tavrik/commands/command_texts.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/platform/icons.h"
#include "tavrik/platform/preferences.h"

// std
#include <algorithm>
#include <array>

namespace tavrik {

namespace {

using Entries = std::vector<ostrel::DirEntry>;

} // namespace

bool holds(When when, const Entries& entries) {
    const auto locked = [](const ostrel::DirEntry& entry) { return entry.isLocked(); };
    switch (when) {
    case When::always: return true;
    case When::oneEntry: return entries.size() == 1;
    case When::anyEntries: return !entries.empty();
    case When::someUnlocked: return !std::all_of(entries.begin(), entries.end(), locked);
    case When::allLocked: return !entries.empty() && std::all_of(entries.begin(), entries.end(), locked);
    }
    return false;
}

std::span<const CommandRow> CommandTable::rows() {
    // Made on first use: a standard key's sequence needs the running application.
    static const std::array table{
        CommandRow{.name = "addFiles",
                   .text = QT_TR_NOOP("Add &Files…"),
                   .shortcut = QKeySequence(Qt::CTRL | Qt::Key_I),
                   .icon = Icons::addFiles,
                   .toolTip = QT_TR_NOOP("Copy files from this computer onto this disk"),
                   .where = Place::toolBar | Place::fileMenu,
                   .run = [](DiskCommands& commands, const Entries&) { commands.addFiles(); }},
        CommandRow{.name = "export",
                   .text = QT_TR_NOOP("&Export…"),
                   .shortcut = QKeySequence(Qt::CTRL | Qt::Key_E),
                   .icon = Icons::exportFiles,
                   .toolTip = QT_TR_NOOP("Save the selected files to a folder on this computer"),
                   .when = When::anyEntries,
                   .where = Place::toolBar | Place::fileMenu,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.exportFiles(entries); }},
        CommandRow{.name = "view",
                   .text = QT_TR_NOOP("&View"),
                   .shortcut = QKeySequence(Qt::Key_Space),
                   .icon = Icons::view,
                   .toolTip = QT_TR_NOOP("Show a BASIC listing or hex dump"),
                   .when = When::oneEntry,
                   .where = Place::toolBar | Place::contextMenu | Place::viewMenu,
                   .traits = Trait::viewsScratched,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.view(entries.front()); }},
        CommandRow{.name = "rename",
                   .text = QT_TR_NOOP("Rena&me…"),
                   .shortcut = QKeySequence(Qt::Key_F2),
                   .when = When::oneEntry,
                   .where = Place::moreMenu | Place::contextMenu | Place::editMenu,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.rename(entries.front()); }},
        CommandRow{.name = "newArtLine",
                   .text = QT_TR_NOOP("&New Art Line"),
                   .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
                   .toolTip = QT_TR_NOOP("Insert a line of directory art after the selection"),
                   .where = Place::moreMenu | Place::editMenu,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.newArtLine(entries); }},
        CommandRow{.name = "importArt",
                   .text = QT_TR_NOOP("&Import Directory Art…"),
                   .where = Place::fileMenu | Place::contextMenu,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.importArt(entries); }},
        CommandRow{.name = "exportArt",
                   .text = QT_TR_NOOP("E&xport Directory Art…"),
                   .where = Place::fileMenu | Place::contextMenu,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.exportArt(entries); }},
        CommandRow{.name = "editHeader",
                   .text = QT_TR_NOOP("Edit Disk Name && &ID…"),
                   .where = Place::moreMenu | Place::diskMenu,
                   .run = [](DiskCommands& commands, const Entries&) { commands.editHeader(); }},
        // The context menu's own Export…: it reads differently, and stands after Rename…
        // there while Export stands before View on the toolbar.
        CommandRow{.name = "exportTargets",
                   .text = QT_TR_NOOP("&Export…"),
                   .when = When::anyEntries,
                   .where = Place::contextMenu,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.exportFiles(entries); }},
        CommandRow{.name = "lock",
                   .text = QT_TR_NOOP("&Lock"),
                   // One key for both: it locks, or unlocks a selection that is all locked,
                   // as only one of the two is ever enabled.
                   .shortcut = QKeySequence(Qt::CTRL | Qt::Key_L),
                   .when = When::someUnlocked,
                   .where = Place::contextMenu | Place::editMenu,
                   .section = 1,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.setLocked(entries, true); }},
        CommandRow{.name = "unlock",
                   .text = QT_TR_NOOP("Unloc&k"),
                   .shortcut = QKeySequence(Qt::CTRL | Qt::Key_L),
                   .when = When::allLocked,
                   .where = Place::contextMenu | Place::editMenu,
                   .section = 1,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.setLocked(entries, false); }},
        // Alt+Return, as in the desktop's file managers: Ctrl+I adds files here.
        CommandRow{.name = "properties",
                   .text = QT_TR_NOOP("Pr&operties…"),
                   .shortcut = QKeySequence(Qt::ALT | Qt::Key_Return),
                   .toolTip = QT_TR_NOOP("Change the file's type, lock, block count or start"),
                   .when = When::oneEntry,
                   .where = Place::moreMenu | Place::contextMenu | Place::editMenu,
                   .section = 1,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.editProperties(entries.front()); }},
        CommandRow{.name = "moveUp",
                   .text = QT_TR_NOOP("Move U&p"),
                   .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up),
                   .when = When::oneEntry,
                   .where = Place::moreMenu | Place::contextMenu | Place::editMenu,
                   .section = 1,
                   .traits = Trait::reorders,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.move(entries.front(), -1); }},
        CommandRow{.name = "moveDown",
                   .text = QT_TR_NOOP("Move Do&wn"),
                   .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down),
                   .when = When::oneEntry,
                   .where = Place::moreMenu | Place::contextMenu | Place::editMenu,
                   .section = 1,
                   .traits = Trait::reorders,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.move(entries.front(), 1); }},
        CommandRow{.name = "delete",
                   .text = QT_TR_NOOP("&Delete"),
                   .shortcut = QKeySequence(QKeySequence::Delete),
                   .icon = Icons::trash,
                   .toolTip = QT_TR_NOOP("Delete the selected files"),
                   .when = When::anyEntries,
                   .where = Place::toolBar | Place::contextMenu | Place::editMenu,
                   .withIcon = Place::contextMenu,
                   .section = 2,
                   .traits = Trait::destructive | Trait::tableShortcut,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.requestDelete(entries); }},
        // The context menu of a scratched file's row has its own Undelete.
        CommandRow{.name = "undelete",
                   .text = QT_TR_NOOP("Undele&te"),
                   .toolTip = QT_TR_NOOP("Bring back the selected scratched file"),
                   .where = Place::editMenu,
                   .section = 2,
                   .traits = Trait::actsOnScratched,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.undelete(entries.front().id); }},
        CommandRow{.name = "more",
                   .text = QT_TR_NOOP("&More"),
                   .icon = Icons::more,
                   .where = Place::toolBar,
                   .traits = Trait::opensMoreMenu},
        CommandRow{.name = "blockMap",
                   .text = QT_TR_NOOP("&Block Map"),
                   .icon = Icons::blockMap,
                   .toolTip = QT_TR_NOOP("Show or hide the block map"),
                   .where = Place::toolBar | Place::viewMenu,
                   .withIcon = Place::viewMenu,
                   .section = 3,
                   .checked = [](const Preferences& preferences) { return preferences.showBAM(); },
                   .run = [](DiskCommands& commands, const Entries&) { commands.switchBlockMap(); }},
        CommandRow{.name = "lowercase",
                   .text = QT_TR_NOOP("Lower-&case Character Set"),
                   .where = Place::moreMenu | Place::viewMenu,
                   .section = 3,
                   .checked = [](const Preferences& preferences) { return preferences.lowercase(); },
                   .run = [](DiskCommands& commands, const Entries&) { commands.switchLowercase(); }},
        CommandRow{.name = "showScratched",
                   .text = QT_TR_NOOP("Show &Scratched Files"),
                   .where = Place::viewMenu,
                   .section = 3,
                   .checked = [](const Preferences& preferences) { return preferences.showScratched(); },
                   .run = [](DiskCommands& commands, const Entries&) { commands.switchShowScratched(); }},
        CommandRow{.name = "validate",
                   .text = QT_TR_NOOP("&Validate Disk…"),
                   .where = Place::moreMenu | Place::diskMenu,
                   .section = 4,
                   .run = [](DiskCommands& commands, const Entries&) { commands.requestValidate(); }},
        CommandRow{.name = "sectorEditor",
                   .text = QT_TR_NOOP("&Sector Editor…"),
                   .shortcut = QKeySequence(Qt::CTRL | Qt::Key_G),
                   .toolTip = QT_TR_NOOP("Show and change the bytes of any sector, from the selected file's first"),
                   .where = Place::diskMenu,
                   .section = 4,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.openSectorEditor(entries); }},
        CommandRow{.name = "runInEmulator",
                   .text = QT_TR_NOOP("&Run in Emulator"),
                   .shortcut = QKeySequence(Qt::CTRL | Qt::Key_R),
                   .toolTip = QT_TR_NOOP("Start the emulator named in Preferences on this disk and the selected file"),
                   .where = Place::diskMenu | Place::contextMenu,
                   .section = 5,
                   .run = [](DiskCommands& commands, const Entries& entries) { commands.runInEmulator(entries); }},
        CommandRow{.name = "preferences",
                   .text = QT_TR_NOOP("Pre&ferences…"),
                   .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Comma),
                   .where = Place::editMenu,
                   .section = 6,
                   .run = [](DiskCommands& commands, const Entries&) { Q_EMIT commands.preferencesRequested(); }},
    };
    return table;
}

const CommandRow* CommandTable::find(std::string_view name) {
    const std::span<const CommandRow> all = rows();
    const auto found = std::find_if(all.begin(), all.end(), [name](const CommandRow& row) { return row.name == name; });
    return found == all.end() ? nullptr : &*found;
}

QString CommandTable::text(const CommandRow& row) { return tr(row.text); }

QString CommandTable::toolTip(const CommandRow& row) {
    if (row.toolTip == nullptr) return {};
    if (row.shortcut.isEmpty()) return tr(row.toolTip);
    return CommandTexts::withShortcut(tr(row.toolTip), row.shortcut);
}

} // namespace tavrik
