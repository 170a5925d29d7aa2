#pragma once

// project
#include "tavrik/platform/new_disk_kind.h"

// Qt
#include <QWidget>

// std
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrik {

class UserPrompts;
class Preferences;

/// The New Disk Image window: a layout, a name and an ID; Create… saves a blank image and
/// hands the file over to be opened as a document.
class NewDiskWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int nameLimit = 16;
    static constexpr int idLimit = 2;

    NewDiskWindow(UserPrompts& prompts, Preferences& preferences, QWidget* parent = nullptr);

    [[nodiscard]] NewDiskKind kind() const;
    void setKind(NewDiskKind kind);

    [[nodiscard]] QComboBox* formatBox() const { return format_; }
    [[nodiscard]] QLineEdit* nameField() const { return name_; }
    [[nodiscard]] QLineEdit* idField() const { return id_; }
    [[nodiscard]] QLabel* errorLabel() const { return error_; }
    [[nodiscard]] QPushButton* createButton() const { return create_; }
    [[nodiscard]] QPushButton* cancelButton() const { return cancel_; }

    /// Asked with the path about to be written; a non-empty answer is shown as the error
    /// and nothing is written.
    void setWriteGuard(std::function<QString(const QString& path)> guard) { writeGuard_ = std::move(guard); }

    /// The file name offered in the save panel.
    [[nodiscard]] QString proposedFileName() const;

public Q_SLOTS:
    /// Asks where to save, writes the image and closes; stays open on cancel or failure.
    void create();

Q_SIGNALS:
    /// The image was written to `path`.
    void created(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showError(const QString& text);

    UserPrompts& prompts_;
    Preferences& preferences_;
    QComboBox* format_;
    QLineEdit* name_;
    QLineEdit* id_;
    QLabel* error_;
    QPushButton* cancel_;
    QPushButton* create_;
    bool centred_ = false;
    std::function<QString(const QString&)> writeGuard_;
};

} // namespace tavrik
