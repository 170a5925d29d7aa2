#pragma once

// project
#include "ostrel/dir_entry.h"
#include "ostrel/file_viewer.h"
#include "ostrel/types.h"

// Qt
#include <QDialog>
#include <QUuid>

// std
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tavrik {

/// One file handed to the viewer: its entry and its bytes as read when viewing began.
struct ViewedFile {
    QUuid id;
    ostrel::DirEntry entry;
    ostrel::Bytes data;
};

/// Shows one file read-only: a BASIC listing of a program that loads at $0801, or a hex
/// dump with a PETSCII column, switched by a segmented control when both exist.
class FileViewerSheet : public QDialog {
    Q_OBJECT

public:
    using Mode = ostrel::FileViewer::Mode;

    FileViewerSheet(ViewedFile file, bool lowercase, QWidget* parent = nullptr);

    /// BASIC when the file is a PRG holding a listing, Hex otherwise.
    [[nodiscard]] static Mode initialMode(const ViewedFile& file);

    [[nodiscard]] Mode mode() const { return mode_; }
    void setMode(Mode mode);
    /// True when there is a listing to switch to; the segmented control shows only then.
    [[nodiscard]] bool hasListing() const { return listing_.has_value(); }
    /// What the content area shows.
    [[nodiscard]] QString text() const;

    [[nodiscard]] QLabel* nameLabel() const { return name_; }
    [[nodiscard]] QLabel* detailsLabel() const { return details_; }
    [[nodiscard]] QWidget* modeControl() const { return modeControl_; }
    [[nodiscard]] QAbstractButton* modeButton(Mode mode) const;
    [[nodiscard]] QPlainTextEdit* content() const { return content_; }
    [[nodiscard]] QPushButton* doneButton() const { return done_; }

private:
    [[nodiscard]] QString textFor(Mode mode) const;

    ViewedFile file_;
    bool lowercase_;
    std::optional<QString> listing_;
    Mode mode_;
    QLabel* name_ = nullptr;
    QLabel* details_ = nullptr;
    QWidget* modeControl_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QPlainTextEdit* content_ = nullptr;
    QPushButton* done_ = nullptr;
};

} // namespace tavrik
