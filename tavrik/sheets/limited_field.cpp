#include "tavrik/sheets/limited_field.h"

// project
#include "tavrik/platform/text.h"

// Qt
#include <QLineEdit>

// std
#include <algorithm>

namespace tavrik {

void limitField(QLineEdit* field, int limit) {
    QObject::connect(field, &QLineEdit::textChanged, field, [field, limit](const QString& text) {
        const QString kept = limitCharacters(text, limit);
        if (kept == text) return;
        const int cursor = std::min(field->cursorPosition(), static_cast<int>(kept.size()));
        field->setText(kept);
        field->setCursorPosition(cursor);
    });
}

} // namespace tavrik
