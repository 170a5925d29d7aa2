#pragma once

// project
#include "tavrik/platform/user_prompts.h"

// Qt
#include <QDialog>

// std
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavrik {

class PETSCIIKeyboard;

/// Takes lines of art as a block of text: each line becomes one entry, in order, read as
/// art text is (a control code written {$XX}); shows them as the listing will and says
/// what reading cuts.
class ArtLinesSheet : public QDialog {
    Q_OBJECT

public:
    ArtLinesSheet(const UserPrompts::ArtLinesRequest& request, QWidget* parent = nullptr);

    /// The rows the text gives now; empty while it gives none or cannot be read.
    [[nodiscard]] const std::vector<ostrel::Bytes>& rows() const { return rows_; }

    [[nodiscard]] QPlainTextEdit* field() const { return field_; }
    [[nodiscard]] PETSCIIKeyboard* keyboard() const { return keyboard_; }
    /// Each line as the listing will show it, quoted.
    [[nodiscard]] QPlainTextEdit* preview() const { return preview_; }
    /// What reading cut or left empty, or why the text cannot be read.
    [[nodiscard]] QLabel* notice() const { return notice_; }
    [[nodiscard]] QPushButton* saveButton() const { return save_; }
    [[nodiscard]] QPushButton* cancelButton() const { return cancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reread();

    UserPrompts::ArtLinesRequest request_;
    QPlainTextEdit* field_ = nullptr;
    PETSCIIKeyboard* keyboard_ = nullptr;
    QPlainTextEdit* preview_ = nullptr;
    QLabel* notice_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    std::vector<ostrel::Bytes> rows_;
};

} // namespace tavrik
