/*
 * Builds the tool bar, the More menu and the context menus from the command table, whose rows say
 * where a command appears, in which section and with which traits. The tool bar, the More menu and
 * the shortcuts use the QActions that DiskCommands holds, so a command's state is the same in
 * each. The context menus make actions of their own, bound to the entries they were opened on.
 */
#include "tavrik/commands/command_menus.h"

// project
#include "ostrel/recovery.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/platform/c64_color.h"

// Qt
#include <QAction>
#include <QMenu>
#include <QPalette>
#include <QToolBar>
#include <QToolButton>

// std
#include <optional>
#include <vector>

namespace tavrik {

namespace {

// Passes the length along, so the name needs no terminating zero.
QString objectName(const CommandRow& row) {
    return QLatin1String(row.name.data(), static_cast<qsizetype>(row.name.size()));
}

} // namespace

QMenu* CommandMenus::moreMenu(const DiskCommands& commands, QWidget* parent) {
    auto* more = new QMenu(CommandTable::text(*CommandTable::find("more")), parent);
    // A disabled item says why, as Move Up does while the list is sorted.
    more->setToolTipsVisible(true);
    fillMenu(*more, commands, Place::moreMenu);
    return more;
}

void CommandMenus::fillToolBar(QToolBar& toolBar, const DiskCommands& commands, QMenu& more) {
    for (const CommandRow& row : CommandTable::rows()) {
        if (!(row.where & Place::toolBar)) continue;
        // This row has no action to share: its button opens the More menu, built beforehand and
        // handed in.
        if (row.traits.testFlag(Trait::opensMoreMenu)) {
            auto* button = new QToolButton(&toolBar);
            button->setObjectName(objectName(row));
            button->setText(CommandTable::text(row));
            button->setIcon(row.icon());
            button->setMenu(&more);
            button->setPopupMode(QToolButton::InstantPopup);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            toolBar.addWidget(button);
            continue;
        }
        QAction* shared = commands.action(row.name);
        toolBar.addAction(shared);
        // The tool bar creates the button when the action is added, so it can only be looked up
        // afterwards.
        auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(shared));
        if (button != nullptr && row.traits.testFlag(Trait::destructive)) {
            // A destructive command reads in red while it can run.
            QPalette red = button->palette();
            // Only the Active and Inactive groups are changed; the Disabled one keeps its usual
            // colour, so a command that can't run still looks greyed out.
            red.setColor(QPalette::Active, QPalette::ButtonText, WarningColor::red());
            red.setColor(QPalette::Inactive, QPalette::ButtonText, WarningColor::red());
            button->setPalette(red);
        }
    }
}

void CommandMenus::fillMenu(QMenu& menu, const DiskCommands& commands, Place place) {
    const CommandRow* previous = nullptr;
    for (const auto& [row, shared] : commands.items()) {
        if (!(row->where & place)) continue;
        // Compares with the last row added, not the last one seen. If sections 1 and 3 have items
        // here and all of section 2 is skipped, one separator appears, and none leads or ends the
        // menu.
        if (previous != nullptr && previous->section != row->section) menu.addSeparator();
        menu.addAction(shared);
        previous = row;
    }
}

// A QAction's shortcut works only through a widget the action was added to. Rows with the
// tableShortcut trait go to the table, the others to the window.
void CommandMenus::addShortcuts(const DiskCommands& commands, QWidget& window, QWidget& table) {
    for (const auto& [row, shared] : commands.items()) {
        if (row->shortcut.isEmpty()) continue;
        (row->traits.testFlag(Trait::tableShortcut) ? table : window).addAction(shared);
    }
}

// Returns null when there is nothing to show, which the caller has to expect. Ids that yield no
// listed entries can still be a scratched file, but only a single id is tried as one.
QMenu* CommandMenus::contextMenu(DiskCommands& commands, const QList<int>& ids, QWidget* parent) {
    const std::vector<ostrel::DirEntry> targets = commands.listed(ids);
    if (targets.empty()) return ids.size() == 1 ? scratchedMenu(commands, ids.front(), parent) : nullptr;
    auto* menu = new QMenu(parent);
    const CommandRow* previous = nullptr;
    for (const CommandRow& row : CommandTable::rows()) {
        // Besides its place, a row must have its condition met by the targets; a row that fails is
        // left out, not greyed.
        if (!(row.where & Place::contextMenu) || !holds(row.when, targets)) continue;
        if (previous != nullptr && previous->section != row.section) menu->addSeparator();
        QAction* item = menu->addAction(CommandTable::text(row));
        item->setObjectName(objectName(row));
        if (row.icon != nullptr && (row.withIcon & Place::contextMenu)) item->setIcon(row.icon());
        // While reordering is held, the item stays visible but disabled, with the reason as its
        // tooltip; menus show tooltips only once that is switched on.
        if (row.traits.testFlag(Trait::reorders) && !commands.reorderHold().isEmpty()) {
            item->setEnabled(false);
            item->setToolTip(commands.reorderHold());
            menu->setToolTipsVisible(true);
        }
        // The targets are copied, so the command runs on what was clicked even if the selection
        // changes meanwhile. The row is held by reference and must outlive the menu.
        QObject::connect(item, &QAction::triggered, &commands,
                         [&commands, &row, targets] { row.run(commands, targets); });
        previous = &row;
    }
    return menu;
}

// Returns null if the id doesn't belong to a scratched file.
QMenu* CommandMenus::scratchedMenu(DiskCommands& commands, int id, QWidget* parent) {
    const std::optional<ostrel::ScratchedFile> file = commands.scratchedFile(id);
    if (!file) return nullptr;
    auto* menu = new QMenu(parent);
    QAction* view = menu->addAction(CommandTable::text(*CommandTable::find("view")));
    // Shares its text with the ordinary view command, but has its own object name to tell the two
    // apart.
    view->setObjectName(QStringLiteral("viewScratched"));
    // Copies the file, since the local optional is gone by the time the item is triggered.
    QObject::connect(view, &QAction::triggered, &commands, [&commands, found = *file] { commands.viewScratched(found); });
    QAction* back = menu->addAction(CommandTable::text(*CommandTable::find("undelete")));
    back->setObjectName(QStringLiteral("undelete"));
    // Only a whole file comes back; the others say why in the Type column's tooltip.
    back->setEnabled(file->state == ostrel::ScratchedFile::State::whole);
    QObject::connect(back, &QAction::triggered, &commands, [&commands, id] { commands.undelete(id); });
    return menu;
}

} // namespace tavrik
