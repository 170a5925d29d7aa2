#pragma once

// project
#include "tavrik/commands/command_menus.h"
#include "tavrik/commands/disk_commands.h"
#include "tavrik/table/file_table_model.h"
#include "tavrik/window/disk_window.h"

// Qt
#include <QAction>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QStringList>

// std
#include <memory>

/// An item's text as the menu shows it: a single "&" marks the mnemonic and is not shown,
/// "&&" shows one.
inline QString shownText(const QAction& action) {
    QString shown;
    const QString text = action.text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

/// The menu's item with exactly this text as shown; null when none has it.
inline QAction* item(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (shownText(*action) == text) return action;
    return nullptr;
}

/// The mnemonic letter of each item of `menu`, and the items that have none.
inline void checkMnemonics(const QMenu& menu, QStringList& problems) {
    QMap<QChar, QString> taken;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const QString text = action->text();
        qsizetype at = -1;
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&')) continue;
            if (text[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            at = i + 1;
            break;
        }
        if (at < 0) {
            problems << QStringLiteral("%1: \"%2\" has no mnemonic").arg(menu.title(), text);
            continue;
        }
        const QChar key = text[at].toLower();
        if (taken.contains(key))
            problems << QStringLiteral("%1: \"%2\" and \"%3\" share %4").arg(menu.title(), taken[key], text, key);
        taken[key] = text;
    }
}

/// What is wrong with the mnemonics of the window's menus, its submenus but Open Recent
/// (which lists files), the More menu and the context menus of its first two files: each
/// alone, and both. The window's first file is unlocked and its second locked.
inline QStringList mnemonicProblems(tavrik::DiskWindow& view) {
    QStringList problems;
    for (QAction* top : view.menuBar()->actions()) {
        if (QMenu* menu = top->menu()) {
            checkMnemonics(*menu, problems);
            for (QAction* inner : menu->actions())
                if (inner->menu() && inner->menu() != view.recentMenu()) checkMnemonics(*inner->menu(), problems);
        }
    }
    checkMnemonics(*view.moreMenu(), problems);
    const QList<int> ids{view.model()->entries()[0].id, view.model()->entries()[1].id};
    for (const QList<int>& targets : {QList<int>{ids[0]}, QList<int>{ids[1]}, ids}) {
        std::unique_ptr<QMenu> menu(tavrik::CommandMenus::contextMenu(*view.commands(), targets, &view));
        if (!menu) {
            problems << QStringLiteral("no context menu");
            continue;
        }
        menu->setTitle(QStringLiteral("context menu"));
        checkMnemonics(*menu, problems);
    }
    return problems;
}
