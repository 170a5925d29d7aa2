#pragma once

// Qt
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tavrik {

class PETSCIIPreview;

/// Edits the disk name and the ID area together as ordinary text, with a preview of the
/// stored name. The ID area is the five characters the listing shows after the name: the
/// ID, the byte between and the DOS type (" 2023", "01 2A"), spaces and all.
class HeaderSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int nameLimit = 16;
    static constexpr int idAreaLimit = 5;

    HeaderSheet(const QString& name, const QString& idArea, bool lowercase, QWidget* parent = nullptr);

    [[nodiscard]] QString name() const;
    /// The ID area as typed, never trimmed.
    [[nodiscard]] QString id() const;

    [[nodiscard]] QLineEdit* nameField() const { return name_; }
    [[nodiscard]] QLineEdit* idField() const { return id_; }
    [[nodiscard]] PETSCIIPreview* preview() const { return preview_; }
    /// Change, the default button.
    [[nodiscard]] QPushButton* saveButton() const { return save_; }
    [[nodiscard]] QPushButton* cancelButton() const { return cancel_; }

private:
    QLineEdit* name_;
    QLineEdit* id_;
    PETSCIIPreview* preview_;
    QPushButton* cancel_;
    QPushButton* save_;
};

} // namespace tavrik
