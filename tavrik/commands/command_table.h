#pragma once

// project
#include "ostrel/dir_entry.h"

// Qt
#include <QCoreApplication>
#include <QFlags>
#include <QIcon>
#include <QKeySequence>
#include <QString>

// std
#include <span>
#include <string_view>
#include <vector>

namespace tavrik {

class DiskCommands;
class Preferences;

/// The places a command of the disk window appears in.
enum class Place : unsigned {
    toolBar = 1U << 0U,
    moreMenu = 1U << 1U,
    contextMenu = 1U << 2U,
    editMenu = 1U << 3U,
    viewMenu = 1U << 4U,
    fileMenu = 1U << 5U,
    diskMenu = 1U << 6U,
};
Q_DECLARE_FLAGS(Places, Place)
Q_DECLARE_OPERATORS_FOR_FLAGS(Places)

/// When a command can run, by the entries it would act on: the selected ones for the toolbar
/// and the window's menus, which disable it otherwise; the menu's targets for the context
/// menu, which leaves it out otherwise.
enum class When {
    always,
    oneEntry,
    anyEntries,
    /// At least one entry, and one of them is not locked.
    someUnlocked,
    /// At least one entry, and every one is locked.
    allLocked,
};

[[nodiscard]] bool holds(When when, const std::vector<ostrel::DirEntry>& entries);

/// How a command's items look and take their keys.
enum class Trait : unsigned {
    /// Deletes something, even if it can be undone: it reads in red on the toolbar.
    destructive = 1U << 0U,
    /// The shortcut works only while the file table has the keyboard, so that the key keeps
    /// its meaning in text fields.
    tableShortcut = 1U << 1U,
    /// The toolbar button pops up the More menu instead of running anything.
    opensMoreMenu = 1U << 2U,
    /// With no listed entry selected but one scratched file shown and selected, it views
    /// that file.
    viewsScratched = 1U << 3U,
    /// Changes the order of the directory: it cannot run while the list shows another order.
    reorders = 1U << 4U,
    /// Acts on the one selected scratched file, shown below the live ones, and only while it
    /// is whole; it never acts on listed entries.
    actsOnScratched = 1U << 5U,
};
Q_DECLARE_FLAGS(Traits, Trait)
Q_DECLARE_OPERATORS_FOR_FLAGS(Traits)

/// Runs a command on the entries its When was tested on; a command that runs always gets
/// the selected ones and may ignore them.
using CommandHandler = void (*)(DiskCommands& commands, const std::vector<ostrel::DirEntry>& entries);

/// One command of the disk window. The rows stand in the order every place shows them; a
/// menu draws a separator between rows of different sections.
struct CommandRow {
    /// The object name of its items, by which DiskCommands::action() finds it.
    std::string_view name{};
    /// Untranslated; CommandTable::text() translates it. "&&" shows one ampersand. A
    /// toolbar button shows it without its mnemonic and its trailing "…".
    const char* text = nullptr;
    QKeySequence shortcut{};
    /// Null for none.
    QIcon (*icon)() = nullptr;
    /// Untranslated, without the shortcut, which the tooltip names in the host's notation; null
    /// for none.
    const char* toolTip = nullptr;
    When when = When::always;
    Places where{};
    /// The places whose items show the icon beside the text; the toolbar always does.
    Places withIcon{};
    int section = 0;
    Traits traits{};
    /// For a command that switches a preference: whether it is on, which its items show with
    /// a check mark. Null for other commands.
    bool (*checked)(const Preferences& preferences) = nullptr;
    CommandHandler run = nullptr;
};

/// The commands of the disk window, one row each: the toolbar, the More menu, the context
/// menu and the window's File, Edit, View and Disk menus are made from them.
class CommandTable {
    Q_DECLARE_TR_FUNCTIONS(CommandTable)

public:
    [[nodiscard]] static std::span<const CommandRow> rows();
    /// The row named `name`; null when there is none.
    [[nodiscard]] static const CommandRow* find(std::string_view name);

    [[nodiscard]] static QString text(const CommandRow& row);
    /// The tooltip with the shortcut in the host's notation; empty when the row has none.
    [[nodiscard]] static QString toolTip(const CommandRow& row);
};

} // namespace tavrik
