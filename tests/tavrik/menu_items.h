#pragma once

// Qt
#include <QAction>
#include <QMenu>
#include <QString>

/// The menu's item with exactly this text (mnemonic ampersands included); null when none has it.
inline QAction* item(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}
