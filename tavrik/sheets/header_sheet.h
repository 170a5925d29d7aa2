#pragma once

// Qt
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tavrik {

class PETSCIIPreview;

/// Edits the disk name and ID together as ordinary text, with a preview of the stored name.
class HeaderSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int nameLimit = 16;
    static constexpr int idLimit = 2;

    HeaderSheet(const QString& name, const QString& id, bool lowercase, QWidget* parent = nullptr);

    [[nodiscard]] QString name() const;
    [[nodiscard]] QString id() const;

    [[nodiscard]] QLineEdit* nameField() const { return name_; }
    [[nodiscard]] QLineEdit* idField() const { return id_; }
    [[nodiscard]] PETSCIIPreview* preview() const { return preview_; }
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
