#pragma once

// Qt
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tavrik {

class PETSCIIPreview;

/// Edits one Commodore name as ordinary text, with a preview of what will be stored.
/// The caller converts the text and changes the disk; the sheet only collects it.
class NameSheet : public QDialog {
    Q_OBJECT

public:
    /// `label` is the field's placeholder; the field keeps at most `maxLength` characters.
    NameSheet(const QString& title, const QString& label, const QString& text, int maxLength, bool lowercase,
              QWidget* parent = nullptr);

    [[nodiscard]] QString text() const;

    [[nodiscard]] QLineEdit* field() const { return field_; }
    [[nodiscard]] PETSCIIPreview* preview() const { return preview_; }
    [[nodiscard]] QPushButton* saveButton() const { return save_; }
    [[nodiscard]] QPushButton* cancelButton() const { return cancel_; }

private:
    QLineEdit* field_;
    PETSCIIPreview* preview_;
    QPushButton* cancel_;
    QPushButton* save_;
};

} // namespace tavrik
