#pragma once

// Qt
#include <QString>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

/// The parts the name and header sheets share: the column, the heading and the button row.
namespace tavrik::SheetLayout {

/// A column with 20 points of margin and 12 between rows.
[[nodiscard]] QVBoxLayout* column(QDialog* sheet);
/// The sheet's heading in the headline font.
[[nodiscard]] QLabel* heading(const QString& text, QDialog* sheet);

struct Buttons {
    QPushButton* cancel;
    QPushButton* save;
};
/// Cancel (also Escape) rejects; Save, the default button (also Return), accepts and is
/// always enabled.
[[nodiscard]] Buttons addButtons(QBoxLayout* layout, QDialog* sheet);

} // namespace tavrik::SheetLayout
