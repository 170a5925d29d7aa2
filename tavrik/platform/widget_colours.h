#pragma once

// Qt
#include <QColor>

class QWidget;

/// Colours set through a widget's palette, so that its children inherit them.
namespace tavrik::WidgetColours {

/// Fills the widget's background with `colour`, edge to edge.
void setBackground(QWidget& widget, const QColor& colour);
/// The colour of text, in labels and buttons alike.
void setText(QWidget& widget, const QColor& colour);

} // namespace tavrik::WidgetColours
