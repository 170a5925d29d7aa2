#include "tavrik/window/drop_outline.h"

// Qt
#include <QPainter>

namespace tavrik {

namespace {

constexpr double inset = 2;
constexpr double stroke = 3;
constexpr double cornerRadius = 6;

} // namespace

DropOutline::DropOutline(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void DropOutline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame =
        QRectF(rect()).adjusted(inset + stroke / 2, inset + stroke / 2, -inset - stroke / 2, -inset - stroke / 2);
    painter.setPen(QPen(palette().color(QPalette::Highlight), stroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);
}

} // namespace tavrik
