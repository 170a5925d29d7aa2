#pragma once

// project
#include "ostrel/disk_image.h"
#include "tavrik/platform/user_prompts.h"

// Qt
#include <QDialog>

// std
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tavrik {

/// Edits what a directory entry says of its file: the type (named or as the raw type byte
/// in hexadecimal), the lock and closed bits and the block count the listing shows; behind
/// a warning, the start and a REL file's record length. The sheet only collects the fields;
/// the caller writes them through the engine, which also says what cannot be written.
class PropertiesSheet : public QDialog {
    Q_OBJECT

public:
    explicit PropertiesSheet(UserPrompts::PropertiesRequest request, QWidget* parent = nullptr);

    /// The fields that differ from the entry, only those set; empty when nothing was edited.
    [[nodiscard]] ostrel::DiskImage::EntryChange change() const;

    [[nodiscard]] QLabel* nameLabel() const { return name_; }
    [[nodiscard]] QComboBox* typeBox() const { return type_; }
    [[nodiscard]] QLineEdit* typeByteField() const { return typeByte_; }
    [[nodiscard]] QCheckBox* lockedBox() const { return locked_; }
    [[nodiscard]] QCheckBox* closedBox() const { return closed_; }
    [[nodiscard]] QSpinBox* blocksField() const { return blocks_; }
    /// Shows the start and record length fields with their warning.
    [[nodiscard]] QCheckBox* linksBox() const { return links_; }
    [[nodiscard]] QLabel* linksWarning() const { return warning_; }
    [[nodiscard]] QSpinBox* startTrackField() const { return startTrack_; }
    [[nodiscard]] QSpinBox* startSectorField() const { return startSector_; }
    [[nodiscard]] QSpinBox* recordLengthField() const { return recordLength_; }
    /// Why the change cannot be written; hidden while it can.
    [[nodiscard]] QLabel* problemLabel() const { return problem_; }
    [[nodiscard]] QPushButton* changeButton() const { return change_; }
    [[nodiscard]] QPushButton* cancelButton() const { return cancel_; }

private:
    /// The type byte the fields say, or nothing while its hexadecimal is incomplete.
    [[nodiscard]] std::optional<ostrel::Byte> typeByte() const;
    /// Shows the type byte in the combo box and the check boxes.
    void showTypeByte(ostrel::Byte byte);
    void setTypeByte(ostrel::Byte byte);
    /// The problem, if any, and whether Change can be pressed.
    void refresh();

    UserPrompts::PropertiesRequest request_;
    QLabel* name_;
    QComboBox* type_;
    QLineEdit* typeByte_;
    QCheckBox* locked_;
    QCheckBox* closed_;
    QSpinBox* blocks_;
    QCheckBox* links_;
    QWidget* linkFields_;
    QLabel* warning_;
    QSpinBox* startTrack_;
    QSpinBox* startSector_;
    QSpinBox* recordLength_;
    QLabel* problem_;
    QPushButton* cancel_;
    QPushButton* change_;
};

} // namespace tavrik
