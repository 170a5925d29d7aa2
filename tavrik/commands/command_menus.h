#pragma once

// project
#include "tavrik/commands/command_table.h"

// Qt
#include <QCoreApplication>
#include <QList>

class QMenu;
class QToolBar;
class QWidget;

namespace tavrik {

class DiskCommands;

/// Every menu, toolbar and context menu of a disk window, made from the command table: the
/// window's menus and the toolbar show the commands' shared items, the context menu items of
/// its own for the entries it was opened on.
class CommandMenus {
    Q_DECLARE_TR_FUNCTIONS(CommandMenus)

public:
    /// Rename…, Edit Disk Name & ID…, Move Up, Move Down, Lower-case Character Set, Validate Disk….
    /// `parent` owns it; without one the caller does.
    [[nodiscard]] static QMenu* moreMenu(const DiskCommands& commands, QWidget* parent);
    /// Adds the toolbar's commands to `toolBar`, in the table's order; the More button pops up `more`.
    static void fillToolBar(QToolBar& toolBar, const DiskCommands& commands, QMenu& more);
    /// Adds the commands shown in `menu`, one of the window's menus, a separator between sections.
    static void fillMenu(QMenu& menu, const DiskCommands& commands, Place place);
    /// Gives `window` the keys of the commands, so they work while the toolbar is hidden, and
    /// `table` those that work only while it has the keyboard.
    static void addShortcuts(const DiskCommands& commands, QWidget& window, QWidget& table);
    /// The context menu for the entries with `ids`; null when none of them is listed. The
    /// caller shows it and owns it.
    [[nodiscard]] static QMenu* contextMenu(DiskCommands& commands, const QList<int>& ids, QWidget* parent);

private:
    /// View and Undelete for the row of a scratched file; null when `id` holds none.
    [[nodiscard]] static QMenu* scratchedMenu(DiskCommands& commands, int id, QWidget* parent);
};

} // namespace tavrik
