#include "tavrik/sheets/petscii_preview.h"

// project
#include "tavrik/commands/command_texts.h"
#include "tavrik/platform/fonts.h"

// Qt
#include <QFontInfo>
#include <QGuiApplication>

// std
#include <algorithm>

namespace tavrik {

PETSCIIPreview::PETSCIIPreview(int maxLength, bool lowercase, QWidget* parent)
    : QLabel(parent), maxLength_(maxLength), lowercase_(lowercase) {
    setObjectName(QStringLiteral("preview"));
    setTextFormat(Qt::PlainText);
    const int body = QFontInfo(QGuiApplication::font()).pixelSize();
    setFont(Fonts::monospace(std::max(9, body - 2)));
    QPalette dimmed = palette();
    QColor colour = dimmed.color(QPalette::WindowText);
    colour.setAlphaF(0.6f);
    dimmed.setColor(QPalette::WindowText, colour);
    setPalette(dimmed);
    showText(QString());
}

void PETSCIIPreview::showText(const QString& text) { setText(CommandTexts::preview(text, maxLength_, lowercase_)); }

} // namespace tavrik
